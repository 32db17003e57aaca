// Page arrangement in the view, scrolling, side margins and display fonts.
#include <algorithm>
#include <gtest/gtest.h>

#include "LineBreakTestSupport.h"
#include "document/layout/Page.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/DocTestSupport.h"
#include "document/model/Section.h"

using namespace layout_test;

namespace {

TViewPage Page(int32_t w, int32_t h) {
    TViewPage p;
    p.Width = w;
    p.Height = h;
    p.TopMargin = 96;
    p.LeftMargin = 120;
    p.DraftHeight = h / 2;
    p.VisibleHeight = h / 3;
    return p;
}

TViewLayoutInput Input(int pages, int32_t clientW, uint8_t zoomMode = 0) {
    TViewLayoutInput in;
    in.ClientWidth = clientW;
    in.ClientHeight = 700;
    in.LargestWidth = 816;
    in.LargestHeight = 1056;
    in.ZoomMode = zoomMode;
    for (int i = 0; i < pages; ++i) in.Pages.push_back(Page(816, 1056));
    return in;
}

TEST(ViewLayout, PrintLayoutRowsAndPagesPerRow) {
    TViewLayout out;
    // three pages fit beside each other in 2,600 pixels
    TViewLayoutInput in = Input(5, 2600);
    ComputeViewLayout(in, out);
    EXPECT_EQ(out.PagesPerRow, 3);
    ASSERT_EQ(out.PageRects.size(), 5u);
    const int32_t x0 = (2600 - 3 * 826 + 10) / 2;
    EXPECT_EQ(out.PageRects[0], (platform::Rect{x0, 10, x0 + 816, 10 + 1056}));
    EXPECT_EQ(out.PageRects[2].left, x0 + 2 * 826);
    EXPECT_EQ(out.PageRects[3], (platform::Rect{x0, 10 + 1066, x0 + 816, 10 + 1066 + 1056}));
    EXPECT_EQ(out.RowTops, (std::vector<int32_t>{10, 1076}));
    EXPECT_EQ(out.Height, 1076 + 1056 + 10);
    EXPECT_EQ(out.Width, 2600);
    EXPECT_EQ(out.LargeChangeY, 700 * 9 / 10);
    // a narrow window still shows one page per row and scrolls sideways
    in = Input(2, 500);
    ComputeViewLayout(in, out);
    EXPECT_EQ(out.PagesPerRow, 1);
    EXPECT_EQ(out.Width, 816 + 20);
}

TEST(ViewLayout, TwoPagesModeStartsWithThePageOnTheRight) {
    TViewLayout out;
    ComputeViewLayout(Input(3, 2000, 4), out);
    EXPECT_EQ(out.PagesPerRow, 2);
    ASSERT_EQ(out.PageRects.size(), 3u);
    const int32_t x0 = (2000 - 2 * 826 + 10) / 2;
    EXPECT_EQ(out.PageRects[0].left, x0 + 826);  // alone in the right half
    EXPECT_EQ(out.PageRects[0].top, 10);
    EXPECT_EQ(out.PageRects[1].left, x0);
    EXPECT_EQ(out.PageRects[2].left, x0 + 826);
    EXPECT_EQ(out.PageRects[1].top, out.PageRects[2].top);
    EXPECT_EQ(out.LargeChangeY, 1056 + 10);  // a whole page at a time
}

TEST(ViewLayout, ANarrowerPageIsCentredWhenOnePageFitsARow) {
    TViewLayoutInput in = Input(0, 1200, 1);
    in.LargestWidth = 1056;
    in.Pages = {Page(816, 1056), Page(1056, 816)};  // portrait, then landscape
    TViewLayout out;
    ComputeViewLayout(in, out);
    ASSERT_EQ(out.PageRects.size(), 2u);
    EXPECT_EQ(out.PageRects[0].left, 10 + (1200 - 20 - 816) / 2);
    EXPECT_EQ(out.PageRects[1].left, (1200 - 1066 + 10) / 2);
    EXPECT_EQ(out.PageRects[1].Height(), 816);
}

TEST(ViewLayout, HiddenWhiteSpaceDraftAndIncompleteLayouts) {
    TViewLayout out;
    TViewLayoutInput in = Input(3, 900);
    in.HideWhiteSpace = true;
    in.Pages[1].HasLines = false;
    ComputeViewLayout(in, out);
    ASSERT_EQ(out.PageRects.size(), 3u);
    EXPECT_EQ(out.RowTops[0], 5);
    EXPECT_EQ(out.PageRects[0].Height(), 5 + 1056 / 3 + 5);
    EXPECT_EQ(out.PageRects[1].Height(), -2);
    EXPECT_EQ(out.PageRects[2].Height(), 1056 - 96);  // the last page keeps its body
    EXPECT_EQ(out.RowTops[1], 5 + (5 + 352 + 5) + 2);
    // Print Preview shows the white space
    in.PrintPreview = true;
    ComputeViewLayout(in, out);
    EXPECT_EQ(out.PageRects[0].Height(), 1056);

    // Draft view: one column of touching rows, the margin in the gutter
    in = Input(2, 900);
    in.ViewMode = 1;
    ComputeViewLayout(in, out);
    EXPECT_EQ(out.PageRects[0], (platform::Rect{28 - 120, 10, 28 - 120 + 816, 10 + 528}));
    EXPECT_EQ(out.PageRects[1].top, 10 + 528);

    // while pages are still coming, placeholder slots reach as far as the
    // previous view did, and the view does not shrink
    in = Input(1, 900);
    in.Complete = false;
    in.PreviousHeight = 10 + 4 * 1066 + 20;
    ComputeViewLayout(in, out);
    EXPECT_EQ(out.PageRects.size(), 1u);
    EXPECT_EQ(out.Placeholders.size(), 3u);
    EXPECT_EQ(out.Height, in.PreviousHeight);
    // an absurd previous height is not followed without end
    in.PreviousHeight = INT32_MAX;
    in.LargestHeight = 10;
    ComputeViewLayout(in, out);
    EXPECT_LE(out.Placeholders.size(), 10000u);
}

TEST(ViewScrolling, FarScrollsRepaintNearOnesMoveTheBits) {
    struct Case {
        int32_t distance, extent;
        bool whole;
    } cases[] = {{85, 100, true}, {84, 100, false}, {-85, 100, true}, {510, 600, true}, {509, 600, false}};
    for (const Case& c : cases) EXPECT_EQ(ScrollRepaintsWhole(c.distance, c.extent), c.whole) << c.distance;

    TDoc doc;
    doc_test::FakeForm form;  // 800 x 600
    doc.Form = &form;
    ScrollVert(doc, 100);
    EXPECT_EQ(doc.ScrollOrigin[1], 100);
    ASSERT_EQ(form.Scrolls.size(), 1u);
    EXPECT_EQ(form.Scrolls[0].y, -100);
    EXPECT_EQ(form.RulerRefreshes, 1);
    ScrollVert(doc, 100 + 510);  // 85 % of the height
    EXPECT_EQ(doc.ScrollOrigin[1], 610);
    EXPECT_EQ(form.Scrolls.size(), 1u);
    EXPECT_EQ(form.Invalidated, 1);
    ScrollHorz(doc, 30);
    EXPECT_EQ(form.Scrolls.back().x, -30);
    doc.Form = nullptr;
}

TEST(ViewMargins, MirrorMarginsSwapOnEvenPageNumbers) {
    TDoc doc;
    TPageParams p{};
    p.LeftMargin = 1440;
    p.RightMargin = 720;
    int32_t lt, rt, lp, rp;
    for (uint8_t mirror : {0, 1}) {
        p.MirrorMargins = mirror;
        for (int32_t index : {0, 1, 2}) {
            PageSideMargins(doc, p, index, lt, rt, lp, rp);
            const bool swapped = mirror && index == 1;
            EXPECT_EQ(lt, swapped ? 720 : 1440);
            EXPECT_EQ(rt, swapped ? 1440 : 720);
            EXPECT_EQ(lp, doc.TwipsToPixelsX(lt));
            EXPECT_EQ(rp, doc.TwipsToPixelsX(rt));
        }
    }
}

TEST(ViewLayout, TheDocumentsPagesGetTheirRectanglesAndTheViewItsExtent) {
    TDoc doc;
    doc_test::FakeForm form;  // 800 x 600
    doc.Form = &form;
    doc.PageExtents[4] = doc.TwipsToPixelsX(12240);
    doc.PageExtents[5] = doc.TwipsToPixelsY(15840);
    for (int i = 0; i < 2; ++i) {
        doc.Pages.push_back(MakeOwned(new TPage(&doc, i)));
        doc.Pages.back()->PageWidth = 12240;
        doc.Pages.back()->PageHeight = 15840;
    }
    doc.SetFlag(dfPaginated, true);
    doc.SetFlag(dfNoViewLayout, false);
    doc.ScrollOrigin[1] = 100000;  // beyond the new extent
    UpdateViewLayout(doc);
    const int32_t x0 = 10;  // one page per row in 836 pixels of view
    EXPECT_EQ(doc.Pages[0]->Rect, (platform::Rect{x0, 10, x0 + 816, 10 + 1056}));
    EXPECT_EQ(doc.Pages[1]->Rect.top, 10 + 1066);
    EXPECT_EQ(doc.ViewExtent.Height(), 10 + 2 * 1066);
    EXPECT_EQ(doc.ViewExtent.Width(), 836);
    EXPECT_EQ(doc.ScrollOrigin[1], doc.ViewExtent.Height() - 600);  // clamped
    // a document that does not keep its view geometry is left alone
    doc.Pages[0]->Rect = {};
    doc.SetFlag(dfNoViewLayout, true);
    UpdateViewLayout(doc);
    EXPECT_EQ(doc.Pages[0]->Rect, platform::Rect{});
    doc.Form = nullptr;
}

class DisplayFontTest : public LayoutFixture {};

TEST_F(DisplayFontTest, SmallCapsAndRaisedTextUseReducedSizes) {
    struct Case {
        int32_t smallCaps, vertPos, expectedSize;
        int32_t fullSize;
    } cases[] = {
        {0, 0, 240, 240},
        {1, 0, 192, 192},                 // small caps: 80 %
        {0, 1, 156, 240},                 // superscript: 65 %
        {1, 1, 125, 192},                 // both: 52 % (of the full size)
        {0, 2, 156, 240},                 // subscript like superscript
    };
    for (const Case& c : cases) {
        TCharFormat f = DefaultCharFormat;
        f[caFont] = serif_;
        f[caSize] = 240;
        f[caSmallCaps] = c.smallCaps;
        f[caVertPos] = c.vertPos;
        SelectDisplayFont(doc(), f, sdfVertPos | sdfSmallCaps);
        ASSERT_NE(CurrentFont, nullptr);
        EXPECT_EQ(CurrentFont->Format[caSize], doc().FontHeightForSize(c.expectedSize)) << c.smallCaps << c.vertPos;
        // the line metrics stay those of the full-size (or small-caps) font
        TCharFormat full = f;
        fonts_->SelectFont(full, doc().FontHeightForSize(c.fullSize), nullptr);
        EXPECT_EQ(CurrentAscent, CurrentFont->Metrics.Ascent);
    }
}

// Taking over the rows of unchanged pages from an earlier pass arranges
// the view exactly as arranging it all afresh does, in every view mode.
TEST(ViewLayout, RowsOfUnchangedPagesTakenOverMatchAFreshArrangement) {
    struct {
        const char* what;
        int32_t clientW;
        uint8_t zoomMode, viewMode;
        bool hideWs, complete;
    } cases[] = {
        {"one page a row", 1000, 0, 0, false, true},
        {"three pages a row", 2600, 0, 0, false, true},
        {"two pages mode", 2000, 4, 0, false, true},
        {"draft", 1000, 0, 1, false, true},
        {"white space hidden, last page counted", 1000, 0, 0, true, true},
        {"three a row, pages to come", 2600, 0, 0, false, false},
        {"two pages mode, pages to come", 2000, 4, 0, false, false},
        {"draft, pages to come", 1000, 0, 1, false, false},
        {"white space hidden, pages to come", 1000, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TViewLayoutInput before = Input(11, c.clientW, c.zoomMode);
        before.ViewMode = c.viewMode;
        before.HideWhiteSpace = c.hideWs;
        before.Complete = c.complete;
        before.PreviousHeight = 40000;
        for (size_t i = 0; i < before.Pages.size(); ++i) {
            before.Pages[i].Height = 900 + int32_t(i % 4) * 60;  // rows of mixed heights
            before.Pages[i].HasLines = i % 5 != 3;
            before.Pages[i].LeftMargin = 100 + int32_t(i) * 3;
        }
        TViewLayout earlier;
        ComputeViewLayout(before, earlier);
        for (int32_t valid : {0, 1, 2, 3, 5, 9, 10, 11}) for (size_t count : {10, 13}) {
            SCOPED_TRACE(valid);
            SCOPED_TRACE(count);
            // The pages from `valid` on were laid out again: they changed,
            // and there are fewer or more of them.
            TViewLayoutInput now = before;
            now.Pages.resize(count, before.Pages.front());
            for (size_t i = size_t(valid); i < now.Pages.size(); ++i) {
                now.Pages[i].Height += 37;
                now.Pages[i].DraftHeight += 11;
                now.Pages[i].VisibleHeight += 5;
            }
            TViewLayout fresh, resumed;
            ComputeViewLayout(now, fresh);
            now.PreviousRects = &earlier.PageRects;
            now.PreviousValid = valid;
            ComputeViewLayout(now, resumed);
            EXPECT_EQ(resumed.PageRects, fresh.PageRects);
            EXPECT_EQ(resumed.Placeholders, fresh.Placeholders);
            EXPECT_EQ(resumed.RowTops, fresh.RowTops);
            EXPECT_EQ(resumed.LastRow, fresh.LastRow);
            EXPECT_EQ(resumed.Width, fresh.Width);
            EXPECT_EQ(resumed.Height, fresh.Height);
            // Resumed in the earlier output itself, as the window does after
            // each key (that output made either way): the same pages and
            // extent, the slots for pages to come counted, not listed.
            for (bool earlierInPlace : {false, true}) {
                SCOPED_TRACE(earlierInPlace);
                TViewLayout inPlace;
                if (earlierInPlace) {
                    TViewLayoutInput first = before;
                    first.ResumeInPlace = true;
                    ComputeViewLayout(first, inPlace);
                } else {
                    inPlace = earlier;
                }
                TViewLayoutInput again = now;
                again.PreviousRects = nullptr;
                again.ResumeInPlace = true;
                ComputeViewLayout(again, inPlace);
                EXPECT_EQ(inPlace.PageRects, fresh.PageRects);
                EXPECT_TRUE(inPlace.Placeholders.empty());
                ASSERT_LE(inPlace.RowTops.size(), fresh.RowTops.size());
                EXPECT_TRUE(std::equal(inPlace.RowTops.begin(), inPlace.RowTops.end(), fresh.RowTops.begin()));
                EXPECT_GE(int32_t(inPlace.RowTops.size()) * fresh.PagesPerRow, int32_t(count));
                EXPECT_EQ(inPlace.LastRow, fresh.LastRow);
                EXPECT_EQ(inPlace.Width, fresh.Width);
                EXPECT_EQ(inPlace.Height, fresh.Height);
            }
        }
    }
}

}  // namespace
