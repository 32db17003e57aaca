#pragma once
// Numbers as text for list labels and the number formats of fields:
// letters, Roman numerals, ordinals with their suffix, and cardinal and
// ordinal words in German, English, Spanish and French.
//
// Results are document text: bytes in the "ANSI" code page (1252), so
// "fünf" holds the byte 0xFC. Language arguments are primary language ids
// (7 German, 9 English, 10 Spanish, 12 French ...); a full language id is
// reduced to its primary part.
#include <cstdint>
#include <string>
#include <string_view>

// Empty for n <= 0; else letter "A" + (n - 1) mod 26, repeated
// (n - 1) div 26 + 1 times: 1 "A", 26 "Z", 27 "AA", 28 "BB", 53 "AAA".
std::string NumberToLetters(int32_t n);

// Upper-case Roman numeral, empty for n <= 0; every full thousand is one
// "M", so 4000 is "MMMM".
std::string NumberToRoman(int32_t n);

// The value of an upper-case Roman numeral, summed from the left; a letter
// followed by a larger one counts as their difference. An empty text gives
// 0; any other character (lower case included), or a sum beyond the 32-bit
// range, gives the default.
int32_t RomanToNumber(std::string_view text, int32_t defaultValue);

// Decimal digits plus the language's ordinal suffix: "1st", "2e", "3:e".
std::string NumberToOrdinal(int32_t n, uint16_t primaryLanguage);

// Cardinal and ordinal words with a capital first letter ("Twenty-one",
// "Twenty-first"). German and Spanish are spelled up to 99 999 by the
// language's own rules and French up to 999 999, and this code carries all
// three on to 999 999; English covers every non-negative number. Beyond
// that, and for negative numbers, the cardinal is the decimal number and
// the ordinal is NumberToOrdinal. Other languages use English.
std::string NumberToWords(int32_t n, uint16_t primaryLanguage);
std::string NumberToOrdinalWords(int32_t n, uint16_t primaryLanguage);
