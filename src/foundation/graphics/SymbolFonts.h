#pragma once
// The symbol faces documents name ("Symbol", "Wingdings") are not on
// Linux. Their codes are drawn through a table to Unicode characters in a
// face that has them (OpenSymbol, else DejaVu Sans); the document keeps
// face and code.
#include <cstdint>
#include <string>
#include <string_view>

// True for the faces drawn through the table (case does not matter).
bool IsMappedSymbolFace(std::string_view face);
// The Unicode character for a code of such a face; codes may come as the
// byte (0x20..0xFF) or in the private area (0xF020..0xF0FF). A code the
// table lacks, or a face that is not mapped, comes back unchanged.
char32_t SymbolCodeToUnicode(std::string_view face, char16_t code);
std::u16string SymbolTextToUnicode(std::string_view face, std::u16string_view text);
// The face the mapped characters are drawn in.
const char* SymbolStandInFace();
