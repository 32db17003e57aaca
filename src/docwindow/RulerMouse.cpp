// What the pointer does on the rulers: the tab selector, a click that adds
// a tab stop, and drags of margins, indents, tab stops and column edges and
// gaps. A drag works on the ruler's shown snapshot, so the ruler shows the
// new state at once; the button-up applies it to the document as one
// operation.
#include "docwindow/Ruler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/core/Command.h"
#include "docwindow/DocForm.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/FormatPage.h"
#include "editing/structure/SectionScopes.h"
#include "foundation/Managers.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"
#include "foundation/ui/FormatClear.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Messages.h"

using namespace platform;
using namespace platform::ui;

namespace {

// The least text width or height, in twips, that a margin drag leaves between two opposite
// margins; MouseMoved subtracts it from each page margin's upper limit.
constexpr int32_t kMinTextTwips = 180;
// Bounds both columns while the grip between them is dragged. A column that was already narrower
// when the drag began may keep its width.
constexpr int32_t kMinGapWidth = 720;

// Rounds to the nearest whole number with halves going away from zero, so equal distances left and
// right of a reference convert alike: 7 / 2 gives 4 and -7 / 2 gives -4. The divisor must be
// positive. The 64-bit numerator leaves room for pixels multiplied by 1440.
int32_t RoundDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b)); }

// Label step in hundredths and subdivisions of each unit's base scale.
struct TGrid {
    int32_t LabelStep, Subdivisions;
};
// Indexed by the snapshot's Unit, so the order must stay cm, in, pt, pi, mm. The inch row, for
// example, has a label each 100 hundredths, one inch, divided into 8 ticks.
constexpr TGrid kGrid[5] = {{100, 4}, {100, 8}, {3600, 6}, {600, 6}, {2000, 10}};

// A unit outside 0 to 4 falls back to centimetres, the same fallback the kGrid lookups use, so
// grid and text agree on the unit.
TMeasureUnit AsUnit(uint8_t unit) { return TMeasureUnit(unit < 5 ? unit : 0); }

// Left and top belong to the rectangle, right and bottom do not, so two bands that share an edge
// never both claim a point.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Returns null when the selected paragraphs have different tab tables, when none is set, or when
// there is no manager. Callers treat null as "no stops to show or drag", so each of them has to
// test for it.
const TTabTable* TabTableOf(const TRulerSnapshot& s) {
    const int32_t index = s.SelFormat[paTabTable];
    if (index == NotSet || index < 0 || !TabManager) return nullptr;
    return TabManager->Table(index);
}

// Glyph sizes of the tab types: width, height and the pixel on the position.
struct TGlyph {
    int32_t W, H, HotX;
};
// Indexed by tab type. HotX places the glyph around its stop: type 1 is 8 pixels wide with HotX 3,
// so a stop at pixel 100 covers pixels 97 to 104.
constexpr TGlyph kGlyphs[5] = {{6, 6, 0}, {8, 6, 3}, {6, 6, 4}, {8, 6, 3}, {2, 6, 0}};

// Gives the indents a marker stands for. If the selected paragraphs differ, the caret paragraph's
// format is used instead. First-line and left indent are judged together, because the first-line
// marker sits at their sum and mixing values from two paragraphs would put it where no line
// starts.
TParFormat IndentFormat(const TRulerSnapshot& s, bool right) {
    const TParFormat& sel = s.SelFormat;
    const bool mixed = right ? sel[paRightIndent] == NotSet
                             : sel[paFirstIndent] == NotSet || sel[paLeftIndent] == NotSet;
    TParFormat f = mixed ? s.CaretFormat : sel;
    // Values still unset become 0, so that callers can add and scale them without meeting NotSet.
    for (int a : {paFirstIndent, paLeftIndent, paRightIndent})
        if (f[a] == NotSet) f[a] = 0;
    return f;
}

}  // namespace

int32_t TRuler::Twips(int32_t pixels) const {
    // One inch is 1440 twips: at 96 zoomed pixels per inch, 10 pixels are 150 twips. The lower
    // bound of 1 keeps a zero resolution from dividing by zero.
    return RoundDiv(int64_t(pixels) * 1440, std::max(1, shown_.PixelsPerInch));
}

// With inches the step is 1440 / 8 / 2 = 90 twips. A value of 350 goes to 360, a quarter inch. An
// old value of 345 would stay, being 5 away against 10; an old value of 340 is equally far and
// gives way to 360.
int32_t TRuler::SnapValue(int32_t value, int32_t oldValue, bool alt, uint8_t unit) {
    if (alt) return value;
    const TGrid& g = kGrid[unit < 5 ? unit : 0];
    const TMeasureUnit u = AsUnit(unit);
    // Half a tick of the base scale, kept as a fraction so that units whose
    // step is no whole number of twips (centimetres) do not drift.
    const double step = double(UnitsToTwips(g.LabelStep, u)) / g.Subdivisions / 2;
    int32_t snapped = int32_t(std::lround(std::round(value / step) * step));
    // The trip through the unit and back leaves a value that the hint can print in hundredths
    // without hiding a remainder.
    snapped = UnitsToTwips(TwipsToUnits(snapped, u), u);
    // Keeping a nearer old value lets a drag return to a start that is off the grid. The
    // differences are taken in 64 bits so that they cannot overflow.
    if (oldValue != NotSet && std::abs(int64_t(oldValue) - value) < std::abs(int64_t(snapped) - value))
        return oldValue;
    return snapped;
}

