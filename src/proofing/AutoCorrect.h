#pragma once
// AutoCorrect language data: one settings object per primary language
// (allowed corrections, quote style, the punctuation sets of smart spacing
// and the word lists: sentence-start exceptions, other exceptions,
// replacement pairs, ordinal endings), and the manager that owns them.
//
// The built-in lists are front-coded text resources (resources/autocorrect/);
// the user's changes are stored as differences from them below the
// language's settings key: "RplcTxt" holds the added lines, "RplcTxt_Rmv" the
// removed built-in ones, so a new built-in pair appears after an update while
// a removed one stays removed.
//
// Text in the lists is bytes of the language's code page. A replacement line
// is "From", TAB, then the replacement in marked form: "^_#U" and four
// hexadecimal digits per UTF-16 unit, low byte first ("A" is "4100"). In a
// decoded replacement "^s^" is a nonbreaking space and "^^" starts the
// superscript part ("cm^^3").
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSettingsStorage;
struct TAutoCorrectSpellData;

inline constexpr std::string_view kMarkedPrefix = "^_#U";
inline constexpr int32_t kNoIndex = int32_t(0x80000000);

// The punctuation class of AutoCorrect (document bytes, internal codes
// included); with a Spanish default language ¡ and ¿ belong to it.
bool IsAutocorrectPunctuation(uint8_t c);
// Punctuation that the built-in (not French) sets attach to what precedes
// it: ")", ",", ".", ":", "?", "!", "%", "»" ...
bool IsUsuallyClosingPunctuation(uint8_t c);

struct TReplaceText_Pair {
    std::string From;    // the text to replace
    std::string To;      // the stored replacement, marked form
    std::u16string ToW;  // the replacement decoded
};

// One row of the language-specific flags table.
struct TLangSpecificFlags {
    int32_t LangId;
    int32_t Count;
    const char* Captions[3];
};
// The AutoCorrect rows (French, Spanish); the spellchecker's row is apart.
const std::vector<TLangSpecificFlags>& AutocorrectLangSpecificFlags();
const TLangSpecificFlags& SpellcheckLangSpecificFlags();

class TAutocorrectLangOptions {
public:
    // Loads the settings of the language (primary id) from the store, or the
    // defaults without one.
    explicit TAutocorrectLangOptions(int32_t langId, TSettingsStorage* store);
    static std::unique_ptr<TAutocorrectLangOptions> CreateCopy(const TAutocorrectLangOptions& source);
    void Assign(const TAutocorrectLangOptions& source);

    uint8_t OrdinalsSorted = 0;
    int32_t LangId = 0;
    std::vector<std::string> CapSentEx;  // sorted without regard to case
    std::vector<std::string> OtherEx;    // sorted without regard to case
    std::vector<std::string> RplcTxt;    // sorted (see ReplaceLineLess)
    std::array<int32_t, 256> FirstIndex{};
    std::array<int32_t, 256> LastIndex{};
    int32_t MaxFromLen = 0;
    // Replaced texts with this range run's answer: 1 accept, 2 reject.
    std::vector<std::pair<std::string, int32_t>> Decisions;
    std::vector<std::string> Ordinals;
    uint8_t OrdinalsFromSettings = 0;
    int32_t LangSpecificIndex = -1;
    int32_t Flags = 0;
    uint8_t AllowQuotes = 1;
    uint8_t Quotes = 0;
    std::array<uint8_t, 256> SepL{};
    std::array<uint8_t, 256> SepR{};
    uint8_t TwoSentSpcs = 1;
    uint8_t NonbrSpcs = 1;

    uint32_t CodePage() const;
    uint16_t Locale() const;  // the language's locale id (primary | default sublanguage)
    int32_t FlagCount() const;  // language-specific flags of the language (0 without)
    bool FlagOn(int32_t bit) const { return bit >= 0 && bit < 31 && (Flags >> bit & 1); }

    // Word-list look-ups and edits (without regard to case).
    static bool ListHas(const std::vector<std::string>& list, std::string_view word, uint16_t locale);
    static void ListAdd(std::vector<std::string>& list, std::string_view word, uint16_t locale);
    static void ListRemove(std::vector<std::string>& list, std::string_view word, uint16_t locale);
    bool InOtherEx(std::string_view word) const { return ListHas(OtherEx, word, Locale()); }
    bool InCapSentEx(std::string_view word) const { return ListHas(CapSentEx, word, Locale()); }
    // Whether some OtherEx entry ends with `text` (without regard to case):
    // no replacement may take a bit of an exception word.
    bool IsTailOfOtherEx(std::string_view text) const;

