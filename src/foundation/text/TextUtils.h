#pragma once
// Small routines on texts shared across the program: searching raw
// buffers, replacing substrings, multi-line values on one settings line,
// hexadecimal encodings, grouped numbers, and comparisons and case mapping
// for a language. Texts are "ANSI" bytes (code page 1252) unless they are
// UTF-16 (std::u16string); buffer indexes are 0-based.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t kTextNotSet = static_cast<int32_t>(0x80000000u);

// --- Buffers ----------------------------------------------------------------

// Compares the first `length` bytes of the zero-terminated text with the
// entry as signed bytes: -1 when text is smaller at the first difference,
// 1 when larger; when all are equal, 0 if the text ends there, else 1. (The
// RTF reader looks control words up with it.) A text that ends before
// `length` bytes is smaller.
int CompareWordPrefix(const char* text, const char* entry, int length);
// 0-based index of the first occurrence, -1 when none.
int FindByte(const char* buffer, char byte, int length);
int FindWideChar(const char16_t* buffer, char16_t c, int length);
// Index of the first byte below 32, `length` when there is none.
int FindControlChar(const char* buffer, int length);

// --- Replacing ----------------------------------------------------------------

// Replaces every occurrence of `search`. A replacement shorter than the
// searched text is looked at again together with what surrounds it, so runs
// collapse fully ("a----b", "--" -> "-" gives "a-b"). Otherwise the search
// continues after the inserted replacement, so a replacement that contains
// the searched text cannot loop. An empty search text changes nothing.
std::string ReplaceAllText(std::string_view text, std::string_view search, std::string_view replacement);
std::u16string ReplaceAllTextW(std::u16string_view text, std::u16string_view search,
                               std::u16string_view replacement);
std::string ReplaceChar(std::string_view text, char c, char replacement);

// Multi-line values kept on one settings line: "||" stands for a line break.
std::string BarsToLineBreaks(std::string_view text);
std::string LineBreaksToBars(std::string_view text);

// --- Numbers and hexadecimal --------------------------------------------------

// No decimals, thousands grouped by a blank: 1234567 gives "1 234 567".
std::string FormatGroupedNumber(double number);
// Every "," and "." replaced by the user's decimal separator.
std::string LocalizeDecimalSeparator(std::string_view text);
// Four upper-case hex digits per character, low byte first ("A" is "4100").
std::string WideToHex(std::u16string_view text);
// The inverse: every four digits give one character. Decoding stops at a
// group that is not four hex digits.
std::u16string HexToWide(std::string_view text);
// The value of a hexadecimal text of either case; kTextNotSet for an empty
// text, a character that is no hex digit, or a value above 0x7FFFFFFF
// (leading zeros do not count).
int32_t HexToInt(std::string_view text);

// --- Case and comparison ------------------------------------------------------

// Equal under the user locale's comparison, letter case ignored.
bool SameTextLocale(std::string_view a, std::string_view b);
// Upper case with the language's rules. French AutoCorrect may accept
// capitals without accents; then the accents of capitals are dropped too.
std::string UpperCaseForLanguage(uint16_t language, std::string_view text);
// False when the lengths differ; else both upper-cased for the language and
// compared byte by byte.
bool SameTextForLanguage(uint16_t language, std::string_view a, std::string_view b, int lengthA, int lengthB);
// À Á Â È É Ê Ì Í Î Ò Ó Ô Ù Ú Û (code page 1252) become A E I O U.
std::string StripCapitalAccents(std::string_view text);
std::u16string StripCapitalAccentsW(std::u16string_view text);

// Whether French AutoCorrect accepts upper-case letters without accents.
// The AutoCorrect options install the question; until then it is no.
using TUnaccentedCapitalsQuery = bool (*)();
void SetFrenchUnaccentedCapitalsQuery(TUnaccentedCapitalsQuery query);