// Later tests overwrite earlier ones: first the bands and margin edges, then column gaps, then
// indent markers, then tab stops. A tab stop drawn over an indent marker is therefore the one that
// gets grabbed. The coordinates are the ruler's own, and the result depends on the shown snapshot,
// which a running drag alters.
void TRuler::HitTest(Point p, TRulerHitInfo& hit) const {
    hit = TRulerHitInfo{};
    const TRulerSnapshot& s = shown_;
    const TRulerBands g = Bands();
    if (vertical_) {
        // With the white space between pages hidden, the vertical ruler offers nothing to grab,
        // except in print preview or draft view.
        if (s.HideWhiteSpace && !s.PrintPreview && !s.Draft) return;
        if (p.x < g.PageBand.left || p.x >= g.PageBand.right) return;
        const int32_t grip = ScaleFrom96(3);
        // The grip strip lies on the margin's side of the edge and is tested before the margin
        // band that it overlaps, otherwise the band would win. It needs a margin to exist: when
        // text and page start at the same pixel there is no edge to drag.
        if (p.y >= g.TextBand.top - grip && p.y < g.TextBand.top && g.TextBand.top > g.PageBand.top) {
            hit.Kind = rhTopMarginEdge;
            hit.Offset = p.y - g.TextBand.top;
        } else if (p.y >= g.TextBand.bottom && p.y < g.TextBand.bottom + grip && g.TextBand.bottom < g.PageBand.bottom) {
            hit.Kind = rhBottomMarginEdge;
            hit.Offset = p.y - g.TextBand.bottom;
        } else if (Inside(g.TopBand, p)) {
            hit.Kind = rhTopMarginBand;
        } else if (Inside(g.BottomBand, p)) {
            hit.Kind = rhBottomMarginBand;
        } else if (Inside(g.TextBand, p)) {
            hit.Kind = rhTextBand;
        }
        return;
    }
    const int32_t sq = ScaleFrom96(24);
    // The tab selector takes the corner square and ends the search, so a marker scrolled under it
    // cannot be hit.
    if (p.x < sq && p.y < sq) {
        hit.Kind = rhTabSelector;
        return;
    }
    const int32_t grip = ScaleFrom96(3);
    // Inside the text's width, a point above or below the page band's rows counts as rhTextColumn.
    // It adds no tab stop on a click but still reacts to a double click.
    const bool inBandRows = p.y >= g.PageBand.top && p.y < g.PageBand.bottom;
    if (inBandRows && Inside(g.LeftBand, p)) hit.Kind = rhLeftMarginBand;
    else if (inBandRows && Inside(g.RightBand, p)) hit.Kind = rhRightMarginBand;
    else if (p.x >= g.TextBand.left && p.x < g.TextBand.right) hit.Kind = inBandRows ? rhTextBand : rhTextColumn;
    else if (inBandRows && p.x >= g.TextBand.left - grip && p.x < g.TextBand.left) {
        hit.Kind = rhLeftMarginEdge;
        hit.Offset = p.x - g.TextBand.left;
    } else if (inBandRows && p.x >= g.TextBand.right && p.x < g.TextBand.right + grip) {
        hit.Kind = rhRightMarginEdge;
        hit.Offset = p.x - g.TextBand.right;
    }
    // Draft view has no margins to drag, so these four hits are dropped. The indent markers and
    // tab stops tested below still work.
    if (s.Draft && (hit.Kind == rhLeftMarginBand || hit.Kind == rhLeftMarginEdge || hit.Kind == rhRightMarginEdge ||
                    hit.Kind == rhRightMarginBand))
        hit.Kind = rhNothing;

    // Column gaps.
    if (!s.Draft && s.Section.ColumnCount >= 2 && inBandRows) {
        // The count is capped at the size of the section's column table, and the loop stops one
        // short because n columns have n - 1 gaps.
        const int n = std::min(s.Section.ColumnCount, MaxSectionColumns);
        for (int i = 0; i + 1 < n; ++i) {
            TColumnRect a{}, b{};
            ColumnGeometry(s.Section, s.Page, i, a);
            ColumnGeometry(s.Section, s.Page, i + 1, b);
            const int32_t left = g.TextBand.left + s.Z(a.X + a.Width), right = g.TextBand.left + s.Z(b.X);
            // A gap that rounds to no pixels at the current zoom cannot be hit.
            if (right <= left || p.x < left || p.x >= right) continue;
            hit.Column = i;
            hit.Kind = rhColumnGap;
            hit.Offset = 0;
            // Equal columns change only their spacing: their gap has its
            // edges but no grip.
            const int32_t centre = (left + right) / 2;
            // The edges are tested before the grip, so in a very narrow gap they win. For a gap
            // from 100 to 120 the left edge takes 100 and 101, the right edge 118 and 119, and the
            // grip 106 to 113.
            if (p.x < left + 2) hit.Kind = rhGapLeftEdge, hit.Offset = p.x - left - 2;
            else if (p.x >= right - 2) hit.Kind = rhGapRightEdge, hit.Offset = p.x - right + 2;
            else if (!s.Section.EqualColumns && p.x >= centre - 4 && p.x < centre + 4)
                hit.Kind = rhGapGrip, hit.Offset = p.x - centre;
        }
    }

    // Indent markers: their boxes as they are drawn.
    const int32_t base = g.TextBand.left + g.ColLeft;
    // Two formats are needed because the left-hand markers and the right one can be mixed
    // independently: a selection may share its right indent while its left indents differ.
    const TParFormat lf = IndentFormat(s, false), rf = IndentFormat(s, true);
    const int32_t firstX = base + s.Z(lf[paLeftIndent] + lf[paFirstIndent]);
    const int32_t leftX = base + s.Z(lf[paLeftIndent]);
    const int32_t rightX = g.TextBand.right - g.ColRight - s.Z(rf[paRightIndent]);
    const int32_t bottom = g.TextBand.bottom;
    // Each box is nine pixels wide with the marker's position in the middle, from x - 4 to x + 4.
    auto box = [&](int32_t x, int32_t top, int32_t h) { return Rect{x - 4, top, x + 5, top + h}; };
    struct {
        Rect r;
        uint8_t kind;
        int32_t at;
    } markers[] = {
        {box(firstX, ScaleFrom96(2), 6), rhFirstIndent, firstX},
        {box(leftX, bottom - 6, 6), rhHangingIndent, leftX},
        {box(leftX, bottom, 6), rhLeftIndentBox, leftX},
        {box(rightX, bottom - 6, 6), rhRightIndent, rightX},
    };
    // There is no break on a match, so where boxes overlap the later entry wins: the right indent
    // is taken before the hanging indent when both stand on the same pixel.
    for (const auto& m : markers)
        if (Inside(m.r, p)) {
            hit.Kind = m.kind;
            hit.Offset = p.x - m.at;
        }

    // Tab stops.
    if (const TTabTable* table = TabTableOf(s)) {
        for (int i = 0; i < table->Count(); ++i) {
            const uint8_t type = TabType((*table)[i]);
            // Types without a glyph cannot be grabbed, and skipping them keeps the index within
            // kGlyphs.
            if (type >= 5) continue;
            const int32_t hot = base + s.Z(TabPosition((*table)[i]));
            const Rect r{hot - kGlyphs[type].HotX, bottom - kGlyphs[type].H,
                         hot - kGlyphs[type].HotX + kGlyphs[type].W, bottom};
            if (Inside(r, p)) {
                hit.Kind = rhTabStop;
                hit.Tab = i;
                // Measured from the stop's position and not from the glyph's left side, since the
                // drag later converts this pixel back to twips.
                hit.Offset = p.x - hot;
            }
        }
    }
}

int32_t TRuler::DragValue() const {
    switch (dragMode_) {
    case rdMargin: return marginValue_;
    case rdIndent:
        // The hanging marker and the left box both report the left indent. The hanging marker also
        // changes the first-line value, but that is not what its hint shows.
        return indentKind_ == 3 ? draggedFormat_[paRightIndent]
               : indentKind_ == 0 ? draggedFormat_[paFirstIndent]
                                  : draggedFormat_[paLeftIndent];
    case rdTab: return tabPos_;
    case rdColumnEdge: return newSpacing_;
    case rdColumnGap: return newWidth_;
    default: return NotSet;
    }
}

