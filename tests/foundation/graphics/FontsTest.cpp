// The font table, substitutes and the shared-font cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/graphics/FontNames.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/DeviceContext.h"
#include "support/TestSupport.h"

namespace {

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDefault_ = DefaultCharFormat;
        manager_ = std::make_unique<TFontManager>();
        FontManager = manager_.get();
    }
    void TearDown() override {
        CurrentFont = nullptr;
        FontManager = nullptr;
        manager_.reset();
        DefaultCharFormat = savedDefault_;
    }
    TFontManager& m() { return *manager_; }
    // Pretend a family is installed (the test fonts have no Arial or Symbol).
    void AddFamily(const std::string& name, int32_t charset) {
        m().Families.push_back({name, charset, platform::kTmVector, false});
        std::stable_sort(m().Families.begin(), m().Families.end(),
                         [](const TFontFamily& a, const TFontFamily& b) { return CompareFaceNames(a.Name, b.Name) < 0; });
        for (auto& e : m().FontTable) e->Family = e->Installed ? m().FamilyIndex(e->Name) : -1;
    }
    TCharFormat Format(int32_t font) const {
        TCharFormat f = DefaultCharFormat;
        f[caFont] = font;
        return f;
    }
    std::unique_ptr<TFontManager> manager_;
    TCharFormat savedDefault_{};
    platform::DeviceContext dc_;
};

TEST_F(FontsTest, StartUpBindsInstalledFamiliesAndWellKnownFaces) {
    const int32_t serif = m().FindFontByName("Liberation Serif");
    ASSERT_GE(serif, 0);
    EXPECT_TRUE(m().FontTable[size_t(serif)]->Installed);
    EXPECT_EQ(m().FaceNameOf(serif), "Liberation Serif");
    // the test machine has none of the three: they are entries of their own
    for (int32_t idx : {m().Arial, m().TimesNewRoman, m().Symbol}) {
        ASSERT_NE(m().Entry(idx), nullptr);
        EXPECT_FALSE(m().Entry(idx)->Installed);
    }
    EXPECT_EQ(m().Entry(m().TimesNewRoman)->Name, "Times New Roman");
    EXPECT_EQ(DefaultCharFormat[caFont], m().TimesNewRoman);
    EXPECT_TRUE(std::is_sorted(m().Families.begin(), m().Families.end(), [](const auto& a, const auto& b) {
        return CompareFaceNames(a.Name, b.Name) < 0;
    }));
    // the text model reads ids and charsets through the manager
    EXPECT_EQ(FontIdOfEntry(serif), m().FontTable[size_t(serif)]->Id);
}

TEST_F(FontsTest, FontIndexSharesEntriesAndIds) {
    const int32_t a = m().FontIndex("Liberation Sans", 0, false);
    EXPECT_EQ(m().FontIndex("liberation sans", 0, false), a);
    const int32_t cyr = m().FontIndex("Liberation Sans", 204, false);
    EXPECT_NE(cyr, a);
    EXPECT_EQ(m().Entry(cyr)->Id, m().Entry(a)->Id);
    EXPECT_EQ(m().Entry(cyr)->Charset, 204);
    EXPECT_EQ(m().FontIndexForCharset(m().Entry(a)->Id, 204), cyr);
    const int32_t greek = m().FontIndexForCharset(m().Entry(a)->Id, 161);
    EXPECT_EQ(m().Entry(greek)->Id, m().Entry(a)->Id);
    EXPECT_EQ(m().Entry(greek)->Charset, 161);
    // the symbol character set of a text face gives its default entry
    EXPECT_EQ(m().FontIndex("Liberation Sans", 2, false), a);
    // NotSet takes the first entry of the name
    EXPECT_EQ(m().FontIndex("Liberation Sans", NotSet, false), a);
    // a name the system lacks keeps entries per charset, sharing an id
    const int32_t x = m().FontIndex("No Such Face", 0, false);
    const int32_t x2 = m().FontIndex("No Such Face", 238, false);
    EXPECT_FALSE(m().Entry(x)->Installed);
    EXPECT_NE(x, x2);
    EXPECT_EQ(m().Entry(x)->Id, m().Entry(x2)->Id);
    EXPECT_EQ(m().FontIndex("no such face", 0, false), x);
    // with retry a style word after the family name finds the family
    const int32_t narrow = m().FontIndex("Liberation Sans Narrow", 0, true);
    EXPECT_TRUE(m().Entry(narrow)->Installed);
    EXPECT_EQ(m().FaceNameOf(narrow), "Liberation Sans");
}

