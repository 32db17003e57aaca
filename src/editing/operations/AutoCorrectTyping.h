#pragma once
// AutoCorrect in the document: the workers of the typed-delimiter and
// single-rule operations, the run over just inserted text, and the hooks
// that hand AutoCorrect's language data to the sentence and smart-space
// code.
//
// Operation arguments:
//   okAutoCorrectTyped  TMemory* the typed character (one byte), TDocPos* the position after it
//   okAutoCorrectRange  TDocPos* the position, int32_t* the rule
#include <cstdint>
#include <string>

#include "document/model/Positions.h"

class TDoc;

// Rules of the engine (bit i of a rule mask is rule i).
enum TAutocorrectRule : int32_t {
    acrReplace = 0, acrTwoCaps, acrCapsLock, acrSentenceStart, acrQuotes, acrRemoveSpaces, acrInsertSpaces,
    acrNonbreakingSpaces, acrOrdinals, acrFractions, acrHyperlinks, acrAutoLists, acrLangFlag0, acrLangFlag1,
    acrLangFlag2, acrRuleCount
};

// Run state shared with the range run: one decision per rule (0 ask,
// 1 accept always, 2 reject always; all 0 outside a range run) and what
// the last rule changed, for the prompt.
struct TAutocorrectRunState {
    uint8_t RuleDecisions[acrRuleCount]{};
    std::u16string CorrectedText;
};
TAutocorrectRunState& AutocorrectRunState();

// The engine: rules of `mask` over the text just before `pos`; mode 2
// typing, 1 a single rule (the changed text is selected afterwards).
// Runs inside an open operation; true when it changed something.
bool AutoCorrectAsYouType(TDoc& doc, TDocPos& pos, int32_t mask, int32_t language, uint8_t mode);
// The enabled rules over every word of a just inserted range of one
// paragraph, each rule its own undoable step.
void AutoCorrectInserted(TDoc& doc, const TFragment& range, int32_t mask);

// Whether the language's spellchecker accepts a word (rules 1 and 2 leave
// accepted words alone); the spelling side installs it. None: nothing is
// accepted.
using TAutocorrectSpellAccepts = bool (*)(int32_t language, const std::string& word);
void SetAutocorrectSpellAccepts(TAutocorrectSpellAccepts accepts);
// Whether an AutoCorrect engine call is changing the text now.
bool AutoCorrectRunning();

void InstallAutoCorrect();
