#include "document/layout/ViewGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"
#include "foundation/text/SystemUtils.h"

namespace {

// Placeholder slots are only an estimate of pages to come; a damaged
// previous height must not make the view allocate without end.
constexpr int32_t MaxPlaceholderSlots = 10000;

// The page facts and rectangles of a document's last pass, and how many
// leading pages have not been laid out again since.
struct TViewPageCache {
    int32_t DocNumber = 0;
    int32_t Valid = 0;
    int32_t PixelsX = 0, PixelsY = 0, Zoom = 0;
    uint8_t ViewMode = 0;
    bool HideWhiteSpace = false, PrintPreview = false;
    std::vector<TViewPage> Pages;
    std::vector<platform::Rect> Rects;
    std::vector<int32_t> RowTops;
    // What else the rectangles were arranged by.
    struct TArrangement {
        uint8_t ZoomMode = 0;
        int32_t ScreenDpi = 0, ClientWidth = 0, LargestWidth = 0, LargestHeight = 0;
        bool WrapToWindow = false;
        bool operator==(const TArrangement&) const = default;
    } Arrangement;
};

std::unordered_map<const TDoc*, TViewPageCache>& Caches() {
    static std::unordered_map<const TDoc*, TViewPageCache> caches;
    return caches;
}

}  // namespace

void ForgetViewPagesFrom(const TDoc& doc, int32_t page) {
    auto it = Caches().find(&doc);
    if (it != Caches().end()) it->second.Valid = std::min(it->second.Valid, std::max(0, page));
}

void ForgetViewLayout(const TDoc& doc) { Caches().erase(&doc); }