TEST_F(FontsTest, SymbolFamiliesKeepTheSymbolCharset) {
    AddFamily("Symbol", 2);
    const int32_t s = m().FontIndex("Symbol", 1, false);
    EXPECT_TRUE(m().Entry(s)->Installed);
    EXPECT_EQ(m().Entry(s)->Charset, 2);
    EXPECT_EQ(m().FontIndex("Symbol", 2, false), s);
    EXPECT_EQ(m().FontIndexForCharset(m().Entry(s)->Id, 0), s);
}

TEST_F(FontsTest, DamagedOrOddRequestsStaySound) {
    // a face found only by its short name keeps it through the symbol redirect
    AddFamily("Symbol", 2);
    const int32_t s = m().FontIndex("Symbol Regular", 0, true);
    EXPECT_TRUE(m().Entry(s)->Installed);
    EXPECT_EQ(m().Entry(s)->Charset, 2);
    // format words a damaged file leaves NotSet make a font, not an overflow
    TCharFormat f = Format(m().FindFontByName("Liberation Sans"));
    f[caBold] = NotSet;
    f[caItalic] = 5;
    const platform::LogicalFont lf = CharFormatToLogFont(f);
    EXPECT_EQ(lf.Weight, 400);
    EXPECT_EQ(lf.Italic, 1);
    // a missing face is recorded once, however many sizes are made of it
    for (int32_t h : {-10, -12, -14}) m().SelectFont(Format(m().TimesNewRoman), h, &dc_);
    EXPECT_EQ(std::count(m().SubstitutedNames.begin(), m().SubstitutedNames.end(), "Times New Roman"), 1);
    // a suppressed question (Cancel) does not accept an absent name
    testing_support::MessageCatcher catcher(mrCancel);
    int32_t index = s;
    EXPECT_FALSE(m().ChangeFontName(index, "Absent Face"));
    EXPECT_EQ(index, s);
}

TEST_F(FontsTest, SubstitutesWalkTheChainAndStopOnARepeat) {
    // nothing of the chain installed: Times New Roman -> Times -> Times Roman -> back
    EXPECT_EQ(m().ResolveSubstitute("Times New Roman", true), "");
    EXPECT_EQ(m().ResolveSubstitute("Times New Roman", false), "Times New Roman");
    EXPECT_EQ(m().ResolveSubstitute("Helv", true), "");
    EXPECT_EQ(m().ResolveSubstitute("Unknown Face", true), "");
    AddFamily("Arial", 0);
    EXPECT_EQ(m().ResolveSubstitute("Helv", true), "Arial");       // Helv -> Helvetica -> Arial
    EXPECT_EQ(m().ResolveSubstitute("Kafisma", false), "Arial");
}

TEST_F(FontsTest, SharedFontMatchesThePlatformFontAndIsShared) {
    const int32_t serif = m().FindFontByName("Liberation Serif");
    TCharFormat f = Format(serif);
    f[caBold] = 0;
    f[caItalic] = 0;
    f[caCharScale] = 100;
    m().SelectFont(f, -16, &dc_);
    ASSERT_NE(CurrentFont, nullptr);
    TSharedFont* first = CurrentFont;
    EXPECT_EQ(first->Handle->FaceName(), "Liberation Serif");
    EXPECT_EQ(dc_.CurrentFont(), first->Handle);
    EXPECT_TRUE(m().FontSelected);
    platform::LogicalFont lf;
    lf.FaceName = "Liberation Serif";
    lf.Height = -16;
    auto plain = platform::Font::Create(lf);
    int32_t widths[256];
    plain->CharWidths(0, 255, widths);
    EXPECT_TRUE(std::equal(widths, widths + 256, first->Widths));
    EXPECT_EQ(first->Metrics.Ascent, plain->Metrics().Ascent);
    EXPECT_EQ(first->UpperExtent + first->LowerExtent, plain->Metrics().Height + plain->Metrics().ExternalLeading);
    EXPECT_EQ(first->TextWidth("AB"), widths['A'] + widths['B']);

    // colour and size word do not count; the height does
    TCharFormat red = f;
    red[caColor] = 0x0000FF;
    red[caSize] = 48;
    m().SelectFont(f, -20, &dc_);
    m().SelectFont(red, -16, &dc_);
    EXPECT_EQ(CurrentFont, first);
    EXPECT_EQ(m().SharedFonts.size(), 2u);
    EXPECT_EQ(first->UseCount, 2);

    // a different character scale is another font, made at half the width
    TCharFormat half = f;
    half[caCharScale] = 50;
    m().SelectFont(half, -16, &dc_);
    EXPECT_NE(CurrentFont, first);
    EXPECT_EQ(m().SharedFonts.size(), 3u);
    EXPECT_NEAR(CurrentFont->Metrics.AveCharWidth, first->Metrics.AveCharWidth / 2.0, 1.0);
    EXPECT_LT(CurrentFont->Widths['W'], first->Widths['W']);

    // underline and strike do not reach the device font (painting draws them)
    TCharFormat under = f;
    under[caUnderline] = 1;
    m().SelectFont(under, -16, &dc_);
    EXPECT_EQ(CurrentFont->Handle->Request().Underline, 0);

    // selecting without select clears the flag; the most used sorts first
    m().SelectFont(red, -16, &dc_, false);
    EXPECT_FALSE(m().FontSelected);
    m().SortSharedFonts();
    EXPECT_EQ(m().SharedFonts.front().get(), first);
}

