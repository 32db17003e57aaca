#include "proofing/Hyphenation.h"

THyphLangData& THyphManager::LangData(int32_t language) {
    auto& slot = data_[language];
    if (!slot) {
        slot = std::make_unique<THyphLangData>();
        slot->Language = language;
    }
    return *slot;
}

THyphManager* GetHyphManager() {
    static THyphManager manager;
    return &manager;
}

THyphLangData* GetLangHyphData(THyphManager* manager, int32_t language) {
    return manager ? &manager->LangData(language) : nullptr;
}

void HyphenateWord(const THyphLangData& data, std::string_view word, std::vector<int32_t>& list) {
    list.clear();
    if (data.Exceptions.empty() || word.empty()) return;
    std::string lower(word);
    for (char& c : lower) {
        auto u = uint8_t(c);
        // ASCII and the Latin-1 capitals of code page 1252
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) c = char(u + 32);
    }
    auto it = data.Exceptions.find(lower);
    if (it == data.Exceptions.end()) return;
    for (int32_t p : it->second)
        if (p > 0 && p < int32_t(word.size())) list.push_back(p);
}
