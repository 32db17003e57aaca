#include <gtest/gtest.h>

#include "foundation/storage/Options.h"
#include "foundation/text/FormatDescription.h"

namespace {

class FormatDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Options.General.Measurements;
        Options.General.Measurements = 1;  // inches
        ctx.FontName = [](int32_t i) { return i == 3 ? std::string("Liberation Serif") : "font" + std::to_string(i); };
        ctx.ColorName = [](uint32_t c) { return c == 0x0000FF ? std::string("Red") : std::string("Light Blue"); };
        ctx.TabStops = [](int32_t) { return std::vector<int32_t>{720, 1440 | (1 << 24), 2160 | (3 << 24) | (1 << 28)}; };
        ctx.ListKind = [](int32_t list) { return TListKindForDescription(list - 1); };
    }
    void TearDown() override { Options.General.Measurements = saved; }
    uint8_t saved = 0;
    TFormatDescriptionContext ctx;
};

TEST_F(FormatDescriptionTest, NothingSetSaysNothing) {
    EXPECT_EQ(DescribeFormat(UnsetCharFormat(), UnsetParFormat(), ", ", false, ctx), "");
    // The defaults flag fills in only the font and the size.
    std::string text = DescribeFormat(UnsetCharFormat(), UnsetParFormat(), ", ", true, ctx);
    EXPECT_EQ(text.rfind("font: ", 0), 0u);
    EXPECT_NE(text.find(", font size: "), std::string::npos);
}

TEST_F(FormatDescriptionTest, CharacterPhrasesInAttributeOrder) {
    TCharFormat cf = UnsetCharFormat();
    cf[caFont] = 3;
    cf[caSize] = 21;
    cf[caBold] = 1;
    cf[caItalic] = 0;
    cf[caStrike] = 0;
    cf[caUnderline] = 11;
    cf[caUnderlineColor] = 0x0000FF;
    cf[caAllCaps] = 0;
    cf[caEmboss] = 0;
    cf[caColor] = 0x123456;
    cf[caHighlight] = int32_t(0xFE000000u);
    cf[caVertPos] = 1;
    cf[caCharScale] = 150;
    cf[caSpacing] = -10;
    cf[caPosition] = -3;
    cf[caKerning] = 29;
    EXPECT_EQ(DescribeFormat(cf, UnsetParFormat(), "; ", false, ctx),
              "font: Liberation Serif; font size: 10.5 pt; bold; not italic; not strike; wave underline; "
              "underline color: red; no caps; no emboss; font color: light blue; highlight color: (Any); "
              "superscript; character scale: 150%; character spacing: -0.5 pt; vertical offset down: 3 pt; "
              "kerning: 14 pt and greater");
    // A style does not say "no caps"; double strike replaces "not strike".
    ctx.ForStyle = true;
    cf = UnsetCharFormat();
    cf[caStrike] = 0;
    cf[caDoubleStrike] = 1;
    cf[caAllCaps] = 0;
    cf[caHighlight] = int32_t(0xFF000000u);
    EXPECT_EQ(DescribeFormat(cf, UnsetParFormat(), ", ", false, ctx), "double strike, highlight color: (None)");
}

TEST_F(FormatDescriptionTest, ParagraphPhrases) {
    TParFormat pf = UnsetParFormat();
    pf[paFirstIndent] = -360;
    pf[paLeftIndent] = 1440;
    pf[paLineSpacing] = 240;
    pf[paLineSpacingMultiple] = 1;
    pf[paAlignment] = 3;
    pf[paKeepWithNext] = 0;
    pf[paNoHyphenation] = 1;
    pf[paSpaceBefore] = -20;
    pf[paSpaceAfter] = 120;
    pf[paOutlineLevel] = 9;
    pf[paTabTable] = 0;
    pf[paList] = 3;
    pf[paListLevel] = 2;
    EXPECT_EQ(DescribeFormat(UnsetCharFormat(), pf, ", ", false, ctx),
              "first line outdent: 0.25\", left indent: 0.75\", single line spacing, justified alignment, "
              "do not keep with next paragraph, do not hyphenate, spacing before: Auto, spacing after: 6 pt, "
              "outline level: body text, tabs: 0.5\", 1\" centered, 1.5\" decimal, outline list (level 3)");

    struct Case {
        int32_t spacing, multiple;
        const char* text;
    };
    const Case cases[] = {
        {360, 1, "1.5 lines spacing"},         {480, 1, "double line spacing"},
        {300, 1, "single line spacing multiple: 1.25"}, {-280, 0, "line spacing exactly: 14 pt"},
        {0, 0, "line spacing exactly: 0 pt"},  {280, 0, "line spacing at least: 14 pt"},
    };
    for (const Case& c : cases) {
        TParFormat p = UnsetParFormat();
        p[paLineSpacing] = c.spacing;
        p[paLineSpacingMultiple] = c.multiple;
        EXPECT_EQ(DescribeFormat(UnsetCharFormat(), p, ", ", false, ctx), c.text);
    }
}

} // namespace