TEST_F(FontsTest, MissingFacesFallBackAndAreRecorded) {
    // Times New Roman is not installed: its metric twin serves, and the
    // substitution is remembered for the next look-up
    m().SelectFont(Format(m().TimesNewRoman), -16, &dc_);
    EXPECT_EQ(CurrentFont->Handle->FaceName(), "Liberation Serif");
    ASSERT_FALSE(m().SubstitutedNames.empty());
    EXPECT_EQ(m().SubstitutedNames.back(), "Times New Roman");
    EXPECT_EQ(m().SubstitutedFaces.back(), "Liberation Serif");
    EXPECT_EQ(m().ResolveSubstitute("Times New Roman", false), "Liberation Serif");
    // a quiet font records nothing; an unknown face gets the default face
    const size_t recorded = m().SubstitutedNames.size();
    m().SelectFont(Format(m().FontIndex("Helv", 0, false)), -16, &dc_, true, true);
    EXPECT_EQ(m().SubstitutedNames.size(), recorded);
    EXPECT_EQ(CurrentFont->Handle->FaceName(), "Liberation Sans");
    // a font index a damaged document gives still makes a usable font
    m().SelectFont(Format(1 << 20), -16, &dc_);
    EXPECT_GT(CurrentFont->Widths['a'], 0);
}

TEST_F(FontsTest, MissingSymbolFacesKeepDrawingWhatTheirCodesMean) {
    struct TCase {
        const char* Face;
        char32_t Code;
        char32_t Meaning;
    };
    const TCase cases[] = {
        {"Symbol", 0xB7, 0x2022},    // the bullet of older writers' lists
        {"Symbol", 0xF0B7, 0x2022},  // the same code in the private area
        {"Symbol", U'a', 0x03B1},
        {"Symbol", 0xAE, 0x2192},
        {"Wingdings", 0xFC, 0x2714},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Face << " " << std::hex << uint32_t(c.Code));
        const int32_t font = m().FontIndex(c.Face, platform::kSymbolCharset, false);
        // the first font records the stand-in face; the later ones (another
        // size) must still draw the meaning, not the bare code
        for (int32_t height : {-12, -16}) m().SelectFont(Format(font), height, &dc_);
        // drawn by whichever face has the meaning, measured as drawn
        const platform::Font& f = *CurrentFont->Handle;
        const platform::Font::GlyphChoice drawn = f.ChooseGlyph(c.Code);
        ASSERT_NE(drawn.Glyph, 0u);
        EXPECT_EQ(drawn.Glyph, drawn.Face->GlyphIndex(c.Meaning));
        EXPECT_EQ(f.CharWidth(c.Code), drawn.Face->CharWidth(c.Meaning));
        if (c.Code < 0x100) EXPECT_EQ(CurrentFont->Widths[c.Code], drawn.Face->CharWidth(c.Meaning));
    }
    // the document keeps the face it named
    EXPECT_EQ(m().Entry(m().Symbol)->Name, "Symbol");
}

TEST_F(FontsTest, BindingUsesShortNamesAndRefreshStartsOver) {
    const int32_t book = m().FontIndex("DejaVu Sans Book", 0, false);
    EXPECT_FALSE(m().Entry(book)->Installed);
    m().BindFontTable();
    EXPECT_TRUE(m().Entry(book)->Installed);
    EXPECT_EQ(m().FaceNameOf(book), "DejaVu Sans");
    const size_t entries = m().FontTable.size();

    int refreshed = 0;
    SetFontRefreshListener([&] { ++refreshed; });
    m().SelectFont(Format(book), -16, &dc_);
    m().Refresh();
    SetFontRefreshListener(nullptr);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(CurrentFont, nullptr);
    EXPECT_TRUE(m().SharedFonts.empty());
    EXPECT_TRUE(m().SubstitutedNames.empty());
    EXPECT_EQ(m().FontTable.size(), entries); // entries are never removed
}

