#include "foundation/text/CodePages.h"

#include "platform/text/CodePages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LanguageTags, LookUpsByTagAndId) {
    struct Case { const char* tag; uint16_t id; };
    const Case cases[] = {
        {"de-DE", 1031}, {"de-XX", 1031},  // through the primary tag, default sublanguage
        {"de", 0},       {"1049", 1049},   {"", 0},        {"x-foo", 0},
        {"zz-ZZ", 0},    {"sr-SP-Latn", 2074}, {"es-ES-ts", 1034}, {"DE-de", 0},
        {"en-XX-YY", 1033}, {"12ab", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LangIdFromTag(c.tag), c.id) << c.tag;
    EXPECT_EQ(LangTagFromId(1031), "de-DE");
    EXPECT_EQ(LangTagFromId(9999), "9999");
}

TEST(LanguageTags, EveryFullTagIsFoundByItsTextAndNamesItsId) {
    // Ids from the table round-trip through both look-ups; this fails when
    // the table is out of order for its search by halves.
    int checked = 0;
    for (uint32_t id = 1; id < 0x10000; ++id) {
        const std::string tag = LangTagFromId(static_cast<uint16_t>(id));
        if (tag == std::to_string(id)) continue;
        EXPECT_EQ(LangIdFromTag(tag), id) << tag;
        ++checked;
    }
    EXPECT_EQ(checked, 174);
}

TEST(LocaleCharsets, LocalesCharsetsAndCodePages) {
    EXPECT_EQ(LocaleAnsiCodePage(1049), 1251u);
    EXPECT_EQ(LocaleAnsiCodePage(1081), 0u);     // Hindi: Unicode only
    EXPECT_EQ(LocaleCharset(1049, false), 204);
    EXPECT_EQ(LocaleCharset(1041, false), 128);
    EXPECT_EQ(LocaleCharset(1081, false), 0);
    EXPECT_EQ(LocaleLanguageName(1036), "French (France)");
    EXPECT_EQ(LocaleLanguageName(0x7FFF), "");

    EXPECT_EQ(CharsetToCodePage(238), 1250u);
    EXPECT_EQ(CodePageToCharset(1253), 161);
    const uint32_t saved = platform::SystemAnsiCodePage();
    platform::SetSystemAnsiCodePage(1251);
    EXPECT_EQ(LocaleCharset(1081, true), 204);   // the system's page stands in
    EXPECT_EQ(CharsetToCodePage(255), 1251u);    // no answer: the user's ANSI page
    EXPECT_EQ(CodePageToCharset(437), 204);      // no answer: the default charset
    platform::SetSystemAnsiCodePage(saved);
}

TEST(CodePageDetection, CodePageOfChar) {
    const uint32_t none = 7;
    struct Case { char16_t c; uint32_t page; };
    const Case cases[] = {
        {u'A', 1252},      {u'\u0416', 1251}, {u'\u20AC', 1252}, {u'\u0105', 1250},
        {u'\u0109', none}, {u'\u0101', 1257}, {u'\u011F', 1254}, {u'\u03A9', 1253},
        {u'\u05D0', 1255}, {u'\u0627', 1256}, {u'\u0096', 1252}, {u'\u00A0', 1252},
        {u'\u4E00', none}, {u'\u0098', 1252}, {u'\u00FF', 1252},
    };
    for (const auto& c : cases) EXPECT_EQ(CodePageOfChar(c.c, none), c.page) << int(c.c);
    SetNeutralDashesAndSpace(true);
    for (char16_t c : {u'\u0096', u'\u0097', u'\u00A0'}) EXPECT_EQ(CodePageOfChar(c, none), none);
    EXPECT_EQ(CodePageOfChar(u'\u0095', none), 1252u);
    SetNeutralDashesAndSpace(false);
}

