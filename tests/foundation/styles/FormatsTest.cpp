#include <gtest/gtest.h>

#include "foundation/graphics/FontTableLink.h"
#include "foundation/styles/Formats.h"

namespace {

// Entries 0 and 1 are one font under two character sets; 2 is another font; 3 is a symbol font.
class TwoCharsetFonts : public TFontTableView {
public:
    int32_t FontIdOf(int32_t index) const override { return index <= 1 ? 100 : 200 + index; }
    int32_t CharsetOf(int32_t index) const override { return index == 1 ? 204 : index == 3 ? 2 : 0; }
};

class FontTableScope {
public:
    FontTableScope() : previous_(SetFontTableView(&fonts_)) {}
    ~FontTableScope() { SetFontTableView(previous_); }
private:
    TwoCharsetFonts fonts_;
    const TFontTableView* previous_;
};

// The format constants as a start-up fills them, whatever tests before
// (a font manager's start-up among them) left there; put back afterwards.
class Formats : public ::testing::Test {
protected:
    void SetUp() override { FillFormatConstants(0x0409); }
    void TearDown() override {
        DefaultCharFormat = savedChar_;
        DefaultParFormat = savedPar_;
        StyleBaseCharFormat = savedStyleChar_;
        StyleBaseParFormat = savedStylePar_;
        LineLayoutCharFormat = savedLine_;
        BoldCharFormat = savedBold_;
    }
private:
    const TCharFormat savedChar_ = DefaultCharFormat, savedStyleChar_ = StyleBaseCharFormat,
                      savedLine_ = LineLayoutCharFormat, savedBold_ = BoldCharFormat;
    const TParFormat savedPar_ = DefaultParFormat, savedStylePar_ = StyleBaseParFormat;
};

} // namespace

TEST_F(Formats, DefaultsAndDerivedConstants) {
    EXPECT_EQ(NotSet, int32_t(0x80000000u));
    EXPECT_EQ(DefaultCharFormat[caSize], 24);
    EXPECT_EQ(DefaultCharFormat[caCharStyle], -1);
    EXPECT_EQ(DefaultCharFormat[caColor], int32_t(0xFF000000u));
    EXPECT_EQ(DefaultCharFormat[caCharScale], 100);
    EXPECT_EQ(DefaultParFormat[paLineSpacing], 240);
    EXPECT_EQ(DefaultParFormat[paOutlineLevel], 9);
    EXPECT_EQ(DefaultParFormat[paTabTable], -1);
    EXPECT_EQ(StyleBaseCharFormat[caFont], NotSet);
    EXPECT_EQ(StyleBaseCharFormat[caSize], NotSet);
    EXPECT_EQ(StyleBaseCharFormat[caBold], 0);
    EXPECT_EQ(StyleBaseParFormat[paAlignment], NotSet);
    EXPECT_EQ(StyleBaseParFormat[paSpaceBefore], 0);
    EXPECT_EQ(BoldCharFormat[caBold], 1);

    TCharFormat saved = DefaultCharFormat;
    FillFormatConstants(0x0407);
    EXPECT_EQ(DefaultCharFormat[caLanguage], 0x0407);
    EXPECT_EQ(BoldCharFormat[caLanguage], 0x0407);
    FillFormatConstants(saved[caLanguage]);
    EXPECT_EQ(DefaultCharFormat, saved);
}

TEST_F(Formats, MergeMakesDifferencesMixedAndKeepsOneFontUnderTwoCharsets) {
    FontTableScope fonts;
    TCharFormat acc = DefaultCharFormat, other = DefaultCharFormat;
    other[caBold] = 1;
    other[caFont] = 1;  // the same font as entry 0, other character set
    EXPECT_TRUE(SameCharFormat(DefaultCharFormat, [] { TCharFormat f = DefaultCharFormat; f[caFont] = 1; return f; }()));
    EXPECT_FALSE(SameCharFormat(acc, other));
    MergeCharFormat(acc, other);
    EXPECT_EQ(acc[caBold], NotSet);
    EXPECT_EQ(acc[caFont], 0);
    EXPECT_EQ(acc[caSize], 24);
    other[caFont] = 2;
    MergeCharFormat(acc, other);
    EXPECT_EQ(acc[caFont], NotSet);
    MergeCharFormat(acc, DefaultCharFormat);  // mixed stays mixed
    EXPECT_EQ(acc[caBold], NotSet);
    EXPECT_EQ(acc[caFont], NotSet);

    TParFormat pacc = DefaultParFormat, pfmt = DefaultParFormat;
    pfmt[paAlignment] = 3;
    MergeParFormat(pacc, pfmt);
    EXPECT_EQ(pacc[paAlignment], NotSet);
    EXPECT_EQ(pacc[paLineSpacing], 240);
}

TEST_F(Formats, FillAndStrip) {
    FontTableScope fonts;
    TCharFormat request = StyleBaseCharFormat;
    request[caItalic] = NotSet;
    TCharFormat source = DefaultCharFormat;
    source[caFont] = 2;
    source[caItalic] = 1;
    source[caSize] = NotSet;
    FillCharFormat(request, source);
    EXPECT_EQ(request[caFont], 2);
    EXPECT_EQ(request[caItalic], 1);
    EXPECT_EQ(request[caSize], NotSet);  // a NotSet source fills nothing

    TCharFormat fmt = DefaultCharFormat;
    fmt[caFont] = 1;
    fmt[caBold] = 1;
    StripCharFormat(fmt, DefaultCharFormat);
    EXPECT_EQ(fmt[caFont], NotSet);  // same font id as the base's
    EXPECT_EQ(fmt[caBold], 1);
    EXPECT_EQ(fmt[caSize], NotSet);

    struct Case { int32_t first, left, baseFirst, baseLeft; int32_t outFirst, outLeft; };
    const Case cases[] = {
        {0, 720, 0, 360, NotSet, 720},   // both first-line indents 0: only it goes
        {-360, 720, -360, 720, NotSet, NotSet},
        {-360, 720, 0, 720, -360, 720},  // a pair differing in one word stays whole
    };
    for (const Case& c : cases) {
        TParFormat p = DefaultParFormat, base = DefaultParFormat;
        p[paFirstIndent] = c.first;
        p[paLeftIndent] = c.left;
        base[paFirstIndent] = c.baseFirst;
        base[paLeftIndent] = c.baseLeft;
        StripParFormat(p, base);
        EXPECT_EQ(p[paFirstIndent], c.outFirst);
        EXPECT_EQ(p[paLeftIndent], c.outLeft);
    }
    TParFormat p = DefaultParFormat, base = DefaultParFormat;
    p[paLineSpacing] = 360;
    p[paSpaceAfter] = 120;
    StripParFormat(p, base);
    EXPECT_EQ(p[paLineSpacing], 360);
    EXPECT_EQ(p[paLineSpacingMultiple], 1);  // kept with its partner
    EXPECT_EQ(p[paSpaceAfter], 120);
    EXPECT_EQ(p[paStyle], NotSet);
    TParFormat fill = p;
    FillParFormat(fill, DefaultParFormat);
    EXPECT_EQ(fill, [&] { TParFormat f = DefaultParFormat; f[paLineSpacing] = 360; f[paSpaceAfter] = 120; return f; }());
}
