#pragma once
// Word and phrase frequencies of a document for the overused-words tool:
// the paragraphs' word lists merged into one list of distinct words and
// phrases (letter case ignored), each with all its occurrences. Phrases
// that occur once, English phrases that begin or end with a small word,
// and phrases that only ever occur inside a longer repeated phrase are
// left out. The list is rebuilt only after an operation was done or undone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/WordList.h"
#include "foundation/storage/Memory.h"

struct TFrequencyEntry {
    std::string Text;
    int32_t Group;  // byte offset of its occurrence group in Occurrences
};

// An occurrence group is a run of 20-byte entries: a paragraph word record
// per occurrence, sorted by paragraph and start; the first entry's last
// field holds the number of occurrences.
struct TOccurrence {
    TWordRecord Record;
    int32_t Count;
};
static_assert(sizeof(TOccurrence) == 20);

struct TWordFrequencyState {
    std::unique_ptr<std::vector<TFrequencyEntry>> Frequencies;  // nullptr until built
    TMemory Occurrences;
    int32_t MainLanguage = 0;
    int32_t Stamp[2] = {NotSet, NotSet};
};
TWordFrequencyState& WordFrequencyStateOf(const TDoc& doc);
void ForgetWordFrequencyState(const TDoc& doc);
// Every document's kept count is dropped, so that the next look counts
// afresh (the unwanted list changed as a whole).
void MarkWordFrequenciesStale();
// Sets or clears the unwanted mark of a text in every document's kept
// count; a phrase occurring once that loses its mark leaves the count, as
// the count keeps such a phrase only while it is unwanted.
void SetWordFrequencyUnwanted(const std::string& text, bool unwanted);

// What the count needs of the undo list and the main window; each hook may
// be left empty (no progress shown, never cancelled).
struct TWordFrequencyHooks {
    // The last and the next operation id; without the hook the undo index
    // and the undo list's length stand for them.
    void (*OperationIds)(const TDoc& doc, int32_t& last, int32_t& next) = nullptr;
    void (*ProgressStart)(int32_t maximum, const std::string& text) = nullptr;
    void (*ProgressStep)(int32_t position) = nullptr;
    void (*ProgressEnd)(bool filled) = nullptr;
    // Lets pending window messages run (Esc may cancel) and tells whether the user cancelled.
    bool (*ProcessMessagesCancelled)() = nullptr;
};
TWordFrequencyHooks SetWordFrequencyHooks(const TWordFrequencyHooks& hooks);

void CountWordFrequencies(TDoc& doc);
// The occurrences of a frequency entry.
const TOccurrence* OccurrencesOf(const TWordFrequencyState& state, const TFrequencyEntry& entry, int32_t& count);