TEST_F(FontsTest, ChangeFontNameAsksAndChecks) {
    const int32_t serif = m().FindFontByName("Liberation Serif");
    {
        testing_support::MessageCatcher catcher;
        int32_t index = serif;
        EXPECT_FALSE(m().ChangeFontName(index, ""));
        EXPECT_EQ(index, serif);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, "Font name cannot be blank.");
    }
    {
        testing_support::MessageCatcher catcher(mrNo);
        int32_t index = serif;
        EXPECT_FALSE(m().ChangeFontName(index, "Absent Face"));
        EXPECT_EQ(index, serif);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].OptionalId, 10);
        EXPECT_NE(catcher.messages[0].Text.find("\"Absent Face\" font is absent"), std::string::npos);
    }
    {
        testing_support::MessageCatcher catcher(mrYes);
        int32_t index = serif;
        EXPECT_TRUE(m().ChangeFontName(index, "Absent Face"));
        EXPECT_EQ(m().Entry(index)->Name, "Absent Face");
        int32_t known = serif;
        EXPECT_TRUE(m().ChangeFontName(known, "Liberation Mono"));
        EXPECT_EQ(m().FaceNameOf(known), "Liberation Mono");
        EXPECT_EQ(catcher.messages.size(), 1u); // an installed name asks nothing
        int32_t unset = NotSet;
        EXPECT_TRUE(m().ChangeFontName(unset, ""));
        EXPECT_EQ(unset, NotSet);
    }
}

TEST_F(FontsTest, FontListPutsFavouritesFirst) {
    m().FavouriteFonts = {"Liberation Mono", "Not Installed"};
    std::vector<std::pair<std::string, int32_t>> list;
    m().FillFontList(list);
    ASSERT_EQ(list.size(), m().Families.size());
    EXPECT_EQ(list[0].first, "Liberation Mono");
    EXPECT_EQ(m().Families[size_t(list[0].second)].Name, "Liberation Mono");
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.first == "Liberation Mono"; }), 1);
    const bool saved = Options.General.FavFonts;
    Options.General.FavFonts = true;
    m().FillFontList(list);
    Options.General.FavFonts = saved;
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(FontsTest, CoveredCharactersComeFromTheFace) {
    const auto& codes = m().CoveredCharsOf(m().FindFontByName("Liberation Serif"));
    EXPECT_NE(std::find(codes.begin(), codes.end(), uint16_t('A')), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), uint16_t(0x0416)), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), uint16_t(0xAD)), codes.end());
    EXPECT_EQ(&codes, &m().CoveredCharsOf(m().FindFontByName("Liberation Serif"))); // kept with the entry
}

} // namespace

namespace {

// A font of a family nobody has installed: Carlito renamed in its own
// name table (same length, so nothing else moves).
std::string RenamedFont() {
    std::string bytes = testing_support::ReadFileBytes("/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf");
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    replaceAll("Carlito", "Velmtst");
    std::string wideFrom, wideTo;
    for (char c : std::string("Carlito")) wideFrom += std::string(1, '\0') + c;
    for (char c : std::string("Velmtst")) wideTo += std::string(1, '\0') + c;
    replaceAll(wideFrom, wideTo);
    return bytes;
}

TEST(FontManagerPortable, FontFilesOfThePortableFolderArePrivateFonts) {
    const TCharFormat saved = DefaultCharFormat;
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "fonts" / "more");
    testing_support::WriteFileBytes(dir / "fonts" / "more" / "Velmtst.TTF", RenamedFont());
    testing_support::WriteFileBytes(dir / "broken.ttf", "not a font");
    EXPECT_FALSE(platform::IsFontFamilyInstalled("Velmtst"));
    {
        TFontManager fonts(dir.str());
        ASSERT_EQ(fonts.PrivateFontFiles.size(), 1u);
        EXPECT_GE(fonts.FamilyIndex("Velmtst"), 0);
        const int32_t idx = fonts.FindFontByName("Velmtst");
        ASSERT_GE(idx, 0);
        EXPECT_TRUE(fonts.Entry(idx)->Installed);
        FontManager = &fonts;
        TCharFormat f = DefaultCharFormat;
        f[caFont] = idx;
        fonts.SelectFont(f, -16, nullptr);
        EXPECT_EQ(CurrentFont->Handle->FaceName(), "Velmtst");
        EXPECT_NE(CurrentFont->Handle->FilePath().find("Velmtst.TTF"), std::string::npos);
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    // the manager takes its private fonts away again
    EXPECT_FALSE(platform::IsFontFamilyInstalled("Velmtst"));
    DefaultCharFormat = saved;
}

} // namespace
