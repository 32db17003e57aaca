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
#include <functional>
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
    // The last replacement pair rule 0 applied.
    std::string ReplacedText;
    std::u16string Replacement;
    bool SuperscriptPart = false;
    // The straight quote rule 4 replaced and the typographic one it chose.
    uint8_t StraightQuote = 0;
    char16_t TypographicQuote = 0;
    // Rule 5: the end of the spaces it removed; rule 6: whether it
    // inserted a space before the punctuation.
    int32_t RemovedSpacesEnd = -1;
    bool SpaceInsertedBefore = false;
};
TAutocorrectRunState& AutocorrectRunState();

// The engine: rules of `mask` over the text just before `pos`; mode 2
// typing, 1 a single rule (the changed text is selected afterwards).
// Runs inside an open operation; true when it changed something.
bool AutoCorrectAsYouType(TDoc& doc, TDocPos& pos, int32_t mask, int32_t language, uint8_t mode);
// The enabled rules over every word of a just inserted range of one
// paragraph, each rule its own undoable step.
void AutoCorrectInserted(TDoc& doc, const TFragment& range, int32_t mask);
// The walk of both: word positions of [from, to) in a paragraph, first with
// the rules of the first mask (only rule 0 right after punctuation, plus
// rule 10 where an address ends; only rule 0 at the first two positions),
// then again with the second. The visitor runs the rules at `at` and moves
// it past what it changed; false stops the walk (and the result is false).
using TAutocorrectVisit = std::function<bool(TDocPos& at, int32_t rules)>;
bool WalkAutoCorrectParagraph(TDoc& doc, int32_t par, int32_t from, int32_t to, int32_t firstPassMask,
                              int32_t secondPassMask, const TAutocorrectVisit& visit);

// Whether the language's spellchecker accepts a word (rules 1 and 2 leave
// accepted words alone); the spelling side installs it. None: nothing is
// accepted.
using TAutocorrectSpellAccepts = bool (*)(int32_t language, const std::string& word);
void SetAutocorrectSpellAccepts(TAutocorrectSpellAccepts accepts);
// Whether an AutoCorrect engine call is changing the text now.
bool AutoCorrectRunning();

// The List Gallery's default entry of a kind (0 bullets, 1 numbering) that
// typed bullets and numbers become; the gallery installs it. Without one
// (or when it gives none) a plain bullet and a decimal list stand in.
class TAutoList;
using TAutocorrectListGallery = std::function<const TAutoList*(int32_t kind)>;
void SetAutocorrectListGallery(TAutocorrectListGallery gallery);

void InstallAutoCorrect();
