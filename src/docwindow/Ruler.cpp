/*
 * Draws the horizontal or vertical ruler of a document window from a snapshot of the caret's page,
 * section and paragraph format. UpdateFromDocument takes a fresh snapshot and compares it with the
 * one shown; it then leaves the pixels alone, scrolls them, or has PaintSnapshot store the new one
 * and invalidate the control. The drawing itself happens later, when PaintControl passes the
 * stored snapshot to Draw. Draw also reads the drag state and the new-tab settings, which no
 * snapshot holds, so a change of those needs an Invalidate of its own.
 */
#include "docwindow/Ruler.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "docwindow/DocForm.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

using namespace platform;
using namespace platform::ui;

// One choice shared by all rulers; Draw shows it in the selector box and as the preview glyph. It
// serves as an index into kGlyphs and is checked against the table's size first.
uint8_t NewTabType = ttLeft;

namespace {

std::vector<TRuler*>& LiveRulers() {
    // Holds plain pointers without owning them: the constructor adds a ruler and the destructor
    // takes it out.
    static std::vector<TRuler*> rulers;
    return rulers;
}

// Rounds halves away from zero on both sides, so distances left and right of an origin mirror each
// other: 15 / 10 gives 2 and -15 / 10 gives -2. The divisor must be positive; nothing here checks
// for zero.
int32_t RoundDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b)); }

// One row per measure unit, indexed by the unit's number. LabelStep is in hundredths of the unit,
// so 3600 points means a label every 36 points. The two minimum widths decide when ScaleSteps
// spreads the labels or thins the ticks.
struct TUnitRow {
    int32_t LabelStep, MinLabelPixels, Subdivisions, MinTickPixels;
};
constexpr std::array<TUnitRow, 5> kUnitRows{{
    {100, 16, 4, 6},    // centimetres
    {100, 16, 8, 6},    // inches
    {3600, 20, 6, 6},   // points
    {600, 16, 6, 6},    // picas
    {2000, 16, 10, 6},  // millimetres
}};

const TUnitRow& UnitRow(uint8_t unit) { return kUnitRows[unit < kUnitRows.size() ? unit : 0]; }

// Falls back to unit 0 exactly as UnitRow does, so that the row and the unit used for conversion
// belong together.
TMeasureUnit AsUnit(uint8_t unit) { return TMeasureUnit(unit < kUnitRows.size() ? unit : 0); }

// --- Colours -------------------------------------------------------------------------------

ColorRef SlotColor(int slot) {
    // The mask drops the top byte and leaves a plain 24-bit colour. The slot is not checked, so it
    // has to be below kColorSlotCount.
    if (TColorManager* m = GetColorManager()) return m->CurrentPalette()[slot].Color & 0x00FFFFFFu;
    static constexpr ColorRef fallback[kColorSlotCount] = {0, 0, 0xFFFFFF, 0x808080, 0x808080, 0x404040,
                                                           0xD8D8D8, 0xA0A0A0, 0xFFFFFF, 0, 0, 0x808080,
                                                           0xC00000};
    return fallback[slot];
}

void Fill(DeviceContext& dc, const Rect& r, ColorRef c) {
    // Empty and inverted rectangles are dropped here. The callers rely on it: a margin narrower
    // than its grip, for instance, yields a band whose right lies left of its left.
    if (r.right > r.left && r.bottom > r.top) dc.FillRect(r, SolidBrush(c));
}

// --- Tab-stop glyphs -----------------------------------------------------------------------

struct TGlyphSize {
    // HotX is the glyph's column that stands on the tab position. Draw subtracts it, so a centre
    // stop at pixel 100 has its glyph start at 97.
    int32_t W, H, HotX;
};
constexpr std::array<TGlyphSize, 5> kGlyphs{{{6, 6, 0}, {8, 6, 3}, {6, 6, 4}, {8, 6, 3}, {2, 6, 0}}};

enum TGlyphState { gsNormal = 0, gsGreyed = 1, gsNew = 2, gsHidden = 3 };

void DrawGlyph(DeviceContext& dc, uint8_t type, int32_t x, int32_t y, int state) {
    // Tab types beyond the table draw nothing, which also keeps the lookups below within bounds.
    if (state == gsHidden || type >= kGlyphs.size()) return;
    const ColorRef c = SlotColor(state == gsNormal ? csRulerTab : state == gsGreyed ? csRulerGrayedTab : csRulerNewTab);
    const int32_t w = kGlyphs[type].W, h = kGlyphs[type].H;
    auto box = [&](int32_t l, int32_t t, int32_t r, int32_t b) { Fill(dc, Rect{l, t, r, b}, c); };
    switch (type) {
    case ttLeft: box(x, y, x + 2, y + h); box(x + 2, y + h - 2, x + w, y + h); break;
    case ttCenter: box(x + 3, y, x + 5, y + h - 2); box(x, y + h - 2, x + w, y + h); break;
    case ttRight: box(x + 4, y, x + w, y + h); box(x, y + h - 2, x + w - 2, y + h); break;
    case ttDecimal:
        box(x + 3, y, x + 5, y + h - 2);
        box(x, y + h - 2, x + w, y + h);
        box(x + 6, y + 1, x + 8, y + 3);
        break;
    case ttBar: box(x, y, x + 2, y + h); break;
    }
}

// --- Indent markers ------------------------------------------------------------------------
// Small bitmaps made once: '#' the outline, 'o' the face, '.' the colour
// that transparent drawing leaves out.

enum TMarker { mkFirst = 0, mkIndent = 1, mkBox = 2 };