// Moves the guide lines and the value hint to the drag's present state. The position is in the
// ruler's pixels along its length. The value is read from the drag fields, so callers must store
// the new value before calling.
void TRuler::ShowFeedback(int32_t position) {
    const TMeasureUnit unit = AsUnit(shown_.Unit);
    std::string text;
    switch (dragMode_) {
    case rdMargin: text = FormatTwipsInUnits(marginValue_, unit); break;
    case rdIndent: text = FormatTwipsInUnits(DragValue(), unit); break;
    case rdTab: text = FormatTwipsInUnits(tabPos_, unit); break;
    case rdColumnEdge: text = FormatTwipsInUnits(newSpacing_, unit); break;
    case rdColumnGap:
        text = FormatTwipsInUnits(newWidth_, unit) + "     " + FormatTwipsInUnits(newNextWidth_, unit);
        break;
    default: break;
    }
    // Nothing is redrawn while both position and text stay the same, which is common because
    // snapping maps many pointer positions to one value.
    if (guideShown_ && guidePos_ == position && text == hintText_) return;
    // The old lines must be hidden before guidePos_ changes, because the areas to repaint are
    // computed from the stored positions.
    HideGuideLines();
    guideShown_ = true;
    guidePos_ = position;
    guideSecondary_[0] = guideSecondary_[1] = NotSet;
    if (dragMode_ == rdColumnGap) {
        // A grip drag also marks the two edges of the gap. When half the gap is 3 pixels or less
        // these lines would crowd the main one and are left out.
        const int32_t half = shown_.Z(colSpacing_) / 2;
        if (half > 3) guideSecondary_[0] = position - half, guideSecondary_[1] = position + half;
    }
    InvalidateGuideLines();
    hintText_ = text;

    auto* form = dynamic_cast<TDocForm*>(Owner());
    // Without a document window as owner there is nothing to put the hint on, but the guide state
    // and hint text above are already up to date.
    if (!form) return;
    // The panel is made once and then reused; CancelDrag merely hides it. The form owns it, so the
    // ruler must not delete it.
    if (!hintPanel_) {
        hintPanel_ = new Panel(form);
        hintPanel_->SetParent(form);
        hintPanel_->SetBevelOuter(bvNone);
        hintPanel_->SetColor(clInfoBk);
        hintPanel_->SetAlignment(taLeftJustify);
    }
    // A one-pixel bitmap supplies a device context just for measuring the text in the panel's own
    // font, because the panel has to be sized before it is shown.
    Bitmap measure(1, 1);
    DeviceContext dc(measure);
    const FontHandle font = MakeFontHandle(hintPanel_->Font());
    // The previous font goes back into the context after measuring, so that the temporary font is
    // not still selected when it is released.
    const FontHandle old = dc.SelectFont(font);
    const Size ext = dc.TextExtent(text);
    dc.SelectFont(old);
    const int32_t w = ext.cx + ScaleFrom96(5) + 4, h = ext.cy + 4;
    const int32_t gap = ScaleFrom96(20);
    // The hint stands beside a vertical ruler and below a horizontal one, in the window's
    // coordinates, which is why the ruler's own Left and Top are added.
    if (vertical_) hintPanel_->SetBounds(Left() + Width() + gap, Top() + position, w, h);
    else hintPanel_->SetBounds(Left() + position, Top() + Height() + gap, w, h);
    hintPanel_->SetText(" " + text);
    hintPanel_->SetVisible(true);
}

void TRuler::InvalidateGuideLines() {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    // Nothing is invalidated while the lines are hidden. ShowFeedback therefore sets guideShown_
    // before it calls this, and HideGuideLines clears the flag after it.
    if (!form || !guideShown_) return;
    const Rect area = form->TextArea();
    for (int i = 0; i < 3; ++i) {
        const int32_t at = GuideLine(i);
        if (at == NotSet) continue;
        // The stored position is relative to the ruler while the area belongs to the window, so
        // the ruler's offset is added. A strip one pixel thick is enough, because the lines are
        // that thin.
        if (vertical_) form->InvalidateRect(Rect{area.left, Top() + at, area.right, Top() + at + 1});
        else form->InvalidateRect(Rect{Left() + at, area.top, Left() + at + 1, area.bottom});
    }
}

void TRuler::HideGuideLines() {
    if (!guideShown_) return;
    InvalidateGuideLines();
    guideShown_ = false;
}

void DrawRulerGuideLines(TDocForm& form, DeviceContext& dc) {
    const Rect area = form.TextArea();
    for (TRuler* r : {form.Ruler, form.VerRuler}) {
        // Either ruler may be absent, and one without a drag has no lines to draw.
        if (!r || !r->GuideLinesShown()) continue;
        for (int i = 0; i < 3; ++i) {
            const int32_t at = r->GuideLine(i);
            if (at == NotSet) continue;
            // The main line has three dots in every eight pixels, the others one.
            const bool main = i == 0;
            if (r->Vertical()) {
                const int32_t y = r->Top() + at;
                if (y < area.top || y >= area.bottom) continue;
                // The pattern depends on the window coordinate and not on where the area begins,
                // so the dots keep their places when the area changes. The main line inverts
                // pixels 0, 2, 4, 8, 10, 12 and so on; a secondary line inverts 0, 8, 16.
                for (int32_t x = area.left; x < area.right; ++x)
                    if ((x & 7) == 0 || (main && ((x & 7) == 2 || (x & 7) == 4))) dc.InvertRect(Rect{x, y, x + 1, y + 1});
            } else {
                const int32_t x = r->Left() + at;
                if (x < area.left || x >= area.right) continue;
                for (int32_t y = area.top; y < area.bottom; ++y)
                    if ((y & 7) == 0 || (main && ((y & 7) == 2 || (y & 7) == 4))) dc.InvertRect(Rect{x, y, x + 1, y + 1});
            }
        }
    }
}

