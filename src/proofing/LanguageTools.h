#pragma once
// Character and word rules of the languages the spellchecker and the text
// model share: apostrophes, elision, quote and word normalisation. Bytes
// are in the ANSI code page of the language.
#include <cstdint>
#include <string>
#include <string_view>

// Codes 39, 96, 145 and 146, and 180 (the acute accent) in languages whose
// code page shows it as an accent that the system's page keeps.
bool IsApostrophe(uint8_t c, int32_t language);
// French and Italian (primary languages 12 and 16).
bool IsElisionLanguage(int32_t language);
// Codes 132, 147, 148, 171 and 187 become the straight double quote (34)
// and apostrophes the straight apostrophe (39).
std::string NormalizeQuotes(std::string_view text, int32_t lcid);
// CR becomes "-", apostrophes "'"; with `stripEnding`, English and Dutch
// words longer than 2 lose a trailing "'" or else their first ending of
// "'", "'d", "'ll", "'re", "'s", "'ve" (Dutch: "'s"); English and French
// go through the AutoCorrect language transform.
void NormalizeWord(std::string& word, int32_t lcid, bool stripEnding);
// An upper-case Roman numeral (C D I L M V X) of value 2500 or less.
bool IsSmallRomanNumeral(std::string_view word);
