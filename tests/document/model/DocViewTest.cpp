#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"

using namespace doc_test;

namespace {

// A hidden document at 96 pixels per inch and 150 % zoom.
void SetResolution(TDoc& doc, int32_t base, int32_t zoom) {
    doc.BasePixelsPerInch = base;
    doc.Zoom = doc.ZoomX = zoom;
    doc.PixelsPerInchX = doc.PixelsPerInchY = base * zoom / 100;
}

}  // namespace

TEST(DocConversions, RoundingAtHalfWayAndNegativeValues) {
    TDoc doc;
    SetResolution(doc, 96, 150);  // zoomed resolution 144
    enum Fn { Base, ZoomedY, ZoomedX, ScaledBase, ScaledY, Zoom, ZoomX, FontBase, FontZoomed };
    struct Case { Fn fn; int32_t a; int32_t p; int32_t expected; } cases[] = {
        {Base, 720, 0, 48},
        {Base, 15, 0, 1},     // 1440 / 1440
        {Base, 7, 0, 0},      // 672: below half
        {Base, 8, 0, 1},      // 768: at least half
        {Base, -15, 0, -1},
        {Base, -22, 0, -1},   // -2112 truncates
        {Base, -8, 0, 0},     // negatives never round up
        {ZoomedY, 5, 0, 1},   // 720 of 1440 exactly
        {ZoomedY, 4, 0, 0},
        {ZoomedY, -5, 0, 0},
        {ZoomedX, 10, 0, 1},
        {ZoomedY, 20000000, 0, 2000000},  // the product does not fit in 32 bits
        {ScaledBase, 15, 50, 1},   // 72000 of 144000
        {ScaledBase, 14, 50, 0},
        {ScaledBase, -15, 50, 0},
        {ScaledBase, 1440, 150, 144},
        {ScaledY, 1440, 50, 72},
        {Zoom, 3, 0, 5},      // 450 / 100 remainder 50
        {Zoom, -3, 0, -4},
        {ZoomX, 3, 0, 5},
        {FontBase, 24, 0, -16},
        {FontBase, 1, 0, -1},  // 96 of 144
        {FontZoomed, 24, 0, -24},
        {FontZoomed, 2, 0, -3},  // -2 is too small to draw
        {FontZoomed, 1, 0, -3},
    };
    for (const Case& c : cases) {
        int32_t got = 0;
        switch (c.fn) {
        case Base: got = doc.TwipsToBasePixels(c.a); break;
        case ZoomedY: got = doc.TwipsToPixelsY(c.a); break;
        case ZoomedX: got = doc.TwipsToPixelsX(c.a); break;
        case ScaledBase: got = doc.ScaledTwipsToBasePixels(c.a, c.p); break;
        case ScaledY: got = doc.ScaledTwipsToPixelsY(c.a, c.p); break;
        case Zoom: got = doc.ApplyZoom(c.a); break;
        case ZoomX: got = doc.ApplyZoomX(c.a); break;
        case FontBase: got = doc.FontHeightForSize(c.a); break;
        case FontZoomed: got = doc.ZoomedFontHeight(c.a); break;
        }
        EXPECT_EQ(got, c.expected) << "function " << c.fn << " of " << c.a << ", " << c.p;
    }
    EXPECT_EQ(doc.BasePixelsToTwips(48), 720);
    EXPECT_EQ(doc.PixelsToTwips(144), 1440);
    SetResolution(doc, 96, 100);
    EXPECT_EQ(doc.ApplyZoom(7), 7);
}

TEST(DocZoom, HiddenDocumentTakesTheZoomWithinItsRange) {
    TDoc doc;
    doc.SetZoom(150);
    EXPECT_EQ(doc.Zoom, 150);
    EXPECT_EQ(doc.ZoomX, 150);
    EXPECT_EQ(doc.PixelsPerInchY, doc.BasePixelsPerInch * 150 / 100);
    doc.SetZoom(0);
    EXPECT_EQ(doc.Zoom, MinZoom);
    doc.SetZoom(9000);
    EXPECT_EQ(doc.Zoom, MaxZoom);
}

class DocWindowTest : public ::testing::Test {
protected:
    DocWindowTest() : scope_(&form), doc(false) {
        doc.FinishInit();
    }
    FakeForm form;
    FormFactoryScope scope_;
    TDoc doc;
};

