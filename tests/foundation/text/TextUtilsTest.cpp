#include <gtest/gtest.h>

#include <string>

#include "foundation/text/TextUtils.h"

using namespace std::string_literals;

TEST(TextUtils, ReplaceAllText) {
    const struct { const char* text; const char* search; const char* replacement; const char* result; } cases[] = {
        {"a--b--c", "--", "-", "a-b-c"},
        // A shorter replacement is looked at again with its neighbours: runs collapse.
        {"a----b-----c", "--", "-", "a-b-c"},
        {"xyxyzw", "xyzw", "zwQ", "zwQQ"},
        {"ababa", "aba", "a", "a"},
        // A replacement that holds the searched text is not searched again.
        {"aXa", "a", "aa", "aaXaa"},
        {"--", "-", "--", "----"},
        {"abab", "ab", "ba", "baba"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},
        {"abc", "abcd", "", "abc"},
        {"abc", "b", "", "ac"},
        {"tab\there", "\t", "\r\n", "tab\r\nhere"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAllText(c.text, c.search, c.replacement), c.result) << c.text << " / " << c.search;
    EXPECT_EQ(ReplaceAllTextW(u"a--b----c", u"--", u"-"), u"a-b-c");
    EXPECT_EQ(ReplaceAllTextW(u"\u00e9", u"\u00e9", u"\u00e9\u00e9"), u"\u00e9\u00e9");
    EXPECT_EQ(ReplaceChar("a.b.c", '.', ','), "a,b,c");

    const std::string multiLine = "first\r\nsecond\r\n\r\nfourth";
    EXPECT_EQ(LineBreaksToBars(multiLine), "first||second||||fourth");
    EXPECT_EQ(BarsToLineBreaks(LineBreaksToBars(multiLine)), multiLine);
}

TEST(TextUtils, BufferSearches) {
    const char buffer[] = "par\x01x";
    EXPECT_EQ(FindByte(buffer, 'a', 5), 1);
    EXPECT_EQ(FindByte(buffer, 'x', 4), -1);   // only within the length
    EXPECT_EQ(FindControlChar(buffer, 5), 3);
    EXPECT_EQ(FindControlChar("abc", 3), 3);
    EXPECT_EQ(FindControlChar("ab\xE9", 3), 3);   // high bytes are no control characters
    const char16_t wide[] = u"ab\u20ACc";
    EXPECT_EQ(FindWideChar(wide, u'\u20AC', 4), 2);
    EXPECT_EQ(FindWideChar(wide, u'z', 4), -1);

    // Control-word look-up: equal only when the text ends with the entry.
    EXPECT_EQ(CompareWordPrefix("par", "par", 3), 0);
    EXPECT_EQ(CompareWordPrefix("pard", "par", 3), 1);
    EXPECT_EQ(CompareWordPrefix("pa", "par", 3), -1);
    EXPECT_EQ(CompareWordPrefix("pbr", "par", 3), 1);
    EXPECT_EQ(CompareWordPrefix("oar", "par", 3), -1);
    EXPECT_EQ(CompareWordPrefix("\x80", "a", 1), -1);   // bytes compare as signed
}

TEST(TextUtils, Hexadecimal) {
    const struct { const char* text; int32_t value; } cases[] = {
        {"7fffffff", 2147483647}, {"7FFFFFFF", 2147483647}, {"0", 0}, {"ff", 255}, {"aBc", 0xABC},
        {"0000000000041", 0x41},
        {"80000000", kTextNotSet}, {"ffffffff", kTextNotSet}, {"100000000", kTextNotSet},
        {"", kTextNotSet}, {"1G", kTextNotSet}, {"-1", kTextNotSet}, {" 1", kTextNotSet}, {"0x10", kTextNotSet},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << c.text;

    EXPECT_EQ(WideToHex(u"A"), "4100");
    EXPECT_EQ(WideToHex(u"\u20AC\u00E9"), "AC20E900");
    const std::u16string all = u"Ab\u00E9\u20AC\uFFFF\0z"s;
    EXPECT_EQ(HexToWide(WideToHex(all)), all);
    EXPECT_EQ(HexToWide("410042"), u"A");        // a partial group is dropped
    EXPECT_EQ(HexToWide("ac20E900"), u"\u20AC\u00E9");
    EXPECT_EQ(HexToWide("41004G00"), u"A");      // stops at a damaged group
}

TEST(TextUtils, GroupedNumbers) {
    const struct { double n; const char* text; } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {1234567, "1 234 567"}, {-1234.5, "-1 235"},
        {2.5, "3"}, {-0.4, "0"}, {123456789012.0, "123 456 789 012"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGroupedNumber(c.n), c.text) << c.n;
}

TEST(TextUtils, AccentsAndCaseForALanguage) {
    // À É Î Õ Ü à in code page 1252: only the listed capitals lose their accent.
    EXPECT_EQ(StripCapitalAccents("\xC0\xC9\xCE\xD5\xDC\xE0x"), "AEI\xD5\xDC\xE0x");
    EXPECT_EQ(StripCapitalAccentsW(u"\u00C0\u00DA\u00DC\u0100"), u"AU\u00DC\u0100");

    EXPECT_EQ(UpperCaseForLanguage(7, "stra\xDF" "e \xE4"), "STRA\xDF" "E \xC4");
    EXPECT_EQ(UpperCaseForLanguage(1036, "\xE9t\xE9"), "\xC9T\xC9");
    SetFrenchUnaccentedCapitalsQuery([] { return true; });
    EXPECT_EQ(UpperCaseForLanguage(1036, "\xE9t\xE9"), "ETE");
    EXPECT_EQ(UpperCaseForLanguage(1031, "\xE9t\xE9"), "\xC9T\xC9");   // French only
    EXPECT_TRUE(SameTextForLanguage(12, "ETE", "\xE9t\xE9", 3, 3));
    SetFrenchUnaccentedCapitalsQuery(nullptr);
    EXPECT_FALSE(SameTextForLanguage(12, "ETE", "\xE9t\xE9", 3, 3));
    EXPECT_TRUE(SameTextForLanguage(9, "Word", "wORD", 4, 4));
    EXPECT_FALSE(SameTextForLanguage(9, "Word", "Words", 4, 5));
    EXPECT_TRUE(SameTextForLanguage(9, "Words", "wORDy", 4, 4));   // only the given lengths count
    EXPECT_FALSE(SameTextForLanguage(9, "ab", "ab", 3, 3));        // lengths past the texts

    EXPECT_TRUE(SameTextLocale("Letters/Caf\xC3\xA9", "letters/CAF\xC3\x89"));
    EXPECT_FALSE(SameTextLocale("cafe", "caf\xC3\xA9"));
    EXPECT_FALSE(SameTextLocale("a", "ab"));
}

TEST(TextUtils, DecimalSeparatorReplacesBothMarks) {
    const std::string out = LocalizeDecimalSeparator("1,5 2.5");
    ASSERT_GE(out.size(), 7u);
    // Whatever the user's separator, both marks become the same one.
    const std::string first = out.substr(1, out.find(' ') - 2);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(out, "1" + first + "5 2" + first + "5");
}