TEST(CodePageDetection, BestCodePageAndRuns) {
    const std::u16string mixed = u"\u0416\u0417\u0418\u03A9\u03A8";   // three Cyrillic, two Greek
    EXPECT_EQ(BestCodePageFor(mixed.data(), mixed.size(), 1), 1251u);
    const std::u16string digits = u"2024";
    EXPECT_EQ(BestCodePageFor(digits.data(), digits.size(), 1), 1252u);
    const std::u16string tie = u"\u0416\u03A9";
    EXPECT_EQ(BestCodePageFor(tie.data(), tie.size(), 1), 1251u);   // lowest page on a tie
    const std::u16string han = u"\u4E00";
    EXPECT_EQ(BestCodePageFor(han.data(), han.size(), 1), 1u);

    uint32_t page = 0;
    const std::u16string greek = u"\u03B1\u03B2!";
    EXPECT_EQ(WideToBestCodePage(greek.data(), greek.size(), page), "\xE1\xE2!");
    EXPECT_EQ(page, 1253u);

    std::string bytes = "junk";
    std::vector<uint32_t> ends{9}, pages{9};
    const std::u16string text = u"A\u0436\u0431\u20AC\u4E00\u4E01";
    WideToCodePageRuns(text.data(), text.size(), bytes, ends, pages);
    EXPECT_EQ(bytes, "A\xE6\xE1\x80??");   // byte i is character i
    EXPECT_EQ(ends, (std::vector<uint32_t>{1, 3, 4, 6}));
    EXPECT_EQ(pages, (std::vector<uint32_t>{1252, 1251, 1252, kCodePageNotSet}));
    WideToCodePageRuns(text.data(), 0, bytes, ends, pages);
    EXPECT_TRUE(bytes.empty() && ends.empty() && pages.empty());
}

TEST(CodePageConversion, WideAndCodePageAndUtf8) {
    EXPECT_EQ(WideToCodePage(u"\u0416\u20AC", 1251), "\xC6\x88");
    EXPECT_EQ(CodePageToWide("\xC6\x88", 1251), u"\u0416\u20AC");
    EXPECT_EQ(WideToCodePage(u"\u65E5", 932), "\x93\xFA");   // a double-byte page keeps both bytes

    // UTF-8: a surrogate pair is one four-byte sequence; decoding stops at
    // a zero byte and never swallows what follows a broken sequence.
    const std::u16string pair = u"a\U0001F600b";
    char buf[16] = {};
    const size_t n = WideToUtf8Buffer(pair.data(), pair.size() * 2, buf);
    EXPECT_EQ(std::string(buf, n), "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(WideToUtf8(pair), "a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(Utf8ToWide("a\xF0\x9F\x98\x80" "bcd"), u"a\U0001F600bcd");
    EXPECT_EQ(Utf8ToWide("a\x80" "bcd"), u"a\uFFFDbcd");
    EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
}

TEST(CodePageConversion, MacRomanToAnsi) {
    struct Case { uint8_t mac; uint8_t ansi; };
    const Case cases[] = {
        {0x41, 0x41}, {0x80, 0xC4}, {0x8E, 0xE9}, {0xA7, 0xDF},   // letters
        {0xD2, 0x93}, {0xD3, 0x94}, {0xD4, 0x91}, {0xD5, 0x92},   // curly quotes
        {0xD0, 0x96}, {0xD1, 0x97}, {0xC9, 0x85}, {0xA5, 0x95},   // dashes, ellipsis, bullet
        {0xAA, 0x99}, {0xCE, 0x8C}, {0xA0, 0x86}, {0xDB, 0x80},   // trade mark, OE, dagger, euro
        {0xF0, 0xF0}, {0xC3, 0xC3}, {0xB0, 0xB0},                 // no 1252 character: the table's choice
    };
    for (const auto& c : cases) {
        const std::string out = MacRomanToAnsi(std::string(1, static_cast<char>(c.mac)));
        EXPECT_EQ(static_cast<uint8_t>(out[0]), c.ansi) << std::hex << int(c.mac);
    }
}

} // namespace
