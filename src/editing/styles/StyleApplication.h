#pragma once
// Style application: applying a paragraph style, resetting character or
// paragraph formatting to the paragraphs' styles, committing an edited
// style list and redefining a style from the selection. All work through
// FormatParagraphs and FormatFont, so every effect is undoable.
//
// Workers in ExecuteOperation's table, arguments by code:
//   okResetFormat      TCompoundFragment* or null, TFragment* or null, uint8_t* mode (nonzero: characters)
//   okApplyStyle       int32_t* style index, uint8_t* reset (over the selection)
//   okFormatStyleList  TFormatStyleListInfo* (ownership passes to the worker; allocate with new)
//   okUpdateStyle      int32_t* style index, or -1 for the selection's style
#include <cstdint>
#include <memory>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

class TDoc;
class TFormatStyleListInfo;
class TStyle;

// The style's effective formats (GetEffectiveStyleFormat); with
// esfListIndents the indents come from the style's list level in this
// document.
void EffectiveStyleFormat(const TDoc& doc, TStyle& style, TCharFormat* chars, TParFormat* pars, uint32_t flags);

void ApplyStyle(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TParFormat* parOverride,
                const TCharFormat* charOverride, bool reset, int32_t style);
void ResetFormat(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, uint8_t mode);
void FormatStyleList(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range,
                     std::unique_ptr<TFormatStyleListInfo> info);
void UpdateStyle(TDoc& doc, int32_t style);

// Puts the style workers in the operation table, the style-list re-apply
// of the style-list step and the format brush's style hook.
void InstallStyleWorkers();
