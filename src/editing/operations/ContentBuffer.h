#pragma once
// Building and reading content buffers: the tagged text that editing
// operations hand to one another. Between paragraphs stands a paragraph-end
// tag followed by the byte 29; after the 29 may come the byte 30 and the
// 76-byte TParFormat of the paragraph that ended there. The last, partial
// paragraph has no separator.
#include <cstdint>
#include <functional>

#include "foundation/styles/Formats.h"
#include "foundation/storage/Memory.h"

class TDoc;

// One attribute tag for each of the 23 attributes of the format.
void AppendFormatTags(TMemory& content, const TCharFormat& format);
// Tags only for the attributes where `to` differs from `from`.
void AppendChangedFormatTags(TMemory& content, const TCharFormat& from, const TCharFormat& to);

// Writes whole paragraphs into a content buffer, each followed by its
// separator; the paragraph format goes with the separator only where it
// differs from the one written last (the first is always written).
class TContentWriter {
public:
    explicit TContentWriter(TMemory& content) : content_(content) {}
    // Ends the current paragraph with a paragraph-end tag and a separator;
    // `afterMark` (tags, such as the end mark of a field closing with the
    // paragraph) goes between the two. With `sectionHandle` the mark is
    // that section's break instead.
    void EndParagraph(const TParFormat* format = nullptr, const TMemory* afterMark = nullptr,
                      int32_t sectionHandle = 0);
    int32_t Breaks() const { return breaks_; }

private:
    TMemory& content_;
    TParFormat last_{};
    bool haveLast_ = false;
    int32_t breaks_ = 0;
};

// The number of paragraph separators in a content buffer (a 29 that stands
// where a character may, skipping tags and the formats after separators).
int32_t CountContentBreaks(const TMemory& content);

// Plain text (ANSI bytes, or UTF-16 little-endian when `wide`) as content:
// it opens with the typing format's 23 tags, paragraph ends at CR, LF and
// the pairs CR LF and LF CR, special characters as their tags, other
// control codes dropped, and closes with the tags that bring the format
// back to `right`. A form feed followed by 0 and a break kind is a section
// break when `newSection` gives a section for that kind (its handle), else
// the page break it looks like. False when the text yields nothing to insert.
bool TextToContent(const uint8_t* text, int32_t size, bool wide, const TCharFormat& typing,
                   const TCharFormat& right, TMemory& content, int32_t& breaks,
                   const std::function<int32_t(uint8_t kind)>& newSection = {});
