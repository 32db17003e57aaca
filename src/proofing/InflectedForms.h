#pragma once
// Whether two words are forms of one word: candidate stems and forms made
// by rule for English and French, related forms from the inflection groups
// of the overused-words data, and a cached pairwise test.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TOverusedWords_LangData;

using TTaggedForms = std::vector<std::pair<std::string, int32_t>>;

// Appends the lower-case word and its generated stems and forms, each with
// `tag`. Forms shorter than 4 characters and the language's excluded words
// are left out. `grouping`: word completion groups candidates and wants no
// prefix stripping.
void GenerateInflectedForms(const std::string& word, int32_t lcid, int32_t tag, TTaggedForms& list,
                            const TOverusedWords_LangData* data = nullptr, bool grouping = false);
// Appends every related form found through the inflection groups and, when
// they know nothing, through the generator; the word itself last.
void CollectRelatedForms(const std::string& word, std::vector<std::string>& list, int32_t lcid,
                         const TOverusedWords_LangData* data = nullptr);
// Cached per language under "a/b".
bool AreFormsOfSameWord(const std::string& a, const std::string& b, int32_t lcid,
                        const TOverusedWords_LangData* data = nullptr);
// Forgets the cached answers (after the dictionaries or the data change).
void ClearFormsOfSameWordCache();
// 0 no upper case, 3 no lower case, 1 capitalised, 2 otherwise.
int32_t CaseClass(const std::string& word, int32_t lcid);