void ComputeViewLayout(const TViewLayoutInput& in, TViewLayout& out) {
    std::vector<platform::Rect> earlierRects;
    std::vector<int32_t> earlierRows;
    if (in.ResumeInPlace) {
        earlierRects = std::move(out.PageRects);
        earlierRows = std::move(out.RowTops);
    }
    const std::vector<platform::Rect>* previousRects = in.ResumeInPlace ? &earlierRects : in.PreviousRects;
    out = TViewLayout{};
    const bool draft = in.ViewMode == 1;
    const bool hideWs = !draft && in.HideWhiteSpace && !in.PrintPreview;
    const int32_t w = std::max(0, in.LargestWidth);
    const int32_t h = std::max(0, in.LargestHeight);
    const auto zoomed = [&](int32_t px) { return MulDiv(px, in.Zoom, 100); };

    int32_t perRow;
    if (draft || (in.ZoomMode >= 1 && in.ZoomMode <= 3))
        perRow = 1;
    else if (in.ZoomMode == 4)
        perRow = 2;
    else
        perRow = std::max(1, (in.ClientWidth - 10) / (w + 10));
    out.PagesPerRow = perRow;

    out.Width = (draft && in.WrapToWindow) ? in.ClientWidth : std::max(in.ClientWidth, (w + 10) * perRow + 10);

    // the slots: an empty one first in two-pages mode, so that the first
    // page stands alone on the right
    const int32_t lead = (!draft && in.ZoomMode == 4) ? 1 : 0;
    const int32_t pageCount = int32_t(in.Pages.size());

    auto slotHeight = [&](int32_t page) -> int32_t {
        if (pageCount == 0) return in.FirstSectionHeight;
        if (page < 0 || page >= pageCount) return h;  // an empty or placeholder slot
        const TViewPage& p = in.Pages[size_t(page)];
        if (draft) return p.DraftHeight;
        if (!hideWs) return p.Height;
        if (!p.HasLines) return -2;
        int32_t height = std::min(zoomed(5) + p.VisibleHeight + zoomed(5), p.Height);
        if (in.Complete && page == pageCount - 1) height = std::max(height, p.Height - p.TopMargin);
        return height;
    };
    const int32_t rowGap = draft ? 0 : (hideWs ? 2 : 10);
    const int32_t firstTop = hideWs ? 5 : 10;

    int32_t top = firstTop;
    int32_t bottom = firstTop;
    if (pageCount == 0) {
        // no pages yet: one row of the first section's page height
        out.RowTops.push_back(top);
        out.LastRow = 0;
        bottom = top + std::max(0, in.FirstSectionHeight);
    }
    int32_t firstRow = 0;
    if (previousRects && pageCount > 0) {
        // Rows whose pages all come before the first changed one stand
        // where they stood; the arrangement goes on from the row after them.
        // That pass's last page may have been arranged as the last one.
        const int32_t valid = std::min({in.PreviousValid, int32_t(previousRects->size()) - 1, pageCount - 1});
        firstRow = valid > 0 ? (valid + lead) / perRow : 0;
        const int32_t copied = firstRow * perRow - lead;
        if (copied <= 0) {
            firstRow = 0;
        } else {
            const std::vector<platform::Rect>& previous = *previousRects;
            const auto rowHeightOf = [&](int32_t row) {
                const int32_t from = std::max(0, row * perRow - lead), to = (row + 1) * perRow - lead;
                int32_t height = 0;
                for (int32_t page = from; page < to; ++page) height = std::max(height, previous[size_t(page)].Height());
                return height;
            };
            const int32_t lastRowHeight = rowHeightOf(firstRow - 1);
            if (in.ResumeInPlace && int32_t(earlierRows.size()) >= firstRow) {
                earlierRows.resize(size_t(firstRow));
                out.RowTops = std::move(earlierRows);
            } else {
                out.RowTops.reserve(size_t(firstRow));
                for (int32_t row = 0; row < firstRow; ++row)
                    out.RowTops.push_back(previous[size_t(std::max(0, row * perRow - lead))].top);
            }
            if (in.ResumeInPlace) {
                earlierRects.resize(size_t(copied));
                out.PageRects = std::move(earlierRects);
            } else {
                out.PageRects.assign(previous.begin(), previous.begin() + copied);
            }
            out.KeptRects = copied;
            out.LastRow = firstRow - 1;
            bottom = out.RowTops.back() + lastRowHeight;
            top = bottom + rowGap;
        }
    }
    out.PageRects.reserve(size_t(pageCount));
    int32_t placeholderCount = 0;
    for (int32_t row = firstRow; pageCount > 0; ++row) {
        const int32_t rowStart = row * perRow;
        if (in.ResumeInPlace && !in.Complete && row >= 1 && rowStart - lead >= pageCount) {
            // Rows of slots only, each of the largest page's height: as many
            // as the rule below lets stand, counted rather than listed.
            const int32_t step = h + rowGap;
            const int32_t room = in.PreviousHeight - 10 - h - top;
            int64_t rows = (MaxPlaceholderSlots - placeholderCount) / perRow;
            if (room < 0) rows = 0;
            else if (step > 0) rows = std::min<int64_t>(rows, room / step + 1);
            if (rows > 0) {
                out.LastRow = row + int32_t(rows) - 1;
                bottom = top + int32_t(rows - 1) * step + h;
                top = bottom + rowGap;
            }
            break;
        }
        int32_t rowHeight = 0, placeholders = 0;
        bool hasPage = false;
        for (int32_t i = 0; i < perRow; ++i) {
            const int32_t s = rowStart + i;
            if (s < lead) {
                hasPage = true;  // the empty slot before the first page
            } else if (s - lead < pageCount) {
                hasPage = true;
                rowHeight = std::max(rowHeight, slotHeight(s - lead));
            } else if (!in.Complete) {
                ++placeholders;
            }
        }
        // placeholders stand for pages to come, but only as far as the
        // previous view reached, and never in numbers a damaged height asks for
        if (placeholders > 0 && row >= 1 &&
            (top + std::max(rowHeight, h) + 10 > in.PreviousHeight ||
             placeholderCount + placeholders > MaxPlaceholderSlots))
            placeholders = 0;
        if (placeholders > 0) rowHeight = std::max(rowHeight, h);
        if (!hasPage && placeholders == 0) break;
        out.RowTops.push_back(top);
        out.LastRow = row;
        int32_t x;
        if (draft) {
            const int32_t first = rowStart - lead;
            x = MulDiv(28, in.ScreenDpi, 96) - (first >= 0 && first < pageCount ? in.Pages[size_t(first)].LeftMargin : 0);
        } else {
            x = (out.Width - perRow * (w + 10) + 10) / 2;
        }
        for (int32_t i = 0; i < perRow; ++i, x += w + 10) {
            const int32_t page = rowStart + i - lead;
            if (page < 0) continue;
            if (page < pageCount) {
                const TViewPage& p = in.Pages[size_t(page)];
                int32_t left = x;
                if (!draft && perRow == 1 && p.Width < w) left = 10 + (in.ClientWidth - 20 - p.Width) / 2;
                out.PageRects.push_back(platform::Rect{left, top, left + p.Width, top + slotHeight(page)});
            } else if (placeholders-- > 0) {
                ++placeholderCount;
                if (!in.ResumeInPlace) out.Placeholders.push_back(platform::Rect{x, top, x + w, top + h});
            }
        }
        bottom = top + rowHeight;
        top = bottom + rowGap;
    }
    out.Height = bottom + (hideWs ? zoomed(5) : 10);
    out.Width = std::max(out.Width, in.ClientWidth);
    out.Height = std::max(out.Height, in.ClientHeight);
    if (!in.Complete) out.Height = std::max(out.Height, in.PreviousHeight);

    out.LargeChangeX = in.ClientWidth * 9 / 10;
    out.LargeChangeY = (!draft && (in.ZoomMode == 3 || in.ZoomMode == 4)) ? h + 10 : in.ClientHeight * 9 / 10;
}

