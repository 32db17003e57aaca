// Device fonts: the face chosen, metrics, widths, kerning and tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fonts/Font.h"
#include "platform/fonts/FontNative.h"

namespace {

platform::FontHandle Make(const std::string& face, int32_t height, int weight = 400, bool italic = false,
                          int32_t width = 0) {
    platform::LogicalFont lf;
    lf.FaceName = face;
    lf.Height = height;
    lf.Weight = weight;
    lf.Italic = italic ? 1 : 0;
    lf.Width = width;
    return platform::Font::Create(lf);
}

TEST(PlatformFont, InstalledFaceMetricsAndWidths) {
    auto f = Make("Liberation Serif", -16);
    EXPECT_EQ(f->FaceName(), "Liberation Serif");
    EXPECT_NE(f->FilePath().find("LiberationSerif-Regular"), std::string::npos);
    const auto& m = f->Metrics();
    // 16 pixels to the em; the cell comes from the face's Windows ascent and
    // descent (1825 and 443 of 2048 units), the gap from its line gap
    EXPECT_EQ(f->PixelSize(), 16);
    EXPECT_EQ(m.Ascent, 14);
    EXPECT_EQ(m.Descent, 3);
    EXPECT_EQ(m.Height, 17);
    EXPECT_EQ(m.InternalLeading, 1);
    EXPECT_EQ(m.ExternalLeading, 1);
    EXPECT_EQ(m.Overhang, 0);
    EXPECT_EQ(m.CharSet, platform::kAnsiCharset);
    EXPECT_EQ(m.PitchAndFamily & 0xF0, platform::kFamilyRoman);
    // widths: design advance scaled and rounded ('M' 1821 units, space 512)
    int32_t w[256];
    ASSERT_TRUE(f->CharWidths(0, 255, w));
    EXPECT_EQ(w['M'], 14);
    EXPECT_EQ(w[' '], 4);
    EXPECT_EQ(f->CharWidth(U'M'), w['M']);
    EXPECT_EQ(f->TextWidth("MM "), 2 * w['M'] + w[' ']);
    // byte codes read in the font's code page: 0x80 is the euro sign in 1252
    EXPECT_EQ(f->ByteToChar(0x80), U'\u20AC');
    EXPECT_EQ(w[0x80], f->CharWidth(U'\u20AC'));
    // the same request is the same font
    EXPECT_EQ(Make("Liberation Serif", -16).get(), f.get());
}

TEST(PlatformFont, HeightsStylesAndStretch) {
    // a positive height is the cell: 2268 units of cell at 2048 per em
    auto cell = Make("Liberation Serif", 17);
    EXPECT_EQ(cell->PixelSize(), 15);
    auto bold = Make("Liberation Sans", -20, 700);
    EXPECT_NE(bold->FilePath().find("LiberationSans-Bold."), std::string::npos);
    EXPECT_FALSE(bold->SimulatedBold());
    auto bi = Make("Liberation Sans", -20, 700, true);
    EXPECT_NE(bi->FilePath().find("LiberationSans-BoldItalic"), std::string::npos);
    // a requested width stretches the glyphs: half the average width halves advances
    auto normal = Make("Liberation Sans", -40);
    auto narrow = Make("Liberation Sans", -40, 400, false, normal->Metrics().AveCharWidth / 2);
    EXPECT_NEAR(narrow->HorizontalScale(), 0.5, 0.03);
    EXPECT_NEAR(narrow->CharWidth(U'W'), normal->CharWidth(U'W') / 2.0, 1.0);
    EXPECT_EQ(narrow->Metrics().Height, normal->Metrics().Height);
}

TEST(PlatformFont, WindowsFacesUseTheirMetricTwins) {
    struct Case { const char* face; const char* twin; };
    const Case cases[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},      {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_FALSE(platform::IsFontFamilyInstalled(c.face));
        EXPECT_EQ(platform::MetricCompatibleFace(c.face), c.twin);
        auto f = Make(c.face, -16), t = Make(c.twin, -16);
        EXPECT_EQ(f->FaceName(), c.twin);
        EXPECT_EQ(f->FilePath(), t->FilePath());
        int32_t a[256], b[256];
        f->CharWidths(0, 255, a);
        t->CharWidths(0, 255, b);
        EXPECT_TRUE(std::equal(a, a + 256, b));
    }
    EXPECT_EQ(platform::MetricCompatibleFace("Liberation Serif"), ""); // installed itself
    // an unknown face still gives a usable face (the sans default)
    auto unknown = Make("No Such Face", -16);
    EXPECT_EQ(unknown->FaceName(), "Liberation Sans");
    EXPECT_GT(unknown->CharWidth(U'a'), 0);
}

TEST(PlatformFont, KerningPairsAndTables) {
    auto f = Make("Liberation Serif", -64);
    const auto& pairs = f->KerningPairs();
    ASSERT_FALSE(pairs.empty());
    // grouped by first character, ascending by second within a group
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.First != b.First ? a.First < b.First : a.Second < b.Second;
    }));
    auto av = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.First == 'A' && p.Second == 'V'; });
    ASSERT_NE(av, pairs.end());
    EXPECT_LT(av->Amount, 0);
    EXPECT_EQ(f->KernAmount(U'A', U'V'), av->Amount);
    EXPECT_EQ(f->KernAmount(U'o', U'o'), 0);
    const std::string cmap = f->FontData(platform::FontTableTag("cmap"));
    ASSERT_GE(cmap.size(), 4u);
    EXPECT_EQ(cmap[0], 0);
    EXPECT_TRUE(f->FontData(platform::FontTableTag("zzzz")).empty());
    EXPECT_GT(f->FontData(0).size(), cmap.size());
}

