#pragma once
// A spellchecker engine: checks the words of one language against its
// fixed lexicons, its user dictionaries and its in-memory lists, or against
// the outside engine (Hunspell) when its description file says so, and
// makes suggestions for the words it rejects. Each engine is described by
// one ini-format description file (.vsc) in the spellcheck folder.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "proofing/LanguageTools.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/WordOrder.h"

namespace platform { class TOutsideSpeller; }

// What the spellchecker takes from the AutoCorrect data of a language.
struct TAutoCorrectSpellData {
    int32_t Lcid = 0;
    // Bit 2 (value 4): French text uses the Canadian rules.
    uint32_t Flags = 0;
    // Words of the two exception lists (abbreviations and words with
    // capitals inside).
    std::vector<std::string> Exceptions;
    // Replace pairs, From -> To, in the engine's code page.
    std::vector<std::pair<std::string, std::string>> Replacements;
    // Quote style 0..3 and whether typographic quotes replace straight ones.
    int32_t QuoteStyle = 0;
    bool TypographicQuotes = false;
};

// Installed by the AutoCorrect code; each may stay empty (no data, no
// transform).
struct TSpellcheckAutoCorrectHooks {
    // Fills the data of a language; false when it has none.
    std::function<bool(int32_t lcid, TAutoCorrectSpellData& data)> LanguageData;
    // The language transform (English and French spelling variants) and its
    // reverse; true when the word changed.
    std::function<bool(std::string& word, int32_t lcid, bool reverse)> Transform;
};
TSpellcheckAutoCorrectHooks SetSpellcheckAutoCorrectHooks(TSpellcheckAutoCorrectHooks hooks);

// The identity of the current dictionary contents: it changes whenever a
// lexicon, a user dictionary or the ignore list changes, so that results
// kept elsewhere are known to be stale.
uint64_t CurrentDictionaryGeneration();
void AdvanceDictionaryGeneration();

// Results of CheckWord.
enum TCheckResult : int32_t { crCorrect = 0, crChangeAll = 1, crWrong = 2 };

// Spelling option bits (Flags2).
enum : uint32_t {
    sfIgnoreCapitalized = 0x01, sfIgnoreUpper = 0x02, sfIgnoreDigits = 0x04, sfIgnoreIrregular = 0x08,
    sfIgnoreAddresses = 0x10, sfCaseRule = 0x20, sfReportDoubled = 0x40, sfCheckAsYouType = 0x80,
    sfUnderlineMisspellings = 0x100,
};

struct TLexiconEntry {
    std::string Path;
    TSpellcheckLexicon* Lexicon = nullptr;
};

// The lexicon files loaded in this process, by path; each is loaded once
// and shared by every engine that lists it.
std::map<std::string, std::unique_ptr<TSpellcheckLexicon>>& SharedLexicons();

// Primary language of a locale id.
inline int32_t PrimaryLanguage(int32_t lcid) { return lcid & 0x3FF; }

class TSpellchecker {
public:
    explicit TSpellchecker(std::string descriptionPath);
    ~TSpellchecker();
    TSpellchecker(const TSpellchecker&) = delete;
    TSpellchecker& operator=(const TSpellchecker&) = delete;

    int32_t MaxPhraseWords = 3;
    std::string DescriptionPath;
    uint8_t SettingsLoaded = 0, Started = 0, SettingsModified = 0;
    int32_t Lcid = 0;
    uint8_t UsesOutsideEngine = 0;
    std::vector<TLexiconEntry> FixedLexiconPaths, EditableLexiconPaths;
    std::vector<TSpellcheckLexicon*> EngineLexicons;
    std::unique_ptr<TSpellcheckLexicon> IgnoreAllLexicon, AutoCorrectWordsLexicon, AutoCorrectMisspellings,
        ChangeAllLexicon;
    int32_t LastUserDictionary = 0;
    std::array<TWordList, 256> CorrectWordCache;
    TWordList HyphenKeepCache, HyphenSplitCache;
    // Bytes that may occur in a word of the language, ascending.
    std::string WordChars;
    uint8_t CollectsWords = 1;
    std::string CachePath;
    TWordList CollectedWords, TypedPhrases, PriorityWords, NonSplitEndings;
    // Lower-case word -> its dictionary form, and whether no lexicon knew it.
    std::map<std::string, std::pair<std::string, bool>> NormalFormCache;
    uint64_t SeenGeneration = 0;
    TWordList SingularDeterminers, PluralDeterminers;
    // The spelling options (sf* bits); the case rule is on unless a single
    // suggestion step switches it off.
    uint32_t Flags2 = sfCaseRule;
    // The AutoCorrect replacement texts, by the index kept in AutoCorrectMisspellings.
    std::vector<std::string> AutoCorrectReplacements;
    TAutoCorrectSpellData AutoCorrectData;