// The box marker has six rows only; MarkerBitmap takes a height of 6 for it, so the two null rows
// are never read. A change of a marker's height has to be made in both places.
const char* const kMarkerRows[3][8] = {
    {"#########", "#ooooooo#", "#ooooooo#", ".#ooooo#.", "..#ooo#..", "...#o#...", "....#....", "........."},
    {"....#....", "...#o#...", "..#ooo#..", ".#ooooo#.", "#ooooooo#", "#ooooooo#", "#ooooooo#", "#########"},
    {"#########", "#ooooooo#", "#ooooooo#", "#ooooooo#", "#ooooooo#", "#########", nullptr, nullptr},
};

const Bitmap& MarkerBitmap(int marker, bool greyed) {
    // All six bitmaps are made on the first call and kept. Each marker has a normal and a greyed
    // one side by side, at marker * 2 + greyed: the greyed indent marker (1) is at index 3.
    static std::array<Bitmap, 6> bitmaps;
    static bool made = false;
    if (!made) {
        made = true;
        for (int m = 0; m < 3; ++m)
            for (int g = 0; g < 2; ++g) {
                const int32_t h = m == mkBox ? 6 : 8;
                Bitmap bmp(9, h);
                DeviceContext dc(bmp);
                const ColorRef edge = g ? 0x909090 : 0x000000;
                const ColorRef face = g ? 0xD0D0D0 : 0xFFFFFF;
                const ColorRef clear = 0xFF00FF;
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < 9; ++x) {
                        const char k = kMarkerRows[m][y][x];
                        dc.SetPixel(x, y, k == '#' ? edge : k == 'o' ? face : clear);
                    }
                bitmaps[size_t(m * 2 + g)] = std::move(bmp);
            }
    }
    return bitmaps[size_t(marker * 2 + (greyed ? 1 : 0))];
}

// Copies every pixel of the bitmap that differs from the one at
// (clearX, clearY); with no transparent pixel everything is copied.
void DrawBitmap(DeviceContext& dc, const Bitmap& bmp, int32_t x, int32_t y, int32_t clearX = -1, int32_t clearY = -1) {
    Bitmap copy = bmp;
    DeviceContext src(copy);
    // Without a clear position the value lies outside the 24-bit colours, so no marker pixel
    // matches it. Callers name a pixel they know to be clear: (0, 0) for the indent marker, but
    // (0, 7) for the first-line marker, whose top left corner is outline.
    const ColorRef clear = clearX >= 0 ? src.GetPixel(clearX, clearY) : 0xFFFFFFFFu;
    for (int32_t j = 0; j < copy.Height(); ++j)
        for (int32_t i = 0; i < copy.Width(); ++i) {
            const ColorRef c = src.GetPixel(i, j);
            if (c != clear) dc.SetPixel(x + i, y + j, c);
        }
}

bool Mixed(int32_t v) { return v == NotSet; }

// --- Geometry ------------------------------------------------------------------------------

TRulerBands HorizontalBands(const TRulerSnapshot& s, int32_t originX) {
    TRulerBands g;
    // From view to ruler coordinates: the page's place in the view, moved by the text area and the
    // scroll, less the ruler's own position. Page left 20, text area left 30, scroll 10 and origin
    // 5 give 35.
    const int32_t x = s.PageRect.left + s.TextArea.left - s.ScrollX - originX;
    const int32_t top = ScaleFrom96(5);
    g.PageBand = Rect{x, top, x + s.Z(s.Page.Width), top + ScaleFrom96(13)};
    const int32_t grip = ScaleFrom96(3);
    g.LeftBand = Rect{g.PageBand.left, top, g.PageBand.left + s.Z(s.Page.LeftMargin), g.PageBand.bottom};
    g.RightBand = Rect{g.PageBand.right - s.Z(s.Page.RightMargin), top, g.PageBand.right, g.PageBand.bottom};
    g.TextBand = Rect{g.LeftBand.right, top, g.RightBand.left, g.PageBand.bottom};
    // The grip is cut from the margin bands only after TextBand has taken its edges from them. The
    // text band thus keeps the true margins, and a strip of background is left beside it as the
    // visible border.
    if (g.LeftBand.right > g.LeftBand.left) g.LeftBand.right -= grip;
    if (g.RightBand.right > g.RightBand.left) g.RightBand.left += grip;
    TRuler::CaretColumnBounds(s, g.ColLeft, g.ColRight, g.ColWidth);
    return g;
}