// Starts what the later moves and the button-up continue. It records the values at the press, and
// MouseMoved computes from those and not from the previous move, so rounding does not add up
// during a drag.
void TRuler::ButtonDown(Point p, uintptr_t) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (!form || !form->Doc()) return;
    if (NewTabPreview) {
        NewTabPreview = false;
        Invalidate();
    }
    form->HideCaret();
    TRulerHitInfo hit;
    HitTest(p, hit);
    // Subtracted from each later pointer position, so a marker grabbed a few pixels off its
    // reference does not jump at the first move.
    grabOffset_ = hit.Offset;
    marginGrab_ = 0;
    const TRulerSnapshot& s = shown_;
    const TRulerBands g = Bands();
    switch (hit.Kind) {
    case rhTabSelector:
        // The types run 0 to 4 and then start again. NewTabType is shared by all horizontal
        // rulers, so each of them has to be repainted.
        NewTabType = uint8_t((NewTabType + 1) % 5);
        RepaintAll();
        break;
    case rhLeftMarginEdge:
    case rhRightMarginEdge:
    case rhTopMarginEdge:
    case rhBottomMarginEdge:
        dragMode_ = rdMargin;
        if (hit.Kind == rhLeftMarginEdge) {
            marginKind_ = 0;
            marginStart_ = s.Page.LeftMargin;
            // The margin's size in pixels at the press. MouseMoved adds just the difference to
            // marginStart_, so a margin of odd twips survives a press without movement. At 96
            // pixels per inch, a margin of 1440 twips and 96 pixels dragged to 106 gives 1440 +
            // 150 = 1590 before snapping.
            marginGrab_ = g.TextBand.left - g.PageBand.left;
        } else if (hit.Kind == rhRightMarginEdge) {
            marginKind_ = 1;
            marginStart_ = s.Page.RightMargin;
            marginGrab_ = g.PageBand.right - g.TextBand.right;
        } else if (hit.Kind == rhTopMarginEdge) {
            marginKind_ = 2;
            marginGrab_ = g.TextBand.top - g.PageBand.top;
            marginStart_ = s.Page.TopMargin;
            // While a header is edited the top edge moves the header's distance from the page
            // edge. While a footer is edited the same edge moves the bottom margin, whose size is
            // taken from the page settings because the band above it does not measure it.
            if (s.EditedHeaderFooter && s.EditingHeader) {
                marginStart_ = s.Page.HeaderDistance;
            } else if (s.EditedHeaderFooter) {
                marginStart_ = s.Page.BottomMargin;
                marginGrab_ = s.Z(s.Page.BottomMargin);
            }
        } else {
            marginKind_ = 3;
            marginGrab_ = g.PageBand.bottom - g.TextBand.bottom;
            marginStart_ = s.Page.BottomMargin;
            // The mirror case of the top edge: the footer's distance while a footer is edited, and
            // the top margin while a header is edited.
            if (s.EditedHeaderFooter && !s.EditingHeader) {
                marginStart_ = s.Page.FooterDistance;
            } else if (s.EditedHeaderFooter) {
                marginStart_ = s.Page.TopMargin;
                marginGrab_ = s.Z(s.Page.TopMargin);
            }
        }
        // Starting from the unchanged value lets ButtonUp recognise a press without a drag.
        marginValue_ = marginStart_;
        ShowFeedback(vertical_ ? p.y - grabOffset_ : p.x - grabOffset_);
        break;
    case rhTextBand:
        // The stop is added at the press, not at the release, and no drag mode is started.
        if (!vertical_) AddTabAt(p.x);
        break;
    case rhFirstIndent:
    case rhHangingIndent:
    case rhLeftIndentBox:
    case rhRightIndent:
        dragMode_ = rdIndent;
        // Relies on the four indent hit kinds being consecutive and in the order of indentKind_:
        // rhFirstIndent gives 0 and rhRightIndent gives 3. Reordering the enumeration would move
        // the wrong indent.
        indentKind_ = uint8_t(hit.Kind - rhFirstIndent);
        startFormat_ = IndentFormat(s, indentKind_ == 3);
        draggedFormat_ = startFormat_;
        ShowFeedback(p.x - grabOffset_);
        break;
    case rhTabStop:
        // The index came from the hit test, but the table belongs to the tab manager, so it is
        // looked up and checked again before use.
        if (const TTabTable* table = TabTableOf(s); table && hit.Tab >= 0 && hit.Tab < table->Count()) {
            dragMode_ = rdTab;
            tabIndex_ = hit.Tab;
            tabStart_ = tabPos_ = TabPosition((*table)[hit.Tab]);
            removing_ = false;
            ShowFeedback(p.x - grabOffset_);
        }
        break;
    case rhGapLeftEdge:
    case rhGapRightEdge:
    case rhGapGrip: {
        dragMode_ = hit.Kind == rhGapGrip ? rdColumnGap : rdColumnEdge;
        rightEdge_ = hit.Kind == rhGapRightEdge;
        column_ = hit.Column;
        TColumnRect a{}, b{};
        // The moves overwrite the snapshot's columns, so the widths and spacing of both neighbours
        // are saved here for every later calculation and for the comparison at the button-up.
        ColumnGeometry(s.Section, s.Page, column_, a);
        ColumnGeometry(s.Section, s.Page, column_ + 1, b);
        colWidth_ = newWidth_ = a.Width;
        colSpacing_ = newSpacing_ = a.Spacing;
        nextWidth_ = newNextWidth_ = b.Width;
        ShowFeedback(p.x - grabOffset_);
        break;
    }
    default: break;
    }
}

// Both the preview and the click go through this function, so a click adds the stop that the
// preview showed. A stop at or left of the column's edge, beyond its width, or on an existing stop
// is refused.
int32_t TRuler::NewTabAt(int32_t x) const {
    const TRulerSnapshot& s = shown_;
    const TRulerBands g = Bands();
    const TTabTable* table = TabTableOf(s);
    const int32_t pos = SnapValue(Twips(x - (g.TextBand.left + g.ColLeft)), NotSet, false, s.Unit);
    if (pos <= 0 || pos > g.ColWidth || (table && table->HasTabAt(pos))) return NotSet;
    return pos;
}

void TRuler::UpdateNewTabPreview(Point p) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    TRulerHitInfo hit;
    HitTest(p, hit);
    // While the document window tracks the mouse, for instance as a selection is dragged across
    // the ruler, no preview appears.
    const bool gesture = form && form->Doc() && form->Doc()->MouseTracking();
    int32_t pos = NotSet;
    if (!vertical_ && !gesture && hit.Kind == rhTextBand) pos = NewTabAt(p.x);
    if (pos != NotSet) {
        // Moves that snap to the same stop do not repaint the ruler.
        if (NewTabPreview && NewTabPreviewPos == pos) return;
        NewTabPreview = true;
        NewTabPreviewPos = pos;
        Invalidate();
    } else if (NewTabPreview) {
        NewTabPreview = false;
        Invalidate();
    }
}

std::string TRuler::HintAt(Point p) const {
    TRulerHitInfo hit;
    HitTest(p, hit);
    const TRulerSnapshot& s = shown_;
    const TMeasureUnit unit = AsUnit(s.Unit);
    auto value = [&](int32_t twips) { return FormatTwipsInUnits(twips, unit); };
    // An odd CaretPage is an even-numbered page, here a left-hand one, so with mirrored margins
    // its left margin is the outside one. ButtonUp uses the same parity to exchange the margins
    // back.
    const bool mirror = s.Page.MirrorMargins != 0, odd = (s.CaretPage & 1) != 0;
    const TParFormat& sel = s.SelFormat;
    const TParFormat lf = IndentFormat(s, false), rf = IndentFormat(s, true);
    switch (hit.Kind) {
    case rhTabSelector: return "Tab selector switch";
    case rhLeftMarginBand:
        if (!mirror) return "Page left margin (" + value(s.Page.LeftMargin) + ")";
        return (odd ? "Page outside margin (" : "Page inside margin (") + value(s.Page.LeftMargin) + ")";
    case rhLeftMarginEdge:
        return !mirror ? "Change page left margin" : odd ? "Change page outside margin" : "Change page inside margin";
    case rhTextBand:
        // The text comes from the preview's state and not from the point, so the preview must be
        // updated first, as MouseMoved does.
        if (!vertical_ && NewTabPreview) return "Add new tab position: " + value(NewTabPreviewPos);
        return "";
    case rhRightMarginEdge:
        return !mirror ? "Change page right margin" : odd ? "Change page inside margin" : "Change page outside margin";
    case rhRightMarginBand:
        if (!mirror) return "Page right margin (" + value(s.Page.RightMargin) + ")";
        return (odd ? "Page inside margin (" : "Page outside margin (") + value(s.Page.RightMargin) + ")";
    case rhFirstIndent: {
        // A negative first-line indent is an outdent and is shown by its size: -360 twips reads as
        // an outdent of 360 twips in the user's unit.
        const int32_t f = lf[paFirstIndent];
        std::string t = f < 0 ? "First line outdent (" + value(-f) + ")" : "First line indent (" + value(f) + ")";
        // If either value is mixed, both come from the caret's paragraph, so the note is added
        // even when the first-line indents themselves agree.
        if (sel[paFirstIndent] == NotSet || sel[paLeftIndent] == NotSet)
            t += " (selected paragraphs have not the same value of first line indent/outdent each)";
        return t;
    }
    case rhHangingIndent:
    case rhLeftIndentBox: {
        std::string t = "Left indent (" + value(lf[paLeftIndent]) + ")";
        if (sel[paLeftIndent] == NotSet || sel[paFirstIndent] == NotSet)
            t += " (selected paragraphs have not the same value of left indent each)";
        return t;
    }
    case rhRightIndent: {
        std::string t = "Right indent (" + value(rf[paRightIndent]) + ")";
        if (sel[paRightIndent] == NotSet) t += " (selected paragraphs have not the same value of right indent each)";
        return t;
    }
    case rhTabStop: {
        const TTabTable* table = TabTableOf(s);
        if (!table || hit.Tab < 0 || hit.Tab >= table->Count()) return "";
        return "Tab position (" + value(TabPosition((*table)[hit.Tab])) + ")";
    }
    case rhTopMarginBand:
        // The top band has no value of its own to report while a footer is edited; the bottom band
        // likewise while a header is edited.
        if (s.EditedHeaderFooter && !s.EditingHeader) return "";
        return "Top margin (" + value(s.EditedHeaderFooter ? s.Page.HeaderDistance : s.Page.TopMargin) + ")";
    case rhTopMarginEdge: return "Change top margin";
    case rhBottomMarginBand:
        if (s.EditedHeaderFooter && s.EditingHeader) return "";
        return "Bottom margin (" + value(s.EditedHeaderFooter ? s.Page.FooterDistance : s.Page.BottomMargin) + ")";
    case rhBottomMarginEdge: return "Change bottom margin";
    case rhColumnGap: {
        TColumnRect a{};
        // A gap belongs to the column on its left, whose Spacing is the gap's width.
        ColumnGeometry(s.Section, s.Page, hit.Column, a);
        return "Column spacing: " + value(a.Spacing);
    }
    case rhGapLeftEdge:
    case rhGapRightEdge: return "Change column spacing";
    case rhGapGrip: return "Resize columns";
    default: return "";
    }
}

