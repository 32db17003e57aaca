#pragma once
// Page settings of the sections of a range, and tab settings.
#include <cstdint>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"
#include "document/model/Section.h"

class TDoc;

// Which fields of `params` are set decides what changes (see the .cpp).
uint8_t PageParamsMode(const TPageParams& params);
void ChangePageParams(TDoc& doc, const TPageParams& params, const TFragment& range);

struct TFormatTabsArgs {
    int32_t DefaultTabWidth = 720;
    int32_t TabTable = NotSet;  // interned table for the selected paragraphs; NotSet none
};
void FormatTabs(TDoc& doc, int32_t defaultTabWidth, int32_t tabTable);

// Steps the size of the whole main text down by half a point until the
// document has fewer pages; "Cannot shrink page count." when every size
// has reached the minimum, and every step of it is taken back.
void ShrinkPageCount(TDoc& doc);