TRulerBands VerticalBands(const TRulerSnapshot& s, int32_t originY) {
    TRulerBands g;
    int32_t y = s.PageRect.top + s.TextArea.top - s.ScrollY - originY;
    int32_t height = s.Z(s.Page.Height);
    // Hidden white space counts only in the ordinary page view; in print preview and in draft the
    // full page height is used.
    const bool hide = s.HideWhiteSpace && !s.PrintPreview && !s.Draft;
    if (hide) {
        // Five pixels come off each end of the page, scaled with the resolution: at 192 pixels per
        // inch y moves by 10 and the height shrinks by 20.
        y += RoundDiv(int64_t(5) * s.PixelsPerInch, 96);
        height -= RoundDiv(int64_t(10) * s.PixelsPerInch, 96);
    }
    const int32_t left = ScaleFrom96(5);
    g.PageBand = Rect{left, y, left + ScaleFrom96(14), y + std::max(0, height)};
    int32_t topEnd = g.PageBand.top + s.Z(s.Page.TopMargin);
    int32_t bottomStart = g.PageBand.bottom - s.Z(s.Page.BottomMargin);
    // The margins are not shown in this mode, so both margin bands become empty. An edited header
    // or footer sets the edges anew below.
    if (hide) topEnd = g.PageBand.top, bottomStart = g.PageBand.bottom;
    if (s.EditedHeaderFooter && s.EditingHeader) {
        // The text band is the header's own: from its distance down its text.
        topEnd = g.PageBand.top + s.Z(s.Page.HeaderDistance);
        // With a header distance of 720 twips and a text height of 300, the text band runs from
        // 720 to 1020 twips and the bottom band takes all the rest of the page, body included.
        bottomStart = g.PageBand.top + s.Z(s.Page.HeaderDistance + s.HeaderFooterHeight);
    } else if (s.EditedHeaderFooter) {
        // The footer's band starts at the bottom margin, or higher when its text needs more room.
        // On a page of 15840 twips with footer distance 720 and bottom margin 1440, a text of 300
        // starts at 14400, and one of 1000 at 14120. Both end at 15120.
        topEnd = g.PageBand.top +
                 s.Z(s.Page.Height - std::max(s.HeaderFooterHeight + s.Page.FooterDistance, s.Page.BottomMargin));
        bottomStart = g.PageBand.bottom - s.Z(s.Page.FooterDistance);
    }
    // The order matters: bottomStart is limited by the topEnd already clamped, so the three bands
    // never overlap. PageBand's height was kept from going negative above, which gives std::clamp
    // ordered bounds.
    topEnd = std::clamp(topEnd, g.PageBand.top, g.PageBand.bottom);
    bottomStart = std::clamp(bottomStart, topEnd, g.PageBand.bottom);
    g.TopBand = Rect{g.PageBand.left, g.PageBand.top, g.PageBand.right, topEnd};
    g.BottomBand = Rect{g.PageBand.left, bottomStart, g.PageBand.right, g.PageBand.bottom};
    g.TextBand = Rect{g.PageBand.left, topEnd, g.PageBand.right, bottomStart};
    const int32_t grip = ScaleFrom96(3);
    if (g.TopBand.bottom > g.TopBand.top) g.TopBand.bottom = std::max(g.TopBand.top, g.TopBand.bottom - grip);
    if (g.BottomBand.bottom > g.BottomBand.top) g.BottomBand.top = std::min(g.BottomBand.bottom, g.BottomBand.top + grip);
    return g;
}

}  // namespace

// 1440 twips are an inch, so at 96 pixels per inch 720 twips give 48 pixels. The product is formed
// in 64 bits and cannot overflow.
int32_t TRulerSnapshot::Z(int32_t twips) const { return RoundDiv(int64_t(twips) * PixelsPerInch, 1440); }

// --- TRuler --------------------------------------------------------------------------------

TRuler::TRuler(Component* owner) : Control(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 24);
    // The hint and the new-tab preview follow the pointer with no button held.
    SetMouseTracking(*this, true);
    LiveRulers().push_back(this);
}

TRuler::~TRuler() {
    auto& live = LiveRulers();
    // Without this RepaintAll would call into a destroyed ruler.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TRuler::SetVertical(bool vertical) {
    if (vertical_ == vertical) return;
    vertical_ = vertical;
    // The stored snapshot was compared by the other orientation's rules. Clearing the flag makes
    // the next update store a fresh one whatever SameSnapshot would say.
    painted_ = false;
    Invalidate();
}

// Chooses label and tick spacing for a resolution: the label step doubles until labels are far
// enough apart, then the subdivisions shrink until ticks are. In inches at 12 pixels per inch, one
// inch is 12 pixels, below the 16 required, so the step becomes 200 hundredths and labels stand 24
// pixels apart.
TRulerScale TRuler::ScaleSteps(uint8_t unit, int32_t ppi) {
    const TUnitRow& row = UnitRow(unit);
    const TMeasureUnit u = AsUnit(unit);
    auto pixels = [&](int32_t hundredths) { return RoundDiv(int64_t(UnitsToTwips(hundredths, u)) * ppi, 1440); };
    TRulerScale s;
    s.LabelStep = row.LabelStep;
    // A zoom so small that even a huge step is too narrow stops doubling
    // before the step stops fitting into the ruler's arithmetic.
    while (pixels(s.LabelStep) < row.MinLabelPixels && s.LabelStep < 100'000'000 / 2) s.LabelStep *= 2;
    s.LabelPixels = pixels(s.LabelStep);
    s.Subdivisions = row.Subdivisions;
    const int32_t unitTwips = UnitsToTwips(row.LabelStep, u);
    auto tick = [&] { return RoundDiv(int64_t(unitTwips) * ppi, int64_t(1440) * s.Subdivisions); };
    // In inches at 24 pixels per inch, eight ticks would be 3 pixels apart, so four are used at 6
    // pixels. Six goes straight to two, while ten goes by way of five to two. A result of 1 means
    // no ticks, and Draw skips them.
    while (s.Subdivisions >= 2 && tick() < row.MinTickPixels) {
        if (s.Subdivisions == 4 || s.Subdivisions == 6) s.Subdivisions = 2;
        else if (s.Subdivisions == 8) s.Subdivisions = 4;
        else s.Subdivisions /= 2;
    }
    s.TickPixels = tick();
    return s;
}

