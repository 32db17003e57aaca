/*
 * Draws the screen marks of a page: pattern lines along its margins, and dashed frames with labels
 * for the header and footer areas. Both painters take the page corner from the frame and the body
 * edges from the same two helpers, so guides and frames agree on where the body begins and ends.
 * Neither draws unless the document is in Print Layout, outside print preview and not rendering
 * for output.
 */
#include "document/layout/PageGuides.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/storage/Options.h"

platform::ColorRef PagePaletteColor(int slot, platform::ColorRef fallback) {
    TColorManager* colors = GetColorManager();
    if (!colors) return fallback;
    const TColor c = colors->CurrentPalette()[slot].Color;
    // A non-zero high byte means automatic and gives the fallback; 0x00C0C0C0 is returned as it
    // is.
    return (c & 0xFF000000u) ? fallback : platform::ColorRef(c);
}

namespace {

// Body top and bottom of the page in display pixels, from its top edge.
int32_t BodyTop(const TDoc& doc, const TPage& page, const TPageParams& params) {
    // A header that reaches below the top margin pushes the body down: at 100 % zoom, a margin of
    // 96 pixels and HeaderExtra 20 start the body at 116. The larger value keeps the body from
    // starting above the zoomed margin.
    return std::max(params.ZoomedTopMarginPx, doc.ApplyZoom(params.TopMarginPx + page.HeaderExtra));
}
int32_t BodyBottom(const TDoc& doc, const TPage& page, const TPageParams& params, int32_t height) {
    return height - std::max(params.ZoomedBottomMarginPx, doc.ApplyZoom(params.BottomMarginPx + page.FooterExtra));
}

bool OnScreen(const TDoc& doc) { return !doc.Flag(dfRenderForOutput) && doc.ViewMode == vmPrintLayout && !doc.PrintPreview; }

}  // namespace

void PaintMarginGuides(const TPage& page, const TPageParams& params, const TPageFrame& f, platform::DeviceContext& dc) {
    const TDoc& doc = *page.Doc;
    if (!Options.View.MarginBorders || !OnScreen(doc)) return;
    const platform::ColorRef background = PagePaletteColor(csPageBackground, 0xFFFFFF);
    const platform::ColorRef guide = PagePaletteColor(csPageMarginBorder, 0xC0C0C0);
    // Only the part the paint reaches; the pattern keeps its phase to the
    // page's corner, so a partial paint continues it seamlessly.
    const platform::Rect clip = dc.ClipBox();
    const int32_t top = std::max(f.Y, clip.top), bottom = std::min(f.Y + f.Height, clip.bottom) - 1;
    const int32_t left = std::max(f.X, clip.left), right = std::min(f.X + f.Width, clip.right) - 1;
    // Steps back to a multiple of 5 from the page corner: with origin 100, 107 becomes 105. Both
    // callers pass a start at or after the origin, so the remainder is not negative.
    auto phased = [](int32_t from, int32_t origin) { return from - (from - origin) % 5; };
    if (top <= bottom)
        for (const int32_t gx : {f.X + f.LeftPx - 1, f.X + f.Width - f.RightPx})
            if (gx >= clip.left && gx < clip.right) PaintPatternLineV(dc, gx, phased(top, f.Y), bottom, background, guide);
    // With white space hidden the side guides stay, but the top and bottom ones are left out.
    if (left > right || Options.View.HideWhiteSpace) return;
    for (const int32_t gy : {f.Y + BodyTop(doc, page, params) - 1, f.Y + BodyBottom(doc, page, params, f.Height)})
        if (gy >= clip.top && gy < clip.bottom) PaintPatternLineH(dc, phased(left, f.X), right, gy, background, guide);
}

