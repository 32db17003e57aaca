#pragma once
// Field-type codes. A field's type is the Word field-type code 0..91; the
// name table gives the word an instruction starts with. Codes without a
// name of their own hold "?".
#include <cstdint>
#include <string_view>

inline constexpr int32_t FieldTypeCount = 92;

// The names by code; "?" for unnamed codes.
extern const char* const FieldTypeNames[FieldTypeCount];

// The types this program evaluates or writes itself.
enum TFieldType : int32_t {
    ftRef = 3,
    ftStyleRef = 10,
    ftToc = 13,
    ftTitle = 15,           // 15..25: the document-property fields
    ftEditTime = 25,
    ftNumPages = 26,
    ftNumWords = 27,
    ftNumChars = 28,
    ftDate = 31,
    ftTime = 32,
    ftPage = 33,
    ftPageRef = 37,
    ftSymbol = 57,
    ftSection = 65,
    ftSectionPages = 66,
    ftNoteRef = 72,
    ftHyperlink = 88,
};

// The table's name of a code; empty for "?" entries and for codes outside
// the table (a type byte read from a file can hold any value).
std::string_view FieldTypeNameOf(int32_t type);
// The code whose name equals `name` (ASCII letter case ignored, as
// instructions are written either way); -1 when no code has that name.
int32_t FieldTypeFromName(std::string_view name);
