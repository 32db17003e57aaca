// Painting the visible pages of a paginated document into an off-screen
// window surface and reading the pixels back: text stands where its lines
// say, only pages that meet the view (and the update region) are painted,
// and a single line is repainted in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PaginationTestSupport.h"
#include "document/layout/LinePainter.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "CanvasTestSupport.h"
#include "platform/gdi/PixmapSurface.h"
#include "platform/gdi/Region.h"

using namespace layout_test;
using namespace canvas_test;

namespace {

// A colour that the tests expect neither in the page, its frame nor the space between pages, so a
// pixel still holding it was never painted.
constexpr platform::ColorRef kMarker = 0x00FF00;  // what the surface holds before painting

// RecordPage captures nothing, so it reaches the running fixture's list through this pointer. It
// is null outside a test, which turns the callback into a no-op.
std::vector<int32_t>* paintedPages = nullptr;
void RecordPage(TDoc&, int32_t page) {
    if (paintedPages) paintedPages->push_back(page);
}

// Ties the paint observer to the running test: SetUp points paintedPages at painted_, PaintView
// triggers the painting, and the tests compare painted_ with the pages they expect. The list grows
// with every paint, so a test that paints more than once clears it in between.
class PagePainterTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Taken before InstallViewGeometry, so TearDown can put back the hooks that were in force
        // until then.
        savedHooks_ = GetDocLayoutHooks();
        InstallViewGeometry();
        doc().SetFlag(dfNoViewLayout, false);  // a hidden document keeps no page rectangles otherwise
        previousObserver_ = SetPagePaintObserver(&RecordPage);
        paintedPages = &painted_;
    }
    void TearDown() override {
        // Cleared first, because painted_ dies with the fixture while the pointer is a global.
        paintedPages = nullptr;
        SetPagePaintObserver(previousObserver_);
        SetDocLayoutHooks(savedHooks_);
        PageFixture::TearDown();
    }

    // Paints into a fresh surface of the given size and returns its pixels.
    platform::Bitmap PaintView(int32_t w, int32_t h) {
        platform::PixmapSurface surface(w, h, kMarker);
        {
            // The inner scope ends the device context before the surface is turned into a bitmap.
            platform::DeviceContext dc(surface);
            if (updateOnly_)
                PaintPages(doc(), dc);
            else
                PaintWholeView(doc(), dc);
        }
        return surface.ToBitmap();
    }

    // Right and bottom edges are exclusive. An empty rectangle has no ink, so an EXPECT_FALSE over
    // one would pass without testing anything.
    static bool InkIn(platform::DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x)
                if (IsInk(dc.GetPixel(x, y))) return true;
        return false;
    }
    // First and last inked column of a band of rows; -1, -1 when none.
    static std::pair<int32_t, int32_t> InkColumns(platform::DeviceContext& dc, int32_t x1, int32_t y1, int32_t x2,
                                                  int32_t y2) {
        int32_t first = -1, last = -1;
        // Columns form the outer loop, so the first hit is the leftmost one. One inked pixel
        // settles a column, hence the break, but the scan runs on to x2 to find the last column.
        for (int32_t x = x1; x < x2; ++x)
            for (int32_t y = y1; y < y2; ++y)
                if (IsInk(dc.GetPixel(x, y))) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    int32_t LeftMarginPx(const TPage& page) {
        int32_t lt = 0, rt = 0, lp = 0, rp = 0;
        // Fills four margins, of which only the left one in pixels is used. The page index is
        // passed as well, so the answer is for this very page.
        PageSideMargins(doc(), doc().Sections.front()->PageParams, page.Index, lt, rt, lp, rp);
        return lp;
    }

    // False sends PaintView through PaintWholeView; true sends it through PaintPages, which keeps
    // to the region set beforehand.
    bool updateOnly_ = false;  // paint only the update region the test set
    std::vector<int32_t> painted_;
    TDocLayoutHooks savedHooks_{};
    TPagePaintObserver previousObserver_ = nullptr;
};

