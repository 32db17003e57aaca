#pragma once
// What the screen shows of a page's layout besides its text: the dotted
// guides at the margins (View > Page Margin Borders) and, while a header or
// footer is edited, the dashed frames of the header and footer areas with
// their labels ("Header", "First Page Footer", "Section 2 Even Page
// Header", "Same as Previous"). Never printed.
#include <cstdint>

#include "platform/gdi/DeviceContext.h"

class TPage;
struct TPageParams;

// A colour of the current palette (csPageBackground ...), `fallback` while
// the palette leaves it automatic or no colour manager is made.
platform::ColorRef PagePaletteColor(int slot, platform::ColorRef fallback);

// The page is painted with its top-left corner at (x, y), `width` and
// `height` display pixels; leftPx and rightPx are its side margins.
struct TPageFrame {
    int32_t X = 0, Y = 0, Width = 0, Height = 0, LeftPx = 0, RightPx = 0;
};

void PaintMarginGuides(const TPage& page, const TPageParams& params, const TPageFrame& frame,
                       platform::DeviceContext& dc);
void PaintHeaderFooterFrames(const TPage& page, const TPageParams& params, const TPageFrame& frame,
                             platform::DeviceContext& dc);
