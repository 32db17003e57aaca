#pragma once
// Numbers as text in the program's number styles (page numbers, field
// results, sections) and in the Word number-format codes (list levels,
// note numbers). Results are document bytes in the "ANSI" code page.
//
// Letters and Roman numerals grow with the number ("A" repeated, one "M"
// per thousand), so a document that names a huge start value could ask for
// a text of millions of characters. A number whose letters, numerals or
// note symbols would be longer than MaxNumberTextLength is shown in decimal
// digits instead.
#include <cstdint>
#include <string>

inline constexpr int32_t MaxNumberTextLength = 64;

// Program number styles.
enum TNumberStyle : int32_t {
    nsDecimal = 0, nsLowerLetters = 1, nsUpperLetters = 2, nsLowerRoman = 3, nsUpperRoman = 4,
};

// Word number-format codes.
enum TListNumberFormat : int32_t {
    lnfDecimal = 0, lnfUpperRoman = 1, lnfLowerRoman = 2, lnfUpperLetter = 3, lnfLowerLetter = 4,
    lnfOrdinal = 5, lnfCardinalText = 6, lnfOrdinalText = 7, lnfDecimalZero = 22,
    lnfFirstBullet = 23, lnfLastBullet = 254, lnfNone = 255,
};

// Decimal for style 0; lower-case letters 1, upper-case letters 2;
// lower-case Roman 3 and upper-case Roman for any other style. Letters and
// numerals are empty for n <= 0.
std::string NumberToText(int32_t n, int32_t style);

// Note numbers: codes 0..4 as NumberToText in styles 0, 4, 3, 2, 1; any
// other code the note-symbol sequence ("*", dagger, double dagger, section
// sign; n shows symbol (n - 1) mod 4 repeated ceil(n / 4) times; empty for
// n <= 0).
std::string NumberFormatText(int32_t n, int32_t wordCode);
std::string NoteSymbolText(int32_t n);

// The number of a list label in a level's number format: codes 0..4 as in
// NumberFormatText, 5 ordinal, 6 cardinal words, 7 ordinal words (of the
// number's magnitude, in the primary language), 22 decimal with a leading
// zero below 10; bullets (23..254), none (255) and unknown codes give an
// empty text.
std::string ListNumberText(int32_t n, int32_t wordCode, uint16_t primaryLanguage);
