#pragma once
// Paragraph tags: the 8-byte codes interleaved with text bytes in a
// paragraph's tagged content buffer.
//
//   byte 0     0x00 (text bytes are never 0, so a 0 always starts a tag)
//   byte 1     kind (0..31)
//   byte 2     0 as written; line breaking keeps a tab's stop type and
//              leader there (type + 16 * leader)
//   bytes 3-6  value, signed 32-bit little-endian, unaligned
//   byte 7     0x01 (so a backward scan can recognise a tag's end)
#include <cstdint>
#include <cstring>

#include "foundation/storage/Memory.h"

inline constexpr int32_t ParTagSize = 8;

// Tag kinds. 0..22 are attribute tags: the new value of that TCharFormat
// attribute from here on.
enum TParTagKind : uint8_t {
    tkLastAttribute = 22,
    tkSpecialChar = 23,   // value: a special character code, plain byte = the code
    tkUnicodeChar = 24,   // value: a UTF-16 code unit (low 16 bits), plain byte 18
    tkSectionBreak = 25,  // value: the section this break ends; plain byte 3
    tkReserved26 = 26,    // counted as one character; never written
    tkReserved27 = 27,
    tkPicture = 28,       // plain byte 10
    tkOleObject = 29,     // plain byte 11
    tkFieldStart = 30,    // value: the field that begins here; no character
    tkFieldEnd = 31,      // value: the field that ends here; no character
};

// Special character codes: plain bytes below 32 and kind-23 values.
enum TSpecialChar : uint8_t {
    scParagraphEnd = 2,
    scSectionBreak = 3,
    scColumnBreak = 6,
    scLineBreak = 7,
    scPageBreak = 8,
    scTab = 9,
    scPicture = 10,
    scOleObject = 11,
    scNonBreakingSpace = 12,
    scNonBreakingHyphen = 13,
    scEmDash = 14,
    scEnDash = 15,
    scOptionalHyphen = 16,
    scNoteMark = 17,
    scUnicodeChar = 18,
    scEnSpace = 19,
    scEmSpace = 20,
    scQuarterEmSpace = 21,
};

inline constexpr bool IsAttributeKind(int kind) { return kind >= 0 && kind <= tkLastAttribute; }
inline constexpr bool IsCharacterKind(int kind) { return kind >= tkSpecialChar && kind <= tkOleObject; }
inline constexpr bool IsFieldMarkKind(int kind) { return kind == tkFieldStart || kind == tkFieldEnd; }

// A tag's fields, read from a buffer position known to start a tag.
inline uint8_t TagKindAt(const uint8_t* tag) { return tag[1]; }
inline int32_t TagValueAt(const uint8_t* tag) {
    uint32_t v = uint32_t(tag[3]) | uint32_t(tag[4]) << 8 | uint32_t(tag[5]) << 16 | uint32_t(tag[6]) << 24;
    return int32_t(v);
}
inline void SetTagValueAt(uint8_t* tag, int32_t value) {
    uint32_t v = uint32_t(value);
    tag[3] = uint8_t(v);
    tag[4] = uint8_t(v >> 8);
    tag[5] = uint8_t(v >> 16);
    tag[6] = uint8_t(v >> 24);
}

// True when a whole tag starts at offset (a 0 byte with room for the rest).
inline bool IsTagAt(const TMemory& buffer, int32_t offset) {
    return offset >= 0 && offset + ParTagSize <= buffer.Size && buffer.Data[offset] == 0;
}
// True when the 8 bytes before offset are a tag.
inline bool IsTagBefore(const TMemory& buffer, int32_t offset) {
    return offset >= ParTagSize && offset <= buffer.Size && buffer.Data[offset - 1] == 1 &&
           buffer.Data[offset - ParTagSize] == 0;
}

// The plain byte that stands for a character tag (0 for tags that are no character).
uint8_t PlainCharOfTag(uint8_t kind, int32_t value);

// Both leave byte 2 of the tag as the grown buffer held it: tags are only
// ever compared by kind and value.
void AppendParagraphTag(TMemory& buffer, uint8_t kind, int32_t value);
void InsertParagraphTag(TMemory& buffer, int32_t offset, uint8_t kind, int32_t value);

// Rebuilds a plain character buffer from a tagged one: each text byte for
// itself, each character tag by its plain byte, attribute tags and field
// marks by nothing. A truncated tag at the end counts as nothing.
void BuildPlainText(const TMemory& content, TMemory& text);
