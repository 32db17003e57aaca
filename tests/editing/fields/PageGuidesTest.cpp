// What the screen shows of a page's layout besides its text, read back
// from the painted pixels: the dotted margin guides of View > Page Margin
// Borders, and the icons beside paragraphs that keep with the next, keep
// their lines together or start a page, while formatting marks show.
// Printing shows neither.
#include "editing/fields/PagedDocTestSupport.h"

#include <algorithm>
#include <string>

#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace fields_test {
namespace {

class PageGuidesTest : public PagedDocTest {
protected:
    void SetUp() override {
        PagedDocTest::SetUp();
        savedView_ = Options.View;
    }
    void TearDown() override {
        Options.View = savedView_;
        PagedDocTest::TearDown();
    }
    // Page 1 painted on screen (or as printed) into a white bitmap.
    platform::Bitmap Paint(bool printing = false) {
        D().ViewMode = vmPrintLayout;
        platform::Bitmap bitmap(400, 400);
        {
            platform::DeviceContext dc(bitmap);
            dc.FillRect(platform::Rect{0, 0, 400, 400}, platform::SolidBrush(0xFFFFFF));
            if (printing) D().PushFlag(dfRenderForOutput);
            D().Pages[0]->Paint(dc, 0, 0, PaintAllParagraphs);
            if (printing) D().PopFlag();
        }
        return bitmap;
    }
    // Pixels that are not the page's white in a rectangle.
    static int Inked(const platform::Bitmap& b, int32_t l, int32_t t, int32_t r, int32_t bottom) {
        int n = 0;
        for (int32_t y = std::max(t, 0); y < bottom; ++y)
            for (int32_t x = std::max(l, 0); x < r; ++x)
                if ((b.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    TViewOptions savedView_{};
};

TEST_F(PageGuidesTest, MarginGuidesAreDottedAlongTheMarginsOnScreenOnly) {
    Load("\\pard Words on the page.\\par");
    const TPageParams& params = D().Sections.front()->PageParams;
    const int32_t left = params.LeftMarginPx - 1, right = params.WidthPx - params.RightMarginPx;
    const int32_t top = params.TopMarginPx - 1, bottom = params.HeightPx - params.BottomMarginPx;
    Options.View.MarginBorders = false;
    EXPECT_EQ(0, Inked(Paint(), left, 0, left + 1, 20));
    Options.View.MarginBorders = true;
    const platform::Bitmap shown = Paint();
    // Down the whole page beside the margins, three pixels in five.
    EXPECT_EQ(12, Inked(shown, left, 0, left + 1, 20));
    EXPECT_EQ(12, Inked(shown, right, 0, right + 1, 20));
    EXPECT_EQ(12, Inked(shown, 0, top, 20, top + 1));
    EXPECT_EQ(12, Inked(shown, 0, bottom, 20, bottom + 1));
    EXPECT_EQ(0, Inked(shown, left + 1, 0, right, 20));  // nothing between them
    EXPECT_EQ(0, Inked(Paint(true), left, 0, left + 1, 20));
}

TEST_F(PageGuidesTest, ParagraphIconsStandInTheMarginWhileMarksShow) {
    const struct {
        const char* name;
        const char* format;
        int icons;
    } cases[] = {
        {"plain", "", 0},
        {"keep with next", "\\keepn", 1},
        {"keep lines together", "\\keep", 1},
        {"page break before", "\\pagebb", 1},
        {"all three", "\\keepn\\keep\\pagebb", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string("\\pard") + c.format + " Kept words.\\par\\pard Next.\\par");
        const TPageParams& params = D().Sections.front()->PageParams;
        const TLine& line = *(*D().Par(0)->Lines)[0];
        const int32_t textLeft = params.LeftMarginPx;
        // Each icon is 12 pixels wide; the first ends 12 pixels before the text.
        auto iconInk = [&](const platform::Bitmap& b, int icon) {
            const int32_t right = textLeft - 12 - icon * 14 + (icon > 1 ? 1 : 0);
            return Inked(b, right - 12, line.Top, right, line.Top + line.Height);
        };
        Options.View.SpecSymbols = true;
        const platform::Bitmap shown = Paint();
        for (int icon = 0; icon < 3; ++icon) {
            if (icon < c.icons) EXPECT_GT(iconInk(shown, icon), 5) << icon;
            else EXPECT_EQ(0, iconInk(shown, icon)) << icon;
        }
        // The next paragraph has none; without marks, and in print, nothing shows.
        const TLine& next = *(*D().Par(1)->Lines)[0];
        EXPECT_EQ(0, Inked(shown, 0, next.Top, textLeft - 1, next.Top + next.Height));
        Options.View.SpecSymbols = false;
        EXPECT_EQ(0, Inked(Paint(), 0, line.Top, textLeft - 1, line.Top + line.Height));
        Options.View.SpecSymbols = true;
        EXPECT_EQ(0, Inked(Paint(true), 0, line.Top, textLeft - 1, line.Top + line.Height));
    }
}

}  // namespace
}  // namespace fields_test
