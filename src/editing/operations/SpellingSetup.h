#pragma once
// Spelling as the editing code serves it: the word at the caret checked
// and kept for the context menu and the correction commands, the
// dictionary form of words for the word index, and the installs that tie
// the engines to the options and the document model.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

class TSpellchecker;

// The last word checked at the caret.
struct TCaretWordCheck {
    TDocSpan WordSpan{};
    bool WordIsAddress = false;
    TFragment WordFragment{};
    TSpellchecker* WordEngine = nullptr;
    std::string WordText;
    std::string DoubledText;
    int32_t WordLanguage = 0;
    bool WordMisspelled = false;
    bool WordDoubled = false;
    bool WordNoEngine = false;
    std::vector<std::string> Suggestions;
};

// The one record the context menu and the commands read right after a check.
TCaretWordCheck& LastCaretWord();
// Checks the word at or just before the caret of `doc` into LastCaretWord().
void CheckWordAtCaret(TDoc& doc);

// The multi-word check after a word alone was rejected: 0 when the word
// with up to the engine's phrase length of neighbours before and after it
// in its paragraph forms an accepted entry ("in vitro"), or when it is an
// English plural ending in brackets after an accepted word ("friend(s)");
// else 2, with the bracketed ending's other form as the only suggestion
// when that form is correct.
int32_t CheckInContext(TDoc& doc, const TDocSpan& wordRange, int32_t lcid, std::vector<std::string>* suggestions,
                       const std::string& word);

// Empty for an empty word; the engine's normal form with an engine for the
// language, else the word unchanged.
std::string DictionaryFormOfWord(const std::string& word, int32_t lcid);

// Installs the spelling hooks: the word list's speller, the engines' view
// of the AutoCorrect data and the restart of the engines when options are
// applied.
void InstallSpellingHooks();
// The spellcheck folder filled on a first run, then the hooks. Called once
// at start-up.
void InstallSpelling();
// Gives every engine the spelling options of Options.Flags2 (the case
// rule always on).
void ApplySpellingOptions();
