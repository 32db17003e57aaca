#pragma once
// Spelling of a document's text as the background and the painter need it:
// ranges of paragraphs checked word by word, the misspelt words kept as red
// records in their paragraphs (navy for a language without a spellchecker),
// and the checked ranges stamped with the dictionary generation so that a
// dictionary change or an edit alone makes a paragraph be checked again.
#include <cstdint>
#include <functional>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

// What one check found.
struct TSpellRangeResult {
    bool FoundMisspelling = false;
    bool FoundUnchecked = false;  // words without language or without spellchecker
};

// Checks the words from `from` to `to` (widened to whole tokens) and records
// what it finds in their paragraphs, which are then marked checked over the
// range. A word starting at `skipWordAt` (the word being typed) is passed
// over. Positions out of the document are clamped; an empty range does nothing.
TSpellRangeResult CheckSpellingRange(TDoc& doc, const TDocPos& from, const TDocPos& to,
                                     const TDocPos* skipWordAt = nullptr);

// The paragraphs the background check goes through: the header or footer
// being edited, else the main text with both note stories (first and last
// paragraph, inclusive).
struct TSpellStoryPars {
    int32_t First = 0;
    int32_t Last = -1;
};
TSpellStoryPars BackgroundSpellStory(const TDoc& doc);

// One background step: checks from `pos` on in slices of 32 characters up to
// the end of paragraph `lastPar`, until `timeUp` says the step's time is
// spent (asked after each slice); `pos` moves to where the next step goes on.
TSpellRangeResult SpellcheckStep(TDoc& doc, TDocPos& pos, int32_t lastPar, const std::function<bool()>& timeUp,
                                 const TDocPos* skipWordAt = nullptr);

// "Show next misspelling": the next misspelt or doubled word (with
// `unchecked`, the next word of a language without a spellchecker) from
// the caret to the end of the story being edited, then from its start up
// to the caret; paragraphs not checked yet are checked on the way. A
// misspelt word that ends at the caret is the one just left and is passed
// over. The caret goes to the end of a misspelt word, to the start of an
// unchecked one, the selection dropped; false, nothing moved, when there is none.
bool GoToNextSpellingProblem(TDoc& doc, bool unchecked);

// Replaces the word last checked at the caret (LastCaretWord) by `text`,
// typed over it as one undo step named "spellcheck". False, changing
// nothing, when that word is no longer where it was checked.
bool ReplaceCheckedWord(TDoc& doc, const std::string& text);
// Gives that word the language (a font-format operation, one undo step),
// the caret left where it was. False, changing nothing, when the word is
// no longer where it was checked.
bool SetCheckedWordLanguage(TDoc& doc, int32_t lcid);
// Gives the selection the language as one font-format operation.
void ApplyLanguageToSelection(TDoc& doc, int32_t lcid);

// The word being typed waits for its check until the caret leaves it, a
// delimiter ends it or it was left alone for 5 seconds, so that a word is
// never flagged half typed.
// After a typed character: a letter makes the word at the caret wait; a
// delimiter checks the word that waited at once.
void NoteTypedForSpelling(TDoc& doc, bool delimiter);
// The start of the waiting word, or nullptr.
const TDocPos* PendingWordStart(const TDoc& doc);
// Checks the waiting word when the caret left it or it waited long enough;
// true when it was checked.
bool CheckPendingWordIfDue(TDoc& doc);
// Checks the waiting word now (a right click, the spelling commands).
void CheckPendingWord(TDoc& doc);
void ForgetPendingWord(const TDoc* doc);
