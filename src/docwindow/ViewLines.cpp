#include "docwindow/ViewLines.h"

#include <algorithm>
#include <cstdlib>

#include "docwindow/HitTest.h"
#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"

int32_t LineViewX(TDoc& doc, TLine& line, int32_t k) {
    if (!line.Page) return 0;
    const TPage& page = *line.Page;
    return page.Rect.left + LineTextLeftOnPage(doc, page, line) + LineDisplayX(line, std::clamp(k, 0, line.Count));
}

platform::Rect LineViewBand(TDoc& doc, const TLine& line) {
    if (!line.Page) return {};
    const int32_t top = line.Page->Rect.top + doc.ApplyZoom(line.Top);
    return platform::Rect{0, top, 0, top + std::max(1, doc.ApplyZoom(line.Height))};
}

platform::Rect LineViewRect(TDoc& doc, TLine& line) {
    if (!line.Page) return {};
    platform::Rect r = LineViewBand(doc, line);
    r.left = LineViewX(doc, line, 0);
    r.right = LineViewX(doc, line, line.Count);
    return r;
}

int32_t LineOffsetAtX(TDoc& doc, TLine& line, int32_t x) {
    int32_t last = line.Count;
    if (last > 0 && (line.IsLastLine() || line.EndsWithBreak())) --last;
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    const int32_t par = line.Par ? line.Par->Index : -1;
    for (int32_t k = 0; k <= last; ++k) {
        if (InsideDoubleByteChar(doc, par, line.Start + k)) continue;
        const int32_t d = std::abs(LineViewX(doc, line, k) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        } else if (d > bestDistance) {
            break;  // boundaries only move right along a line
        }
    }
    return line.Start + best;
}

TDocPos LinePosition(TDoc& doc, TLine& line, int32_t x) {
    TDocPos pos{line.Par ? line.Par->Index : 0, LineOffsetAtX(doc, line, x), NotSet, line.Index};
    if (line.Page) pos.Page = doc.PageIndexOf(line.Page);
    return pos;
}

namespace {

// How far a point lies outside a rectangle, vertically and horizontally (0 inside).
struct TDistance {
    int64_t Dy = 0, Dx = 0;
    bool operator<(const TDistance& o) const { return Dy < o.Dy || (Dy == o.Dy && Dx < o.Dx); }
};
TDistance DistanceTo(const platform::Rect& r, platform::Point p) {
    return TDistance{p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0,
                     p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0};
}
const TDistance kFar{INT64_MAX, INT64_MAX};

}  // namespace

TLine* LineNearPoint(TDoc& doc, TPage& page, platform::Point p) {
    TLine* best = nullptr;
    TDistance nearest = kFar;
    for (TLine* line : page.Lines) {
        if (!line || line->Page != &page) continue;
        const TDistance d = DistanceTo(LineViewRect(doc, *line), p);
        if (d < nearest) {
            best = line;
            nearest = d;
        }
    }
    return best;
}

bool PositionAtViewPoint(TDoc& doc, platform::Point p, TDocPos& pos) {
    TDocHitInfo hit;
    HitTestView(doc, p, hit);
    if (hit.Line) {
        pos = hit.Pos;
        return true;
    }
    // Between pages or beside them: the nearest page's nearest line.
    int32_t nearestPage = -1;
    TDistance nearest = kFar;
    for (int32_t i = 0; i < int32_t(doc.Pages.size()); ++i) {
        const platform::Rect& r = doc.Pages[size_t(i)]->Rect;
        const TDistance d = DistanceTo(r, p);
        if (d < nearest) {
            nearestPage = i;
            nearest = d;
        }
        if (r.top > p.y && d.Dy > nearest.Dy) break;  // rows only go further down
    }
    if (nearestPage < 0) return false;
    TLine* line = LineNearPoint(doc, *doc.Pages[size_t(nearestPage)], p);
    if (!line) return false;
    pos = LinePosition(doc, *line, p.x);
    return true;
}

bool PositionInView(TDoc& doc, const TDocPos& pos) {
    const TPar* par = doc.Par(pos.Par);
    if (!par || !par->Lines || pos.Line < 0 || pos.Line >= int32_t(par->Lines->size())) return false;
    TLine& line = *(*par->Lines)[size_t(pos.Line)];
    if (!line.Page) return false;
    const platform::Rect r = LineViewRect(doc, line);
    const platform::Rect view = VisibleViewRect(doc, PaintTextArea(doc, nullptr));
    return r.top >= view.top && r.bottom <= view.bottom;
}
