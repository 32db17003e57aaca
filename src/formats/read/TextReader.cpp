/*
 * Turns the bytes of a plain-text file into paragraphs of the document's main story. ReadPlainText
 * picks the encoding, then one of two loops walks the text: one over raw bytes, the other over
 * UTF-16 units after decoding. Both hand line ends, special characters and plain runs to a line
 * builder, which writes them to the current paragraph twice, as tagged content and as flat text
 * with one byte to a character. The builder begins in the last existing main-story paragraph, so
 * the document must already have one.
 */
#include "formats/read/TextReader.h"

#include <cstring>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "platform/text/CodePages.h"

namespace {

// Special characters that text bytes stand for; 0 for none.
uint8_t SpecialCharOfByte(uint8_t b) {
    switch (b) {
    case 9: return scTab;
    case 11: return scLineBreak;
    case 12: return scPageBreak;
    case 15: return scColumnBreak;
    case 16: return scNonBreakingHyphen;
    case 31: return scOptionalHyphen;
    case 150: return scEnDash;
    case 151: return scEmDash;
    case 160: return scNonBreakingSpace;
    default: return 0;
    }
}

// The lead byte gives the number n of continuation bytes, and the payload bits are gathered in cp
// for the range test: E2 82 AC gives n = 2 and cp = 0x20AC. The flag can be set even when the
// result is false, so a caller has to test both.
bool IsWellFormedUtf8(std::string_view s, bool& hasMultiByte) {
    hasMultiByte = false;
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t b = uint8_t(s[i]);
        if (b < 0x80) { ++i; continue; }
        size_t n = 0;
        uint32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) { n = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 2; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 3; cp = b & 0x07; }
        else return false;
        // All n continuation bytes must lie inside the text, so a sequence cut off at the end
        // fails.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const uint8_t c = uint8_t(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        hasMultiByte = true;
        i += n + 1;
    }
    return true;
}

class TLineBuilder {
public:
    TLineBuilder(TDoc& doc, const TPlainTextOptions& options) : Doc(doc), Options(options) {
        // Built once, since the paragraphs all start with the same tags.
        for (int a = 0; a < CharAttributeCount; ++a)
            if (options.CharFormat[a] != DefaultCharFormat[a]) AppendParagraphTag(Prefix, uint8_t(a), options.CharFormat[a]);
        Cur = Doc.Par(Doc.StoryParCount[stMain] - 1);
        Start(*Cur);
    }

    void Text(const uint8_t* bytes, int32_t n) {
        Cur->Content.Append(bytes, n);
        Cur->Text.Append(bytes, n);
    }
    void Special(uint8_t code) {
        AppendParagraphTag(Cur->Content, tkSpecialChar, code);
        Cur->Text.AppendByte(code);
    }
    void Unicode(char16_t unit) {
        // The flat text gets one placeholder byte, which keeps it in step with the single tag in
        // the content.
        AppendParagraphTag(Cur->Content, tkUnicodeChar, int32_t(unit));
        Cur->Text.AppendByte(scUnicodeChar);
    }
    void LineEnd() {
        // The mark closes the current paragraph before the next is opened, so text ending in a
        // line break leaves an empty last paragraph.
        Special(scParagraphEnd);
        Cur = &Doc.AppendParagraph(stMain);
        Start(*Cur);
    }

private:
    void Start(TPar& par) {
        par.Content.AppendMemory(Prefix);
        par.Format = Options.ParFormat;
        par.Flags &= uint8_t(~pfNormalized);
    }

    TDoc& Doc;
    const TPlainTextOptions& Options;
    TMemory Prefix;
    TPar* Cur = nullptr;
};

