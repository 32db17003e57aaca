#pragma once
// Where laid-out lines stand in the document window's view, and the
// character of a line nearest to an x: what caret moves by line and page,
// and a click, need of the layout. All positions are view pixels (the
// pages' rectangles of the view geometry).
#include <cstdint>

#include "document/model/Positions.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;
class TLine;
class TPage;

// The line's rectangle in the view: from its text start to its text end,
// from its top to its bottom. Empty for a line on no page.
platform::Rect LineViewRect(TDoc& doc, TLine& line);
// Only the top and bottom of that rectangle (left and right 0), which need
// no character widths.
platform::Rect LineViewBand(TDoc& doc, const TLine& line);
// The x of the boundary before character k of the line, in view pixels.
int32_t LineViewX(TDoc& doc, TLine& line, int32_t k);
// The paragraph offset of the character boundary of the line nearest to x.
// A line that ends its paragraph, or ends with a break, never gives the
// position after its last character (the caret stays in front of the mark).
int32_t LineOffsetAtX(TDoc& doc, TLine& line, int32_t x);
// The position for a line and an x, with its line and page filled in.
TDocPos LinePosition(TDoc& doc, TLine& line, int32_t x);
// The laid-out line of the page nearest to the point (vertically, then by
// x among lines at that height); nullptr when the page shows none.
TLine* LineNearPoint(TDoc& doc, TPage& page, platform::Point p);
// The caret position a point of the view stands for: the hit test's
// position, or for a point on no page (between pages, beside them) the
// nearest page's nearest line and character. False when nothing is laid
// out there.
bool PositionAtViewPoint(TDoc& doc, platform::Point p, TDocPos& pos);
// Whether the position's line lies inside the visible view (laid out only).
bool PositionInView(TDoc& doc, const TDocPos& pos);
