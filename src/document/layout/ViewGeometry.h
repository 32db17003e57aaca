#pragma once
// Where the laid-out pages stand in the document window's scrollable view:
// pages per row, page rectangles, row tops, the view extent and the scroll
// steps; plus the page side margins with mirrored margins and the
// scrolling rule. The display font of a character format is made current
// by SelectDisplayFont (LayoutState.h).
//
// The arrangement is computed from plain page facts, so that it does not
// depend on how pages are stored; the pagination code hands them over.
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class TDoc;
struct TPageParams;

// One laid-out page as the view sees it (display pixels).
struct TViewPage {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t LeftMargin = 0;     // for the Draft view's gutter
    int32_t TopMargin = 0;
    int32_t DraftHeight = 0;    // Draft view: bottom of the last line, or the body height without lines
    int32_t VisibleHeight = 0;  // with white space hidden: the height that holds text
    bool HasLines = true;
};

struct TViewLayoutInput {
    uint8_t ViewMode = 0;        // 0 Print Layout, 1 Draft
    uint8_t ZoomMode = 0;        // 0 fixed, 1 page width, 2 text width, 3 whole page, 4 two pages
    int32_t Zoom = 100;
    int32_t ScreenDpi = 96;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t LargestWidth = 0;    // largest page extents, display pixels
    int32_t LargestHeight = 0;
    int32_t FirstSectionHeight = 0;  // page height shown when there are no pages
    bool Complete = true;        // the layout is complete
    bool HideWhiteSpace = false;
    bool PrintPreview = false;
    bool WrapToWindow = false;   // Draft view wraps to the window
    int32_t PreviousHeight = 0;  // the view height of the previous computation
    std::vector<TViewPage> Pages;
    // The page rectangles of an earlier computation with the same settings,
    // of which the first PreviousValid pages had the facts they have now:
    // the rows made of those pages (that computation's last page aside) are
    // taken over as they were.
    const std::vector<platform::Rect>* PreviousRects = nullptr;
    int32_t PreviousValid = 0;
    // The output passed in holds that earlier computation (PreviousRects is
    // not read): its rows are kept where they are instead of being copied,
    // so the work follows the pages that changed, not the document. The
    // slots for pages to come then count into the height and LastRow only;
    // neither their rectangles nor their row tops are listed.
    bool ResumeInPlace = false;
};

struct TViewLayout {
    int32_t PagesPerRow = 1;
    std::vector<platform::Rect> PageRects;     // one per page
    std::vector<platform::Rect> Placeholders;  // slots beyond the laid-out pages
    std::vector<int32_t> RowTops;
    int32_t LastRow = -1;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t LargeChangeX = 0;
    int32_t LargeChangeY = 0;
    // The leading rectangles taken over from the earlier computation.
    int32_t KeptRects = 0;
};

void ComputeViewLayout(const TViewLayoutInput& in, TViewLayout& out);

// Scrolling by this distance repaints the whole view instead of moving the
// window's bits: at least 17/20 of the client extent.
bool ScrollRepaintsWhole(int32_t distance, int32_t clientExtent);
// Scroll to a new vertical (horizontal) origin by the rule above.
void ScrollVert(TDoc& doc, int32_t y);
void ScrollHorz(TDoc& doc, int32_t x);

// The left and right margins of a page in twips and display pixels; with
// mirror margins a page with an odd index (an even page number) swaps them.
void PageSideMargins(const TDoc& doc, const TPageParams& params, int32_t pageIndex, int32_t& leftTwips,
                     int32_t& rightTwips, int32_t& leftPx, int32_t& rightPx);

// Recomputes pages per row, the pages' rectangles, the view extent and the
// scroll bars of a document from its laid-out pages (nothing while the
// document does not maintain its view geometry).
void UpdateViewLayout(TDoc& doc);
// The view layout keeps the page facts of its last pass and reads again
// only pages laid out since: pagination tells it the first page it made
// again, and a document going away drops what was kept for it.
void ForgetViewPagesFrom(const TDoc& doc, int32_t page);
void ForgetViewLayout(const TDoc& doc);
// Makes UpdateViewLayout the document's view-layout hook.
void InstallViewGeometry();

// Stores the zoom mode and applies its fitting zoom when it differs.
void SetZoomMode(TDoc& doc, uint8_t mode);
