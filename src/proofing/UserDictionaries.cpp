/*
 * Maintains the user's own word lists of a spellchecker engine: it creates and registers
 * dictionary files, and adds, removes and edits the words in them. The word operations reach their
 * dictionary through one helper, which loads it on demand and, for a negative index, first creates
 * a new one. A change to the words marks the lexicon modified and advances the global dictionary
 * generation, so that results kept elsewhere count as stale. Questions to the user about letter
 * case and the list editor come in through installed hooks, so this code works without them.
 */
#include "proofing/UserDictionaries.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Locale.h"
#include "proofing/LanguageTools.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/WordOrder.h"

namespace {

// A function-local static is built on first use, so the hook can be set during the start-up of
// other files.
TAskWordCase& AskHook() {
    static TAskWordCase ask;
    return ask;
}

// With the error code overload a failing file system query gives false instead of throwing.
bool FileExistsAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

// Works out the three case forms of a word and whether the user should choose between them.
// Lower-case words, single characters and words with irregular capitals return early, without Ask
// being set here.
TWordCaseChoice WordCaseChoiceFor(const std::string& word, int32_t lcid) {
    TWordCaseChoice c;
    const TWordOrder order(lcid);
    c.Lower = order.LowerText(word);
    c.Upper = order.UpperText(word);
    const bool apostropheCaps = PrimaryLanguage(lcid) == 9 || IsElisionLanguage(lcid);
    c.Capitalized = c.Lower;
    bool capNext = true;
    for (char& ch : c.Capitalized) {
        const uint8_t b = uint8_t(ch);
        if (capNext && order.IsLetter(b)) {
            ch = order.UpperText(std::string(1, ch))[0];
            capNext = false;
        }
        // A separator makes the next letter a capital: "jean-paul" gives "Jean-Paul", and where
        // apostrophes count too, "o'brien" gives "O'Brien".
        if (ch == '-' || (apostropheCaps && IsApostrophe(b, lcid))) capNext = true;
    }
    if (word.size() <= 1 || word == c.Lower) return c;
    // Irregular case: capitals inside a part other than as its single first letter.
    bool irregular = false;
    // An all-capitals word is exempt, or "NATO" would count as irregular because of its second
    // letter.
    if (word != c.Upper) {
        bool partStart = true, seenLower = false;
        for (char ch : word) {
            const uint8_t b = uint8_t(ch);
            if (ch == '-' || (apostropheCaps && IsApostrophe(b, lcid))) {
                partStart = true;
                seenLower = false;
                continue;
            }
            if (!order.IsLetter(b)) continue;
            // In "McDonald" the D follows other letters of its part, so the word is irregular and
            // keeps its spelling.
            if (order.IsUpper(b) && !partStart) irregular = true;
            if (order.IsLower(b)) seenLower = true;
            partStart = false;
        }
        (void)seenLower;
    }
    if (irregular) return c;
    c.Ask = true;
    // "NATO" preselects the upper form (3), "Paris" the capitalized one (2).
    c.Preselected = word == c.Upper ? 3 : 2;
    return c;
}

void SetAskWordCase(TAskWordCase ask) { AskHook() = std::move(ask); }

// False means the choice was declined; the word is then unchanged and the caller must give up.
// True also covers words that need no question.
bool AdjustWordCase(std::string& word, int32_t lcid) {
    const TWordCaseChoice c = WordCaseChoiceFor(word, lcid);
    if (!c.Ask) return true;
    // Without a hook the preselected form is taken silently, so "Jean-paul" becomes "Jean-Paul".
    const int32_t answer = AskHook() ? AskHook()(c) : c.Preselected;
    switch (answer) {
    case 1: word = c.Lower; return true;
    case 2: word = c.Capitalized; return true;
    case 3: word = c.Upper; return true;
    default: return false;
    }
}

// Only asks; the dictionary itself is made when a negative index reaches UserLexicon.
bool ConfirmNewUserDictionary(int32_t lcid) {
    return ShowMessageBox("No custom dictionary is currently available for this language (" +
                              platform::LocaleLanguageDisplayName(uint16_t(lcid)) + "). Would you like to create one?",
                          mkConfirmation, mbYes | mbNo) == mrYes;
}

// Returns the first free numbered path without creating the file: with 1 and 3 present it gives 2.
// An empty result means all numbers up to 99999 are taken, and AddLexicon refuses it.
std::string NewUserDictionaryName(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    for (int n = 1; n < 100000; ++n) {
        const std::string path = base + "My Dictionary " + std::to_string(n) + ".tlx";
        if (!FileExistsAt(path)) return path;
    }
    return {};
}

// Kind 0 registers a fixed lexicon, other values an editable one, and 2 also creates a missing
// file. A path already in either list is refused.
bool AddLexicon(TSpellchecker& engine, const std::string& path, int32_t kind) {
    if (path.empty()) return false;
    for (const auto* list : {&engine.FixedLexiconPaths, &engine.EditableLexiconPaths})
        for (const TLexiconEntry& e : *list)
            if (e.Path == path) return false;
    // The existence check matters because opening the stream would empty an existing file.
    if (kind == 2 && !FileExistsAt(path)) {
        std::ofstream made(path, std::ios::binary);
        if (!made) return false;
    }
    std::vector<TLexiconEntry>& list = kind == 0 ? engine.FixedLexiconPaths : engine.EditableLexiconPaths;
    list.push_back(TLexiconEntry{path, nullptr});
    engine.SettingsModified = 1;
    // Before the engine has started the entry stays without a lexicon.
    if (engine.Started && !engine.LoadLexicon(kind != 0, list.size() - 1)) {
        // A refused file may already have been taken off the list.
        if (!list.empty() && list.back().Path == path && !list.back().Lexicon) list.pop_back();
        return false;
    }
    return true;
}

namespace {
// Gives the lexicon at the index, or null on failure. After creating a dictionary it sets the
// caller's index to 0.
TSpellcheckLexicon* UserLexicon(TSpellchecker& engine, int32_t& index, const std::string& folder) {
    if (index < 0) {
        const std::string where = folder.empty() ? FolderOf(engine.DescriptionPath) : folder;
        const std::string path = NewUserDictionaryName(where);
        if (!AddLexicon(engine, path, 2)) return nullptr;
        // The new dictionary goes first, where the next words go too.
        std::rotate(engine.EditableLexiconPaths.begin(), engine.EditableLexiconPaths.end() - 1,
                    engine.EditableLexiconPaths.end());
        // The rotation turns [A, B, New] into [New, A, B], so older dictionaries move up by one
        // and the last-used index must point at the front.
        engine.LastUserDictionary = 0;
        engine.SaveSettings();
        index = 0;
    }
    if (size_t(index) >= engine.EditableLexiconPaths.size()) return nullptr;
    TLexiconEntry& entry = engine.EditableLexiconPaths[size_t(index)];
    if (!entry.Lexicon && !engine.LoadLexicon(true, size_t(index))) return nullptr;
    return entry.Lexicon;
}
} // namespace

bool AddWordToUserDictionary(TSpellchecker& engine, const std::string& word, int32_t index,
                             const std::string& folder) {
    std::string w = word;
    NormalizeWord(w, engine.Lcid, true);
    // The case question comes before the lexicon is fetched, so declining it leaves no new
    // dictionary behind.
    if (w.empty() || !AdjustWordCase(w, engine.Lcid)) return false;
    TSpellcheckLexicon* lex = UserLexicon(engine, index, folder);
    if (!lex || lex->Kind != lkList) return false;
    lex->Words.Add(w);
    lex->Modified = 1;
    engine.NoteEntrySpaces(w);
    AdvanceDictionaryGeneration();
    return true;
}

bool RemoveWordFromUserDictionaries(TSpellchecker& engine, const std::string& word) {
    bool removed = false;
    for (size_t i = 0; i < engine.EditableLexiconPaths.size(); ++i) {
        int32_t index = int32_t(i);
        // The index is never negative here, so no dictionary is created and the empty folder goes
        // unused.
        TSpellcheckLexicon* lex = UserLexicon(engine, index, {});
        if (lex && lex->Kind == lkList && lex->Words.RemoveExact(word)) {
            lex->Modified = 1;
            removed = true;
        }
    }
    if (removed) AdvanceDictionaryGeneration();
    return removed;
}

namespace {
TEditWordList& EditWordListHook() {
    static TEditWordList edit;
    return edit;
}
} // namespace

// Hands back the previous hook so that a caller can restore it.
TEditWordList SetEditWordList(TEditWordList edit) {
    TEditWordList old = std::move(EditWordListHook());
    EditWordListHook() = std::move(edit);
    return old;
}

bool CanEditWordLists() { return EditWordListHook() != nullptr; }

// The editor works on a copy of the words, so cancelling leaves the dictionary's contents alone.
bool EditUserDictionary(TSpellchecker& engine, int32_t index, const std::string& folder) {
    const TEditWordList& edit = EditWordListHook();
    if (!edit) return false;
    TSpellcheckLexicon* lex = UserLexicon(engine, index, folder);
    if (!lex || lex->Kind != lkList) return false;
    std::vector<std::string> words;
    words.reserve(lex->Words.size());
    for (const auto& item : lex->Words.Items()) words.push_back(item.first);
    std::string name = lex->Path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (!edit(words, "Dictionary \"" + name + "\"", "&Words:", engine.Lcid)) return false;
    // A word kept keeps what the dictionary noted with it.
    std::vector<std::pair<std::string, int64_t>> items;
    items.reserve(words.size());
    for (const std::string& w : words) {
        if (w.empty()) continue;
        const long old = lex->Words.IndexOfExact(w);
        // The stored value must be looked up before Assign replaces the list; words new to the
        // dictionary get 0.
        items.emplace_back(w, old >= 0 ? lex->Words.Object(size_t(old)) : 0);
        engine.NoteEntrySpaces(w);
    }
    lex->Words.Assign(std::move(items));
    lex->Modified = 1;
    AdvanceDictionaryGeneration();
    return true;
}