void TRuler::AddTabAt(int32_t x) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (!form || !form->Doc() || !TabManager) return;
    TDoc& doc = *form->Doc();
    const TRulerSnapshot& s = shown_;
    const TTabTable* table = TabTableOf(s);
    // The limit is tested before the position, so a full table gives the warning even for a click
    // that would add nothing. The preview goes first, so that it does not stay behind the message.
    if (table && table->Count() >= MaxTabStops) {
        NewTabPreview = false;
        Invalidate();
        ShowWarning("The Number of Tab Positions in a Tab Table cannot exceed " + std::to_string(MaxTabStops) + ".");
        return;
    }
    if (s.SelFormat[paTabTable] == NotSet) table = nullptr;  // mixed: a new table for all of them
    const int32_t pos = NewTabAt(x);
    if (pos == NotSet) return;
    // The stop goes into a copy, and the manager's own table stays as it is. With no table, or a
    // mixed selection, the copy starts empty and the new stop becomes the only one.
    TTabTable copy;
    if (table) copy.Assign(*table);
    copy.Add(PackTabStop(pos, NewTabType, 0));
    copy.Sort();
    TFormatTabsArgs args;
    args.DefaultTabWidth = doc.DefaultTabWidth;
    // The operation takes a table index, so the finished copy is first handed to the manager,
    // sorted by then.
    args.TabTable = TabManager->InternTable(copy);
    void* a[] = {&args};
    ExecuteOperation(doc, okFormatTabs, a);
    PlayEvent(11060);
}