    void RebuildReplaceIndex();
    TReplaceText_Pair GetReplacePair(int32_t index) const;
    int32_t FindReplacePair(std::string_view text) const;
    // Adds or replaces the pair; `replacement` is ANSI text of the language.
    void SetReplacePair(std::string_view text, std::string_view replacement);
    // The same with a UTF-16 replacement (the options dialog).
    void SetReplacePairW(std::string_view text, std::u16string_view replacement);
    void DeleteReplacePair(int32_t index);

    // Length of the ordinal ending at the end of `word` (0: no ordinal).
    int32_t MatchOrdinal(std::string_view word);
    bool IsOpeningMark(uint8_t c) const;
    bool IsClosingMark(uint8_t c) const;
    std::string FormLigatures(std::string_view text) const;
    bool ExpandLigatures(std::string& text) const;

    // Decision of this range run for a replaced text (0 when none).
    int32_t DecisionFor(std::string_view text) const;
    void SetDecision(std::string_view text, int32_t decision);

    void SaveToSettings(TSettingsStorage& store) const;

private:
    void Load(TSettingsStorage* store);
};

// Ordering of replacement lines: by their text without regard to case
// (byte-wise in the code page), then exactly.
bool ReplaceLineLess(std::string_view a, std::string_view b, uint16_t locale);

// The stored form of a replacement line (see the top of this file).
std::string ToMarkedLine(std::string_view line, uint32_t codePage);
std::string MarkText(std::u16string_view text);
std::u16string DecodeMarked(std::string_view marked);  // without the prefix

// Resource lists: the lines of resources/autocorrect/<NAME> (empty when
// absent), and the expansion of front-coded lines in place.
std::vector<std::string> LoadTxtResourceList(std::string_view name);
void ExpandFrontCodedList(std::vector<std::string>& list);
void ExpandFrontCodedCommaList(std::vector<std::string>& list);

// Roman numeral (C D I L M V X) to its value; 0 when not a valid numeral.
int32_t RomanValue(std::string_view text);

class TAutocorrectManager {
public:
    TAutocorrectManager() = default;
    ~TAutocorrectManager() = default;
    TAutocorrectManager(const TAutocorrectManager&) = delete;
    TAutocorrectManager& operator=(const TAutocorrectManager&) = delete;

    std::vector<std::unique_ptr<TAutocorrectLangOptions>> LangOptions;
    uint8_t PromptShown = 0;
    // The store languages load from; null: the options holder's.
    TSettingsStorage* Store = nullptr;

    TAutocorrectLangOptions& GetLangOptions(int32_t language);
    // A range run: other windows are disabled through the run hooks.
    void BeginRun();
    void EndRun();
    // At exit; with an ini file first every language that has a key.
    void SaveAll(TSettingsStorage& store, bool writingIni);

    // Installed by the windows: what BeginRun and EndRun do to the forms and
    // the prompt.
    std::function<void()> OnBeginRun;
    std::function<void()> OnEndRun;
};

TAutocorrectManager& AutocorrectManager();
// Drops every language object (a restart in tests).
void ResetAutocorrectManager();

// Saving the user's hyphenation words together with AutoCorrect's lists at
// exit: the hyphenation side installs its saver here.
void SetUserHyphWordsSaver(std::function<void(TSettingsStorage&, bool iniFile)> saver);
// Installs the options holder's write hook (once) and the question French
// text comparison asks (unaccented capitals).
void InstallAutocorrectData();

// For the spelling engines: the word with "ae"/"oe" joined where the
// language writes ligatures; and the "Change All" pair added to the
// replacement list when the options ask for it.
std::string AutocorrectFormLigatures(int32_t language, std::string_view word);
bool AutocorrectExpandLigatures(int32_t language, std::string& word);
void AutocorrectChangeAllPair(int32_t language, std::string_view from, std::string_view to);

// What the spelling engine of `lcid` takes from the AutoCorrect data of its
// language, in the engine's code page: the exception words, the replace
// pairs with a plain replacement, the quote style and the language flags.
// Entries the engine's code page cannot hold are left out.
bool AutocorrectSpellData(int32_t lcid, TAutoCorrectSpellData& data);
// The language transform of the spelling engines (English and French): a
// word as typed has its ligatures written out ("œuvre" -> "oeuvre"), the
// form the lexicons hold; the reverse joins them again in suggestions.
// True when the word changed.
bool AutocorrectLanguageTransform(std::string& word, int32_t lcid, bool reverse);