TEST_F(PagePainterTest, TextStandsWhereTheLinesSayAtEveryZoom) {
    AddLines(4);
    PaginateAll();
    for (int32_t zoom : {50, 100, 200}) {
        SCOPED_TRACE(zoom);
        doc().SetZoom(zoom);
        // Has to follow SetZoom and precede the reading of Rect, or the expected positions would
        // belong to the previous zoom.
        UpdateViewLayout(doc());
        // The pass before left its own entry for page 0, which would make the list {0, 0}.
        painted_.clear();
        const TPage& page = Page(0);
        const platform::Rect r = page.Rect;
        ASSERT_GT(r.Width(), 0);
        // The 40 extra pixels to the right and below leave room for the shadow and the space
        // beyond it, which are sampled up to 20 pixels past the right edge.
        platform::Bitmap pixels = PaintView(r.right + 40, r.bottom + 40);
        platform::DeviceContext dc(pixels);
        EXPECT_EQ(painted_, std::vector<int32_t>{0});

        const int32_t textLeft = r.left + LeftMarginPx(page);
        int32_t previousTop = -1;
        for (TLine* line : page.BodyLines) {
            const int32_t top = r.top + doc().ApplyZoom(line->Top);
            const int32_t bottom = top + LinePaintHeight(*line);
            EXPECT_GT(top, previousTop);
            previousTop = top;
            // the glyphs start at the line's first position and end by its last
            const auto [first, last] = InkColumns(dc, r.left, top, r.right, bottom);
            // Stops the test on an empty band, as -1 would make the comparisons below meaningless.
            ASSERT_GE(first, 0) << "line " << line->Index;
            const int32_t start = textLeft + LineDisplayX(*line, 0);
            const int32_t end = textLeft + LineDisplayX(*line, line->Count);
            // A glyph need not begin exactly at its position, and the slack grows with the zoom: 3
            // pixels at 50, 4 at 100 and 6 at 200.
            EXPECT_NEAR(first, start, 2 + zoom / 50);
            EXPECT_LE(last, end + 2);
            // Ink past the middle of the line shows that more than the first few glyphs were
            // drawn.
            EXPECT_GT(last, start + (end - start) / 2);
        }
        // nothing in the left margin; page background inside, frame, shadow and the space between outside
        EXPECT_FALSE(InkIn(dc, r.left + 1, r.top + 1, textLeft - 1, r.bottom - 1));
        EXPECT_EQ(dc.GetPixel(r.left + 2, r.top + 2) & 0xFFFFFF, 0xFFFFFFu);
        const platform::ColorRef frame = dc.GetPixel(r.left - 1, r.top + 10) & 0xFFFFFF;
        EXPECT_NE(frame, 0xFFFFFFu);
        EXPECT_NE(frame, kMarker);
        EXPECT_EQ(dc.GetPixel(r.right + 2, r.top + 10) & 0xFFFFFF, frame) << "shadow";
        // Same column as the shadow check but 9 rows higher, where the colour must equal that of
        // the space between pages.
        EXPECT_EQ(dc.GetPixel(r.right + 2, r.top + 1) & 0xFFFFFF, dc.GetPixel(r.right + 20, r.top + 1) & 0xFFFFFF)
            << "the shadow starts 4 pixels down";
        const platform::ColorRef between = dc.GetPixel(r.right + 20, r.top + 10) & 0xFFFFFF;
        EXPECT_NE(between, kMarker);
        EXPECT_NE(between, 0xFFFFFFu);
    }
}