// Without a drag it sets the cursor, preview and hint. During a drag it turns the pointer into a
// value, writes that value into the shown snapshot and moves the guide line. The document itself
// is not changed until ButtonUp.
void TRuler::MouseMoved(Point p, uintptr_t keys) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (!form || !form->Doc()) return;
    if (dragMode_ == rdNone) {
        TRulerHitInfo hit;
        HitTest(p, hit);
        const uint8_t k = hit.Kind;
        const int32_t cursor = k == rhLeftMarginEdge || k == rhRightMarginEdge || k == rhGapLeftEdge ||
                                       k == rhGapGrip || k == rhGapRightEdge
                                   ? 5
                               : k == rhTopMarginEdge || k == rhBottomMarginEdge ? 3
                                                                                 : 1;
        SetControlCursor(*this, cursor);
        if (!(keys & MK_LBUTTON)) {
            // The preview comes first because HintAt reads the position that it stores.
            UpdateNewTabPreview(p);
            // The hint follows what lies under the pointer; none while any
            // window holds the mouse.
            SetHint(HintAt(p));
        }
        return;
    }
    const bool alt = (keys & MK_ALT) != 0;
    // A reference on purpose: writing through it is what makes the ruler show the drag.
    TRulerSnapshot& s = shown_;
    const TRulerBands g = Bands();
    const int32_t x = p.x - grabOffset_, y = p.y - grabOffset_;
    const int32_t base = g.TextBand.left + g.ColLeft;
    bool changed = false;
    switch (dragMode_) {
    case rdMargin: {
        const bool header = s.EditedHeaderFooter && s.EditingHeader, footer = s.EditedHeaderFooter && !s.EditingHeader;
        // While a header is edited both edges count from the page's top,
        // while a footer is edited from its bottom.
        const bool fromTop = marginKind_ == 2 ? !footer : header;
        int32_t d = 0;
        switch (marginKind_) {
        case 0: d = x - g.PageBand.left; break;
        case 1: d = g.PageBand.right - x; break;
        default: d = fromTop ? y - g.PageBand.top : g.PageBand.bottom - y; break;
        }
        // Left of the page edge the margin is 0. Otherwise the movement is added to the value at
        // the press, or the distance is taken as it is when the margin had no pixels to begin
        // with.
        int32_t v = d < 0 ? 0 : marginGrab_ ? marginStart_ + Twips(d - marginGrab_) : Twips(d);
        v = std::max(0, SnapValue(v, marginStart_, alt, s.Unit));
        int32_t* target = nullptr;
        int32_t limit = 0, least = 0;
        switch (marginKind_) {
        case 0:
            target = &s.Page.LeftMargin;
            // On a page 12240 twips wide with a right margin of 1440, the left margin can grow to
            // 12240 - 1440 - 180 = 10620.
            limit = s.Page.Width - s.Page.RightMargin - kMinTextTwips;
            break;
        case 1:
            target = &s.Page.RightMargin;
            limit = s.Page.Width - s.Page.LeftMargin - kMinTextTwips;
            break;
        case 2:
            if (header) {
                target = &s.Page.HeaderDistance;
                // A header can move down at most 40 percent of the page: 6336 twips on a page of
                // 15840.
                limit = s.Page.Height * 40 / 100;
            } else if (footer) {
                // The margin above the footer never cuts into the footer.
                target = &s.Page.BottomMargin;
                limit = s.Page.Height - s.Page.TopMargin - kMinTextTwips;
                least = s.HeaderFooterHeight + s.Page.FooterDistance;
            } else {
                target = &s.Page.TopMargin;
                limit = s.Page.Height - s.Page.BottomMargin - kMinTextTwips;
            }
            break;
        default:
            if (footer) {
                target = &s.Page.FooterDistance;
                limit = s.Page.Height * 40 / 100;
            } else if (header) {
                target = &s.Page.TopMargin;
                limit = s.Page.Height - s.Page.BottomMargin - kMinTextTwips;
                // The header's text must fit above the body: with 600 twips of text and a distance
                // of 720, the top margin cannot go below 1320.
                least = s.HeaderFooterHeight + s.Page.HeaderDistance;
            } else {
                target = &s.Page.BottomMargin;
                limit = s.Page.Height - s.Page.TopMargin - kMinTextTwips;
            }
            break;
        }
        // On a very small page the limit can be negative or less than the lower bound. Both ends
        // are adjusted here because std::clamp requires the lower bound not to exceed the upper
        // one.
        v = std::clamp(v, std::min(least, std::max(0, limit)), std::max(0, limit));
        if (v != marginValue_) {
            marginValue_ = v;
            changed = true;
            *target = v;
            // The text width follows from the margins, and the column widths have to be fitted
            // after it; the bands computed below use the new values.
            s.Page.TextWidth = s.Page.Width - s.Page.LeftMargin - s.Page.RightMargin;
            FitColumnWidths(s.Section, s.Page);
            PlayEvent(11020);
        }
        // The bands are computed again so that the guide stands on the edge as limited and
        // snapped, not under the pointer.
        const TRulerBands now = Bands();
        ShowFeedback(marginKind_ == 0   ? now.TextBand.left
                     : marginKind_ == 1 ? now.TextBand.right
                     : marginKind_ == 2 ? now.TextBand.top
                                        : now.TextBand.bottom);
        break;
    }
    case rdIndent: {
        const int32_t tx = Twips(x - base);
        const int32_t W = g.ColWidth, Lm = s.Page.LeftMargin, Rm = s.Page.RightMargin;
        TParFormat f = draggedFormat_;
        const int32_t oldLeft = startFormat_[paLeftIndent], oldFirst = startFormat_[paFirstIndent];
        switch (indentKind_) {
        case 0: {
            // The whole position is snapped, not the indent alone, because the marker sits at left
            // plus first-line indent. With a left indent of 720 and the pointer at 1080, the
            // first-line indent becomes 360.
            int32_t first = SnapValue(tx, oldLeft + oldFirst, alt, s.Unit) - oldLeft;
            // The first line may reach into the left margin as far as the page edge, and to the
            // right as far as the column's width.
            first = std::clamp(first, -Lm - oldLeft, W - oldLeft);
            f[paFirstIndent] = first;
            break;
        }
        case 1: {
            const int32_t l = std::clamp(SnapValue(tx, oldLeft, alt, s.Unit), -Lm, W);
            f[paFirstIndent] = oldLeft + oldFirst - l;  // the first line stays where it is
            f[paLeftIndent] = l;
            break;
        }
        // The box moves the whole paragraph: the first-line indent is relative to the left one, so
        // it needs no change.
        case 2: f[paLeftIndent] = std::clamp(SnapValue(tx, oldLeft, alt, s.Unit), -Lm, W); break;
        default:
            // Measured from the column's right edge, hence the width minus the pointer's position;
            // negative values reach into the right margin.
            f[paRightIndent] = std::clamp(SnapValue(W - tx, startFormat_[paRightIndent], alt, s.Unit), -Rm, W);
            break;
        }
        if (!SameParFormat(f, draggedFormat_)) {
            draggedFormat_ = f;
            changed = true;
            // The ruler shows the dragged indents as the selection's.
            for (int a : {paFirstIndent, paLeftIndent, paRightIndent}) s.SelFormat[a] = f[a];
            PlayEvent(11040);
        }
        const TRulerBands now = Bands();
        const int32_t at = indentKind_ == 3 ? now.TextBand.right - now.ColRight - s.Z(f[paRightIndent])
                           : indentKind_ == 0 ? base + s.Z(f[paLeftIndent] + f[paFirstIndent])
                                              : base + s.Z(f[paLeftIndent]);
        ShowFeedback(at);
        break;
    }
    case rdTab: {
        // A stop may be dragged on over the right margin. Outside this area, for example above or
        // below the ruler, letting go removes it.
        const Rect area{g.TextBand.left, 0, g.RightBand.right, Height()};
        // The area moves with the caret's column.
        const Point shifted{p.x - g.ColLeft, p.y};
        const int32_t pos = SnapValue(Twips(x - base), tabStart_, alt, s.Unit);
        const TTabTable* table = TabTableOf(s);
        const bool inside = Inside(area, shifted) && pos > 0;
        if (inside) {
            // Landing on another stop is ignored, so the dragged one keeps its last free position
            // and two stops never share one. Its own index is allowed, because the table still
            // holds it at its old place.
            const int at = table ? table->IndexOfPosition(pos) : -1;
            if (at < 0 || at == tabIndex_) {
                if (removing_ || pos != tabPos_) changed = true, PlayEvent(11080);
                tabPos_ = pos;
                removing_ = false;
                ShowFeedback(base + s.Z(pos));
            }
        } else if (!removing_) {
            // The stop is only marked for removal; moving back to a free position inside the area
            // restores it. Guide lines and hint go away since there is no position to show.
            removing_ = true;
            changed = true;
            HideGuideLines();
            hintText_.clear();
            if (hintPanel_) hintPanel_->SetVisible(false);
        }
        break;
    }
    case rdColumnEdge: {
        const int32_t tx = Twips(x - g.TextBand.left);
        TColumnRect a{};
        ColumnGeometry(s.Section, s.Page, column_, a);
        const int32_t c = a.X, w = colWidth_, sp = colSpacing_, nw = nextWidth_;
        int32_t spacing;
        if (s.Section.EqualColumns) {
            // The spacing on the grid whose column edge lies nearest the pointer.
            const TGrid& gr = kGrid[s.Unit < 5 ? s.Unit : 0];
            // At least one twip, otherwise the loop below would divide by zero and never advance.
            const int32_t step = std::max(1, UnitsToTwips(gr.LabelStep, AsUnit(s.Unit)) / gr.Subdivisions / 2);
            // At least two columns, because the spacing is shared among n - 1 gaps.
            const int32_t n = std::max(2, s.Section.ColumnCount);
            const int32_t T = s.Page.TextWidth;
            int32_t best = sp, bestDist = INT32_MAX;
            // Where the dragged edge would lie for a given spacing. With a text width of 9000 and
            // two columns, a spacing of 720 gives columns of 4140, so the first gap runs from 4140
            // to 4860. All columns change with the spacing, so the edge cannot simply be read from
            // the pointer.
            auto edgeOf = [&](int32_t d) {
                const int32_t width = std::max(0, (T - d * (n - 1)) / n);
                return column_ * (d + width) + width + (rightEdge_ ? d : 0);
            };
            // The old spacing is the first candidate, and a grid value replaces it only when
            // strictly closer, so an off-grid spacing survives a tiny movement.
            bestDist = std::abs(edgeOf(sp) - tx);
            // The search starts where the gaps together take 70 percent of the text width and goes
            // down to 0. With 9000 twips, two columns and a step of 90, it begins at 6300. Alt has
            // no effect on equal columns.
            for (int32_t d = (T * 7 / 10 / (n - 1)) / step * step; d >= 0; d -= step) {
                const int32_t dist = std::abs(edgeOf(d) - tx);
                if (dist < bestDist) best = d, bestDist = dist;
            }
            spacing = best;
            if (spacing != newSpacing_) s.Section.ColumnSpacing = spacing;
        } else if (rightEdge_) {
            // The left column stays and the right one gives or takes the difference, so spacing
            // plus next width remains constant. Before snapping, the gap may take at most four
            // fifths of that sum.
            spacing = SnapValue(std::max(0, std::min((sp + nw) * 4 / 5, tx - w - c)), sp, alt, s.Unit);
            s.Section.Columns[column_].Spacing = spacing;
            s.Section.Columns[column_ + 1].Width = sp + nw - spacing;
        } else {
            // Here the gap's right edge stays and the column on its left changes. With a width of
            // 4000 and a spacing of 1000, the gap can grow to 4000, which leaves the column 1000.
            spacing = SnapValue(std::max(0, std::min((w + sp) * 4 / 5, w + c + sp - tx)), sp, alt, s.Unit);
            s.Section.Columns[column_].Spacing = spacing;
            s.Section.Columns[column_].Width = w + sp - spacing;
        }
        if (spacing != newSpacing_) {
            newSpacing_ = spacing;
            changed = true;
            PlayEvent(11020);
        }
        TColumnRect now{};
        ColumnGeometry(s.Section, s.Page, column_, now);
        ShowFeedback(g.TextBand.left + s.Z(now.X + now.Width + (rightEdge_ ? now.Spacing : 0)));
        break;
    }
    case rdColumnGap: {
        const int32_t tx = Twips(x - g.TextBand.left);
        TColumnRect a{};
        ColumnGeometry(s.Section, s.Page, column_, a);
        const int32_t c = a.X, w = colWidth_, nw = nextWidth_, sp = colSpacing_;
        // The pointer holds the middle of the gap, so half the spacing and the column's start are
        // taken off to get the column's width.
        int32_t n = SnapValue(std::max(std::min(kMinGapWidth, w), tx - sp / 2 - c), w, alt, s.Unit);
        // Keeps the next column from being squeezed: two columns of 3000 allow at most 6000 - 720
        // = 5280 for the left one. If the next column started out narrower, the left one may keep
        // its width but not grow.
        n = std::min(n, std::max(w + nw - kMinGapWidth, w));
        if (n != newWidth_) {
            newWidth_ = n;
            newNextWidth_ = w + nw - n;
            s.Section.Columns[column_].Width = newWidth_;
            s.Section.Columns[column_ + 1].Width = newNextWidth_;
            changed = true;
            PlayEvent(11020);
        }
        ShowFeedback(g.TextBand.left + s.Z(c + newWidth_ + sp / 2));
        break;
    }
    default: break;
    }
    if (changed) {
        // A drag edits the shown snapshot in place, so it counts the repaint here itself.
        ++paintCount_;
        Invalidate();
    }
    // Called on each move of a drag, even when the value did not change, because the pointer's
    // place matters for scrolling too.
    form->UpdateRulerAutoScroll(*this, p, keys);
}

