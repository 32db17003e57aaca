#pragma once
// Symbol fonts ("Symbol", "Wingdings", "Webdings", "Zapf Dingbats") are not
// installed on Linux. Their codes (a byte, or the byte in the private-use
// range U+F020..U+F0FF) are shown through a table of the Unicode characters
// they stand for, in a face that has them. The document keeps the face and
// the code.
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character the code stands for in the face; 0 when the face
// is no symbol font of the table or the code means nothing in it. Many of
// the pictures of Wingdings and Webdings lie beyond the basic plane.
char32_t SymbolFontCharToUnicode(std::string_view face, uint32_t code);
// The same as UTF-16 text (a surrogate pair beyond the basic plane); empty
// when the code means nothing in the face.
std::u16string SymbolFontCharText(std::string_view face, uint32_t code);
// The same for the Symbol face.
char16_t SymbolFaceCharToUnicode(uint32_t code);
// Whether the face is one of the table's symbol fonts.
bool IsMappedSymbolFont(std::string_view face);
// The faces, in order of preference, that show the mapped characters.
inline constexpr const char* SymbolStandInFaces[2] = {"OpenSymbol", "DejaVu Sans"};
