#pragma once
// User dictionaries: the editable word lists of a spellchecker. Adding a
// word asks for its capitalisation first when it holds capitals; a word
// added or removed is saved with its dictionary when the engine lets it go
// (and at every later try when that save fails), so it survives a restart.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TSpellchecker;

// The capitalisations a word with capitals may be stored in.
struct TWordCaseChoice {
    bool Ask = false;  // false: the word goes in as it is
    std::string Lower, Capitalized, Upper;
    int32_t Preselected = 2;  // 1 lower case, 2 capitalised, 3 upper case
};
// Ask is false for a one-letter word, a word without capitals and one of
// irregular case ("iPod"). The capitalised form has a capital first and
// after every "-" (and after an apostrophe for English, French and Italian).
TWordCaseChoice WordCaseChoiceFor(const std::string& word, int32_t lcid);

// Asks the user: 1, 2 or 3 for the option taken, 0 to cancel. Without one
// the preselected option is taken.
using TAskWordCase = std::function<int32_t(const TWordCaseChoice& choice)>;
void SetAskWordCase(TAskWordCase ask);

// Applies the choice (asking when needed) to `word`; false when cancelled.
bool AdjustWordCase(std::string& word, int32_t lcid);

// Asks whether to make a user dictionary for an engine that has none, in
// the engine's language; true for Yes.
bool ConfirmNewUserDictionary(int32_t lcid);

// "My Dictionary n.tlx" in `folder` for the first n with no such file.
std::string NewUserDictionaryName(const std::string& folder);

// Adds a lexicon file to the fixed (kind 0) or editable list (kind 1; kind 2
// first makes an empty file when none exists) and loads it. False when the
// path is listed already or cannot be loaded.
bool AddLexicon(TSpellchecker& engine, const std::string& path, int32_t kind);

// Adds the word (its possessive or contracted ending stripped, its case
// chosen) to editable lexicon `index`; -1 makes a new dictionary first in
// `folder` (the engine's description folder when empty). True when added;
// every kept spelling result is then stale.
bool AddWordToUserDictionary(TSpellchecker& engine, const std::string& word, int32_t index,
                             const std::string& folder = {});
// Removes the word from every user dictionary of the engine; true when it was in one.
bool RemoveWordFromUserDictionaries(TSpellchecker& engine, const std::string& word);

// Edits a list of words (8-bit, in the language's code page) with its
// caption and label; true with `words` replaced on OK. Installed by the
// word list editor; without one a dictionary cannot be edited.
using TEditWordList = std::function<bool(std::vector<std::string>& words, const std::string& caption,
                                         const std::string& label, int32_t lcid)>;
TEditWordList SetEditWordList(TEditWordList edit);
bool CanEditWordLists();

// Opens editable lexicon `index` (-1 makes a new dictionary first, as
// adding a word does) in the word list editor. True when the user took the
// edited words with OK: the dictionary then holds them and every kept
// spelling result is stale.
bool EditUserDictionary(TSpellchecker& engine, int32_t index, const std::string& folder = {});