void ReadSingleByte(TLineBuilder& out, std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    const size_t size = s.size();
    size_t i = 0;
    while (i < size) {
        StepReadingProgress(i);
        const uint8_t b = p[i];
        if (b == 13 || b == 10) {
            out.LineEnd();
            // CR LF and LF CR count as one line end, two equal bytes as two: 13 10 advances by 2,
            // while 13 13 advances by 1 each time.
            i += (i + 1 < size && (p[i + 1] == 13 || p[i + 1] == 10) && p[i + 1] != b) ? 2 : 1;
        } else if (const uint8_t c = SpecialCharOfByte(b)) {
            out.Special(c);
            ++i;
        } else if (b < 32) {
            ++i;
        } else {
            // Runs stop only at bytes handled above (and at the backslash and
            // braces, which are plain text here).
            size_t n = 1;
            while (i + n < size && p[i + n] >= 32 && !SpecialCharOfByte(p[i + n])) ++n;
            out.Text(p + i, int32_t(n));
            i += n;
        }
    }
}

void ReadWide(TLineBuilder& out, const std::u16string& w) {
    const uint32_t cp = platform::SystemAnsiCodePage();
    const size_t size = w.size();
    size_t i = 0;
    while (i < size) {
        // Progress is counted in bytes, and a unit is two of them.
        StepReadingProgress(i * 2);
        const char16_t u = w[i];
        if (u == 13 || u == 10) {
            out.LineEnd();
            i += (i + 1 < size && (w[i + 1] == 13 || w[i + 1] == 10) && w[i + 1] != u) ? 2 : 1;
            continue;
        }
        ++i;
        if (u < 32) {
            if (const uint8_t c = SpecialCharOfByte(uint8_t(u))) out.Special(c);
            continue;
        }
        uint8_t b = 0;
        if (u < 0x80) b = uint8_t(u);
        else if (u >= 0xD800 && u <= 0xDFFF) b = 0;  // halves of a pair have no byte
        else if (!platform::Utf16ToByte(cp, u, b) || b < 32) b = 0;
        // Each half of a surrogate pair gets its own tag, so U+1F600 becomes the two tags D83D and
        // DE00.
        if (b == 0) { out.Unicode(u); continue; }
        // A converted byte can itself be special: U+2013 becomes 150 in code page 1252, which is
        // the en dash.
        if (const uint8_t c = SpecialCharOfByte(b)) out.Special(c);
        else out.Text(&b, 1);
    }
}

std::u16string DecodeUtf16(std::string_view s, bool bigEndian) {
    std::u16string w;
    w.reserve(s.size() / 2);
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const uint8_t a = uint8_t(s[i]), b = uint8_t(s[i + 1]);
        w.push_back(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    // An odd last byte cannot be a character; it is dropped.
    return w;
}

} // namespace

TTextEncoding DetectTextEncoding(std::string_view bytes, size_t& bomLength) {
    bomLength = 0;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bomLength = 3;
        return TTextEncoding::Utf8;
    }
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        bomLength = 2;
        return TTextEncoding::Utf16LE;
    }
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
        bomLength = 2;
        return TTextEncoding::Utf16BE;
    }
    // Without a mark, text that is well-formed UTF-8 and uses it is read as
    // UTF-8: single-byte text with letters above 127 almost never is.
    bool multi = false;
    // Pure ASCII is well formed but has no multi-byte sequence, so it takes the single-byte way
    // with the same outcome.
    if (IsWellFormedUtf8(bytes, multi) && multi) return TTextEncoding::Utf8;
    return TTextEncoding::Ansi;
}

bool ReadPlainText(TDoc& doc, std::string_view bytes, const TPlainTextOptions& options) {
    // Tested before the builder exists, because its constructor already changes the last
    // paragraph.
    if (doc.Flag(dfPreviewNoText)) return true;
    TLineBuilder out(doc, options);
    size_t bom = 0;
    switch (DetectTextEncoding(bytes, bom)) {
    case TTextEncoding::Ansi: ReadSingleByte(out, bytes); break;
    case TTextEncoding::Utf8: ReadWide(out, platform::Utf8ToUtf16(bytes.substr(bom))); break;
    case TTextEncoding::Utf16LE: ReadWide(out, DecodeUtf16(bytes.substr(bom), false)); break;
    case TTextEncoding::Utf16BE: ReadWide(out, DecodeUtf16(bytes.substr(bom), true)); break;
    }
    return true;
}