TEST(PlatformFont, FamiliesAndCharsets) {
    const auto families = platform::EnumerateFontFamilies();
    auto find = [&](const std::string& n) {
        return std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.Name == n; });
    };
    for (const char* name : {"Liberation Serif", "Liberation Sans", "Liberation Mono", "Carlito", "Caladea", "DejaVu Sans"})
        EXPECT_NE(find(name), families.end()) << name;
    auto serif = find("Liberation Serif");
    ASSERT_NE(serif, families.end());
    ASSERT_FALSE(serif->CharSets.empty());
    EXPECT_EQ(serif->CharSets[0], platform::kAnsiCharset);
    EXPECT_NE(std::find(serif->CharSets.begin(), serif->CharSets.end(), platform::kRussianCharset), serif->CharSets.end());
    EXPECT_NE(serif->PitchAndFamily & platform::kTmVector, 0);
    auto mono = find("Liberation Mono");
    EXPECT_EQ(mono->PitchAndFamily & 0xF0, platform::kFamilyModern);
    EXPECT_TRUE(platform::IsFontFamilyInstalled("liberation SERIF"));
}

TEST(PlatformFont, RussianCharsetReadsCodePage1251) {
    platform::LogicalFont lf;
    lf.FaceName = "Liberation Serif";
    lf.Height = -16;
    lf.CharSet = platform::kRussianCharset;
    auto f = platform::Font::Create(lf);
    EXPECT_EQ(f->Metrics().CharSet, platform::kRussianCharset);
    EXPECT_EQ(f->ByteToChar(0xC0), U'\u0410');
    int32_t w;
    f->CharWidths(0xC0, 0xC0, &w);
    EXPECT_EQ(w, f->CharWidth(U'\u0410'));
}

TEST(PlatformFont, NativeFaceIsTheMeasuredOne) {
    auto f = Make("Liberation Serif", -32);
    QRawFont raw = platform::NativeRawFont(*f);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QString("Liberation Serif"));
    EXPECT_EQ(int(raw.pixelSize()), 32);
    QVector<quint32> glyphs = raw.glyphIndexesForString(QString("M"));
    ASSERT_EQ(glyphs.size(), 1);
    EXPECT_EQ(glyphs[0], f->GlyphIndex(U'M'));
    QFont q = platform::NativeQFont(*f);
    EXPECT_EQ(q.pixelSize(), 32);
}

} // namespace

namespace {

// Symbol faces are not installed here: they are drawn with the metrics of
// a face of their kind, their codes as the characters they mean, each from
// a face that has it.
TEST(PlatformFont, MissingSymbolFacesDrawWhatTheirCodesMean) {
    struct TCase {
        const char* Face;
        char32_t Code;
        char32_t Meaning;
    };
    const TCase cases[] = {
        {"Wingdings", 0xF081, 0x2460},  // the notes' default custom mark
        {"Wingdings", 0x9F, 0x2022},
        {"Wingdings", U'J', 0x263A},    // a picture, never the letter
        {"Webdings", 0xF061, 0x2714},
        {"Zapf Dingbats", 0x48, 0x2605},
        {"Symbol", U'a', 0x03B1},
        {"Symbol", 0xF0B7, 0x2022},
    };
    auto kind = Make("Liberation Sans", -16);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Face);
        auto f = Make(c.Face, -16);
        EXPECT_EQ(f->FaceName(), "Liberation Sans");
        EXPECT_EQ(f->Metrics().Ascent, kind->Metrics().Ascent);
        EXPECT_EQ(f->Metrics().Descent, kind->Metrics().Descent);
        const platform::Font::GlyphChoice drawn = f->ChooseGlyph(c.Code);
        ASSERT_NE(drawn.Glyph, 0u);
        EXPECT_EQ(drawn.Glyph, drawn.Face->GlyphIndex(c.Meaning));
        EXPECT_EQ(f->CharWidth(c.Code), drawn.Face->CharWidth(c.Meaning));
    }
    // a code the table gives no meaning draws nothing rather than a letter
    EXPECT_EQ(Make("Zapf Dingbats", -16)->ChooseGlyph(0xF0F0).Glyph, 0u);
}

