#pragma once
// Word completion in a document: the words the user finishes are counted
// by the spellchecker of their language, the text before the caret is
// offered the collected words that complete it, and a chosen candidate
// replaces the typed fragment as one undo step.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

class TSpellchecker;

// What CompleteWord found for the active document's caret.
struct TCompletionOffer {
    const TDoc* Doc = nullptr;
    TDocPos FragmentStart{};
    int32_t FragmentLength = 0;
    std::vector<std::string> Candidates;
    TSpellchecker* Engine = nullptr;
};

// The last offer; empty candidates when there is nothing to offer.
const TCompletionOffer& CurrentCompletion();
void ForgetCompletion();

// Whether completion may learn from this document: never from an encrypted
// one unless the user allowed it.
bool CollectsFrom(const TDoc& doc);

// Counts the sequences of two and three words that end with the finished
// word `word` (a range in one paragraph).
void CollectTypedWords(TDoc& doc, const TDocSpan& word, TSpellchecker& engine);
// The word just typed was checked: when the engine accepts it, it is
// counted with the words and phrases it ends.
void CollectFinishedWord(TDoc& doc, const TDocSpan& word);

// Fills the offer for the caret; true when there are candidates.
bool CompleteWord(TDoc& doc);

// Replaces the offered fragment by candidate `index` as one undo step and
// collects the inserted words. False, changing nothing, when the offer is
// no longer valid for the document.
bool AcceptCompletion(TDoc& doc, size_t index);
