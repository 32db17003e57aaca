// The large preview windows: where the picture window opens and how it
// keeps its proportions, and the document window's keys.
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/files/FilePreview.h"
#include "dialogs/files/PreviewWindows.h"
#include "document/model/Doc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

namespace pu = platform::ui;
using dialog_test::DialogTest;

// Covers both ways a picture window opens: maximised with a reduced zoom when the picture exceeds
// the screen, otherwise at 100 % with the client area a fixed allowance larger than the picture.
TEST(PreviewWindowGeometry, PicturesOpenShrunkOnlyWhenTheyMust) {
    const platform::Size screen{1024, 768};
    const TImagePreviewPlacement big = PlaceImagePreview({4000, 3000}, screen);
    EXPECT_TRUE(big.Maximized);
    EXPECT_LT(big.Zoom, 100);
    EXPECT_LE(big.Client.cx, screen.cx);
    EXPECT_LE(big.Client.cy, screen.cy);
    // 100 pixels plus the allowance stay below the minimum width, so the width is raised to 120
    // while the height keeps its plain sum.
    const TImagePreviewPlacement small = PlaceImagePreview({100, 100}, screen);
    EXPECT_FALSE(small.Maximized);
    EXPECT_EQ(small.Zoom, 100);
    // Never narrower than 120 pixels.
    EXPECT_EQ(small.Client, (platform::Size{120, 100 + kImagePreviewAllowance}));
    EXPECT_EQ(PlaceImagePreview({300, 200}, screen).Client,
              (platform::Size{300 + kImagePreviewAllowance, 200 + kImagePreviewAllowance}));
    // The first number is the shown size and the second the real one: 50 of 200 is 25 %.
    EXPECT_EQ(ImagePreviewCaption(50, 200), "Preview (zoom: 25%)");
}

TEST(PreviewWindowGeometry, DraggingKeepsTheProportions) {
    const int a = kImagePreviewAllowance;
    // The value 999 marks the side that must be ignored: dragging a vertical border sets the width
    // and the height follows from it, and the other way round.
    struct Case { platform::Size picture, dragged; TDragEdge edge; platform::Size client; };
    // The picture is two to one. In the corner row a width of 400 would suggest 400 x 200 and a
    // height of 100 suggests 200 x 100, and the smaller wins. In the last row the width is first
    // raised to 120, and half of what the allowance leaves of it gives the 57.
    const Case cases[] = {
        {{800, 400}, {400 + a, 999}, TDragEdge::Horizontal, {400 + a, 200 + a}},
        {{800, 400}, {999, 100 + a}, TDragEdge::Vertical, {200 + a, 100 + a}},
        {{800, 400}, {400 + a, 100 + a}, TDragEdge::Corner, {200 + a, 100 + a}},  // the smaller picture
        {{800, 400}, {50, 50}, TDragEdge::Horizontal, {120, 57 + a}},             // never below 120 wide
    };
    for (const Case& c : cases) EXPECT_EQ(ProportionalClient(c.picture, c.dragged, c.edge), c.client);
}

// The hooks set by these tests refer to their local variables, so they have to be removed when a
// test ends.
class PreviewWindowsTest : public DialogTest {
protected:
    void TearDown() override {
        SetPreviewWindowsShown({});
        DialogTest::TearDown();
    }
};

