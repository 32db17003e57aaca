// Off-screen surfaces: growing within the maxima, never shrinking.
#include <gtest/gtest.h>

#include "foundation/graphics/ServiceBitmap.h"

namespace {

TEST(ServiceBitmap, GrowsUpToTheMaximaAndNeverShrinks) {
    TServiceBitmap s;
    s.EnsureSize(500, 400);
    EXPECT_EQ(s.Width, 0); // no window has asked for room yet
    s.RaiseMaximum(50, 300);
    EXPECT_EQ(s.MaxWidth, 100);
    EXPECT_EQ(s.MaxHeight, 300);
    s.EnsureSize(500, 200);
    EXPECT_EQ(s.Width, 100);
    EXPECT_EQ(s.Height, 200);
    ASSERT_NE(s.Bitmap, nullptr);
    EXPECT_EQ(s.DC->SelectedBitmap(), s.Bitmap.get());
    EXPECT_EQ(s.DC->GetBkMode(), platform::BkMode::Transparent);
    platform::Bitmap* before = s.Bitmap.get();
    s.EnsureSize(10, 10);
    EXPECT_EQ(s.Bitmap.get(), before);
    EXPECT_EQ(s.Height, 200);
    s.RaiseMaximum(800, 600);
    s.EnsureSize(10, 600);
    EXPECT_EQ(s.Width, 100);
    EXPECT_EQ(s.Height, 600);
    EXPECT_EQ(s.Bitmap->Height(), 600);
}

TEST(ServiceBitmap, DibSectionsKeepTheirBitCount) {
    struct Case { int asked, kept; };
    for (const Case c : {Case{1, 1}, Case{4, 4}, Case{8, 8}, Case{16, 24}, Case{24, 24}, Case{32, 24}}) {
        TDIBBitmap dib(nullptr, c.asked);
        EXPECT_EQ(dib.BitCount, c.kept);
        dib.Width = 33;
        dib.Height = 7;
        dib.UpdateSize();
        ASSERT_NE(dib.Section, nullptr);
        EXPECT_EQ(dib.Section->Width(), 33);
        EXPECT_EQ(dib.Section->BitCount(), c.kept) << c.asked;
        EXPECT_EQ(dib.Header.Width, 33);
        EXPECT_NE(dib.Bits, nullptr);
    }
    TDIBBitmap mono(nullptr, 1);
    EXPECT_EQ(mono.Header.Palette[1], platform::MakeColor(255, 255, 255));
}

} // namespace

#include "foundation/graphics/FontManagers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"

namespace {

TEST(FontManagers, MadeAndFreedTogether) {
    const TCharFormat saved = DefaultCharFormat;
    CreateFontManagers();
    ASSERT_NE(FontManager, nullptr);
    ASSERT_NE(KerningManager, nullptr);
    ASSERT_NE(ServiceBitmap, nullptr);
    EXPECT_EQ(DrawingDC(), ServiceBitmap->DC.get());
    TCharFormat f = DefaultCharFormat;
    FontManager->SelectFont(f, -16, DrawingDC());
    EXPECT_EQ(DrawingDC()->CurrentFont(), CurrentFont->Handle);
    FreeFontManagers();
    EXPECT_EQ(FontManager, nullptr);
    EXPECT_EQ(CurrentFont, nullptr);
    EXPECT_NE(DrawingDC(), nullptr); // a measuring context of its own
    DefaultCharFormat = saved;
}

} // namespace
