#pragma once
// The hyphenation manager as the layout sees it: per-language data with
// patterns and the user's exceptions, and one call that lists the places
// where a word may be divided. This holds no pattern data yet, so every
// language answers "no patterns" and a word is divided only where the
// user's exception list says so (empty until the proofing tools fill it).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct THyphLangData {
    int32_t Language = 0;
    uint8_t HasPatterns = 0;
    // Lower-cased word -> the divisions, each as the number of characters
    // before the division, ascending.
    std::map<std::string, std::vector<int32_t>> Exceptions;
    bool HasExceptions() const { return !Exceptions.empty(); }
};

class THyphManager {
public:
    // The data of a language, made empty on first use.
    THyphLangData& LangData(int32_t language);
    void Clear() { data_.clear(); }

private:
    std::map<int32_t, std::unique_ptr<THyphLangData>> data_;
};

// The one manager, made on first use; never nullptr.
THyphManager* GetHyphManager();
THyphLangData* GetLangHyphData(THyphManager* manager, int32_t language);
// Clears `list` and fills it with the divisions of `word` (bytes of the
// document's ANSI code page); empty when the language knows none.
void HyphenateWord(const THyphLangData& data, std::string_view word, std::vector<int32_t>& list);