TEST_F(PreviewWindowsTest, DocumentWindowHomeAndEnd) {
    testing_support::TempDir dir;
    std::string rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840 ";
    // Twelve pages that each end in a break, then the closing words on a page of their own: 13 in
    // all.
    for (int i = 0; i < 12; ++i) rtf += "Page " + std::to_string(i + 1) + "\\page ";
    rtf += "The end.\\par}";
    testing_support::WriteFileBytes(dir / "pages.rtf", rtf);
    std::unique_ptr<TDoc> doc;
    ASSERT_EQ(LoadPreviewDocument((dir / "pages.rtf").string(), 7, doc), TPreviewLoad::Loaded);
    // The value -2 satisfies neither check below, so the test fails if the window never ran its
    // steps.
    int32_t atEnd = -2, atHome = -2, pages = 0;
    TPreviewWindowsShown shown;
    // The steps run while the window is open, and Escape at their end closes it.
    // ShowDocumentPreview then returns and the collected values can be compared.
    shown.Document = [&](TDocPreviewForm& f) {
        forms_testing::AfterShow(f, [&] {
            f.HandleKey(pu::VK_END);
            atEnd = f.FirstShownPage();
            // Counted after End and before Home, to show that the End key alone brought the layout
            // to completion.
            pages = int32_t(doc->Pages.size());
            f.HandleKey(pu::VK_HOME);
            atHome = f.FirstShownPage();
            f.HandleKey(pu::VK_ESCAPE);
        });
    };
    SetPreviewWindowsShown(shown);
    ShowDocumentPreview(*doc);
    EXPECT_EQ(pages, 13);  // End laid the whole document out
    EXPECT_GE(atEnd, 11);  // the last page is in view
    EXPECT_EQ(atHome, 0);
}

TEST_F(PreviewWindowsTest, PictureWindowCaptionAndKeys) {
    platform::Bitmap picture(300, 150, 32);
    picture.Fill(0x00FF00);
    std::string caption, widened;
    platform::Size dragged;
    bool scrolled = false;
    TPreviewWindowsShown shown;
    shown.Image = [&](TImagePreviewForm& f) {
        forms_testing::AfterShow(f, [&] {
            caption = f.GetText();
            // Dragging the side out: the height follows the picture.
            f.SetClientSize(400 + kImagePreviewAllowance, f.ClientHeight());
            // The height is corrected in answer to the change of size, so pending events are
            // handled before the size and the caption are read.
            pu::PumpEvents(50);
            dragged = {f.ClientWidth(), f.ClientHeight()};
            widened = f.GetText();
            f.HandleKey(pu::VK_ESCAPE);
        });
    };
    SetPreviewWindowsShown(shown);
    ShowImagePreview(picture, "green.png", true);
    EXPECT_EQ(caption, "Preview (zoom: 100%)");
    EXPECT_EQ(dragged, (platform::Size{400 + kImagePreviewAllowance, 200 + kImagePreviewAllowance}));
    // 400 pixels shown of 300 make 133.3 %, given without the fraction; the height grows alike
    // from 150 to 200.
    EXPECT_EQ(widened, "Preview (zoom: 133%)");

    platform::Bitmap tall(50, 5000, 32);
    shown.Image = [&](TImagePreviewForm& f) {
        forms_testing::AfterShow(f, [&] {
            f.HandleKey(pu::VK_END);
            // One flag records both keys: it stays true only if End moved the view down and Home
            // brought it back to the top. No Escape follows, so the click on the view has to close
            // the window.
            scrolled = f.Offset.y > 0;
            f.HandleKey(pu::VK_HOME);
            scrolled = scrolled && f.Offset.y == 0;
            f.View->Click();
        });
    };
    SetPreviewWindowsShown(shown);
    ShowImagePreview(tall, "tall.png", false);
    EXPECT_TRUE(scrolled);
}

// A picture 20 wide in an area of 100 covers the columns 40 to 59. The pixel at 50 must therefore
// be the picture's and the one at 35 the background's.
TEST(PaintPictureFittedTest, NoneOrCentred) {
    platform::Bitmap target(100, 60, 32);
    platform::Bitmap red(20, 10, 32);
    red.Fill(0x0000FF);
    {
        platform::DeviceContext dc(target);
        PaintPictureFitted(dc, {0, 0, 100, 60}, &red, 0xFFFFFF);
    }
    EXPECT_EQ(target.Pixel(50, 30) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.Pixel(35, 30) & 0xFFFFFF, 0xFFFFFFu);
    {
        platform::DeviceContext dc(target);
        PaintPictureFitted(dc, {0, 0, 100, 60}, nullptr, 0xFFFFFF);  // "(None)" written in the middle
    }
    bool inked = false;
    for (int x = 20; x < 80 && !inked; ++x) inked = (target.Pixel(x, 30) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(inked);
}

}  // namespace