void TRuler::CaretColumnBounds(const TRulerSnapshot& s, int32_t& left, int32_t& right, int32_t& width) {
    const int32_t textWidth = s.Page.Width - s.Page.LeftMargin - s.Page.RightMargin;
    // The results differ in unit: left and right are pixels from the text's edges to the column's,
    // width is in twips. For text of 9360 twips whose first column is 4320 wide, left is 0 and
    // right is 5040 twips, or 336 pixels at 96 pixels per inch.
    left = right = 0;
    width = textWidth;
    // Column -1, as set for headers, footers and text without columns, ends here with the full
    // text width.
    if (s.Column < 0 || s.Column >= std::max(1, s.Section.ColumnCount)) return;
    TColumnRect r{};
    ColumnGeometry(s.Section, s.Page, s.Column, r);
    left = s.Z(r.X);
    right = s.Z(textWidth - r.X - r.Width);
    width = r.Width;
}

TRulerSnapshot TRuler::TakeSnapshot(TDoc& doc) const {
    // Starts from the shown values, so that the early return for a drag keeps everything but the
    // scroll position.
    TRulerSnapshot s = shown_;
    if (dragMode_ != rdNone) {
        // A drag shows its own values; only the view moves under it.
        s.ScrollX = doc.ScrollOrigin[0];
        s.ScrollY = doc.ScrollOrigin[1];
        return s;
    }
    const TSelectionState& sel = SelectionStateOf(doc);
    // With only a caret the selection's format is its paragraph's.
    const bool selection = HasSelection(doc);
    // With a selection, this is the paragraph where the first selected range starts. CaretFormat
    // then holds that paragraph's format, which Draw uses wherever the selection's values are
    // mixed.
    const int32_t par = selection ? doc.Selection->Items(0).Start.Par : doc.Caret.Par;
    const TPar* first = doc.Par(par);
    s.CaretFormat = first ? first->Format : DefaultParFormat;
    s.SelFormat = selection || !first ? sel.SelParFormat : first->Format;

    // The caret's page and line.
    const TPage* page = nullptr;
    const TLine* line = nullptr;
    if (const TPar* p = doc.Par(doc.Caret.Par); p && p->Lines && !p->Lines->empty()) {
        // A line number outside the paragraph's present lines is moved to the nearest one. The
        // test for an empty list above is needed, since the upper bound would otherwise be -1.
        const int32_t i = std::clamp(doc.Caret.Line, 0, int32_t(p->Lines->size()) - 1);
        line = (*p->Lines)[size_t(i)].get();
        page = line->Page;
    }
    s.CaretPage = page ? page->Index : 0;
    s.PageHeader = page ? page->Header : nullptr;
    s.PageFooter = page ? page->Footer : nullptr;
    // Comes after the caret's page, header and footer are stored: the first page is only a
    // stand-by for the page rectangle below and must not pass for the caret's page.
    if (!page && !doc.Pages.empty()) page = doc.Pages.front().get();

    doc.GetCaretPageParams(s.Page);
    // Swapped once here for odd page indices, so everything that reads the snapshot can take left
    // and right as they lie on the page.
    if (s.Page.MirrorMargins && (s.CaretPage & 1)) std::swap(s.Page.LeftMargin, s.Page.RightMargin);
    if (!GetPageRect(doc, s.CaretPage, s.PageRect) && page) s.PageRect = page->Rect;
    s.Zoom = doc.Zoom;
    s.PixelsPerInch = doc.PixelsPerInchY;
    s.ScrollX = doc.ScrollOrigin[0];
    s.ScrollY = doc.ScrollOrigin[1];
    if (doc.Form) s.TextArea = doc.Form->TextArea();
    s.Unit = Options.General.Measurements;
    s.DefaultTab = doc.DefaultTabWidth;
    s.PrintPreview = doc.PrintPreview != 0;
    s.HideWhiteSpace = Options.View.HideWhiteSpace;
    s.Draft = doc.ViewMode == vmDraft;
    s.EditedHeaderFooter = doc.EditedHeaderFooter;
    if (const TSection* section = doc.SectionOf(doc.Caret.Par)) s.Section = section->Format;
    else SetDefaultSectFormat(s.Section);
    s.EditingHeader = false;
    s.HeaderFooterHeight = 0;
    if (s.EditedHeaderFooter) {
        // A header or footer is measured over the full text width whatever columns the section
        // has. The section format is the snapshot's own copy, so the document is not touched.
        s.Section.ColumnCount = 1;
        s.Column = -1;
        s.EditingHeader = IsHeaderSlot(HeaderFooterKindOf(doc, *doc.EditedHeaderFooter));
        // The height its laid-out lines take, read from them as they lie
        // on the page (laying it out again here would pull the lines out
        // from under the page).
        int32_t firstPar = 0, lastPar = -1, top = INT32_MAX, bottom = INT32_MIN;
        if (FieldParRange(doc, *doc.EditedHeaderFooter, firstPar, lastPar))
            for (int32_t i = firstPar; i <= lastPar; ++i)
                if (const TPar* p = doc.Par(i); p && p->Lines)
                    for (const auto& l : *p->Lines) {
                        top = std::min(top, l->Top);
                        bottom = std::max(bottom, l->Top + l->Height);
                    }
        // With no laid-out line, top and bottom still hold their opposite extremes, the test fails
        // and the height stays 0.
        if (bottom > top) s.HeaderFooterHeight = doc.BasePixelsToTwips(bottom - top);
    } else {
        // A caret without a usable line counts as being in the first column of a section with
        // several, and otherwise as being in none (-1).
        s.Column = line && line->Column >= 0 ? line->Column : (s.Section.ColumnCount > 1 ? 0 : -1);
    }
    return s;
}