void PaintHeaderFooterFrames(const TPage& page, const TPageParams& params, const TPageFrame& f,
                             platform::DeviceContext& dc) {
    TDoc& doc = *page.Doc;
    if (!doc.EditedHeaderFooter || !OnScreen(doc) || (Options.View.HideWhiteSpace && !doc.PrintPreview)) return;
    TSection* section = page.FirstSection();
    if (!section) return;
    const platform::ColorRef ink = PagePaletteColor(csAutoText, 0x000000);
    const int32_t left = f.X + f.LeftPx, right = f.X + f.Width - f.RightPx + 1;
    const int32_t headerTop = f.Y + doc.TwipsToPixelsY(params.HeaderDistance);
    const int32_t bodyTop = f.Y + BodyTop(doc, page, params);
    const int32_t bodyBottom = f.Y + BodyBottom(doc, page, params, f.Height);
    const int32_t footerBottom = f.Y + f.Height - doc.TwipsToPixelsY(params.FooterDistance);
    const platform::Brush brush = platform::SolidBrush(ink);
    DrawDashedFrame(dc, brush, platform::Rect{left, headerTop, right, std::max(bodyTop, headerTop + 1)});
    DrawDashedFrame(dc, brush, platform::Rect{left, std::min(bodyBottom, footerBottom - 1), right, footerBottom});

    // The labels: which header of the section the page shows.
    const bool firstOfSection = PageOfPosition(doc, TDocPos{section->FirstPar, 0, 0, 0}) == page.Index;
    std::string kind;
    // The first-page label wins over odd and even. Index counts from 0, so index 1, the second
    // page, is labelled even.
    if (params.DifferentFirstPage && firstOfSection) kind = "First Page ";
    else if (params.DifferentOddEven) kind = page.Index % 2 ? "Even Page " : "Odd Page ";
    platform::LogicalFont request;
    const int32_t points = doc.Zoom <= 50 ? 85 : 100;  // hundredths of 8 points
    // Adding half the divisor rounds to the nearest pixel: at 96 pixels per inch, 100 gives
    // -(76800 + 3600) / 7200 = -11 and 85 gives -9.
    request.Height = -(8 * points * doc.BasePixelsPerInch + 72 * 50) / (72 * 100);
    request.CharSet = 0;
    request.FaceName = "Arial";
    const platform::FontHandle font = platform::Font::Create(request);
    const platform::FontHandle savedFont = dc.SelectFont(font);
    const platform::ColorRef savedColor = dc.SetTextColor(ink);
    const platform::BkMode savedMode = dc.SetBkMode(platform::BkMode::Transparent);
    auto label = [&](const TField* shown, const char* what, bool header) {
        std::string text = kind + what;
        if (doc.Sections.size() > 1) {
            char numbered[64];
            std::snprintf(numbered, sizeof numbered, "Section %d %s", int(section->Index + 1), text.c_str());
            text = numbered;
        }
        // A field found in none of this section's own slots is inherited. Without a field the
        // label is still drawn, but not "Same as Previous".
        bool inherited = shown != nullptr;
        for (const TField* own : section->HeaderFooter)
            if (own && own == shown) inherited = false;
        const platform::Size ext = dc.TextExtent(text);
        const platform::Size same = inherited ? dc.TextExtent("Same as Previous") : platform::Size{0, 0};
        // Both texts and a 10 pixel gap must fit between the margins, else neither is drawn: 120 +
        // 75 + 10 does not fit in 200.
        if (ext.cx + (inherited ? same.cx + 10 : 0) > right - left) return;
        // The header label stands above its frame, the footer label just inside the top edge of
        // its own.
        const int32_t ly = header ? headerTop - ext.cy : std::min(bodyBottom, footerBottom - 1) + 1;
        if (ly < f.Y || ly + ext.cy > f.Y + f.Height) return;
        dc.TextOut(left, ly, text);
        if (inherited) dc.TextOut(right - 1 - same.cx, ly, "Same as Previous");
    };
    label(page.Header, "Header", true);
    label(page.Footer, "Footer", false);
    dc.SetBkMode(savedMode);
    dc.SetTextColor(savedColor);
    dc.SelectFont(savedFont);
}
