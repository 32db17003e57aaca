// Kerning pairs of shared fonts.
#include <gtest/gtest.h>

#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "platform/gdi/DeviceContext.h"

namespace {

struct Pair {
    uint16_t first, second;
    int32_t amount;
};

TEST(Kerning, PairsOfTheSelectedFontAreReadOnceAndFound) {
    const TCharFormat saved = DefaultCharFormat;
    {
        TFontManager fonts;
        FontManager = &fonts;
        TKerningManager kerning;
        platform::DeviceContext dc;
        TCharFormat f = DefaultCharFormat;
        f[caFont] = fonts.FindFontByName("Liberation Serif");
        fonts.SelectFont(f, -64, &dc);
        kerning.SelectPairs(f, -64, &dc);
        ASSERT_NE(CurrentKerningPairs, nullptr);
        TKerningPairs* first = CurrentKerningPairs;
        EXPECT_GT(first->PairCount(), 0);
        EXPECT_LT(first->KernAmount('A', 'V'), 0);
        EXPECT_EQ(first->KernAmount('A', 'V'), CurrentFont->Handle->KernAmount(U'A', U'V'));
        EXPECT_EQ(first->KernAmount('o', 'o'), 0);
        // another font and back: the first table is found again, not re-read
        TCharFormat mono = f;
        mono[caFont] = fonts.FindFontByName("Liberation Mono");
        fonts.SelectFont(mono, -64, &dc);
        kerning.SelectPairs(mono, -64, &dc);
        EXPECT_NE(CurrentKerningPairs, first);
        kerning.SelectPairs(f, -64, &dc);
        EXPECT_EQ(CurrentKerningPairs, first);
        EXPECT_EQ(kerning.List.size(), 2u);
        fonts.Refresh();
        FontManager = nullptr;
    }
    CurrentFont = nullptr;
    CurrentKerningPairs = nullptr;
    DefaultCharFormat = saved;
}

TEST(Kerning, KernAmountScansTheRunOfItsFirstCharacter) {
    const Pair pairs[] = {
        {'A', 'T', -3}, {'A', 'V', -4}, {'A', 'Y', -5}, {0x410, 'A', -9}, {'T', 'o', -2},
    };
    TKerningPairs k;
    k.SetPairs(pairs, 5);
    EXPECT_EQ(k.PairCount(), 4); // a first character above 255 has no slot
    EXPECT_EQ(k.KernAmount('A', 'T'), -3);
    EXPECT_EQ(k.KernAmount('A', 'Y'), -5);
    EXPECT_EQ(k.KernAmount('A', 'W'), 0);   // between two pairs
    EXPECT_EQ(k.KernAmount('A', 'Z'), 0);   // past the run
    EXPECT_EQ(k.KernAmount('T', 'o'), -2);
    EXPECT_EQ(k.KernAmount('V', 'A'), 0);   // empty slot
    EXPECT_EQ(k.KernAmount(0x410, 'A'), 0);
    TKerningPairs none;
    none.SetPairs(nullptr, 0);
    EXPECT_EQ(none.KernAmount('A', 'V'), 0);
}

} // namespace
