// The plain-text reader: lines to paragraphs, control bytes to special
// characters, and the encodings a text file comes in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/TextReader.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> PlainParagraphs(const TDoc& doc) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.StoryParCount[stMain]; ++i) {
        const TPar& p = *doc.Par(i);
        out.emplace_back(reinterpret_cast<const char*>(p.Text.Data), size_t(p.Text.Size));
        // The tagged buffer must stand for exactly the same characters.
        TMemory rebuilt;
        BuildPlainText(p.Content, rebuilt);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rebuilt.Data), size_t(rebuilt.Size)), out.back());
    }
    return out;
}

// The UTF-16 code units of the document's Unicode character tags, in order.
std::u16string UnicodeTags(const TDoc& doc) {
    std::u16string out;
    for (const auto& p : doc.Paragraphs)
        for (int32_t i = 0; i < p->Content.Size;)
            if (IsTagAt(p->Content, i)) {
                if (TagKindAt(p->Content.Data + i) == tkUnicodeChar) out.push_back(char16_t(TagValueAt(p->Content.Data + i)));
                i += ParTagSize;
            } else {
                ++i;
            }
    return out;
}

std::string Utf16(const std::u16string& s, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (char16_t c : s) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

TEST(TextReader, LinesBecomeParagraphs) {
    struct Case {
        std::string text;
        std::vector<std::string> pars;
    } cases[] = {
        {"a\r\nb", {"a\x02", "b"}},
        {"a\nb", {"a\x02", "b"}},
        {"a\rb", {"a\x02", "b"}},
        {"a\n\rb", {"a\x02", "b"}},                   // LF CR is one line end too
        {"a\n\nb", {"a\x02", "\x02", "b"}},
        {"a\r\n\r\nb", {"a\x02", "\x02", "b"}},
        {"a\r\r\nb", {"a\x02", "\x02", "b"}},
        {"ab\r\n", {"ab\x02", ""}},                   // the loader drops the empty last one
        {"", {""}},
    };
    for (const Case& c : cases) {
        TDoc doc;
        ASSERT_TRUE(ReadPlainText(doc, c.text));
        EXPECT_EQ(PlainParagraphs(doc), c.pars) << testing::PrintToString(c.text);
        EXPECT_EQ(doc.StoryParCount[stMain], doc.ParCount());
    }
}

TEST(TextReader, ControlBytesAndHighBytes) {
    TDoc doc;
    // Form feed, vertical tab, tab, column break, no-break space, the 1252
    // dashes; NUL and ESC dropped; other high bytes and "\{}" stay as they are.
    ASSERT_TRUE(ReadPlainText(doc, "a\fb\vc\td\x0F" "e\xA0" "f\x96g\x97h\x00\x1Bi\xE9\\{}"s));
    EXPECT_EQ(PlainParagraphs(doc), std::vector<std::string>{"a\x08" "b\x07" "c\x09" "d\x06" "e\x0C" "f\x0F" "g\x0E" "hi\xE9\\{}"});
    EXPECT_TRUE(UnicodeTags(doc).empty());
}

TEST(TextReader, Encodings) {
    // "café – Ж" then a second line: é and the dash exist in the ANSI page,
    // Ж does not and becomes a Unicode character tag.
    const std::u16string text = u"caf\u00E9 \u2013 \u0416\r\nx";
    const std::string utf8 = "caf\xC3\xA9 \xE2\x80\x93 \xD0\x96\r\nx";
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding encoding;
    } cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, TTextEncoding::Utf8},
        {"UTF-8 without BOM", utf8, TTextEncoding::Utf8},
        {"UTF-16 LE", Utf16(text, false), TTextEncoding::Utf16LE},
        {"UTF-16 BE", Utf16(text, true), TTextEncoding::Utf16BE},
    };
    for (const Case& c : cases) {
        size_t bom = 0;
        EXPECT_EQ(DetectTextEncoding(c.bytes, bom), c.encoding) << c.name;
        TDoc doc;
        ASSERT_TRUE(ReadPlainText(doc, c.bytes)) << c.name;
        EXPECT_EQ(PlainParagraphs(doc), (std::vector<std::string>{"caf\xE9 \x0F \x12\x02", "x"})) << c.name;
        EXPECT_EQ(UnicodeTags(doc), u"\u0416") << c.name;
    }
    // Single-byte text with a high letter is no UTF-8 and stays in the ANSI page.
    size_t bom = 0;
    EXPECT_EQ(DetectTextEncoding("caf\xE9\r\n", bom), TTextEncoding::Ansi);
    EXPECT_EQ(DetectTextEncoding("\xC0\xAF overlong", bom), TTextEncoding::Ansi);
    EXPECT_EQ(DetectTextEncoding("plain", bom), TTextEncoding::Ansi);
}

TEST(TextReader, CharactersOutsideTheBasicPlaneAndBrokenInput) {
    TDoc doc;
    // U+1F600 as a surrogate pair: two Unicode tags; a lone high surrogate
    // and an odd trailing byte do not break the reader.
    ASSERT_TRUE(ReadPlainText(doc, Utf16(u"a\U0001F600b\xD800", false) + "Z"));
    EXPECT_EQ(PlainParagraphs(doc), std::vector<std::string>{"a\x12\x12" "b\x12"});
    EXPECT_EQ(UnicodeTags(doc), u"\xD83D\xDE00\xD800");
}

TEST(TextReader, StartingFormatsAndPreviewFlag) {
    TPlainTextOptions options;
    options.CharFormat[caBold] = 1;
    options.ParFormat[paAlignment] = 1;
    TDoc doc;
    ASSERT_TRUE(ReadPlainText(doc, "a\nb", options));
    ASSERT_EQ(doc.ParCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const TPar& p = *doc.Par(i);
        EXPECT_EQ(p.Format[paAlignment], 1);
        ASSERT_TRUE(IsTagAt(p.Content, 0));
        EXPECT_EQ(TagKindAt(p.Content.Data), caBold);
        EXPECT_EQ(TagValueAt(p.Content.Data), 1);
    }

    TDoc preview;
    preview.SetFlag(dfPreviewNoText, true);
    ASSERT_TRUE(ReadPlainText(preview, "a\nb"));
    EXPECT_EQ(preview.ParCount(), 1);
    EXPECT_EQ(preview.Par(0)->Text.Size, 0);
}

} // namespace
