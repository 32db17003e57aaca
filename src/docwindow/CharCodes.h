#pragma once
// Characters typed by their numeric code (Alt + keypad digits): "0169" is
// an ANSI code, "00937" a Unicode code, "169" an OEM (code page 437) code,
// and a leading "X" makes the digits hexadecimal ("X3A9").
#include <cstdint>
#include <string>
#include <string_view>

enum TCharCodeKind : uint8_t { cckOem = 0, cckAnsi = 1, cckUnicode = 2 };

struct TCharCode {
    char16_t Char = 0;   // the character to insert (the optional hyphen as 16)
    TCharCodeKind Kind = cckOem;
    std::string Digits;  // the code as typed, without its prefix letters and zeros
};

// The character a code names; false for a text that is no number or names
// no character (control codes, ANSI or OEM codes above 255, 0xFFFE and up).
bool CharFromCodeText(std::string_view text, TCharCode& out);

// The character code page 437 shows for a byte (the graphics of 1 to 31 included).
char16_t OemCharToUnicode(uint8_t b);