bool ScrollRepaintsWhole(int32_t distance, int32_t clientExtent) {
    return int64_t(std::abs(int64_t(distance))) * 20 >= int64_t(clientExtent) * 17;
}

namespace {
void ScrollAxis(TDoc& doc, int axis, int32_t to) {
    const int32_t from = doc.ScrollOrigin[axis];
    if (from == to) return;
    TDocFormInterface* form = doc.Form;
    const platform::Rect client = form ? form->TextArea() : platform::Rect{};
    const int32_t extent = axis == 0 ? client.Width() : client.Height();
    if (!form || ScrollRepaintsWhole(to - from, extent)) {
        doc.ScrollOrigin[axis] = to;
        if (form) form->InvalidateView();
        return;
    }
    if (axis == 0)
        form->ScrollView(from - to, 0);
    else
        form->ScrollView(0, from - to);
    doc.ScrollOrigin[axis] = to;
    form->RefreshRulers();
}
}  // namespace

void ScrollVert(TDoc& doc, int32_t y) { ScrollAxis(doc, 1, y); }
void ScrollHorz(TDoc& doc, int32_t x) { ScrollAxis(doc, 0, x); }

void PageSideMargins(const TDoc& doc, const TPageParams& params, int32_t pageIndex, int32_t& leftTwips,
                     int32_t& rightTwips, int32_t& leftPx, int32_t& rightPx) {
    leftTwips = params.LeftMargin;
    rightTwips = params.RightMargin;
    if (params.MirrorMargins && (pageIndex & 1)) std::swap(leftTwips, rightTwips);
    leftPx = doc.TwipsToPixelsX(leftTwips);
    rightPx = doc.TwipsToPixelsX(rightTwips);
}

void SetZoomMode(TDoc& doc, uint8_t mode) {
    const bool changed = doc.ZoomMode != mode;
    doc.ZoomMode = mode;
    const int32_t fit = doc.FitZoom();
    if (fit != doc.Zoom || changed) doc.SetZoom(fit);
}

