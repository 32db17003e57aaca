#pragma once
// The formatting workers in ExecuteOperation's table. Arguments by code:
//   okChangePageSettings  TPageParams*, TFragment*
//   okFormatParagraphs    TCompoundFragment* or null, TFragment* or null, TParFormat*
//   okFormatFont          TCompoundFragment* or null, TFragment* or null, TCharFormat*, uint8_t* flags
//   okStepFontSize        int32_t* attribute, int32_t* step (over the selection)
//   okFormatBrush         TCharFormat*, TParFormat*, std::string* style name or null
//   okFormatTabs          TFormatTabsArgs*
//   okStepParagraphFormat TCompoundFragment* or null, TFragment* or null, uint8_t* variant, int32_t* step
// Missing arguments make the worker do nothing.
#include "editing/operations/FormatBrush.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatPage.h"
#include "editing/operations/FormatParagraph.h"

void InstallFormattingWorkers();