    const TWordOrder& Order() const { return order_; }

    // LoadSettings starts a background loader of the completion lists from
    // the cache file; completion offers nothing while it runs, and whatever
    // reads or writes those lists otherwise waits for it first.
    bool CacheLoaderRunning() const { return cacheLoading_.load(std::memory_order_acquire); }
    void WaitForCacheLoader();

    bool LoadSettings();
    // LoadSettings from the description file's bytes (the one reader,
    // shared with the fuzz target).
    bool LoadSettingsFromText(const std::string& bytes);
    bool SaveSettings();
    bool Start();
    void Stop();
    bool Restart();

    // Loads entry `index` of the fixed or editable list, or shares it.
    bool LoadLexicon(bool editable, size_t index);
    void ReleaseLexicon(TSpellcheckLexicon* lexicon);
    // Notes the spaces of a list entry for the multi-word search.
    void NoteEntrySpaces(std::string_view entry);

    // 0 correct, 1 correct only with its Change All replacement, 2 wrong;
    // `suggestions`, when given, is filled for a wrong word.
    int32_t CheckWord(std::string_view word, bool useCache, std::vector<std::string>* suggestions, int32_t lcid);
    // Accepts the word (its possessive or contracted ending stripped) for
    // the rest of the program run and tells every kept result it is stale.
    void IgnoreAll(std::string_view word);
    // The capitalisation in which the lexicons hold a word.
    std::string NormalForm(std::string_view word);
    void ClearWordCaches();

    // UTF-16 <-> the ANSI code page of the engine's language.
    std::u16string EngineTextToWide(std::string_view text) const { return order_.Wide(text); }
    std::string WideToEngineText(std::u16string_view wide) const { return order_.Bytes(wide); }

    // What a collecting look-up found: the stored forms of the word, the
    // corrections of known misspellings and AutoCorrect replacements.
    struct TFinds {
        std::vector<std::string> Stored, Tails, Offers;
    };
    // Looks a word up in the lexicons: accepted or not; with `finds` the
    // search goes through every lexicon and gathers what it met.
    // `withMisspellings` consults the AutoCorrect misspellings too (which
    // never accept).
    bool LookUp(std::string_view word, TFinds* finds, bool caseRule, bool withMisspellings);
    // LookUp with the language variants tried when the word itself fails.
    bool LookUpWithVariants(std::string_view word, int32_t lcid, bool caseRule);
    // The form is accepted by the lexicons (no collecting, case rule as set).
    bool Accepts(std::string_view word, bool caseRule = true) { return LookUp(word, nullptr, caseRule, false); }

    // Builds the suggestions for a rejected word. `internal` is the list
    // NormalForm uses (no capitalising of stored forms, no ranking).
    void MakeSuggestions(std::string_view word, std::vector<std::string>& list, bool internal);

private:
    int32_t CheckAndSuggest(std::string_view word, std::vector<std::string>* suggestions, int32_t lcid);
    bool IsForbidden(std::string_view word);
    void WildcardSearch(std::string_view pattern, size_t marker, std::vector<std::string>& list);
    void RankSuggestions(std::string_view word, std::vector<std::string>& list, size_t directCount,
                         size_t tailCount);
    void PrefixSplits(std::string_view word, std::vector<std::string>& list, size_t& excludedSplit);
    bool TryForm(const std::string& form, std::vector<std::string>& list, bool caseRule = true);

    void StartCacheLoader();

    TWordOrder order_;
    std::unique_ptr<platform::TOutsideSpeller> outside_;
    std::thread cacheLoader_;
    std::atomic<bool> cacheLoading_{false};
};

// Runs the installed AutoCorrect language transform; true when it changed
// the word.
bool ApplyAutoCorrectTransform(std::string& word, int32_t lcid, bool reverse);