void TRuler::ButtonUp(Point, uintptr_t) {
    auto* form = dynamic_cast<TDocForm*>(Owner());
    if (!form || !form->Doc()) return;
    TDoc& doc = *form->Doc();
    // A copy and not a reference: ending the drag can replace shown_ with a fresh snapshot, and
    // the dragged values are still needed below. The drag mode is copied for the same reason,
    // since CancelDrag resets it.
    const TRulerSnapshot s = shown_;
    const TRulerDragMode mode = dragMode_;
    // Ends the gesture through WM_CANCELMODE. While bit 0 of Frozen is set, CancelDrag takes no
    // new snapshot, so the ruler goes on showing the dragged state until the operation has changed
    // the document, without flashing back to the old one.
    auto endDrag = [&](bool frozen) {
        if (frozen) Frozen |= 1;
        SendMessage(form, WM_CANCELMODE);
        if (frozen) Frozen &= uint8_t(~1);
    };
    switch (mode) {
    case rdMargin: {
        if (marginValue_ == marginStart_) {
            endDrag(false);
            break;
        }
        TPageParams params;
        SetDefaultPageParams(params);
        // All six distances start as NotSet and just the dragged one receives a value, so the
        // margins that were not touched are not passed as changes.
        params.LeftMargin = params.RightMargin = params.TopMargin = params.BottomMargin = NotSet;
        params.HeaderDistance = params.FooterDistance = NotSet;
        const bool header = s.EditedHeaderFooter && s.EditingHeader, footer = s.EditedHeaderFooter && !s.EditingHeader;
        // The snapshot shows a mirrored even page with its margins exchanged.
        const bool swapped = s.Page.MirrorMargins && (s.CaretPage & 1);
        switch (marginKind_) {
        case 0: (swapped ? params.RightMargin : params.LeftMargin) = marginValue_; break;
        case 1: (swapped ? params.LeftMargin : params.RightMargin) = marginValue_; break;
        case 2: (header ? params.HeaderDistance : footer ? params.BottomMargin : params.TopMargin) = marginValue_; break;
        default: (footer ? params.FooterDistance : header ? params.TopMargin : params.BottomMargin) = marginValue_; break;
        }
        endDrag(true);
        // An empty fragment at the caret is widened to the run of sections that the page settings
        // apply to.
        TFragment caret{doc.Caret, doc.Caret};
        TFragment run;
        ExtendToPageSections(doc, caret, run);
        TSectionFormatChange change;
        change.What = awPageSettings;
        change.Page = &params;
        ApplySectionFormat(doc, atThisSection, &run, change);
        break;
    }
    case rdIndent: {
        const bool right = indentKind_ == 3;
        // The comparison is limited to the values the dragged marker can change. First-line and
        // left indent go together because the hanging marker alters both.
        const bool moved = right ? draggedFormat_[paRightIndent] != startFormat_[paRightIndent]
                                 : draggedFormat_[paFirstIndent] != startFormat_[paFirstIndent] ||
                                       draggedFormat_[paLeftIndent] != startFormat_[paLeftIndent];
        endDrag(moved);
        if (!moved) break;
        TParFormat f;
        // The format starts cleared, so a right-indent drag leaves the left-hand values out, and
        // the other way round.
        ClearParFormat(f);
        if (right) {
            f[paRightIndent] = draggedFormat_[paRightIndent];
        } else {
            f[paFirstIndent] = draggedFormat_[paFirstIndent];
            f[paLeftIndent] = draggedFormat_[paLeftIndent];
        }
        std::unique_ptr<TCompoundFragment> targets = SelectionOrCaretParagraph(doc);
        // The flag covers just this operation, and each push needs its pop.
        doc.PushFlag(dfNoCaretScroll);
        void* args[] = {targets.get(), nullptr, &f};
        ExecuteOperation(doc, okFormatParagraphs, args);
        doc.PopFlag();
        break;
    }
    case rdTab: {
        const TTabTable* table = TabTableOf(s);
        // Taking a stop off the ruler counts as a change even if its position is still the old
        // one, so removing_ is tested before the positions are compared.
        if (!table || !TabManager || tabIndex_ >= table->Count() || (!removing_ && tabPos_ == tabStart_)) {
            endDrag(false);
            break;
        }
        TTabTable copy;
        copy.Assign(*table);
        const int32_t dragged = (*table)[tabIndex_];
        copy.DeleteAt(tabStart_);
        if (!removing_) {
            // A moved stop keeps its own type and leader; NewTabType applies to added stops.
            const TTabStopInfo info = UnpackTabStop(dragged);
            copy.Add(PackTabStop(tabPos_, info.Type, info.Leader));
        }
        copy.Sort();
        TFormatTabsArgs args;
        args.DefaultTabWidth = doc.DefaultTabWidth;
        args.TabTable = TabManager->InternTable(copy);
        void* a[] = {&args};
        endDrag(true);
        ExecuteOperation(doc, okFormatTabs, a);
        PlayEvent(11060);
        break;
    }
    case rdColumnEdge:
    case rdColumnGap: {
        const bool moved = mode == rdColumnEdge ? newSpacing_ != colSpacing_ : newWidth_ != colWidth_;
        if (!moved) {
            endDrag(false);
            break;
        }
        // The snapshot's section already holds the dragged columns, because MouseMoved wrote them
        // there.
        TSectFormat format = s.Section;
        endDrag(true);
        // The selected sections when they share the layout and hold the
        // caret, else the caret's section.
        int32_t scope = atThisSection;
        if (HasSelection(doc)) {
            // With an empty list all_of never calls its test, so front() is not reached; the size
            // check afterwards leaves the scope at the caret's section.
            std::vector<TSection*> sections = doc.SectionsOfFragments(*doc.Selection);
            const bool common = std::all_of(sections.begin(), sections.end(), [&](const TSection* x) {
                return SameColumnLayout(x->Format, sections.front()->Format);
            });
            if (sections.size() > 1 && common &&
                std::find(sections.begin(), sections.end(), doc.SectionOf(doc.Caret.Par)) != sections.end())
                scope = atSelectedSections;
        }
        TSectionFormatChange change;
        change.What = awColumns;
        change.Format = &format;
        ApplySectionFormat(doc, scope, nullptr, change);
        break;
    }
    default: break;
    }
    // The press hid the caret; whatever the drag did, it comes back.
    form->RequestShowCaret();
}

