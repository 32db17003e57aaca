#pragma once
// The process-wide 256-entry character tables that the text, search, layout,
// reader and file code index by an 8-bit character code.
//
// Every table is valid from program start (constant-initialised with the
// default contents); BuildCharTables (called by ParseCommandLine) rebuilds
// them for the user's locale. The tables are deliberately writable: a few
// callers adjust an entry for the length of one operation and put it back
// (spelling treats "-" and apostrophes as separators, line painting shows
// spaces in the display map while formatting marks are visible).
#include <array>
#include <cstdint>

using TCharTable = std::array<uint8_t, 256>;

// The constant character classes. Their roles are fixed by the code that
// tests them; the numbers are the ones stored tables and options refer to.
enum : uint8_t {
    ccWordSeparators = 0,    // word separators (punctuation, blanks, control codes)
    ccBreakCodes = 1,        // paragraph, section, column, line and page breaks (#2..#8)
    ccSoftBreaks = 2,        // tab, dashes, optional hyphen, spaces, "-"
    ccSentenceEnd = 3,       // ! . ?
    ccSpaceLike = 4,         // breaks, tab, no-break space, the wide spaces, space
    ccInvertedMarks = 5,     // inverted ! and ?
    ccQuotes = 6,            // quote characters
    ccParagraphLevel = 7,
    ccSpaceBefore = 8,       // default set of characters that want a space before them
    ccSpaceAfter = 9,        // ... and after them
    ccSpaceBeforeFrench = 10,
    ccSpaceAfterFrench = 11,
    ccNonPrintable = 12,     // control codes, RTF escapes, dashes and no-break space
    ccFileNameSeparators = 13,
    kCharClassCount = 14
};

// Byte tables of the classes: CharClassTables[cls][c] is 1 when c is a member.
extern std::array<TCharTable, kCharClassCount> CharClassTables;
// 1 for every character that is not in class 12.
extern TCharTable PrintableChars;
// 1 for "0".."9".
extern TCharTable DigitChars;
// "A".."Z" to "a".."z"; every other character to itself.
extern TCharTable LatinLowerCaseMap;
// "a".."z" to themselves, "A".."Z" to "a".."z", every other character to 0.
extern TCharTable LatinLetterMap;
// The word separators without the space: punctuation.
extern TCharTable PunctuationChars;
// "0".."9", "a".."f", "A".."F" to 0..15; every other character to 0xFF.
extern TCharTable HexDigitValues;
// Internal special-character code to the character shown for it while
// formatting marks are visible (0: shown as it is).
extern TCharTable SpecialCharDisplayMap;
// Byte of plain text to the internal special-character code (0: none).
extern TCharTable SpecialCharCodeMap;
// 1 after the characters a line may end after.
extern TCharTable BreakAfterChars;

// Rebuilds every table; `spanish` adds the inverted marks to classes 0 and 8
// (the word separators and the space-before set) as Spanish users expect.
void BuildCharTables(bool spanish);
// Whether the tables were last built with the Spanish additions.
bool CharTablesAreSpanish();

// The internal special-character code of a UTF-16 character, 255 when the
// character is not special.
constexpr uint8_t kNotSpecialChar = 255;
uint8_t SpecialCharCode(char16_t c);

inline bool IsCharInClass(uint8_t cls, uint8_t c) {
    return cls < kCharClassCount && CharClassTables[cls][c] != 0;
}
