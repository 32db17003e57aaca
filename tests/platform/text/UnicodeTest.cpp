#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformCase, WholeStringMappingFollowsTheLanguage) {
    EXPECT_EQ(platform::ToUpper(u"stra\u00DFe", 1031), u"STRASSE");
    EXPECT_EQ(platform::ToUpper(u"istanbul", 1055), u"\u0130STANBUL");   // Turkish dotted capital I
    EXPECT_EQ(platform::ToUpper(u"istanbul", 1033), u"ISTANBUL");
    EXPECT_EQ(platform::ToLower(u"\u0391\u0392\u0393", 1032), u"\u03B1\u03B2\u03B3");
    EXPECT_EQ(platform::ToUpperUtf8("\xC3\xA9t\xC3\xA9"), "\xC3\x89T\xC3\x89");
}

TEST(PlatformCase, SimpleMappingKeepsTheLength) {
    const std::u16string s = u"stra\u00DFe \u0436\U0001F600";
    const std::u16string up = platform::MapUpperSimple(s);
    ASSERT_EQ(up.size(), s.size());
    EXPECT_EQ(up, u"STRA\u00DFE \u0416\U0001F600");
    EXPECT_EQ(platform::MapLowerSimple(u"\u0416Z"), u"\u0436z");
}

TEST(PlatformCase, DocumentBytesMapInsideTheirCodePage) {
    struct Case { uint32_t page; std::string lower; std::string upper; };
    const Case cases[] = {
        {1252, "\xE9\xFF" "a\xB5", "\xC9\x9F" "A\xB5"},   // y-diaeresis to 0x9F; micro sign has no 1252 capital
        {1251, "\xE6\xE1", "\xC6\xC1"},
        {1253, "\xE1\xE2", "\xC1\xC2"},
        {932, "a\x82\xA0z", "A\x82\xA0Z"},                 // the trail byte of a kana is not a letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(platform::UpperBytes(c.lower, c.page), c.upper);
    }
    EXPECT_EQ(platform::LowerBytes("\xC6\xC1", 1251), "\xE6\xE1");
}

TEST(PlatformCompare, CaseAccentsAndLocaleOrder) {
    EXPECT_EQ(platform::CompareText(u"abc", u"ABC", true), 0);
    EXPECT_NE(platform::CompareText(u"abc", u"ABC", false), 0);
    EXPECT_NE(platform::CompareText(u"r\u00E9sum\u00E9", u"resume", true), 0);
    EXPECT_LT(platform::CompareText(u"apple", u"Banana", true), 0);
    // o-diaeresis sorts after z in Swedish and next to o in German.
    EXPECT_GT(platform::CompareTextUtf8("\xC3\xB6", "z", false, 1053), 0);
    EXPECT_LT(platform::CompareTextUtf8("\xC3\xB6", "z", false, 1031), 0);
    EXPECT_TRUE(platform::SameTextNoCaseUtf8("K\xC3\x96LN", "k\xC3\xb6ln"));
    EXPECT_FALSE(platform::SameTextNoCaseUtf8("koln", "k\xC3\xb6ln"));
}

TEST(PlatformCompare, SevenBitTextsFoldOnlyLettersAndOthersFoldFully) {
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"Heading 1", "HEADING 1", true},  {"Heading 1", "Heading 10", false}, {"[x]", "{X}", false},
        {"a@", "A`", false},               {"", "", true},                     {"Normal", "", false},
        // Folding beyond 7 bits still applies where one side has more:
        // sharp s folds to "ss" and the Kelvin sign to "k".
        {"STRASSE", "stra\xC3\x9F" "e", true}, {"\xE2\x84\xAA", "k", true},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SameTextNoCaseUtf8(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(PlatformCharClasses, Table) {
    struct Case { char32_t c; bool alpha, alnum, upper, lower; };
    const Case cases[] = {
        {U'a', true, true, false, true},      {U'Z', true, true, true, false},
        {U'5', false, true, false, false},    {U'-', false, false, false, false},
        {U'\u0416', true, true, true, false}, {U'\u05D0', true, true, false, false},
        {U'\u0663', false, true, false, false}, {U'\U0001D400', true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.c));
        EXPECT_EQ(platform::IsCharAlpha(c.c), c.alpha);
        EXPECT_EQ(platform::IsCharAlphaNumeric(c.c), c.alnum);
        EXPECT_EQ(platform::IsCharUpper(c.c), c.upper);
        EXPECT_EQ(platform::IsCharLower(c.c), c.lower);
    }
    EXPECT_TRUE(platform::IsCharSpace(U'\u00A0'));
}

TEST(PlatformLocale, DefaultAnsiCodePages) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {1033, 1252}, {1031, 1252}, {1045, 1250}, {1049, 1251}, {1032, 1253}, {1055, 1254},
        {1037, 1255}, {1025, 1256}, {1062, 1257}, {1066, 1258}, {1054, 874},  {1041, 932},
        {2052, 936},  {1042, 949},  {1028, 950},  {3076, 950},  {3098, 1251}, {2074, 1250},
        {1068, 1254}, {2092, 1251}, {1081, 0},    {1079, 0},    {0x7FFF, 0},
    };
    for (const auto& [id, page] : cases) EXPECT_EQ(platform::LocaleDefaultAnsiCodePage(id), page) << id;
    EXPECT_FALSE(platform::IsKnownLocale(0x7FFF));
}

// A sublanguage the system does not know is no locale of its own, though
// its language is: it must not borrow the language's name.
TEST(PlatformLocale, UnknownSublanguagesAreUnknown) {
    const std::pair<uint16_t, bool> cases[] = {
        {0x0436, true}, {0x0836, false}, {0x0409, true}, {0x0809, true}, {0x7C09, false},
        {0x0009, true}, {0x043C, true},  {0x3C0A, true},  {0x7C0A, false},
    };
    for (const auto& [id, known] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(platform::IsKnownLocale(id), known);
        EXPECT_EQ(platform::LocaleLanguageDisplayName(id).empty(), !known);
    }
}

TEST(PlatformLocale, NamesSeparatorsAndPictures) {
    EXPECT_EQ(platform::LocaleLanguageDisplayName(1031), "German (Germany)");
    EXPECT_EQ(platform::LocaleLanguageEnglishName(1049), "Russian");
    EXPECT_EQ(platform::LocaleLanguageDisplayName(0x7FFF), "");
    EXPECT_EQ(platform::LocaleTag(1031), "de-DE");
    EXPECT_EQ(platform::LangIdFromLocaleTag("de-DE"), 1031);
    EXPECT_EQ(platform::LangIdFromLocaleTag("not a tag"), 0);

    EXPECT_EQ(platform::LocaleDecimalSeparator(1031), ",");
    EXPECT_EQ(platform::LocaleThousandSeparator(1031), ".");
    EXPECT_EQ(platform::LocaleListSeparator(1031), ";");
    EXPECT_EQ(platform::LocaleDecimalSeparator(1033), ".");
    EXPECT_EQ(platform::LocaleListSeparator(1033), ",");

    EXPECT_EQ(platform::LocaleShortDateFormat(1031), "dd.MM.yy");
    EXPECT_EQ(platform::LocaleShortDateFormat(2057), "dd/MM/yyyy");
    EXPECT_EQ(platform::LocaleTimeFormat(1033), "h:mm:ss tt");
    EXPECT_EQ(platform::LocaleLongDateFormat(1033), "dddd, MMMM d, yyyy");
}

} // namespace
