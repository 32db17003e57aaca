#pragma once
// How a word is divided without a stored answer: the syllable rules refined
// by digit patterns (the "combined method"), and the plain digit-pattern
// method the data generator compares it with. Words are lower-case bytes of
// code page 1252; positions count the characters before a division.
//
// Patterns are Liang-style: letters, "." for the word's boundary, "?" for
// any single character but ".", and a digit 0-9 in the gap before the
// letter that follows it. They live in a trie so that one walk per start
// position finds every pattern that occurs there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class THyphPatternSet {
public:
    // Builds the trie; lines that are no pattern (empty, no letter, two
    // digits in one gap, control bytes) are left out.
    void Build(const std::vector<std::string>& patterns);
    void Clear();
    bool Empty() const { return patterns_.empty(); }
    size_t Count() const { return patterns_.size(); }

    // `dotted` is "." + word + "."; `gaps` receives one value per character
    // of it (the gap before that character): -1 where no pattern put a
    // digit, else the largest digit put there. With `firstOnly` a pattern
    // counts only at its first occurrence in the word; without it at every
    // occurrence (the plain method).
    void Apply(std::string_view dotted, std::vector<int8_t>& gaps, bool firstOnly) const;

    // Whether `line` is a pattern of the grammar above.
    static bool IsPattern(std::string_view line);

private:
    struct TNode {
        std::vector<std::pair<uint8_t, int32_t>> Edges;  // sorted by byte
        int32_t Any = -1;                                // the "?" edge
        std::vector<int32_t> Ends;                       // patterns ending here
    };
    struct TPattern {
        std::vector<int8_t> Digits;  // one per gap: letters + 1 entries, -1 none
    };
    int32_t Child(int32_t node, uint8_t c) const;
    void Walk(std::string_view dotted, size_t start, std::vector<int8_t>& gaps, bool firstOnly,
              std::vector<int32_t>& applied) const;

    std::vector<TNode> nodes_;
    std::vector<TPattern> patterns_;
};

// Lower case in code page 1252 (ASCII and the Latin capitals).
uint8_t HyphLowerChar(uint8_t c);
std::string HyphLower(std::string_view word);
// A letter of code page 1252 (what a word to divide consists of).
bool IsHyphLetter(uint8_t c);
// The vowels of the syllable rules: a e i o u y and the accented lower-case vowels.
bool IsHyphVowel(uint8_t c);

// The syllable rules alone: the word with "-" at each division.
// `english` adds the prefix table and the English way of stepping back.
std::string SyllableHyphenation(std::string_view lowerWord, bool english);

// The combined method: syllable divisions moved or dropped by the digits of
// the patterns (first occurrences). Clears `list` and fills it ascending.
void CombinedHyphenation(const THyphPatternSet& patterns, std::string_view lowerWord, bool english,
                         std::vector<int32_t>& list);

// The plain pattern method: a division at every odd gap, with at least
// `leftMin` characters before it and `rightMin` after it.
void LiangHyphenation(const THyphPatternSet& patterns, std::string_view lowerWord, int32_t leftMin,
                      int32_t rightMin, std::vector<int32_t>& list);

// Positions of a word written with "-" at its divisions: the count of
// characters (hyphens not counted) before each "-".
void PositionsOfHyphenated(std::string_view hyphenated, std::vector<int32_t>& list);
