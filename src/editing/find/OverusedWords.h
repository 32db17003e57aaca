#pragma once
// The searches of the Overused Words tool: the next or previous place where
// a word, or a whole phrase, comes again too soon after itself, and the next
// or previous sentence with too many words. The window shows what they find;
// they only read the document.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/WordList.h"
#include "document/model/Positions.h"
#include "foundation/storage/Options.h"

class TOverusedWords_LangData;

// A word's text as the tool compares it: typographic quotes made plain, no
// apostrophes at its ends (the span shrinks with them).
std::string OverusedWordText(const TDoc& doc, TDocSpan& span);
bool IsNumberText(const std::string& text);

// The same word: equal ignoring case; with inflected forms, forms of one
// inflection group; with homophones, members of one homophone group.
bool WordsMatch(const TOverusedWords_LangData& data, const std::string& a, const std::string& b,
                const TOverusedWordsOptions& options);
// The words-to-ignore list holds "a,b" or "b,a".
bool IsIgnoredPair(const TOverusedWords_LangData& data, const std::string& a, const std::string& b);

struct TRepetition {
    TFragment First{};
    TFragment Second{};
    bool Extended = false;  // a phrase longer than the one word
};

// From `start` (the first word looked at, forward; the word before it,
// backward), the nearest word that comes again within MinDistance words,
// grown into the longest repeated phrase. False when there is none.
bool FindWordRepetition(const TDoc& doc, const TDocPos& start, bool forward, const TOverusedWordsOptions& options,
                        TRepetition& found);
// Where a search from the caret starts: backward at the caret word's start,
// forward after that word unless the caret is at its start.
TDocPos RepetitionSearchStart(const TDoc& doc, const TDocPos& caret, bool forward);

// The words of a sentence.
int32_t SentenceWordCount(const TDoc& doc, const TFragment& sentence);
// The next (previous) sentence from the caret of at least `sentSize` words.
bool FindOverlongSentence(const TDoc& doc, const TDocPos& caret, bool forward, int32_t sentSize, TFragment& found,
                          int32_t& words);

// One line of the Frequencies list: a word or phrase, or a group of
// inflected forms joined by " / ", with every occurrence in document order.
struct TFrequencyItem {
    std::string Text;
    std::vector<TWordRecord> Occurrences;
    bool Unwanted = false;
    bool Phrase = false;
};

// The document's words and phrases as the list shows them: counted (the
// document keeps the count until an operation changes it), numbers and
// phrases left out unless asked, inflected forms grouped when asked,
// sorted by frequency or alphabetically, unwanted items first when asked.
// False when counting was cancelled.
bool BuildFrequencyList(TDoc& doc, const TOverusedWordsOptions& options, std::vector<TFrequencyItem>& items);
// Re-sorts a built list by the options' order.
void SortFrequencyList(std::vector<TFrequencyItem>& items, const TOverusedWordsOptions& options);
