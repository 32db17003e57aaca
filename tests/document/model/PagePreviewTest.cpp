#include <gtest/gtest.h>

#include <functional>

#include "document/model/PagePreview.h"
#include "document/model/Section.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

constexpr platform::ColorRef kOutside = 0x0000FF00;     // canvas outside the thumbnail
constexpr platform::ColorRef kBackground = 0x00345678;  // the canvas brush

struct Thumbnail {
    platform::Bitmap bitmap{240, 320};
    platform::Rect rect{20, 10, 220, 300};
    void Paint(const TPageParams& params, uint32_t options, const TSectFormat* format,
               const TPageNumOptions* numbers = nullptr, bool single = true) {
        platform::DeviceContext dc(bitmap);
        dc.FillRect(platform::Rect{0, 0, 240, 320}, platform::SolidBrush(kOutside));
        dc.SelectBrush(platform::SolidBrush(kBackground));
        PaintPagePreview(dc, rect, params, options, format, numbers, single);
    }
    platform::ColorRef At(int32_t x, int32_t y) const { return bitmap.Pixel(x, y) & 0xFFFFFF; }
    // Runs of pixels along row y inside the thumbnail that satisfy test.
    int Runs(int32_t y, const std::function<bool(platform::ColorRef)>& test) const {
        int runs = 0;
        bool in = false;
        for (int32_t x = rect.left; x < rect.right; ++x) {
            bool now = test(At(x, y));
            if (now && !in) ++runs;
            in = now;
        }
        return runs;
    }
    // The first row from the middle down that holds a text bar.
    int32_t BarRow() const {
        for (int32_t y = (rect.top + rect.bottom) / 2; y < rect.bottom; ++y)
            if (Runs(y, [](platform::ColorRef c) { return c == PreviewTextBarColor; }) > 0) return y;
        return -1;
    }
};

TPageParams DefaultParams() {
    TPageParams p;
    SetDefaultPageParams(p);
    return p;
}

}  // namespace

TEST(PagePreview, DrawsInsideItsRectangleWithColumnsOfTextBars) {
    TPageParams params = DefaultParams();
    TSectFormat format;
    SetDefaultSectFormat(format);
    for (int32_t columns : {1, 2, 3}) {
        SCOPED_TRACE(columns);
        format.ColumnCount = columns;
        Thumbnail t;
        t.Paint(params, 0, &format);
        EXPECT_EQ(t.At(t.rect.left - 1, t.rect.top), kOutside);
        EXPECT_EQ(t.At(t.rect.right, t.rect.bottom - 1), kOutside);
        EXPECT_EQ(t.At(t.rect.left, t.rect.top), kBackground);
        int32_t y = t.BarRow();
        ASSERT_GE(y, 0);
        EXPECT_EQ(t.Runs(y, [](platform::ColorRef c) { return c == PreviewTextBarColor; }), columns);
        // The rows between bars are page, not background.
        EXPECT_EQ(t.Runs(y + 1, [](platform::ColorRef c) { return c == kBackground; }), 2);
    }
}

TEST(PagePreview, FacingPagesFrameShadowAndPageNumberMark) {
    TPageParams params = DefaultParams();
    params.MirrorMargins = 1;
    Thumbnail pair;
    pair.Paint(params, ppoFrame, nullptr, nullptr, false);
    int32_t y = pair.BarRow();
    ASSERT_GE(y, 0);
    auto notBackground = [](platform::ColorRef c) { return c != kBackground; };
    EXPECT_EQ(pair.Runs(y, notBackground), 2);  // two pages with background between them
    EXPECT_EQ(pair.Runs(y, [](platform::ColorRef c) { return c == PreviewShadowColor; }), 2);

    Thumbnail single;
    single.Paint(params, ppoFrame, nullptr, nullptr, true);
    EXPECT_EQ(single.Runs(single.BarRow(), notBackground), 1);

    // A footer mark at the right of a single page: black pixels appear
    // only in the lower part of the thumbnail.
    TPageNumOptions numbers;
    numbers.PageNumPos = 1;
    numbers.PageNumAlign = 2;
    Thumbnail marked;
    marked.Paint(DefaultParams(), 0, nullptr, &numbers);
    int blackTop = 0, blackBottom = 0;
    for (int32_t yy = marked.rect.top; yy < marked.rect.bottom; ++yy)
        for (int32_t x = marked.rect.left; x < marked.rect.right; ++x)
            if (marked.At(x, yy) == 0) ++(yy < (marked.rect.top + marked.rect.bottom) / 2 ? blackTop : blackBottom);
    EXPECT_EQ(blackTop, 0);
    EXPECT_EQ(blackBottom, 6);  // the 2 x 3 mark
}

TEST(PagePreview, EnvelopeShowsAStampAndNoTextBars) {
    TPageParams params = DefaultParams();
    params.Width = 13680;
    params.Height = 5940;
    Thumbnail t;
    t.Paint(params, ppoEnvelope, nullptr);
    int stamp = 0, bars = 0;
    for (int32_t y = t.rect.top; y < t.rect.bottom; ++y)
        for (int32_t x = t.rect.left; x < t.rect.right; ++x) {
            platform::ColorRef c = t.At(x, y);
            stamp += c == PreviewShadowColor;
            bars += c == PreviewTextBarColor;
        }
    EXPECT_GT(stamp, 25);
    EXPECT_GT(bars, 0);        // the address bars
    EXPECT_LT(bars, stamp * 4);  // far fewer than a page of text

    // A rectangle too small for any page shows only the background.
    Thumbnail tiny;
    tiny.rect = platform::Rect{0, 0, 20, 20};
    tiny.Paint(params, 0, nullptr);
    EXPECT_EQ(tiny.At(10, 10), kBackground);
}