TEST_F(PagePainterTest, OnlyPagesThatMeetTheViewArePaintedAndPaginatedFor) {
    const Metrics m = Measure();
    AddFiller(m.Fit(m.TextArea) * 12);  // twelve pages
    doc().SetZoom(100);
    // one page and a half tall, scrolled into the third page
    Paginate(doc(), 0, 1, 0);
    // Gives page 0 a rectangle, from which the view is sized before further pages are laid out.
    UpdateViewLayout(doc());
    const int32_t pageHeight = Page(0).Rect.Height();
    const int32_t viewW = Page(0).Rect.right + 40, viewH = pageHeight * 3 / 2;
    // Page 2 must exist before its top can be used for the scroll position.
    Paginate(doc(), 0, 3, 0);
    // With pages 300 high the view is 450 high and starts 100 into page 2. It shows 200 of that
    // page and, less the gap, 250 of page 3, so page 3 fills more and page 4 is not reached.
    const int32_t scrollY = Page(2).Rect.top + pageHeight / 3;
    doc().ScrollOrigin[1] = scrollY;
    PaintView(viewW, viewH);

    // Had all twelve pages been laid out, the test would say nothing about pagination stopping
    // early.
    ASSERT_FALSE(doc().Flag(dfPaginated)) << "pagination stops soon after the view";
    ASSERT_LT(PageCount(), 12);
    const platform::Rect view{0, scrollY, viewW, scrollY + viewH};
    std::vector<int32_t> expected;
    // Strict comparisons: a page that merely touches an edge of the view does not count as
    // visible.
    for (int32_t p = 0; p < PageCount(); ++p)
        if (Page(p).Rect.top < view.bottom && Page(p).Rect.bottom > view.top) expected.push_back(p);
    EXPECT_EQ(expected, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(painted_, expected);
    EXPECT_EQ(FirstVisiblePage(doc(), view), 2);
    EXPECT_EQ(LastVisiblePage(doc(), view), 3);
    EXPECT_EQ(NearestVisiblePage(doc(), view), 3) << "page 3 fills more of the view";
    EXPECT_TRUE(PageVisible(doc(), 3, view));
    EXPECT_FALSE(PageVisible(doc(), 1, view));
    // An index past the last page is answered with false.
    EXPECT_FALSE(PageVisible(doc(), 99, view));

    // only the first visible page with flag 18
    painted_.clear();
    doc().SetFlag(dfPaintFirstPageOnly, true);
    PaintView(viewW, viewH);
    doc().SetFlag(dfPaintFirstPageOnly, false);
    EXPECT_EQ(painted_, std::vector<int32_t>{2});
}

TEST_F(PagePainterTest, APageOutsideTheViewOrTheUpdateRegionPaintsNothing) {
    const Metrics m = Measure();
    AddFiller(m.Fit(m.TextArea) * 3);
    PaginateAll();
    UpdateViewLayout(doc());
    ASSERT_GE(PageCount(), 3);
    const platform::Rect p1 = Page(1).Rect;
    // Half a page high and starting 10 pixels below the top of page 1, the view ends well inside
    // that page.
    const int32_t viewW = p1.right + 40, viewH = p1.Height() / 2;
    // the view inside page 1: pages 0 and 2 lie outside it
    doc().ScrollOrigin[1] = p1.top + 10;
    PaintView(viewW, viewH);
    EXPECT_EQ(painted_, std::vector<int32_t>{1});

    // an update region of the right half: the left half keeps what it had
    painted_.clear();
    // Without scrolling, page rectangles and surface pixels share the same coordinates.
    doc().ScrollOrigin[1] = 0;
    const platform::Rect p0 = Page(0).Rect;
    const int32_t split = p0.left + p0.Width() / 2;
    const int32_t h = p0.bottom + 5;  // page 1 starts below
    ASSERT_GT(Page(1).Rect.top, h);
    SetUpdateRegion(doc(), platform::Rect{split, 0, viewW, h});
    updateOnly_ = true;
    platform::Bitmap pixels = PaintView(viewW, h);
    platform::DeviceContext dc(pixels);
    EXPECT_EQ(painted_, std::vector<int32_t>{0});
    // Samples a grid instead of all pixels; the ASSERT ends the test at the first painted one
    // rather than reporting hundreds.
    for (int32_t y = 0; y < h; y += 7)
        for (int32_t x = 0; x < split; x += 5) ASSERT_EQ(dc.GetPixel(x, y) & 0xFFFFFF, kMarker) << x << "," << y;
    EXPECT_NE(dc.GetPixel(split + 2, p0.top + 2) & 0xFFFFFF, kMarker);
}

TEST_F(PagePainterTest, PaintLinesRepaintsOneLineInPlaceAndNothingOffView) {
    AddLines(3);
    PaginateAll();
    UpdateViewLayout(doc());
    const TPage& page = Page(0);
    const platform::Rect r = page.Rect;
    TLine& second = *page.BodyLines[1];
    // Names the second line by its paragraph, its start within it and its line index.
    const TDocPos pos{second.Par->Index, second.Start, 0, second.Index};
    const int32_t top = r.top + doc().ApplyZoom(second.Top);
    const int32_t bottom = top + doc().ApplyZoom(second.Height) + 1;
    for (bool offView : {false, true}) {
        SCOPED_TRACE(offView ? "scrolled away" : "in view");
        // Scrolling 100 pixels past the page's bottom puts the whole page above the view.
        doc().ScrollOrigin[1] = offView ? r.bottom + 100 : 0;
        // Starts out white and no page is painted first, so ink can come from PaintLines alone.
        platform::PixmapSurface surface(r.right + 20, r.bottom + 20, 0xFFFFFF);
        bool caretHidden = true;
        {
            platform::DeviceContext dc(surface);
            PaintLines(doc(), dc, caretHidden, pos);
        }
        platform::Bitmap pixels = surface.ToBitmap();
        platform::DeviceContext dc(pixels);
        EXPECT_EQ(InkIn(dc, r.left, top, r.right, bottom), !offView);
        // The bands above and below cover the first and third lines, which must not be repainted
        // along with the second.
        EXPECT_FALSE(InkIn(dc, 0, 0, r.right + 20, top));
        EXPECT_FALSE(InkIn(dc, 0, bottom, r.right + 20, r.bottom + 20));
        EXPECT_TRUE(caretHidden) << "no window: nothing to hide";
    }
    doc().ScrollOrigin[1] = 0;
}

TEST_F(PagePainterTest, RepaginatingAllIsIdleOnACompleteLayoutAndRebuildsAClearedOne) {
    const Metrics m = Measure();
    AddFiller(m.Fit(m.TextArea) * 2 + 1);
    PaginateAll();
    ASSERT_TRUE(doc().Flag(dfPaginated));
    const int32_t pages = PageCount();
    // Comparing addresses shows that the page object itself survived; an equal page count would
    // also fit a rebuilt layout. ClearLayout below ends its use.
    const TPage* first = &Page(0);
    RepaginateAll(doc());
    EXPECT_EQ(&Page(0), first) << "a complete layout is left alone";

    ClearLayout(doc());
    EXPECT_EQ(PageCount(), 0);
    EXPECT_FALSE(doc().Flag(dfPaginated));
    for (const auto& par : doc().Paragraphs) EXPECT_FALSE(par->Flags & pfLaidOut);
    RepaginateAll(doc());
    EXPECT_EQ(PageCount(), pages);
    EXPECT_TRUE(doc().Flag(dfPaginated));
}

}  // namespace