// Decides whether a repaint can be spared, and compares by orientation: scrolling sideways does
// not matter to the vertical ruler, nor scrolling down to the horizontal one. A new value that
// Draw depends on has to be compared here too, or a change of it alone leaves the old picture
// standing.
bool TRuler::SameSnapshot(const TRulerSnapshot& a, const TRulerSnapshot& b, bool vertical) {
    const bool common = a.Zoom == b.Zoom && a.PixelsPerInch == b.PixelsPerInch && a.CaretPage == b.CaretPage &&
                        a.PageRect == b.PageRect && a.TextArea == b.TextArea && a.PrintPreview == b.PrintPreview &&
                        a.Draft == b.Draft;
    if (!common) return false;
    if (vertical)
        return a.Page.Height == b.Page.Height && a.Page.TopMargin == b.Page.TopMargin &&
               a.Page.BottomMargin == b.Page.BottomMargin && a.Page.HeaderDistance == b.Page.HeaderDistance &&
               a.Page.FooterDistance == b.Page.FooterDistance && a.ScrollY == b.ScrollY &&
               a.HideWhiteSpace == b.HideWhiteSpace && a.EditedHeaderFooter == b.EditedHeaderFooter &&
               a.PageHeader == b.PageHeader && a.PageFooter == b.PageFooter &&
               a.EditingHeader == b.EditingHeader && a.HeaderFooterHeight == b.HeaderFooterHeight;
    auto sameSection = [](const TSectFormat& x, const TSectFormat& y) {
        if (x.ColumnCount != y.ColumnCount || x.EqualColumns != y.EqualColumns ||
            x.ColumnSpacing != y.ColumnSpacing || x.LineBetween != y.LineBetween || x.BreakKind != y.BreakKind)
            return false;
        // Only the columns in use are compared, so leftovers behind the count cause no repaint.
        // The clamp keeps a bad count inside the array.
        const int n = std::clamp(x.ColumnCount, 0, MaxSectionColumns);
        for (int i = 0; i < n; ++i)
            if (x.Columns[i].X != y.Columns[i].X || x.Columns[i].Width != y.Columns[i].Width ||
                x.Columns[i].Spacing != y.Columns[i].Spacing)
                return false;
        return true;
    };
    return SameParFormat(a.SelFormat, b.SelFormat) && SameParFormat(a.CaretFormat, b.CaretFormat) &&
           a.Page.Width == b.Page.Width && a.Page.LeftMargin == b.Page.LeftMargin &&
           a.Page.RightMargin == b.Page.RightMargin && a.Page.MirrorMargins == b.Page.MirrorMargins &&
           a.ScrollX == b.ScrollX && a.Unit == b.Unit && a.DefaultTab == b.DefaultTab &&
           sameSection(a.Section, b.Section) && a.Column == b.Column;
}

void TRuler::UpdateFromDocument() {
    // Bit 0 of Frozen suspends updates; the stored snapshot and the pixels stay as they are.
    if (Frozen & 1) return;
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (!form || !form->Doc()) return;
    const TRulerSnapshot fresh = TakeSnapshot(*form->Doc());
    if (painted_ && SameSnapshot(fresh, shown_, vertical_)) {
        shown_ = fresh;  // what this orientation does not show may still move
        return;
    }
    if (painted_ && vertical_) {
        // The view scrolled and nothing else changed: everything on the
        // vertical ruler moves with the page, so its pixels move along and
        // only what the move uncovers is painted.
        TRulerSnapshot unscrolled = fresh;
        // With the old scroll position put into the fresh snapshot, an equal comparison proves
        // that the scroll is the only difference.
        unscrolled.ScrollY = shown_.ScrollY;
        // Going from scroll 100 to 70 gives dy = 30, and the pixels move down by 30. Moves of half
        // the ruler's height or more are repainted in full.
        const int64_t dy = int64_t(shown_.ScrollY) - fresh.ScrollY;
        if (dy != 0 && std::abs(dy) < Height() / 2 && SameSnapshot(unscrolled, shown_, true)) {
            // Stored before the scroll, because the uncovered strip is painted from shown_ and
            // must already use the new position.
            shown_ = fresh;
            ScrollRect(0, int32_t(dy), Rect{0, 0, Width(), Height()});
            return;
        }
    }
    PaintSnapshot(fresh);
}

void TRuler::PaintSnapshot(const TRulerSnapshot& snapshot) {
    shown_ = snapshot;
    // Tells that a snapshot is stored, not that its pixels are on the screen yet; PaintControl
    // takes it as leave to draw.
    painted_ = true;
    ++paintCount_;
    Invalidate();
}

TRulerBands TRuler::Bands() const {
    // Uses the same functions, snapshot and position as the painting does, so a caller gets the
    // bands as Draw lays them out.
    return vertical_ ? VerticalBands(shown_, Top()) : HorizontalBands(shown_, Left());
}

void TRuler::RepaintAll() {
    // Invalidates without taking a snapshot, which suits changes that no snapshot shows, such as
    // NewTabType. Vertical rulers are left out because they draw neither tab stops nor the tab
    // selector.
    for (TRuler* r : LiveRulers())
        if (!r->Vertical()) r->Invalidate();
    PlayEvent(11000);
}

