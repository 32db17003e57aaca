/*
 * Finds the pages that meet the scrolled view and paints them, or a single line, into a device
 * context. PaintPages first paginates far enough to fill the view, then paints page by page while
 * subtracting the covered area from a region, and fills what is left as the space between pages.
 * Page rectangles are in view pixels and are moved by the text-area origin less the scroll origin
 * before drawing. The page lookups rely on the page list being ordered by top. Clearing the layout
 * also resets dfPaginated, the flag that the pagination loops test.
 */
#include "document/layout/PagePainter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Region.h"

namespace {

// One observer shared by all documents; null means none is called.
TPagePaintObserver pageObserver = nullptr;

platform::ColorRef SlotColor(int slot, platform::ColorRef fallback) {
    TColorManager* colors = GetColorManager();
    if (!colors) return fallback;
    const TColor c = colors->CurrentPalette()[slot].Color;
    return (c & 0xFF000000u) ? fallback : platform::ColorRef(c);
}

platform::Rect Intersection(const platform::Rect& a, const platform::Rect& b) {
    // Rectangles that do not overlap give zero width or height rather than a negative size, which
    // is what the callers' size tests and clips receive.
    platform::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool Meets(const platform::Rect& a, const platform::Rect& b) {
    // Right and bottom edges are exclusive: a rectangle ending at 10 does not meet one starting at
    // 10.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

platform::Rect Moved(platform::Rect r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// Pages stand in rows of equal tops, rows ordered downwards: the last page
// whose top is at or above y (-1 when none).
int32_t LastPageWithTopAtOrAbove(const TDoc& doc, int32_t y, bool strictlyAbove) {
    // Binary search that keeps the last match. With tops 0, 0, 500, 500 and y 500 it finds index
    // 3, or index 1 when strictlyAbove is set.
    int32_t lo = 0, hi = int32_t(doc.Pages.size()) - 1, found = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t top = doc.Pages[size_t(mid)]->Rect.top;
        if (strictlyAbove ? top < y : top <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

const TPageParams* PageParamsOf(TDoc& doc, const TPage& page) {
    TSection* section = page.FirstSection();
    // A page whose lines give no section falls back to the section looked up by page index;
    // callers must still handle nullptr.
    if (!section) section = doc.SectionOfPage(page.Index);
    if (!section) return nullptr;
    return &doc.PageSectionOfSection(section)->PageParams;
}

}  // namespace

TPagePaintObserver SetPagePaintObserver(TPagePaintObserver observer) {
    const TPagePaintObserver previous = pageObserver;
    pageObserver = observer;
    return previous;
}

platform::Rect PaintTextArea(const TDoc& doc, const platform::DeviceContext* dc) {
    if (doc.Form) return doc.Form->TextArea();
    if (!dc) return platform::Rect{};
    const platform::Size size = dc->TargetSize();
    return platform::Rect{0, 0, size.cx, size.cy};
}

platform::Rect VisibleViewRect(const TDoc& doc, const platform::Rect& textArea) {
    return platform::Rect{doc.ScrollOrigin[0], doc.ScrollOrigin[1], doc.ScrollOrigin[0] + textArea.Width(),
                          doc.ScrollOrigin[1] + textArea.Height()};
}

int32_t FirstVisiblePage(const TDoc& doc, const platform::Rect& view) {
    // An empty list also gives 0, so the result is not a valid index until the page count has been
    // checked.
    if (doc.Pages.empty()) return 0;
    int32_t p = LastPageWithTopAtOrAbove(doc, view.top, false);
    if (p < 0) return 0;
    // the row's first page: a row that ends above the view gives way to the next
    const int32_t rowTop = doc.Pages[size_t(p)]->Rect.top;
    while (p > 0 && doc.Pages[size_t(p - 1)]->Rect.top == rowTop) --p;
    // Pages in a row may differ in height, so the row ends at its lowest bottom edge.
    int32_t rowBottom = rowTop;
    for (int32_t i = p; i < int32_t(doc.Pages.size()) && doc.Pages[size_t(i)]->Rect.top == rowTop; ++i)
        rowBottom = std::max(rowBottom, doc.Pages[size_t(i)]->Rect.bottom);
    // The view starts in the gap below this row: for a row ending at 500 and view.top 505, the
    // next row is taken. Below the last row there is no next one and p stays.
    if (rowBottom <= view.top) {
        int32_t next = p;
        while (next < int32_t(doc.Pages.size()) && doc.Pages[size_t(next)]->Rect.top == rowTop) ++next;
        if (next < int32_t(doc.Pages.size())) p = next;
    }
    return p;
}

int32_t LastVisiblePage(const TDoc& doc, const platform::Rect& view) {
    if (doc.Pages.empty()) return -1;
    const int32_t p = LastPageWithTopAtOrAbove(doc, view.bottom, true);
    // When the view lies wholly in a gap between rows, FirstVisiblePage has already moved on to
    // the next row; the maximum keeps last from falling before first.
    return std::max(p, FirstVisiblePage(doc, view));
}

int32_t NearestVisiblePage(const TDoc& doc, const platform::Rect& view) {
    const int32_t first = FirstVisiblePage(doc, view), last = LastVisiblePage(doc, view);
    int32_t best = first, bestDistance = INT32_MAX;
    for (int32_t p = first; p <= last && p < int32_t(doc.Pages.size()); ++p) {
        const platform::Rect& r = doc.Pages[size_t(p)]->Rect;
        // The first page that fits the view from top to bottom wins at once; horizontal position
        // plays no part.
        if (r.top >= view.top && r.bottom <= view.bottom) return p;
        // Otherwise the smallest sum of top and bottom distances wins. For a view from 0 to 600, a
        // page at -300 to 200 scores 300 + 400 = 700 and one at 210 to 710 scores 210 + 110 = 320,
        // so the second is chosen. Ties keep the earlier page.
        const int64_t d = int64_t(std::abs(r.top - view.top)) + std::abs(r.bottom - view.bottom);
        if (d < bestDistance) {
            bestDistance = int32_t(std::min<int64_t>(d, INT32_MAX));
            best = p;
        }
    }
    return best;
}

bool GetPageRect(const TDoc& doc, int32_t page, platform::Rect& rect) {
    if (page < 0 || page >= int32_t(doc.Pages.size())) {
        rect = platform::Rect{};
        return false;
    }
    rect = doc.Pages[size_t(page)]->Rect;
    return true;
}

bool PageVisible(const TDoc& doc, int32_t page, const platform::Rect& view) {
    platform::Rect r{};
    if (!GetPageRect(doc, page, r)) return false;
    // One pixel of frame on the left and top; on the right and bottom the shadow reaches 5 pixels,
    // matching the strips drawn in PaintPages.
    if (doc.ViewMode == vmPrintLayout) r = platform::Rect{r.left - 1, r.top - 1, r.right + 5, r.bottom + 5};
    return Meets(r, view);
}

void PaginateForView(TDoc& doc, const platform::Rect& view) {
    int32_t step = 1;
    while (!doc.Flag(dfPaginated)) {
        const int32_t count = int32_t(doc.Pages.size());
        // A last page that starts at or below the view's bottom shows that the view is already
        // filled.
        if (count > 0 && doc.Pages.back()->Rect.top >= view.bottom) return;
        Paginate(doc, count, count + step, count);
        if (int32_t(doc.Pages.size()) <= count && !doc.Flag(dfPaginated)) return;  // no progress: give up
        // The requested targets grow as 1, 3, 7, 15 pages while each is met exactly. The cap
        // limits how much one step adds to count.
        step = std::min(step * 2, 1 << 20);
    }
}

void RepaginateAll(TDoc& doc) {
    if (doc.Flag(dfPaginated)) return;
    const int32_t count = int32_t(doc.Pages.size());
    // Continues after the pages that already exist instead of starting again from the first.
    Paginate(doc, count, PaginateToEnd, count);
}

void ClearLayout(TDoc& doc) {
    InvalidateAllLines(doc);
    doc.Pages.clear();
    ForgetViewPagesFrom(doc, 0);
    // with no pages left the layout must be built again, or RepaginateAll would keep an empty view
    doc.SetFlag(dfPaginated, false);
}

void Reformat(TDoc& doc) {
    if (doc.EditedHeaderFooter) EditHeaderFooter(doc, nullptr, -1, nullptr);
    ClearLayout(doc);
    doc.SetFlag(dfPageListChanged, true);
    // Works on a copy of the caret position, taken after header/footer editing has ended, since
    // ending it may move the caret.
    TDocPos caret = doc.Caret;
    EnsureLaidOut(doc, caret, false);
    doc.PushFlag(dfNoViewUpdate);
    // A format chosen for typing at the caret stays chosen.
    doc.PushFlag(dfKeepPendingFormat);
    SetCaret(doc, caret, 0);
    // Takes off the two flags pushed above; the count must match the pushes. Repaint comes after
    // it, so it runs with dfNoViewUpdate back at its earlier value.
    doc.PopFlags(2);
    doc.Repaint();
}

void InvalidateAllLines(TDoc& doc) {
    for (const auto& par : doc.Paragraphs)
        if (par) par->Invalidate();
}

int32_t LineTextLeftOnPage(TDoc& doc, const TPage& page, const TLine& line) {
    const TPageParams* params = PageParamsOf(doc, page);
    if (!params) return 0;
    int32_t leftTwips = 0, rightTwips = 0, leftPx = 0, rightPx = 0;
    PageSideMargins(doc, *params, page.Index, leftTwips, rightTwips, leftPx, rightPx);
    // A column below 0 means single-column text, which starts at the page's left margin. Otherwise
    // the column's offset, in twips, is converted and added to that margin.
    if (line.Column >= 0 && line.Par)
        if (TSection* own = doc.SectionOf(line.Par->Index)) {
            TColumnRect r{};
            own->ColumnGeometry(line.Column, r);
            return leftPx + doc.TwipsToPixelsX(r.X);
        }
    return leftPx;
}

void SetUpdateRegion(TDoc& doc, const platform::Rect& rect) {
    if (doc.UpdateRegion)
        *doc.UpdateRegion = platform::Region(rect);
    else
        doc.UpdateRegion = std::make_unique<platform::Region>(rect);
}

void PaintWholeView(TDoc& doc, platform::DeviceContext& dc) {
    SetUpdateRegion(doc, PaintTextArea(doc, &dc));
    PaintPages(doc, dc);
}

void PaintPages(TDoc& doc, platform::DeviceContext& dc) {
    TDocFormInterface* form = doc.Form;
    if (form) {
        form->HideCaret();
        form->ClearTransientMarks();
    }
    // Popped near the end, before the flag is read again, so the caret is requested only if the
    // caller had screen updates on.
    doc.PushFlagOff(dfScreenUpdates);

    const platform::Rect area = PaintTextArea(doc, &dc);
    const platform::Rect view = VisibleViewRect(doc, area);
    // Must come before the page range is worked out, as it may add pages.
    PaginateForView(doc, view);

    // Without an update region the whole text area is painted.
    platform::Region update(area);
    if (doc.UpdateRegion) update.Combine(*doc.UpdateRegion, platform::RegionOp::And);
    platform::Region rest(area);
    const int32_t dx = area.left - doc.ScrollOrigin[0], dy = area.top - doc.ScrollOrigin[1];
    const bool printLayout = doc.ViewMode == vmPrintLayout;
    const bool shadow = printLayout && !Options.View.HideWhiteSpace && !doc.PrintPreview;
    const platform::Brush frameBrush = platform::SolidBrush(SlotColor(csPageBorderShadow, 0x808080));

    const int saved = dc.SaveDC();
    dc.SelectClipRegion(&update);
    const int32_t first = FirstVisiblePage(doc, view);
    int32_t last = doc.Flag(dfPaintFirstPageOnly) ? first : LastVisiblePage(doc, view);
    // With no pages this makes last -1, so the loop is skipped and the whole update area is filled
    // as background.
    last = std::min(last, int32_t(doc.Pages.size()) - 1);
    for (int32_t p = first; p <= last; ++p) {
        TPage& page = *doc.Pages[size_t(p)];
        const platform::Rect r = Moved(page.Rect, dx, dy);
        if (r.Width() <= 0 || r.Height() <= 0) continue;
        const platform::Rect framed = printLayout ? platform::Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1} : r;
        // Subtracted even when the page itself needs no painting, or the final fill would paint
        // over it.
        rest.Subtract(framed);
        if (update.Intersects(r)) {
            const int inner = dc.SaveDC();
            dc.IntersectClipRect(Intersection(r, area));
            page.Paint(dc, r.left, r.top, PaintAllParagraphs);
            // The page clip has to go before the frame is drawn, because the frame lies one pixel
            // outside the page.
            dc.RestoreDC(inner);
            if (pageObserver) pageObserver(doc, p);
        }
        if (!printLayout) continue;
        if (update.Intersects(framed)) dc.FrameRect(framed, frameBrush);
        if (!shadow) continue;
        // For a page 0, 0 to 100, 200 the strips are 4, 201 to 105, 205 and 101, 4 to 105, 201.
        // They meet at y 201 without overlapping, and the lower one covers the corner.
        const platform::Rect below{r.left + 4, r.bottom + 1, r.right + 5, r.bottom + 5};
        const platform::Rect right{r.right + 1, r.top + 4, r.right + 5, r.bottom + 1};
        for (const platform::Rect& strip : {below, right}) {
            if (update.Intersects(strip)) dc.FillRect(strip, frameBrush);
            rest.Subtract(strip);
        }
    }
    rest.Combine(update, platform::RegionOp::And);
    // Outside Print Layout the rest takes the page background colour, so no space shows between
    // pages.
    const int slot = printLayout ? csInterpageSpace : csPageBackground;
    dc.FillRegion(rest, platform::SolidBrush(SlotColor(slot, printLayout ? 0xC0C0C0 : 0xFFFFFF)));
    dc.RestoreDC(saved);

    doc.PopFlag();
    if (doc.Flag(dfScreenUpdates) && form) form->RequestShowCaret();
    doc.SetFlag(dfDocPainted, true);
}

void PaintLines(TDoc& doc, platform::DeviceContext& dc, bool& caretHidden, const TDocPos& position) {
    const TPar* par = doc.Par(position.Par);
    // A paragraph without lines or an index out of range ends the call without painting; nothing
    // is laid out here.
    if (!par || !par->Lines || position.Line < 0 || position.Line >= int32_t(par->Lines->size())) return;
    if (position.Page < 0 || position.Page >= int32_t(doc.Pages.size())) return;
    const platform::Rect area = PaintTextArea(doc, &dc);
    const platform::Rect view = VisibleViewRect(doc, area);
    if (!PageVisible(doc, position.Page, view)) return;
    TLine& line = *(*par->Lines)[size_t(position.Line)];
    TPage& page = *doc.Pages[size_t(position.Page)];
    const platform::Rect r = Moved(page.Rect, area.left - doc.ScrollOrigin[0], area.top - doc.ScrollOrigin[1]);
    const int32_t top = r.top + doc.ApplyZoom(line.Top);
    int32_t height = doc.ApplyZoom(line.Height) + 1;
    // Glyphs that hang below the last line of a page without a footer reach
    // into the margin; repaint a little more so that nothing is left behind.
    const bool lastOnPage = !page.Lines.empty() && page.Lines.back() == &line;
    if (line.Overhangs && line.Column < 0 && lastOnPage && doc.ViewMode == vmPrintLayout &&
        !(Options.View.HideWhiteSpace && !doc.PrintPreview) && doc.StoryOf(par->Index) != stHeadersFooters &&
        !page.Footer)
        height = height * 115 / 100;
    const platform::Rect lineRect = Intersection(platform::Rect{r.left, top, r.right, top + height}, area);
    if (lineRect.Width() <= 0 || lineRect.Height() <= 0) return;
    if (caretHidden && doc.Form) {
        // the caret is inverted onto the window: hide it before the line paints over it
        const platform::Rect c = Moved(CaretRect(doc), area.left - doc.ScrollOrigin[0], area.top - doc.ScrollOrigin[1]);
        if (Meets(c, lineRect)) {
            doc.Form->HideCaret();
            caretHidden = false;
        }
    }
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(lineRect);
    const int32_t width = r.Width();
    // The band's left is relative to the page, while its width is that of the whole page; the clip
    // set above limits what is drawn.
    PaintLine(line, dc, r.left, top, TLineBand{LineTextLeftOnPage(doc, page, line), width});
    dc.RestoreDC(saved);
    doc.SetFlag(dfDocPainted, true);
}