// The first press of a double click has already gone through ButtonDown. The second arrives as
// this message in its place, so whatever should happen on each fast click has to be repeated here.
void TRuler::DoubleClick(Point p) {
    TRulerHitInfo hit;
    HitTest(p, hit);
    const uint8_t k = hit.Kind;
    if (k == rhTabSelector) {
        NewTabType = uint8_t((NewTabType + 1) % 5);
        RepaintAll();
    } else if (!vertical_ && (k == rhTextBand || k == rhTabStop || k == rhTextColumn)) {
        // The command receives the index of the stop under the pointer, or NotSet when the click
        // fell beside the stops.
        const int32_t tab = k == rhTabStop ? hit.Tab : NotSet;
        GetCommandManager().ExecuteWithParam(209100, &tab);
    } else if (k >= rhFirstIndent && k <= rhRightIndent) {
        GetCommandManager().Execute(9000);
    } else if (k >= rhColumnGap && k <= rhGapRightEdge) {
        GetCommandManager().Execute(15600);
    } else if (k == rhNothing || k == rhLeftMarginBand || k == rhLeftMarginEdge || k == rhRightMarginEdge ||
               k == rhRightMarginBand || (k >= rhTopMarginBand && k <= rhBottomMarginEdge) ||
               (vertical_ && k == rhTextBand)) {
        GetCommandManager().Execute(260);  // Page Settings
    }
}

PopupMenu& TRuler::RulerMenu() {
    // The entries are chosen by the orientation at the first call, and the same menu is returned
    // from then on.
    if (menu_) return *menu_;
    menu_ = new PopupMenu(this);
    struct TEntry {
        const char* caption;
        int32_t command;
    };
    static const TEntry horizontal[] = {{"&Paragraph...", 9000}, {"&Tabs...", 9280},        {"&Columns...", 15600},
                                        {"-", 0},                {"Pa&ge Settings...", 260}, {"-", 0},
                                        {"&Hide Ruler", 6060}};
    static const TEntry vertical[] = {{"Pa&ge Settings...", 260}, {"-", 0}, {"&Hide Ruler", 6065}};
    auto add = [&](const TEntry& e) {
        auto* item = new MenuItem(menu_);
        item->SetCaption(e.caption);
        item->Command = e.command;
        // Separators have command 0 and get no handler. The number is captured by value, so the
        // handler does not depend on the loop's entry.
        if (e.command) item->OnClick = [id = e.command](Component*) { GetCommandManager().Execute(id); };
        menu_->Items()->Add(item);
    };
    if (vertical_)
        for (const TEntry& e : vertical) add(e);
    else
        for (const TEntry& e : horizontal) add(e);
    return *menu_;
}

// Ends a drag without applying it, and also runs at the end of a drag that ButtonUp applies. With
// no drag active it just clears the preview, guide lines and hint text, so it may be called at any
// time.
void TRuler::CancelDrag() {
    if (NewTabPreview) {
        NewTabPreview = false;
        Invalidate();
    }
    if (dragMode_ != rdNone) {
        dragMode_ = rdNone;
        if (hintPanel_) hintPanel_->SetVisible(false);
        // The drag has altered the shown snapshot, so the document's real state is taken again,
        // unless ButtonUp has frozen the ruler because its operation is about to follow.
        if (!(Frozen & 1)) {
            painted_ = false;
            UpdateFromDocument();
        }
    }
    HideGuideLines();
    hintText_.clear();
}

void TRuler::WndProc(Message& m) {
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK: {
        // The base class handles the message before the ruler does, and the return below keeps it
        // from being handled twice.
        Control::WndProc(m);
        const Point p{ParamX(m.LParam), ParamY(m.LParam)};
        if (m.Msg == WM_LBUTTONDOWN) ButtonDown(p, m.WParam);
        else if (m.Msg == WM_LBUTTONUP) ButtonUp(p, m.WParam);
        else if (m.Msg == WM_MOUSEMOVE) MouseMoved(p, m.WParam);
        else DoubleClick(p);
        return;
    }
    case WM_CANCELMODE:
        CancelDrag();
        break;
    case WM_RBUTTONDOWN: {
        // A drag of the document window ends before the menu opens.
        if (auto* form = dynamic_cast<TDocForm*>(Owner())) SendMessage(form, WM_CANCELMODE);
        Control::WndProc(m);
        // The message carries the ruler's client coordinates, while the menu opens at a screen
        // position.
        const Point at = ClientToScreen(Point{ParamX(m.LParam), ParamY(m.LParam)});
        RulerMenu().Popup(at.x, at.y);
        return;
    }
    case CM_MOUSELEAVE:
        // No further moves arrive once the pointer has left, so the preview would otherwise stay
        // on the ruler.
        if (NewTabPreview) {
            NewTabPreview = false;
            Invalidate();
        }
        break;
    default: break;
    }
    Control::WndProc(m);
}
