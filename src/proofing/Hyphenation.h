#pragma once
// The hyphenation manager: where a word may be divided, per language.
// Three sources answer, the first that knows the word wins: the user's own
// hyphenated words (settings), the exception words of the data file
// Hyphenation.dat beside the program, and for every other word the syllable
// rules refined by the file's digit patterns (HyphenationRules.h).
//
// The data file stays open; a language's block is read the first time a
// document needs that language. A missing, damaged or foreign file only
// costs the built-in data: user words still divide, layout goes on.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "proofing/HyphenationFile.h"
#include "proofing/HyphenationRules.h"

class TSettingsStorage;

class TLangHyphData {
public:
    explicit TLangHyphData(int32_t langId) : LangId(langId) {}

    int32_t LangId = 0;  // primary language
    std::vector<std::string> Patterns;
    THyphExceptions Exceptions;  // sorted
    THyphPatternSet Trie;        // the patterns, ready to walk
    // The user's words without hyphens, sorted regardless of case, and the
    // same words with "-" at each allowed division, index-aligned.
    std::vector<std::string> UserWords;
    std::vector<std::string> UserWordsHyphenated;
    uint8_t HasModuleData = 0;
    uint8_t Modified = 0;

    bool HasUserWords() const { return !UserWords.empty(); }
    // Replaces the user words by these hyphenated forms (empty lines dropped)
    // and sorts both lists.
    void SetUserWords(const std::vector<std::string>& hyphenated);
    // The stored form: the hyphenated words joined with "||".
    void LoadUserWords(const std::string& stored);
    std::string StoredUserWords() const;
    // The index of a word in UserWords (case ignored), or -1.
    int32_t FindUserWord(std::string_view word) const;
    // Writes this language's words below the hyphenation key of the store.
    void SaveUserWords(TSettingsStorage& store) const;
    // Takes the patterns and exceptions of a decoded block.
    void TakeBlock(THyphBlock&& block);
};

struct THyphModuleSetup {
    std::string Path;           // the data file; empty: Hyphenation.dat in the program folder
    bool ReadUserWords = true;  // from the settings store
    bool Disabled = false;      // open nothing (the program was started to shut down)
};

class THyphManager {
public:
    explicit THyphManager(const THyphModuleSetup& setup);
    THyphManager(const THyphManager&) = delete;
    THyphManager& operator=(const THyphManager&) = delete;

    // The data of a primary language (id & 0x3FF), made on first use.
    TLangHyphData& LangData(int32_t language);
    const std::vector<std::unique_ptr<TLangHyphData>>& AllLangData() const { return langData_; }

    uint8_t ModuleLoaded = 0;  // the file was opened and its header is sound
    const std::string& Path() const { return path_; }

private:
    void Open();
    bool LoadBlock(const THyphDirEntry& entry, TLangHyphData& data);

    THyphModuleSetup setup_;
    std::string path_;
    std::ifstream stream_;
    uint64_t fileSize_ = 0;
    std::vector<THyphDirEntry> directory_;
    std::vector<std::unique_ptr<TLangHyphData>> langData_;
    bool corruptReported_ = false;
};

// The one manager, made (and the file opened) on first use; never nullptr.
THyphManager* GetHyphManager();
// Replaces the manager by one of this setup (tests, benchmarks, tools).
void ResetHyphManager(const THyphModuleSetup& setup);
// The data of the language, never nullptr.
TLangHyphData* GetLangHyphData(int32_t language);

// Clears `list` and fills it with the divisions of `word` (bytes of code
// page 1252), ascending, each the count of characters before it; empty
// when the language knows none.
void HyphenateWord(const TLangHyphData& data, std::string_view word, std::vector<int32_t>& list);
// Without the user words and the exceptions: what the built-in rules and
// patterns of the language say (the generator compares it with the plain
// pattern method).
void HyphenateByRules(const TLangHyphData& data, std::string_view lowerWord, std::vector<int32_t>& list);

// Writes the user words of the languages that changed (all of them into an
// ini file, after reading in those the store knows).
void SaveUserHyphWords(TSettingsStorage& store, bool iniFile);
