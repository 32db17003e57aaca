#pragma once
// Characters of symbol fonts in web pages and e-books. A reader has none
// of those fonts: the Symbol face's codes that stand for a Unicode
// character are written as that character, blanks stay blanks, and every
// other code becomes a small picture of its glyph, drawn here.
#include <cstdint>
#include <string>

#include "foundation/styles/Formats.h"

class TDoc;

// Whether text of the font is written as a symbol font's codes: the font's
// character set says so, or its face is one that is shown through the
// symbol table (a document may name Symbol with any character set).
bool IsSymbolFontText(int32_t font);

// The character a code of a symbol font is written as (two UTF-16 units
// beyond the basic plane); empty when it is written as a picture. code is
// a byte or the byte in the private-use range U+F020..U+F0FF.
std::u16string SymbolCodeAsText(int32_t font, uint32_t code);

// The character nearest to a code of a symbol font where no picture can
// be written: the sign the code stands for in its face, else the code.
std::u16string SymbolCodeNearestText(int32_t font, uint32_t code);

// The words of a format that change a glyph's picture: font, size, bold,
// italic and colour; the others are not set.
TCharFormat SymbolGlyphFormat(const TCharFormat& format);

// A PNG picture of one character in the format's font, size, weight,
// slant and colour on white, as wide as the character; never empty.
std::string DrawSymbolGlyphPng(TDoc& doc, const TCharFormat& format, uint32_t code);
