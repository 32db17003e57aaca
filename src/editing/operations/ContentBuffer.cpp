#include "editing/operations/ContentBuffer.h"

#include <cstring>

#include "document/model/ParTags.h"
#include "document/undo/TextSubOperations.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"

void AppendFormatTags(TMemory& content, const TCharFormat& format) {
    for (int32_t k = 0; k < CharAttributeCount; ++k) AppendParagraphTag(content, uint8_t(k), format[k]);
}

void AppendChangedFormatTags(TMemory& content, const TCharFormat& from, const TCharFormat& to) {
    for (int32_t k = 0; k < CharAttributeCount; ++k)
        if (from[k] != to[k]) AppendParagraphTag(content, uint8_t(k), to[k]);
}

void TContentWriter::EndParagraph(const TParFormat* format, const TMemory* afterMark, int32_t sectionHandle) {
    if (sectionHandle) AppendParagraphTag(content_, tkSectionBreak, sectionHandle);
    else AppendParagraphTag(content_, tkSpecialChar, scParagraphEnd);
    if (afterMark) content_.AppendMemory(*afterMark);
    content_.AppendByte(ContentParSeparator);
    if (format && (!haveLast_ || std::memcmp(&last_, format, sizeof(TParFormat)) != 0)) {
        content_.AppendByte(ContentParFormat);
        content_.Append(format, int32_t(sizeof(TParFormat)));
        last_ = *format;
        haveLast_ = true;
    }
    ++breaks_;
}

int32_t CountContentBreaks(const TMemory& content) {
    int32_t breaks = 0;
    int32_t i = 0;
    while (i < content.Size) {
        uint8_t b = content.Data[i];
        if (b == 0) {
            i += ParTagSize;
        } else if (b == ContentParSeparator) {
            ++breaks;
            ++i;
            if (i < content.Size && content.Data[i] == ContentParFormat) i += 1 + int32_t(sizeof(TParFormat));
        } else {
            ++i;
        }
    }
    return breaks;
}

namespace {

// Collects the content of plain text and remembers whether anything that
// counts as text (a character, a tag or a break) came out of it.
struct TTextBuilder {
    TMemory& out;
    const TCharFormat& format;
    int32_t breaks = 0;
    bool produced = false;

    void Char(uint8_t c) {
        out.AppendByte(c);
        produced = true;
    }
    void Tag(uint8_t kind, int32_t value) {
        AppendParagraphTag(out, kind, value);
        produced = true;
    }
    void ParagraphEnd(uint8_t kind = tkSpecialChar, int32_t value = scParagraphEnd) {
        Tag(kind, value);
        out.AppendByte(ContentParSeparator);
        ++breaks;
        // A new paragraph starts in the default format: the typed format is
        // stated again.
        AppendChangedFormatTags(out, DefaultCharFormat, format);
    }
};

}  // namespace

bool TextToContent(const uint8_t* text, int32_t size, bool wide, const TCharFormat& typing,
                   const TCharFormat& right, TMemory& content, int32_t& breaks,
                   const std::function<int32_t(uint8_t kind)>& newSection) {
    content.Clear();
    TTextBuilder b{content, typing};
    AppendFormatTags(content, typing);
    if (!text) size = 0;
    if (wide) {
        int32_t count = size / 2;
        auto unit = [&](int32_t i) { return char16_t(text[2 * i] | text[2 * i + 1] << 8); };
        for (int32_t i = 0; i < count; ++i) {
            char16_t c = unit(i);
            if (c == 13 || c == 10) {
                if (i + 1 < count && unit(i + 1) == (c == 13 ? 10 : 13)) ++i;
                b.ParagraphEnd();
                continue;
            }
            uint8_t code = SpecialCharCode(c);
            if (code != kNotSpecialChar) {
                b.Tag(tkSpecialChar, code);
                continue;
            }
            if (c < 32) {
                // Control codes mean in UTF-16 what they mean as bytes: line,
                // page and column breaks and the special hyphens.
                if (const uint8_t mapped = SpecialCharCodeMap[c]) b.Tag(tkSpecialChar, mapped);
                continue;
            }
            std::string ansi = WideToCodePage(std::u16string_view(&c, 1), 1252);
            if (ansi.size() == 1 && uint8_t(ansi[0]) >= 32 &&
                CodePageToWide(ansi, 1252) == std::u16string(1, c))
                b.Char(uint8_t(ansi[0]));
            else
                b.Tag(tkUnicodeChar, int32_t(c));
        }
    } else {
        for (int32_t i = 0; i < size; ++i) {
            uint8_t c = text[i];
            if (c == 13 || c == 10) {
                if (i + 1 < size && text[i + 1] == (c == 13 ? 10 : 13)) ++i;
                b.ParagraphEnd();
                continue;
            }
            if (c == 12 && i + 2 < size && text[i + 1] == 0) {
                // A section break written by a caller (form feed, 0, break
                // kind): the two bytes of its description are not text.
                // Where no section can be made it is the page break it
                // looks like.
                const int32_t handle = newSection ? newSection(text[i + 2]) : 0;
                if (handle) b.ParagraphEnd(tkSectionBreak, handle);
                else b.Tag(tkSpecialChar, scPageBreak);
                i += 2;
                continue;
            }
            uint8_t code = SpecialCharCodeMap[c];
            if (code != 0) {
                b.Tag(tkSpecialChar, code);
                continue;
            }
            // Other control codes (0 among them, which would start a tag) are dropped.
            if (c < 32) continue;
            b.Char(c);
        }
    }
    AppendChangedFormatTags(content, typing, right);
    breaks = b.breaks;
    return b.produced;
}
