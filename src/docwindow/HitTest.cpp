#include "docwindow/HitTest.h"

#include <algorithm>
#include <cstdlib>

#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/Words.h"
#include "foundation/storage/Options.h"

using platform::Point;
using platform::Rect;

namespace {

bool InHeaderFooterStory(const TDoc& doc, const TLine& line) {
    return line.Par && doc.StoryOf(line.Par->Index) == stHeadersFooters;
}

// The page under the point, -1 when none. Continues pagination when the
// point lies below the last page while the layout is not complete.
int32_t PageAt(TDoc& doc, Point p, TDocHitInfo& hit) {
    const bool printLayout = doc.ViewMode == vmPrintLayout;
    const bool draft = doc.ViewMode == vmDraft;
    for (size_t i = 0;; ++i) {
        if (i >= doc.Pages.size()) {
            const size_t before = doc.Pages.size();
            if (before == 0 || p.y < doc.Pages.back()->Rect.bottom || doc.Flag(dfPaginated)) break;
            PaginateForView(doc, Rect{p.x, p.y, p.x + 1, p.y + 1});
            if (doc.Pages.size() <= before) break;
            i = before - 1;  // go on with the new pages
            continue;
        }
        const Rect& r = doc.Pages[i]->Rect;
        if (printLayout && !doc.PrintPreview) {
            // The strip above a page belongs to no page; it is wider above
            // a page at the very top of the view.
            const int32_t strip = !Options.View.HideWhiteSpace && r.top <= 10 ? 10 : 5;
            if (p.x >= r.left && p.x < r.right && p.y >= r.top - strip && p.y <= r.top) {
                hit.OnPageGap = 1;
                return -1;
            }
        }
        // Draft view stacks pages: only the height counts.
        if (r.Contains(Point{draft ? r.left : p.x, p.y})) return int32_t(i);
    }
    if (draft && !doc.Pages.empty()) {
        if (p.y <= doc.Pages.front()->Rect.top) return 0;
        if (p.y >= doc.Pages.back()->Rect.bottom) return int32_t(doc.Pages.size()) - 1;
    }
    return -1;
}

}  // namespace

int32_t ResizeHandleAt(const Rect& o, Point p) {
    const int32_t midX = o.left + (o.right - o.left) / 2 - 9, midY = o.top + (o.bottom - o.top) / 2 - 9;
    const Point corners[8] = {{o.left - 6, o.top - 6}, {midX, o.top - 6},      {o.right - 12, o.top - 6},
                              {o.left - 6, midY},      {o.right - 12, midY},   {o.left - 6, o.bottom - 6},
                              {midX, o.bottom - 6},    {o.right - 12, o.bottom - 6}};
    int32_t best = 0, bestDistance = INT32_MAX;
    for (int32_t k = 0; k < 8; ++k) {
        const Rect square{corners[k].x, corners[k].y, corners[k].x + 12, corners[k].y + 12};
        if (!square.Contains(p)) continue;
        const int32_t d = std::abs(p.x - (square.left + 6)) + std::abs(p.y - (square.top + 6));
        if (d <= bestDistance) {
            best = k + 1;
            bestDistance = d;
        }
    }
    return best;
}

