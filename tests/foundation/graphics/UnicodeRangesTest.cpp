// The Unicode block table, format checks and the paragraph-format clipboard.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/graphics/UnicodeRanges.h"

namespace {

TEST(UnicodeRanges, TableIsSortedAndLookUpsFindTheirBlock) {
    for (int i = 0; i < UnicodeRangeCount; ++i) {
        EXPECT_LE(UnicodeRanges[i].First, UnicodeRanges[i].Last) << i;
        if (i) {
            EXPECT_GT(UnicodeRanges[i].First, UnicodeRanges[i - 1].Last) << i;
        }
    }
    struct Case { uint32_t cp; const char* name; };
    const Case cases[] = {
        {0x41, "Basic Latin"}, {0x20, "Basic Latin"}, {0x7F, "Basic Latin"}, {0xE9, "Latin-1"},
        {0x416, "Cyrillic"}, {0x4E2D, "CJK Unified Ideographs"}, {0xFFEF, "Halfwidth and Fullwidth Forms"},
        {0xE000, "Private Use Area"},
    };
    for (const Case& c : cases) {
        const int32_t i = FindUnicodeRange(c.cp);
        ASSERT_NE(i, NotSet) << c.cp;
        EXPECT_STREQ(UnicodeRanges[i].Name, c.name);
    }
    EXPECT_EQ(FindUnicodeRange(0x41), 0);
    for (uint32_t gap : {0x1Fu, 0x800u, 0x1A20u, 0xFFF0u, 0x10000u}) EXPECT_EQ(FindUnicodeRange(gap), NotSet) << gap;
    EXPECT_TRUE(IsPrivateUseChar(0xE000));
    EXPECT_TRUE(IsPrivateUseChar(0xF8FF));
    EXPECT_FALSE(IsPrivateUseChar(0xF900));
}

TEST(FormatChecks, UnsetWordsAndTheParagraphClipboard) {
    TCharFormat c;
    for (int i = 0; i < CharAttributeCount; ++i) c[i] = NotSet;
    EXPECT_TRUE(IsCharFormatUnset(c));
    EXPECT_TRUE(CharFormatHasUnset(c));
    c[caBold] = 1;
    EXPECT_FALSE(IsCharFormatUnset(c));
    EXPECT_TRUE(CharFormatHasUnset(c));
    EXPECT_FALSE(CharFormatHasUnset(DefaultCharFormat));

    TParFormat p = DefaultParFormat;
    EXPECT_FALSE(IsParFormatUnset(p));
    EXPECT_TRUE(SameParFormat(p, DefaultParFormat));
    p[paStyle] = 3;
    p[paList] = 2;
    p[paLeftIndent] = 720;
    SetParFormatClipboard(p, "Heading 1");
    EXPECT_TRUE(TParFormatClipboard.Filled);
    EXPECT_EQ(TParFormatClipboard.StyleName, "Heading 1");
    EXPECT_EQ(TParFormatClipboard.Format[paLeftIndent], 720);
    for (int w : {paStyle, paOutlineLevel, paList, paListLevel, paInTable}) EXPECT_EQ(TParFormatClipboard.Format[w], NotSet);
    EXPECT_FALSE(SameParFormat(TParFormatClipboard.Format, p));
    TParFormatClipboard = {};
}

} // namespace