TEST(PlatformFont, CharactersTheFaceLacksAreDrawnFromAFaceThatHasThem) {
    // Caladea has Latin letters only
    auto f = Make("Caladea", -20);
    auto own = f->ChooseGlyph(U'A');
    EXPECT_EQ(own.Face, f.get());
    EXPECT_EQ(own.Glyph, f->GlyphIndex(U'A'));
    struct TCase {
        char32_t Ch;
        const char* Family;  // "" for any face that has it
    };
    const TCase cases[] = {{U'Ж', ""}, {U'Ω', ""}, {U'日', "WenQuanYi Micro Hei"}, {U'の', "WenQuanYi Micro Hei"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.Ch));
        EXPECT_FALSE(f->HasGlyph(c.Ch));
        const platform::Font::GlyphChoice drawn = f->ChooseGlyph(c.Ch);
        ASSERT_NE(drawn.Glyph, 0u);
        ASSERT_NE(drawn.Face, f.get());
        EXPECT_TRUE(drawn.Face->HasGlyph(c.Ch));
        if (*c.Family) {
            EXPECT_EQ(drawn.Face->FaceName(), c.Family);
        }
        // at the same em and weight; measured as drawn
        EXPECT_EQ(drawn.Face->PixelSize(), f->PixelSize());
        EXPECT_EQ(f->CharWidth(c.Ch), drawn.Face->CharWidth(c.Ch));
        EXPECT_TRUE(f->CanShow(c.Ch));
    }
    // the face for a block is looked up once: its other letters come from it
    EXPECT_EQ(f->ChooseGlyph(U'ж').Face, f->ChooseGlyph(U'Ж').Face);
    // bytes of another code page too
    platform::LogicalFont lf;
    lf.FaceName = "Caladea";
    lf.Height = -20;
    lf.CharSet = platform::kRussianCharset;
    auto cyrillic = platform::Font::Create(lf);
    const platform::Font::GlyphChoice byte = cyrillic->ChooseGlyphForByte(0xC6);  // Ж in 1251
    EXPECT_NE(byte.Glyph, 0u);
    EXPECT_EQ(byte.Face, cyrillic->ChooseGlyph(U'Ж').Face);
    int32_t w = 0;
    cyrillic->CharWidths(0xC6, 0xC6, &w);
    EXPECT_EQ(w, cyrillic->CharWidth(U'Ж'));
    // the font keeps its own metrics whatever stands in for its letters
    EXPECT_EQ(cyrillic->Metrics().Height, f->Metrics().Height);
    // a character no installed face has stays the font's own missing glyph
    EXPECT_EQ(f->ChooseGlyph(0xA500).Face, f.get());
    EXPECT_EQ(f->ChooseGlyph(0xA500).Glyph, 0u);
    EXPECT_FALSE(f->CanShow(0xA500));
}

TEST(PlatformFont, AMissingFaceTakesTheSubstituteTheSystemsRulesName) {
    // the test configuration says what a desktop's does: Consolas is
    // monospaced, whatever kind a document's font table gives it
    platform::LogicalFont lf;
    lf.FaceName = "Consolas";
    lf.Height = -16;
    lf.PitchAndFamily = platform::kVariablePitch | platform::kFamilyRoman;
    auto f = platform::Font::Create(lf);
    EXPECT_EQ(f->FaceName(), "DejaVu Sans Mono");
    EXPECT_EQ(f->Metrics().PitchAndFamily & platform::kTmVariablePitch, 0);
    // a face the rules know nothing of keeps the kind the document gives
    lf.FaceName = "Velmoria Missing Serif";
    EXPECT_EQ(platform::Font::Create(lf)->Metrics().PitchAndFamily & 0xF0, platform::kFamilyRoman);
}

}  // namespace
