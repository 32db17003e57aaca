#pragma once
// Word data of the overused-words tool for one primary language: groups of
// inflected forms and of homophones (built in and the user's own), pairs to
// ignore and unwanted words. The user's part is kept in the settings as one
// zlib-packed blob of records for all languages.
//
// Words are bytes in the "ANSI" code page (1252); groups are forms joined
// by ",".
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A sorted index: form -> group number.
using TInflectionIndex = std::vector<std::pair<std::string, int32_t>>;

class TOverusedWords_LangData {
public:
    explicit TOverusedWords_LangData(uint32_t lang);

    uint32_t Lang;
    std::vector<std::string> InflectionGroups;  // built in
    TInflectionIndex InflectionIndex;
    TInflectionIndex HomophoneIndex;
    std::vector<std::string> UserInflectionGroups;
    std::vector<std::string> UserHomophoneGroups;
    TInflectionIndex UserInflectionIndex;
    TInflectionIndex UserHomophoneIndex;
    std::vector<std::string> IgnoredPairs;   // sorted; "form,form"
    std::vector<std::string> UnwantedWords;  // sorted, case-sensitive
    std::string DefaultIgnoredPairsText;     // English only: tells a changed list

    // Whether the user's part differs from a fresh language's.
    bool HasUserData() const;
};

// Equal by the language's comparison, letter case ignored.
bool SameWordInLang(const TOverusedWords_LangData& data, const std::string& a, const std::string& b);

// Rebuilds the user indexes from the user's group lists; inflection groups
// sharing a form are merged into the earlier one.
void RebuildInflectionIndex(TOverusedWords_LangData& data);

// Adds every form of the word's group to `target`, each with `tag`.
void ExpandInflectedForms(const TOverusedWords_LangData& data, const std::string& word, int32_t tag,
                          std::vector<std::pair<std::string, int32_t>>& target, const TInflectionIndex& index,
                          const std::vector<std::string>& groups);
// Whether the two words share a group of the index.
bool AreInflectedForms(const TOverusedWords_LangData& data, const std::string& a, const std::string& b,
                       const TInflectionIndex& index);

// Builds an index and its group list from a built-in front-coded word list
// (the resource), through a packed cache file when `cacheFile` is given.
std::vector<std::string> LoadInflectedForms(TInflectionIndex& index, const std::string& resourceName,
                                            const std::string& cacheFile);
// The same from the word list's text (no resource, no cache).
std::vector<std::string> BuildInflectedForms(TInflectionIndex& index, const std::string& wordList);
// Where the caches live (the common application data folder); tests set it.
void SetInflectionCacheFolder(const std::string& folder);

// A new language's data with its built-in lists loaded.
std::unique_ptr<TOverusedWords_LangData> NewOverusedWordsLangData(uint32_t primaryLang);

// The settings blob: records of a 32-bit language id and four texts (user
// inflection groups, user homophone groups, ignored pairs, unwanted words),
// each a 32-bit length and its bytes, lines joined by CR LF; zlib-packed.
std::vector<std::unique_ptr<TOverusedWords_LangData>> UnpackOverusedWordsData(const std::vector<uint8_t>& blob);
// Only languages with user data are written; none gives an empty blob.
std::vector<uint8_t> PackOverusedWordsData(const std::vector<std::unique_ptr<TOverusedWords_LangData>>& langs);