TEST_F(DocWindowTest, FitModesComputeTheZoomFromTheWindow) {
    doc.SetZoom(100);
    ASSERT_GT(doc.PageExtents[2], 0);
    int32_t pw = doc.PageExtents[2], ph = doc.PageExtents[3];

    form.Client = platform::Rect{0, 0, pw * 2 + 20, 600};
    doc.ZoomMode = zmPageWidth;
    doc.SetZoom(100);
    EXPECT_EQ(doc.Zoom, 200);  // two page widths fit

    doc.ZoomMode = zmWholePage;
    form.Client = platform::Rect{0, 0, 800, 600};
    doc.SetZoom(100);
    EXPECT_LE(doc.Zoom * ph / 100, 600 - 20);  // the whole page fits the height
    EXPECT_LT(doc.Zoom, (800 - 20) * 100 / pw); // which is tighter than the width here
    EXPECT_EQ(doc.Flag(dfZoomChanged), 0);           // consumed by the scroll to the page top

    doc.ZoomMode = zmPageWidth;
    form.Client = platform::Rect{0, 0, 30, 30};
    doc.SetZoom(100);
    EXPECT_EQ(doc.Zoom, MinZoom);

    doc.ZoomMode = zmFixed;
    doc.SetZoom(123);
    EXPECT_EQ(doc.Zoom, 123);
    EXPECT_EQ(doc.FitZoom(), 123);
}

TEST_F(DocWindowTest, ZoomKeepsTheTopLeftPointAndRepaints) {
    form.Client = platform::Rect{0, 0, 400, 300};
    doc.SetZoom(100);
    doc.ScrollTo(platform::Point{100, 400});
    ASSERT_EQ(doc.ScrollOrigin[0], 100);
    ASSERT_EQ(doc.ScrollOrigin[1], 400);
    int rulers = form.RulerRefreshes, paints = form.Invalidated, carets = form.CaretUpdates;
    doc.SetZoom(200);
    EXPECT_EQ(doc.ScrollOrigin[0], 200);
    EXPECT_EQ(doc.ScrollOrigin[1], 800);
    EXPECT_GT(form.RulerRefreshes, rulers);
    EXPECT_GT(form.Invalidated, paints);
    EXPECT_GT(form.CaretUpdates, carets);  // screen updates are on after FinishInit

    paints = form.Invalidated;
    doc.PushFlag(dfNoRelayout);
    doc.SetZoom(150);
    doc.PopFlag();
    EXPECT_EQ(form.Invalidated, paints);
}

TEST_F(DocWindowTest, ViewModeRearrangesTheWindowAndIsRemembered) {
    TMainForm main;
    TMainForm* oldMain = SetMainForm(&main);
    uint8_t oldViewMode = Options.ViewMode;
    doc.SetViewMode(vmDraft);
    EXPECT_EQ(doc.ViewMode, vmDraft);
    EXPECT_EQ(Options.ViewMode, vmDraft);
    EXPECT_EQ(form.Arranged, 1);
    EXPECT_TRUE(main.UIStale);
    for (int32_t n : {dfNoViewUpdate, dfNoFitZoom, dfNoRelayout}) EXPECT_EQ(doc.Flag(n), 0) << n;
    doc.SetViewMode(vmDraft);  // unchanged: nothing
    EXPECT_EQ(form.Arranged, 1);
    Options.ViewMode = oldViewMode;
    SetMainForm(oldMain);
}

TEST_F(DocWindowTest, PrintPreviewSwapsZoomAndViewModeAndRestoresThem) {
    TPreviewZoom& preview = OptionsHolder().Settings.PreviewZoom;
    TPreviewZoom oldPreview = preview;
    preview = TPreviewZoom{60, zmFixed};
    GetDocDispatcher().AddDoc(&doc);

    doc.SetViewMode(vmDraft);
    doc.SetZoom(120);
    doc.ScrollTo(platform::Point{0, 300});
    ASSERT_EQ(doc.ScrollOrigin[1], 300);

    doc.SetPrintPreview(true);
    EXPECT_EQ(doc.PrintPreview, 1);
    EXPECT_EQ(doc.ViewMode, vmPrintLayout);
    EXPECT_EQ(doc.Zoom, 60);
    EXPECT_EQ(doc.SavedZoom.Zoom, 120);
    EXPECT_FALSE(GetDocDispatcher().Switching);
    EXPECT_EQ(doc.Flag(dfNoViewUpdate), 0);
    EXPECT_EQ(doc.Flag(dfNoRelayout), 0);

    doc.SetZoom(75);  // a zoom chosen in Print Preview becomes the preview zoom
    EXPECT_EQ(preview.ZoomFactor, 75);

    doc.SetPrintPreview(false);
    EXPECT_EQ(doc.PrintPreview, 0);
    EXPECT_EQ(doc.ViewMode, vmDraft);
    EXPECT_EQ(doc.Zoom, 120);
    EXPECT_EQ(doc.ScrollOrigin[1], 300);

    GetDocDispatcher().ForgetDoc(&doc);
    preview = oldPreview;
}

