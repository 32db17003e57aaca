// The colour and entity tables, and the escaping every HTML writer shares:
// no document value may end up as markup, style or a script link.
#include <gtest/gtest.h>

#include <string>

#include "formats/write/html/HtmlEscape.h"
#include "formats/write/html/HtmlTables.h"

namespace {

TEST(HtmlTables, ColorToHtml) {
    // The low byte is red and the high one of the three is blue: 0x123456 gives 56, 34, 12. A
    // value with a non-zero top byte gets digits even where the rest has a name, so 0xFF000000 is
    // "#000000" and not "black".
    const struct { uint32_t in; const char* out; } cases[] = {
        {0x000000, "black"},     {0x0000FF, "red"},      {0xFF0000, "blue"},     {0xFFFF00, "aqua"},
        {0x123456, "#563412"},   {0x00000A, "#0a0000"},  {0xFF000000u, "#000000"}, {0x01FFFFFF, "#ffffff"},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToHTML(int32_t(c.in)), c.out) << std::hex << c.in;
}

TEST(HtmlTables, EntitiesAndNames) {
    EXPECT_STREQ(FindHtmlEntity(u'&'), "&amp;");
    EXPECT_STREQ(FindHtmlEntity(0x201C), "&ldquo;");
    EXPECT_STREQ(FindHtmlEntity(0x00A0), "&nbsp;");
    EXPECT_EQ(FindHtmlEntity(u'a'), nullptr);
    EXPECT_EQ(FindHtmlEntity(0x2020), nullptr);
    // Strictly ascending, which also rules out a character listed twice.
    for (int i = 1; i < HTML_ReservedCharCount; ++i)
        EXPECT_LT(HTML_ReservedChars[i - 1].Char, HTML_ReservedChars[i].Char);
    EXPECT_STREQ(HtmlAlignName(3), "justify");
    EXPECT_STREQ(HtmlAlignName(-7), "left");
    EXPECT_STREQ(HtmlAlignName(99), "left");
}

TEST(HtmlEscape, TextAndAttributes) {
    EXPECT_EQ(HtmlEscapeText(u"<b>&\u201Cx\u201D</b>"), "&lt;b&gt;&amp;&ldquo;x&rdquo;&lt;/b&gt;");
    // XML itself defines no names such as ldquo or nbsp, so in this mode those characters stay as
    // they are and just the markup is escaped.
    EXPECT_EQ(HtmlEscapeText(u"<\u201Cx\u00A0", THtmlEntities::Xml), "&lt;\u201Cx\u00A0");
    // Controls XML forbids vanish; a lone surrogate becomes the replacement.
    EXPECT_EQ(HtmlEscapeText(std::u16string(u"a\x01\tb") + char16_t(0xD800)), "a\tb\uFFFD");
    EXPECT_EQ(HtmlEscapeAttr(u"a\";x:y'<>&"), "a&quot;;x:y&#39;&lt;&gt;&amp;");
    EXPECT_EQ(HtmlEscapeAttr(std::string("\"><script>")), "&quot;&gt;&lt;script&gt;");
}

TEST(HtmlEscape, CssStringsCannotLeave) {
    // The blank after a hex code ends the escape; without it a following hex digit would be read
    // as part of the code. Angle brackets are coded this way because a style element does not
    // decode entities, and the single quotes let the string stand inside a double-quoted
    // attribute.
    const struct { const char* in; const char* out; } cases[] = {
        {"Times New Roman", "'Times New Roman'"},
        {"a\";x:y", "'a\\22 ;x:y'"},
        {"a';x:y", "'a\\27 ;x:y'"},
        {"</style><script>", "'\\3C /style\\3E \\3C script\\3E '"},
        {"back\\slash\n", "'back\\5C slash\\A '"},
    };
    for (const auto& c : cases) EXPECT_EQ(CssQuotedString(c.in), c.out) << c.in;
}

TEST(HtmlEscape, LinkTargets) {
    // A null href means the target is refused. The page flag matters for file URLs and absolute
    // paths, which a page may have and a chapter may not. Percent codes go byte by byte, so the
    // two UTF-8 bytes of an accented e become %C3%A9.
    const struct { const char* in; bool page; const char* href; } cases[] = {
        {"http://example.com/a b", true, "http://example.com/a%20b"},
        {"HTTPS://x.org/?q=1&r=2", true, "HTTPS://x.org/?q=1&r=2"},
        {"www.example.com", true, "http://www.example.com"},
        {"WWW.example.com", false, "http://WWW.example.com"},
        {"someone@example.com", false, "mailto:someone@example.com"},
        {"mailto:a@b.c", false, "mailto:a@b.c"},
        {"#_footnote1", false, "#_footnote1"},
        {"#\"><x", true, "#%22%3E%3Cx"},
        {"sub/page.htm", false, "sub/page.htm"},
        {"dir\\file name.htm", true, "dir/file%20name.htm"},
        {"file:///tmp/a.htm", true, "file:///tmp/a.htm"},
        {"/home/a.htm", true, "/home/a.htm"},
        {"caf\xC3\xA9.htm", true, "caf%C3%A9.htm"},
        {"javascript:alert(1)", true, nullptr},
        {"JaVaScript:alert(1)", false, nullptr},
        {" java\tscript:alert(1)", true, nullptr},
        {"data:text/html,<script>", true, nullptr},
        {"vbscript:x", true, nullptr},
        {"file:///etc/passwd", false, nullptr},
        {"/abs/path", false, nullptr},
        {"C:\\doc.htm", false, nullptr},
        {"", true, nullptr},
        {"   ", true, nullptr},
    };
    for (const auto& c : cases) {
        std::string href;
        const bool ok = SafeLinkTarget(c.in, c.page ? THtmlLinkPlace::Page : THtmlLinkPlace::Chapter, href);
        EXPECT_EQ(ok, c.href != nullptr) << c.in;
        // A null pointer must not be compared with a std::string, so for a refused target the
        // return value is the whole test.
        if (c.href) {
            EXPECT_EQ(href, c.href) << c.in;
        }
    }
}

}  // namespace
