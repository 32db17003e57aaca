#include "platform/text/CodePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BytesToUtf16;
using platform::Utf16ToBytes;

const std::vector<uint32_t> kSingleBytePages = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(PlatformCodePages, EverySingleByteCharacterSurvivesARoundTrip) {
    for (uint32_t page : kSingleBytePages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(platform::IsSingleByteCodePage(page));
        std::string all(256, '\0');
        for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
        const std::u16string wide = BytesToUtf16(all, page);
        ASSERT_EQ(wide.size(), 256u);
        int replaced = 0;
        for (int b = 0; b < 256; ++b) {
            if (wide[b] == 0xFFFD) { ++replaced; continue; }
            bool used = true;
            const std::string back = Utf16ToBytes(wide.substr(b, 1), page, '?', &used);
            EXPECT_EQ(back, std::string(1, static_cast<char>(b))) << "byte " << b;
            EXPECT_FALSE(used) << "byte " << b;
        }
        EXPECT_LE(replaced, 8);
    }
}

TEST(PlatformCodePages, KnownCharactersOfEachPage) {
    struct Case { uint32_t page; uint8_t byte; char16_t ch; };
    const Case cases[] = {
        {1252, 0x80, u'\u20AC'}, {1252, 0x93, u'\u201C'}, {1250, 0x8A, u'\u0160'},
        {1251, 0xC0, u'\u0410'}, {1253, 0xC1, u'\u0391'}, {1254, 0xD0, u'\u011E'},
        {1255, 0xE0, u'\u05D0'}, {1256, 0xC7, u'\u0627'}, {1257, 0xC0, u'\u0104'},
        {1258, 0xD0, u'\u0110'}, {874, 0xA1, u'\u0E01'}, {1252, 0x81, u'\u0081'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(platform::ByteToUtf16(c.page, c.byte), c.ch);
        uint8_t b = 0;
        ASSERT_TRUE(platform::Utf16ToByte(c.page, c.ch, b));
        EXPECT_EQ(b, c.byte);
    }
}

TEST(PlatformCodePages, DoubleBytePagesRoundTripTheirScripts) {
    struct Case { uint32_t page; std::u16string text; std::string bytes; };
    const Case cases[] = {
        {932, u"A\u65E5\u672C\u8A9E\uFF76", "A\x93\xFA\x96\x7B\x8C\xEA\xB6"},   // half-width katakana is one byte
        {936, u"\u7B80\u4F53a", "\xBC\xF2\xCC\xE5" "a"},
        {949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},
        {950, u"\u7E41\u9AD4", "\xC1\x63\xC5\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_FALSE(platform::IsSingleByteCodePage(c.page));
        bool used = true;
        EXPECT_EQ(Utf16ToBytes(c.text, c.page, '?', &used), c.bytes);
        EXPECT_FALSE(used);
        EXPECT_EQ(BytesToUtf16(c.bytes, c.page), c.text);
        EXPECT_TRUE(platform::IsLeadByte(c.page, static_cast<uint8_t>(c.bytes[c.page == 932 ? 1 : 0])));
    }
}

TEST(PlatformCodePages, UnmappableCharactersBecomeTheDefaultAndAreReported) {
    // Devanagari KA is in none of the pages; an emoji is a surrogate pair.
    const std::u16string text = u"a\u0915b\U0001F600c";
    for (uint32_t page : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u,
                          932u, 936u, 949u, 950u}) {
        SCOPED_TRACE(page);
        bool used = false;
        EXPECT_EQ(Utf16ToBytes(text, page, '?', &used), "a?b?c");
        EXPECT_TRUE(used);
        EXPECT_EQ(Utf16ToBytes(u"x\u0915", page, '#'), "x#");
        used = true;
        EXPECT_EQ(Utf16ToBytes(u"plain", page, '?', &used), "plain");
        EXPECT_FALSE(used);
    }
    // No best fit: a Latin letter with macron is not turned into a plain one.
    EXPECT_EQ(Utf16ToBytes(u"\u0100", 1252), "?");
}

TEST(PlatformCodePages, BrokenDoubleByteInputGivesReplacementsAndGoesOn) {
    // A lead byte at the end, and a lead byte followed by an impossible trail.
    const std::u16string w1 = BytesToUtf16("ab\x93", 932);
    EXPECT_EQ(w1, u"ab\uFFFD");
    const std::u16string w2 = BytesToUtf16("\x81\x0A" "z", 936);
    ASSERT_FALSE(w2.empty());
    EXPECT_EQ(w2.front(), u'\uFFFD');
    EXPECT_EQ(w2.back(), u'z');
}

TEST(PlatformCodePages, Utf8PageAndUnsupportedPages) {
    bool used = false;
    EXPECT_EQ(Utf16ToBytes(u"\u00E9\U0001F600", platform::kCodePageUtf8, '?', &used), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(used);
    EXPECT_EQ(Utf16ToBytes(std::u16string(1, u'\xD800'), platform::kCodePageUtf8, '?', &used), "\xEF\xBF\xBD");
    EXPECT_TRUE(used);
    EXPECT_EQ(BytesToUtf16("\xC3\xA9", platform::kCodePageUtf8), u"\u00E9");
    // An unknown page is read as 1252 rather than failing.
    EXPECT_FALSE(platform::IsCodePageSupported(437));
    EXPECT_EQ(BytesToUtf16("\x80", 437), u"\u20AC");
    // Symbol fonts keep their glyph numbers both ways.
    EXPECT_EQ(BytesToUtf16("\xB7", platform::kCodePageSymbol), u"\u00B7");
    EXPECT_EQ(Utf16ToBytes(u"\uF0B7", platform::kCodePageSymbol), "\xB7");
}

TEST(PlatformCodePages, CharsetTranslationBothWays) {
    const std::pair<uint8_t, uint32_t> pairs[] = {
        {0, 1252}, {2, 42}, {128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253},
        {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
        {222, 874}, {238, 1250},
    };
    for (const auto& [charset, page] : pairs) {
        uint32_t p = 0;
        uint8_t c = 99;
        ASSERT_TRUE(platform::CharsetToCodePage(charset, p)) << int(charset);
        EXPECT_EQ(p, page);
        ASSERT_TRUE(platform::CodePageToCharset(page, c)) << page;
        EXPECT_EQ(c, charset);
    }
    uint32_t p = 0;
    EXPECT_FALSE(platform::CharsetToCodePage(platform::kCharsetDefault, p));
    EXPECT_FALSE(platform::CharsetToCodePage(platform::kCharsetOem, p));
    uint8_t c = 0;
    EXPECT_FALSE(platform::CodePageToCharset(437, c));
}

TEST(PlatformUtf8, DecodingNeverSwallowsTheNextCharacter) {
    struct Case { const char* name; std::string in; std::u16string out; };
    const Case cases[] = {
        {"four-byte sequence", "A\xF0\x9F\x98\x80" "B", u"A\U0001F600B"},
        {"stray continuation", "A\x80" "B", u"A\uFFFDB"},
        {"lead without continuation", "A\xC3" "B", u"A\uFFFDB"},
        {"cut three-byte", "\xE2\x82" "A", u"\uFFFDA"},
        {"cut at the end", "A\xE2\x82", u"A\uFFFD"},
        {"cut four-byte", "\xF0\x9F\x98" "x", u"\uFFFDx"},
        {"overlong", "\xC0\xAF" "x", u"\uFFFD\uFFFDx"},
        {"encoded surrogate", "\xED\xA0\x80" "x", u"\uFFFD\uFFFD\uFFFDx"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" "x", u"\uFFFD\uFFFD\uFFFD\uFFFDx"},
        {"impossible lead", "\xFF" "x", u"\uFFFDx"},
        {"largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(c.in), c.out) << c.name;
}

TEST(PlatformUtf8, EncodingWritesPairsAsOneSequence) {
    EXPECT_EQ(platform::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\xD83D" u"b"), "a\xEF\xBF\xBD" "b");   // lone high
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\xDE00" u"b"), "a\xEF\xBF\xBD" "b");   // lone low
    // Every scalar value (in steps) survives UTF-16 -> UTF-8 -> UTF-16.
    std::u16string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x800 ? 1 : 61)) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x10000) {
            all += static_cast<char16_t>(cp);
        } else {
            all += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(all)), all);
}

} // namespace