TEST_F(DocWindowTest, ScrollingOneAxisMovesTheViewBothRepaint) {
    doc.SetZoom(100);
    form.Scrolls.clear();
    doc.ScrollTo(platform::Point{0, 50});
    ASSERT_EQ(form.Scrolls.size(), 1u);
    EXPECT_EQ(form.Scrolls[0].x, 0);
    EXPECT_EQ(form.Scrolls[0].y, -50);
    EXPECT_EQ(form.ScrollBars.y, 50);

    int paints = form.Invalidated;
    doc.ScrollTo(platform::Point{10, 60});
    EXPECT_EQ(form.Scrolls.size(), 1u);
    EXPECT_GT(form.Invalidated, paints);

    // Outside the view the origin is clamped.
    doc.ScrollTo(platform::Point{-40, 1000000});
    EXPECT_EQ(doc.ScrollOrigin[0], 0);
    EXPECT_EQ(doc.ScrollOrigin[1], doc.ViewExtent.Height() - form.Client.Height());

    // With view updates off the origin is only stored.
    paints = form.Invalidated;
    size_t scrolls = form.Scrolls.size();
    doc.PushFlag(dfNoViewUpdate);
    doc.ScrollTo(platform::Point{0, 20});
    doc.PopFlag();
    EXPECT_EQ(doc.ScrollOrigin[1], 20);
    EXPECT_EQ(form.Invalidated, paints);
    EXPECT_EQ(form.Scrolls.size(), scrolls);
}

TEST_F(DocWindowTest, SynchronousScrollingMovesThePartnerOnce) {
    FakeForm otherForm;
    FormFactoryScope otherScope(&otherForm);
    TDoc other(false);
    other.FinishInit();
    TDocDispatcher& d = GetDocDispatcher();
    d.SyncScrolling = true;
    d.SyncPair[0] = &doc;
    d.SyncPair[1] = &other;
    doc.SetZoom(100);
    other.SetZoom(100);

    doc.ScrollOrigin[2] = 50;
    doc.ScrollTo(platform::Point{0, 100});
    EXPECT_EQ(other.ScrollOrigin[1], 150);
    EXPECT_EQ(other.Flag(dfSyncScrolling), 0);
    EXPECT_EQ(doc.ScrollOrigin[1], 100);  // not passed back

    other.ScrollTo(platform::Point{0, 200});
    EXPECT_EQ(doc.ScrollOrigin[1], 200);

    d.SyncScrolling = false;
    d.SyncPair[0] = d.SyncPair[1] = nullptr;
}

TEST_F(DocWindowTest, PointerTrackingMasks) {
    struct Case { uint32_t bits; bool any; bool exceptSelect; } cases[] = {
        {0, false, false}, {0x4, true, true}, {0x80, true, false}, {0x80000, true, false}, {0x1, false, false},
    };
    for (const Case& c : cases) {
        form.Gestures = c.bits;
        EXPECT_EQ(doc.MouseTracking(), c.any) << c.bits;
        EXPECT_EQ(doc.MouseTrackingExceptSelect(), c.exceptSelect) << c.bits;
    }
}

TEST(DocPixelMetrics, SectionPixelCopiesFollowTheZoom) {
    TDoc doc;
    doc.SetZoom(200);
    if (doc.BasePixelsPerInch != 96) GTEST_SKIP() << "screen is not at 96 pixels per inch";
    const TPageParams& p = doc.Sections[0]->PageParams;
    EXPECT_EQ(p.WidthPx, 816);
    EXPECT_EQ(p.HeightPx, 1056);
    EXPECT_EQ(p.LeftMarginPx, 120);
    EXPECT_EQ(p.TopMarginPx, 96);
    EXPECT_EQ(p.ZoomedWidthPx, 1632);
    EXPECT_EQ(p.ZoomedLeftMarginPx, 240);
    EXPECT_EQ(p.ZoomedBottomMarginPx, 192);
    EXPECT_EQ(p.TextHeightPx, 864);
    EXPECT_EQ(p.TextWidth, 8640);
}
