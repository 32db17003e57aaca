#include "foundation/text/ListNumberText.h"

#include "foundation/text/Numbering.h"

namespace {

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Characters of NumberToLetters(n) without building it.
int64_t LettersLength(int32_t n) { return n <= 0 ? 0 : (int64_t(n) - 1) / 26 + 1; }

// An upper bound of NumberToRoman(n)'s length: one "M" per thousand plus at
// most four characters for each of hundreds, tens and units.
int64_t RomanLengthBound(int32_t n) { return n <= 0 ? 0 : int64_t(n) / 1000 + 12; }

std::string Letters(int32_t n) {
    if (LettersLength(n) > MaxNumberTextLength) return std::to_string(n);
    return NumberToLetters(n);
}

std::string Roman(int32_t n) {
    if (RomanLengthBound(n) > MaxNumberTextLength) return std::to_string(n);
    return NumberToRoman(n);
}

// The magnitude of a number for the word formats; INT32_MIN has none in
// 32 bits and takes the largest one.
int32_t Magnitude(int32_t n) { return n == INT32_MIN ? INT32_MAX : (n < 0 ? -n : n); }

}  // namespace

std::string NumberToText(int32_t n, int32_t style) {
    switch (style) {
    case nsDecimal: return std::to_string(n);
    case nsLowerLetters: return LowerAscii(Letters(n));
    case nsUpperLetters: return Letters(n);
    case nsLowerRoman: return LowerAscii(Roman(n));
    default: return Roman(n);
    }
}

std::string NoteSymbolText(int32_t n) {
    if (n <= 0) return {};
    static const char symbols[4] = {'*', char(0x86), char(0x87), char(0xA7)};
    int64_t count = (int64_t(n) + 3) / 4;
    if (count > MaxNumberTextLength) return std::to_string(n);
    return std::string(size_t(count), symbols[(n - 1) % 4]);
}

std::string NumberFormatText(int32_t n, int32_t wordCode) {
    switch (wordCode) {
    case lnfDecimal: return NumberToText(n, nsDecimal);
    case lnfUpperRoman: return NumberToText(n, nsUpperRoman);
    case lnfLowerRoman: return NumberToText(n, nsLowerRoman);
    case lnfUpperLetter: return NumberToText(n, nsUpperLetters);
    case lnfLowerLetter: return NumberToText(n, nsLowerLetters);
    default: return NoteSymbolText(n);
    }
}

std::string ListNumberText(int32_t n, int32_t wordCode, uint16_t primaryLanguage) {
    primaryLanguage &= 0x3FF;
    switch (wordCode) {
    case lnfDecimal:
    case lnfUpperRoman:
    case lnfLowerRoman:
    case lnfUpperLetter:
    case lnfLowerLetter: return NumberFormatText(n, wordCode);
    case lnfOrdinal: return NumberToOrdinal(Magnitude(n), primaryLanguage);
    case lnfCardinalText: return NumberToWords(Magnitude(n), primaryLanguage);
    case lnfOrdinalText: return NumberToOrdinalWords(Magnitude(n), primaryLanguage);
    case lnfDecimalZero: return (n >= 0 && n <= 9 ? "0" : "") + std::to_string(n);
    default: return {};
    }
}
