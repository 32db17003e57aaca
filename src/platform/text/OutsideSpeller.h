#pragma once
// The outside spelling engine (Hunspell) behind value types. The library is
// the system's own, loaded by its soname once per process when an engine
// first asks for it; code is never loaded from a data folder. Dictionaries
// are an affix file and a word file; words cross this seam as UTF-16 and
// are converted to the dictionary's own encoding here.
#include <memory>
#include <string>
#include <vector>

namespace platform {

// True when the system library is present and has every entry point used.
bool OutsideSpellerAvailable();

class TOutsideSpeller {
public:
    ~TOutsideSpeller();
    TOutsideSpeller(const TOutsideSpeller&) = delete;
    TOutsideSpeller& operator=(const TOutsideSpeller&) = delete;

    // nullptr when the library is missing or incomplete, or when either
    // file cannot be read as a regular file.
    static std::unique_ptr<TOutsideSpeller> Open(const std::string& affixPath, const std::string& dictionaryPath);

    bool Spell(const std::u16string& word) const;
    std::vector<std::u16string> Suggest(const std::u16string& word) const;

private:
    TOutsideSpeller() = default;
    void* handle_ = nullptr;
    bool utf8_ = true;
    unsigned codePage_ = 0;
};

} // namespace platform