void UpdateViewLayout(TDoc& doc) {
    if (doc.Flag(dfNoViewLayout)) return;
    TDocFormInterface* form = doc.Form;
    const platform::Rect client = form ? form->TextArea() : platform::Rect{};
    TViewLayoutInput in;
    in.ViewMode = doc.ViewMode;
    in.ZoomMode = doc.ZoomMode;
    in.Zoom = doc.Zoom;
    in.ScreenDpi = doc.BasePixelsPerInch;
    in.ClientWidth = client.Width();
    in.ClientHeight = client.Height();
    in.LargestWidth = doc.PageExtents[4];
    in.LargestHeight = doc.PageExtents[5];
    in.FirstSectionHeight = doc.Sections.empty() ? 0 : doc.Sections.front()->PageParams.ZoomedHeightPx;
    in.Complete = doc.Flag(dfPaginated) != 0;
    in.HideWhiteSpace = Options.View.HideWhiteSpace;
    in.PrintPreview = doc.PrintPreview != 0;
    in.WrapToWindow = Options.View.Draft_WrapToWnd;
    in.PreviousHeight = doc.ViewExtent.Height();
    TViewPageCache& cache = Caches()[&doc];
    if (cache.DocNumber != doc.Number || cache.PixelsX != doc.PixelsPerInchX || cache.PixelsY != doc.PixelsPerInchY ||
        cache.Zoom != doc.Zoom || cache.ViewMode != in.ViewMode || cache.HideWhiteSpace != in.HideWhiteSpace ||
        cache.PrintPreview != in.PrintPreview) {
        cache = TViewPageCache{};
        cache.DocNumber = doc.Number;
        cache.PixelsX = doc.PixelsPerInchX;
        cache.PixelsY = doc.PixelsPerInchY;
        cache.Zoom = doc.Zoom;
        cache.ViewMode = in.ViewMode;
        cache.HideWhiteSpace = in.HideWhiteSpace;
        cache.PrintPreview = in.PrintPreview;
    }
    const int32_t pageCount = int32_t(doc.Pages.size());
    // The last page is always read again: its top margin counts for being last.
    const int32_t kept = std::max(0, std::min({cache.Valid, int32_t(cache.Pages.size()), pageCount - 1}));
    // The cache's facts move in and out again: copying them would cost a
    // pass over every page after each key.
    in.Pages = std::move(cache.Pages);
    in.Pages.resize(size_t(kept));
    in.Pages.reserve(doc.Pages.size());
    if (kept > 0) in.Pages.back().TopMargin = 0;  // it may have been the last
    // The top margin counts only for the last page with white space hidden;
    // finding a page's section looks through its lines, so only that page's is looked for.
    const bool topMarginCounts = in.ViewMode != 1 && in.HideWhiteSpace && !in.PrintPreview && in.Complete;
    // This runs after every layout step, for every page: pages mostly share
    // their sizes, so each size is converted once, and the heights only the
    // current view reads are worked out.
    const bool draft = in.ViewMode == 1;
    const bool hideWs = !draft && in.HideWhiteSpace && !in.PrintPreview;
    struct TConverted {
        int32_t Twips = 0, Px = 0;
        bool Set = false;
    };
    TConverted width, height, margin;
    const auto convert = [](TConverted& c, int32_t twips, auto&& f) {
        if (!c.Set || c.Twips != twips) c = TConverted{twips, f(twips), true};
        return c.Px;
    };
    for (int32_t i = kept; i < pageCount; ++i) {
        const auto& owned = doc.Pages[size_t(i)];
        const TPage& page = *owned;
        TViewPage v;
        v.Width = convert(width, page.PageWidth, [&](int32_t t) { return doc.TwipsToPixelsX(t); });
        v.Height = convert(height, page.PageHeight, [&](int32_t t) { return doc.TwipsToPixelsY(t); });
        v.LeftMargin = convert(margin, page.LeftMargin, [&](int32_t t) { return doc.TwipsToPixelsX(t); });
        if (topMarginCounts && &owned == &doc.Pages.back()) {
            const TSection* section = page.FirstSection();
            const TSection* pageSection = section ? doc.PageSectionOfSection(section) : nullptr;
            v.TopMargin = pageSection ? pageSection->PageParams.ZoomedTopMarginPx : 0;
        }
        // Runs once per page after every layout: look from the end.
        const TLine* last = nullptr;
        for (auto it = page.BodyLines.rbegin(); it != page.BodyLines.rend() && !last; ++it) last = *it;
        v.HasLines = last != nullptr;
        if (draft) v.DraftHeight = last ? doc.ApplyZoom(last->Top + last->Height) : doc.ApplyZoom(page.BodyHeight);
        if (hideWs) v.VisibleHeight = doc.ApplyZoom(page.VisibleHeight);
        in.Pages.push_back(v);
    }
    const TViewPageCache::TArrangement arrangement{in.ZoomMode,         in.ScreenDpi,       in.ClientWidth,
                                                   in.LargestWidth,     in.LargestHeight,   in.WrapToWindow};
    TViewLayout out;
    if (arrangement == cache.Arrangement) {
        in.ResumeInPlace = true;
        in.PreviousValid = kept;
        out.PageRects = std::move(cache.Rects);
        out.RowTops = std::move(cache.RowTops);
    }
    ComputeViewLayout(in, out);
    cache.Arrangement = arrangement;
    // The pages whose rectangles were taken over have them already.
    for (size_t i = size_t(std::max(0, out.KeptRects)); i < doc.Pages.size() && i < out.PageRects.size(); ++i)
        doc.Pages[i]->Rect = out.PageRects[i];
    cache.Pages = std::move(in.Pages);
    cache.Rects = std::move(out.PageRects);
    cache.RowTops = std::move(out.RowTops);
    cache.Valid = pageCount;
    doc.ViewExtent = platform::Rect{0, 0, out.Width, out.Height};

    platform::Point origin{doc.ScrollOrigin[0], doc.ScrollOrigin[1]};
    doc.ClampScrollPos(origin);
    if (origin.x != doc.ScrollOrigin[0] || origin.y != doc.ScrollOrigin[1]) {
        doc.PushFlag(dfNoViewUpdate);
        doc.ScrollTo(origin);
        doc.PopFlag();
    }
    if (form) {
        form->SetScrollRanges(out.Width, out.LargeChangeX, out.Height, out.LargeChangeY);
        form->UpdateScrollPageSizes();
    }
}