void TRuler::PaintControl(DeviceContext& dc) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (form && !form->IsViewReady()) return;
    if (form && form->Doc() && form->Doc()->Flag(dfNoPaint)) {
        // While the document forbids painting, nothing is drawn and the flag records that a paint
        // was asked for.
        form->Doc()->SetFlag(dfPaintRequested, true);
        return;
    }
    // The first paint fetches its snapshot itself. If that fails, because the ruler is frozen or
    // has no document, painted_ stays false and only the background is filled.
    if (form && !painted_) UpdateFromDocument();
    if (!painted_) {
        Fill(dc, Rect{0, 0, Width(), Height()}, SlotColor(csRulerBackground));
        return;
    }
    Draw(dc, shown_, Left(), Top());
}

// Paints from back to front: bands, scale, column gaps, indent markers, tab stops and last the tab
// selector. Each covers what lies beneath it, so the order of the blocks must be kept.
void TRuler::Draw(DeviceContext& dc, const TRulerSnapshot& s, int32_t originX, int32_t originY) const {
    const int32_t W = Width(), H = Height();
    const ColorRef bg = SlotColor(csRulerBackground), margin = SlotColor(csRulerMargin), core = SlotColor(csRulerCore),
                   text = SlotColor(csRulerText);
    Fill(dc, Rect{0, 0, W, H}, bg);
    const TRulerBands g = vertical_ ? VerticalBands(s, originY) : HorizontalBands(s, originX);

    if (vertical_) {
        Fill(dc, g.TopBand, margin);
        Fill(dc, g.BottomBand, margin);
    } else if (!s.Draft) {
        Fill(dc, g.LeftBand, margin);
        Fill(dc, g.RightBand, margin);
    }
    Rect textBand = g.TextBand;
    if (!vertical_ && s.Draft) textBand = Rect{g.PageBand.left + s.Z(s.Page.LeftMargin), g.PageBand.top,
                                               g.PageBand.right - s.Z(s.Page.RightMargin), g.PageBand.bottom};
    Fill(dc, textBand, core);

    // The scale.
    const TRulerScale steps = ScaleSteps(s.Unit, s.PixelsPerInch);
    const TMeasureUnit unit = AsUnit(s.Unit);
    // One font for all rulers, made on first use and kept to the end.
    static const FontHandle* font = new FontHandle(MakeFontHandle(FontDesc{"Liberation Sans", 7}));
    const FontHandle oldFont = dc.SelectFont(*font);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(text);
    // Both steps are at least 1, which the loops below need to move forward. In inches with eight
    // subdivisions they are 1440 and 180 twips.
    const int32_t stepTwips = std::max(1, UnitsToTwips(steps.LabelStep, unit));
    const int32_t tickTwips = std::max(1, stepTwips / std::max(1, steps.Subdivisions));
    const bool longMiddle = unit == muCentimetres || unit == muInches || unit == muMillimetres;
    const int32_t colOffsetTwips = vertical_ ? 0 : RoundDiv(int64_t(g.ColLeft) * 1440, std::max(1, s.PixelsPerInch));
    int32_t origin, ahead, behind;  // pixels; twips available after and before the origin
    if (vertical_) {
        origin = textBand.top;
        ahead = s.Page.Height - s.Page.TopMargin;
        behind = s.HideWhiteSpace && !s.PrintPreview ? 0 : s.Page.TopMargin;
    } else {
        // The horizontal scale counts from the left edge of the caret's column. On a page 12240
        // twips wide with a left margin of 1440 and a column offset of 5040, 5760 twips lie ahead
        // and 6480 behind.
        origin = textBand.left + g.ColLeft;
        ahead = s.Page.Width - s.Page.LeftMargin - colOffsetTwips - (s.Draft ? s.Page.RightMargin : 0);
        behind = colOffsetTwips + s.Page.LeftMargin;
    }
    const int32_t across0 = vertical_ ? g.PageBand.left : g.PageBand.top;
    const int32_t across1 = vertical_ ? g.PageBand.right : g.PageBand.bottom;
    const int32_t mid = (across0 + across1) / 2;
    // The scale runs over the whole page, most of which may lie beyond the
    // ruler's ends or outside the part being painted (a strip the view's
    // scroll uncovered); what would be clipped away is not drawn at all.
    const Rect clip = dc.ClipBox();
    const int32_t along = vertical_ ? H : W;
    const int32_t first = std::max(0, vertical_ ? clip.top : clip.left);
    const int32_t last = std::min(along, vertical_ ? clip.bottom : clip.right);
    constexpr int32_t kLabelReach = 64;  // more than half of any label's extent
    constexpr int32_t kInkBeyond = 2;    // a glyph's smoothing past its advance
    auto label = [&](int32_t at, int32_t number) {
        // A rough test that spares measuring the text of far-off labels; the exact one follows
        // once the extent is known.
        if (at < first - kLabelReach || at > last + kLabelReach) return;
        const std::string n = std::to_string(number);
        const Size ext = dc.TextExtent(n);
        // Along the ruler a label spans its text's width, turned or not.
        if (at + ext.cx / 2 + kInkBeyond < first || at - ext.cx / 2 - kInkBeyond >= last) return;
        if (vertical_) {
            // Turned a quarter to the left, read from the bottom up, centred
            // across the band like the page the ruler stands beside.
            dc.RotateQuarterLeft(mid - ext.cy / 2, at - ext.cx / 2, ext.cx);
            dc.TextOut(0, 0, n);
            dc.ClearRotation();
        } else {
            dc.TextOut(at - ext.cx / 2, mid - ext.cy / 2 + 1, n);
        }
    };
    auto tick = [&](int32_t at, int32_t len) {
        // A tick is one pixel thick, so a plain comparison with the painted range is enough.
        if (at < first || at >= last) return;
        if (vertical_) Fill(dc, Rect{mid - len / 2, at, mid - len / 2 + len, at + 1}, text);
        else Fill(dc, Rect{at, mid - len / 2, at + 1, mid - len / 2 + len}, text);
    };
    // The first pass runs forward from the origin, the second back over the margin and earlier
    // columns. Both count up from 1, and the origin itself carries no number.
    for (int dir = 1; dir >= -1; dir -= 2) {
        const int32_t limit = dir > 0 ? ahead : behind;
        for (int64_t b = 1; b * stepTwips <= limit && b < 10000; ++b) {
            // Going back, a label exactly on the page's edge is left out: with a margin of 1440
            // twips in inches, the first label would fall there and is not drawn.
            if (dir < 0 && b * stepTwips >= limit) break;
            // Each position is converted from its whole distance in twips rather than by adding
            // rounded pixel steps, so labels do not drift. The number comes from hundredths: a
            // step of 2000 in millimetres gives 20, 40, 60.
            label(origin + dir * s.Z(int32_t(b * stepTwips)), int32_t(b * steps.LabelStep / 100));
        }
        if (steps.Subdivisions < 2) continue;
        for (int64_t k = 1; k * tickTwips < limit && k < 100000; ++k) {
            // Every such multiple is a label's place. With eight subdivisions the ticks 8 and 16
            // are skipped, and 4 and 12 are the middle ones, longer in centimetres, inches and
            // millimetres.
            if (k % steps.Subdivisions == 0) continue;
            const bool middle = steps.Subdivisions % 2 == 0 && k % steps.Subdivisions == steps.Subdivisions / 2;
            tick(origin + dir * s.Z(int32_t(k * tickTwips)), middle && longMiddle ? 5 : 2);
        }
    }
    dc.SelectFont(oldFont);

    if (!vertical_) {
        const int32_t base = textBand.left + g.ColLeft;
        // Column gaps.
        if (s.Section.ColumnCount >= 2 && !s.Draft) {
            const int n = std::min(s.Section.ColumnCount, MaxSectionColumns);
            for (int i = 0; i + 1 < n; ++i) {
                TColumnRect a{}, b{};
                ColumnGeometry(s.Section, s.Page, i, a);
                ColumnGeometry(s.Section, s.Page, i + 1, b);
                // Column positions count from the text's left edge, hence textBand.left and not
                // base. A column ending at 4320 twips and the next starting at 5040 leave a gap of
                // 720 twips, 48 pixels at 96 pixels per inch.
                const Rect gap{textBand.left + s.Z(a.X + a.Width), g.PageBand.top, textBand.left + s.Z(b.X),
                               g.PageBand.bottom};
                if (gap.right <= gap.left) continue;
                Fill(dc, gap, margin);
                Fill(dc, Rect{gap.left, gap.top, std::min(gap.right, gap.left + 2), gap.bottom}, bg);
                Fill(dc, Rect{std::max(gap.left, gap.right - 2), gap.top, gap.right, gap.bottom}, bg);
                const int32_t gw = gap.Width();
                // The chequered square appears only where columns may differ in width, and only
                // when its seven pixels fit inside the gap.
                if (!s.Section.EqualColumns && gw > 7) {
                    const int32_t gx = gap.left + (gw - 7) / 2, gy = gap.top + (gap.Height() - 7) / 2;
                    for (int32_t y = 0; y < 7; ++y)
                        for (int32_t x = 0; x < 7; ++x)
                            if ((x + y) % 2 == 0) dc.SetPixel(gx + x, gy + y, core);
                }
                if (gw > 14) {
                    for (int32_t edge : {gap.left + 3, gap.right - 5}) {
                        Fill(dc, Rect{edge, gap.top + 3, edge + 1, gap.bottom - 3}, core);
                        Fill(dc, Rect{edge + 1, gap.top + 3, edge + 2, gap.bottom - 3}, bg);
                    }
                }
            }
        }

        // Indents: mixed values show the caret paragraph's, greyed.
        const TParFormat& sel = s.SelFormat;
        // The two are judged together: the first-line indent counts from the left indent, so
        // adding values of two different formats would put the marker where no paragraph has it.
        const bool leftMixed = Mixed(sel[paFirstIndent]) || Mixed(sel[paLeftIndent]);
        const TParFormat& lf = leftMixed ? s.CaretFormat : sel;
        const bool rightMixed = Mixed(sel[paRightIndent]);
        const TParFormat& rf = rightMixed ? s.CaretFormat : sel;
        // NotSet is a marker and not a distance, so it counts as 0 and must not get into the sums
        // below.
        auto val = [](int32_t v) { return v == NotSet ? 0 : v; };
        // During an indent drag the moved markers show greyed where they were.
        if (dragMode_ == rdIndent) {
            const TParFormat& o = startFormat_;
            // As drawn here, kind 0 moves the first-line marker, 1 the left indent, 2 both of them
            // and 3 the right indent. The greyed copies are painted first, so the live markers lie
            // over them.
            if (indentKind_ == 0 || indentKind_ == 2)
                DrawBitmap(dc, MarkerBitmap(mkFirst, true), base + s.Z(o[paLeftIndent] + o[paFirstIndent]) - 4,
                           ScaleFrom96(2), 0, 7);
            if (indentKind_ == 1 || indentKind_ == 2) {
                DrawBitmap(dc, MarkerBitmap(mkIndent, true), base + s.Z(o[paLeftIndent]) - 4, textBand.bottom - 8, 0, 0);
                DrawBitmap(dc, MarkerBitmap(mkBox, true), base + s.Z(o[paLeftIndent]) - 4, textBand.bottom);
            }
            if (indentKind_ == 3)
                DrawBitmap(dc, MarkerBitmap(mkIndent, true), textBand.right - g.ColRight - s.Z(o[paRightIndent]) - 4,
                           textBand.bottom - 8, 0, 0);
        }
        // The markers are 9 pixels wide, and the 4 puts their middle column on the indent. At 96
        // pixels per inch, a left indent of 720 and a first-line indent of -360 twips put the tip
        // 24 pixels right of base and the bitmap at base + 20.
        const int32_t firstX = base + s.Z(val(lf[paLeftIndent]) + val(lf[paFirstIndent])) - 4;
        const int32_t leftX = base + s.Z(val(lf[paLeftIndent])) - 4;
        // Measured inwards from the right edge of the caret's column, so a larger right indent
        // moves the marker to the left.
        const int32_t rightX = textBand.right - g.ColRight - s.Z(val(rf[paRightIndent])) - 4;
        DrawBitmap(dc, MarkerBitmap(mkFirst, leftMixed), firstX, ScaleFrom96(2), 0, 7);
        DrawBitmap(dc, MarkerBitmap(mkIndent, leftMixed), leftX, textBand.bottom - 8, 0, 0);
        DrawBitmap(dc, MarkerBitmap(mkBox, leftMixed), leftX, textBand.bottom);
        DrawBitmap(dc, MarkerBitmap(mkIndent, rightMixed), rightX, textBand.bottom - 8, 0, 0);

        // Tab stops, then the default stops after the last one.
        const int32_t tableIndex = sel[paTabTable];
        // Mixed tab tables show neither set stops nor default stops, as there is no one last stop
        // to continue from.
        const bool tabsMixed = Mixed(tableIndex);
        int32_t lastStop = 0;
        if (!tabsMixed && tableIndex >= 0) {
            if (const TTabTable* table = TabManager ? TabManager->Table(tableIndex) : nullptr) {
                for (int i = 0; i < table->Count(); ++i) {
                    const int32_t packed = (*table)[i];
                    const uint8_t type = TabType(packed);
                    const int32_t pos = TabPosition(packed);
                    // Counted before the type is checked: a stop whose type has no glyph still
                    // pushes the default stops to the right.
                    lastStop = std::max(lastStop, pos);
                    if (type >= kGlyphs.size()) continue;
                    // A dragged stop: greyed where it was, and where it goes
                    // unless it is being dragged off.
                    const bool dragged = dragMode_ == rdTab && i == tabIndex_;
                    DrawGlyph(dc, type, base + s.Z(pos) - kGlyphs[type].HotX, textBand.bottom - kGlyphs[type].H,
                              dragged ? gsGreyed : gsNormal);
                    if (dragged && !removing_)
                        DrawGlyph(dc, type, base + s.Z(tabPos_) - kGlyphs[type].HotX,
                                  textBand.bottom - kGlyphs[type].H, gsNormal);
                }
            }
        }
        if (NewTabPreview && NewTabType < kGlyphs.size())
            DrawGlyph(dc, NewTabType, base + s.Z(NewTabPreviewPos) - kGlyphs[NewTabType].HotX,
                      textBand.bottom - kGlyphs[NewTabType].H, gsNew);
        // Default stops closer than ten pixels are not drawn. The first one is the next multiple
        // beyond the last set stop: with 720 twips between them, a last stop at 1000 gives 1440,
        // one at 1440 gives 2160, and no stop at all gives 720.
        if (!tabsMixed && s.DefaultTab > 0 && s.Z(s.DefaultTab) > 9) {
            for (int64_t t = (int64_t(lastStop) / s.DefaultTab + 1) * s.DefaultTab; t <= g.ColWidth;
                 t += s.DefaultTab)
                Fill(dc, Rect{base + s.Z(int32_t(t)), textBand.bottom, base + s.Z(int32_t(t)) + 1, textBand.bottom + 3},
                     text);
        }

        // The tab selector at the left end, over whatever the scale put there.
        const int32_t sq = ScaleFrom96(24);
        Fill(dc, Rect{0, 0, sq, std::min(sq, H)}, bg);
        const Rect box{3, 3, 20, 20};
        Fill(dc, Rect{box.left, box.top, box.right, box.top + 1}, margin);
        Fill(dc, Rect{box.left, box.top, box.left + 1, box.bottom - 1}, margin);
        Fill(dc, Rect{box.right - 1, box.top, box.right, box.bottom - 1}, margin);
        Fill(dc, Rect{box.left, box.bottom - 2, box.right, box.bottom - 1}, margin);
        Fill(dc, Rect{box.left + 1, box.top + 1, box.right - 1, box.top + 2}, core);
        Fill(dc, Rect{box.left + 1, box.top + 1, box.left + 2, box.bottom - 2}, core);
        Fill(dc, Rect{box.left, box.bottom - 1, box.right, box.bottom}, core);
        // A type outside the table shows the left stop here, so the selector is never empty, while
        // the preview above is simply not drawn. The glyph is centred in 24 pixels: 6 x 6 starts
        // at 9, 9.
        const uint8_t type = NewTabType < kGlyphs.size() ? NewTabType : uint8_t(ttLeft);
        DrawGlyph(dc, type, (24 - kGlyphs[type].W) / 2, (24 - kGlyphs[type].H) / 2, gsNormal);
    }
}
