#pragma once
// A paragraph's list of words and phrases for the overused-words tool:
// each word (normalised) and each phrase of up to 33 words inside a
// sentence, with where it stands. The list lives with the paragraph
// (TPar::Words, SortedWords, WordRecords) and is rebuilt only after the
// paragraph changed (its word-list flag is cleared by every edit).
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"

struct TWordRecord {
    int32_t Par;
    int32_t Start;
    int32_t End;
    uint8_t Number;    // a number, or a phrase holding one
    uint8_t Phrase;    // two or more words
    uint8_t Unwanted;  // set by the frequency count
    uint8_t Unused;
};
static_assert(sizeof(TWordRecord) == 16);

// What the word list needs of a language's spellchecker; without one a
// word is taken as it stands.
struct TWordListSpeller {
    // True when the language has a spellchecker that does not know the word.
    bool (*Rejects)(int32_t language, const std::string& word) = nullptr;
    // The word with the part elided before an inner apostrophe removed.
    std::string (*RemoveElided)(int32_t language, const std::string& word) = nullptr;
    // The form counted for the word.
    std::string (*Normalize)(int32_t language, const std::string& word) = nullptr;
};
TWordListSpeller SetWordListSpeller(const TWordListSpeller& speller);

// Builds the list of paragraph `index` unless it is current; always
// refreshes the records' paragraph number.
void BuildWordList(TDoc& doc, int32_t index);
const TWordRecord& WordRecordAt(const TPar& par, size_t i);
// The sentence number (within the paragraph) of entry i of Words, and the
// index in Words of entry i of SortedWords.
int32_t WordSentenceOf(const TPar& par, size_t i);
int32_t SortedWordIndexOf(const TPar& par, size_t i);

// The language most paragraphs of the main text and the notes start in;
// on a tie the one met last (walking from the end) wins.
int32_t PredominantLanguage(const TDoc& doc);