namespace {

const TPage* LaidOutPage(const TDoc& doc, int32_t page) {
    return page >= 0 && page < int32_t(doc.Pages.size()) ? doc.Pages[size_t(page)].get() : nullptr;
}

// The page a view height falls on: the one whose rectangle holds it, else
// the last one starting above it (the gap below a page belongs to it).
bool PageAtViewY(TDoc& doc, int32_t y, int32_t& page, int32_t& pageTop) {
    int32_t found = -1;
    for (int32_t i = 0; i < int32_t(doc.Pages.size()); ++i) {
        const TPage* p = doc.Pages[size_t(i)].get();
        if (!p || p->Rect.top > y) break;
        found = i;
        if (y < p->Rect.bottom) break;
    }
    if (found < 0) return false;
    page = found;
    pageTop = doc.Pages[size_t(found)]->Rect.top;
    return true;
}

bool PageTopOf(TDoc& doc, int32_t page, int32_t& top) {
    const TPage* p = LaidOutPage(doc, page);
    if (!p) return false;
    top = p->Rect.top;
    return true;
}

// Where the text of the caret's page begins: the page's left edge plus its
// left margin (mirrored on even pages).
bool CaretPageTextLeft(TDoc& doc, int32_t& x) {
    const TPage* p = LaidOutPage(doc, doc.Caret.Page);
    if (!p) return false;
    const TSection* section = p->FirstSection();
    const TSection* pageSection = section ? doc.PageSectionOfSection(section) : nullptr;
    int32_t leftPx = doc.TwipsToPixelsX(p->LeftMargin);
    if (pageSection) {
        int32_t leftTwips = 0, rightTwips = 0, rightPx = 0;
        PageSideMargins(doc, pageSection->PageParams, doc.Caret.Page, leftTwips, rightTwips, leftPx, rightPx);
    }
    x = p->Rect.left + leftPx;
    return true;
}

// The caret's page comes to the top of the window, a little space above it.
void ScrollToCaretPage(TDoc& doc) {
    const TPage* p = LaidOutPage(doc, doc.Caret.Page);
    if (p) doc.ScrollTo(platform::Point{doc.ScrollOrigin[0], p->Rect.top - 10});
}

} // namespace

void InstallViewGeometry() {
    TDocLayoutHooks hooks = GetDocLayoutHooks();
    hooks.UpdateViewLayout = &UpdateViewLayout;
    hooks.PageAtY = &PageAtViewY;
    hooks.PageTop = &PageTopOf;
    hooks.CaretPageTextLeft = &CaretPageTextLeft;
    hooks.ScrollToCaretPage = &ScrollToCaretPage;
    hooks.RelayoutAll = &Reformat;
    SetDocLayoutHooks(hooks);
}