void HitTestView(TDoc& doc, Point p, TDocHitInfo& hit) {
    hit = TDocHitInfo{};
    const int32_t pageIndex = PageAt(doc, p, hit);
    hit.Pos.Page = pageIndex;
    if (pageIndex < 0 || doc.Pages[size_t(pageIndex)]->Lines.empty()) return;
    TPage& page = *doc.Pages[size_t(pageIndex)];
    hit.Zone = hzBody;
    const int32_t x0 = p.x - page.Rect.left;
    const int32_t y0 = p.y - page.Rect.top;  // kept for the band tests
    int32_t y = y0;

    // The bands above and below the text, and the header and footer.
    bool inEditedBand = false;
    TSection* section = doc.SectionOfPage(pageIndex);
    if (section && (!Options.View.HideWhiteSpace || doc.PrintPreview)) {
        const TPageParams& pp = section->PageParams;
        const bool printLayout = doc.ViewMode == vmPrintLayout;
        const int32_t height = page.Rect.bottom - page.Rect.top;
        const int32_t topMargin = doc.TwipsToPixelsY(pp.TopMargin);
        const int32_t bottomMargin = doc.TwipsToPixelsY(pp.BottomMargin);
        const int32_t headerDistance = doc.TwipsToPixelsY(pp.HeaderDistance);
        const int32_t footerDistance = doc.TwipsToPixelsY(pp.FooterDistance);
        const int32_t headerExtra = doc.ApplyZoom(page.HeaderExtra), footerExtra = doc.ApplyZoom(page.FooterExtra);
        if (page.Header && y < headerDistance) {
            hit.Zone = hzAbove;
            y = headerDistance + 1;
        } else if (!page.Header && printLayout && y < topMargin) {
            hit.Zone = hzAbove;
            y = topMargin + 1;
        }
        const int32_t textEnd = topMargin + headerExtra + doc.ApplyZoom(page.BodyHeight);
        if (page.Footer && y > height - footerDistance) {
            hit.Zone = hzBelow;
            y = height - footerDistance - 2;
        } else if (!page.Footer && printLayout && y > textEnd) {
            hit.Zone = hzBelow;
            y = textEnd - 2;
        }
        const bool editedHere = doc.EditedHeaderFooter && doc.EditedHeaderFooterPage == pageIndex;
        if (page.Header && y0 >= headerDistance && y0 < topMargin + headerExtra) {
            if (!(editedHere && doc.EditedHeaderFooter == page.Header)) {
                hit.Zone = hzHeader;
                return;
            }
            inEditedBand = true;
        } else if (page.Footer && y0 >= height - bottomMargin - footerExtra && y0 <= height - footerDistance) {
            if (!(editedHere && doc.EditedHeaderFooter == page.Footer)) {
                hit.Zone = hzFooter;
                return;
            }
            inEditedBand = true;
        }
    }

    // The line: the lowest one whose top is at or above the point. The
    // edited header or footer's lines come last in the page's list.
    TLine* line = nullptr;
    const auto& lines = page.Lines;
    if (inEditedBand) {
        for (size_t k = lines.size(); k-- > 0 && InHeaderFooterStory(doc, *lines[k]);) {
            line = lines[k];
            if (doc.ApplyZoom(lines[k]->Top) <= y) break;
        }
    }
    if (!line) {
        size_t k = lines.size();
        while (k > 0 && InHeaderFooterStory(doc, *lines[k - 1])) --k;
        while (k-- > 0) {
            if (doc.ApplyZoom(lines[k]->Top) > y && k > 0) continue;
            line = lines[k];
            break;
        }
    }
    if (!line || !line->Par) {
        hit.Zone = hzNowhere;
        return;
    }
    hit.Line = line;

    // The position in the line.
    const int32_t top = doc.ApplyZoom(line->Top);
    hit.InLineVertically = top <= y && y <= top + doc.ApplyZoom(line->Height);
    int32_t x = x0 - LineTextLeftOnPage(doc, page, *line);
    hit.X = x;
    const int32_t e = LineDisplayX(*line, line->Count), b = LineDisplayX(*line, 0);
    if (x > e) {
        hit.Zone = hzRightOfLine;
        x = e;
    } else if (x < b) {
        const bool label = line->ShowsListLabel();
        if (x < b - (label ? 5 : 10)) hit.Zone = hzLeftOfLine;
        if (label && line->Par->LabelPar->Lines && !line->Par->LabelPar->Lines->empty()) {
            TLine& labelLine = *(*line->Par->LabelPar->Lines)[0];
            const int32_t width = LineDisplayX(labelLine, labelLine.Count) - LineDisplayX(labelLine, 0);
            hit.OnListLabel = x > b - width;
        }
        x = b;
    } else {
        hit.InLineHorizontally = 1;
    }
    int32_t i = 0;
    while (i < line->Count && LineDisplayX(*line, i) < x) ++i;

    const int32_t par = line->Par->Index;
    const int32_t cell = line->Start + (i > 0 && LineDisplayX(*line, i) > x ? i - 1 : i);
    hit.CellPos = TDocPos{par, cell, -1, line->Index};

    if (hit.InLineVertically && hit.InLineHorizontally && InSelection(doc, hit.CellPos) &&
        !doc.Flag(dfListItemsSelected) && doc.Selection) {
        // A selection that only begins after this line (its paragraph mark
        // reaches the line's end) is not under the pointer.
        const int32_t lineEnd = line->Start + line->Count;
        bool anyBefore = false;
        for (int32_t f = 0; f < doc.Selection->Count(); ++f) {
            const TDocPos& s = doc.Selection->Items(f).Start;
            if (s.Par != par || s.Offset < lineEnd) anyBefore = true;
        }
        hit.InSelection = anyBefore;
    }

    // The nearest boundary; exactly halfway goes right. The caret never
    // stands after a paragraph mark or a break that ends the line.
    int32_t k = i;
    if (i > 0 && LineDisplayX(*line, i) - x > x - LineDisplayX(*line, i - 1)) k = i - 1;
    if (line->Count > 0 && (line->IsLastLine() || line->EndsWithBreak())) k = std::min(k, line->Count - 1);
    hit.Pos = TDocPos{par, line->Start + k, pageIndex, line->Index};
    hit.CharPos = hit.Pos;
    hit.CharPos.Offset = i > 0 ? line->Start + i - 1 : line->Start;
    if (hit.CharPos.Offset - line->Start < line->Count && line->CharAt(hit.CharPos.Offset - line->Start) == ' ')
        hit.CharPos.Offset = NoCharOffset;

    hit.LinkToken = LinkTokenAt(doc, hit.Pos);
    hit.OnLinkToken = hit.InLineVertically && hit.InLineHorizontally && hit.LinkToken.Length > 0 &&
                      hit.LinkToken.Pos.Offset + hit.LinkToken.Length > hit.Pos.Offset;
}
