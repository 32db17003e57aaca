#pragma once
// Stand-in for the spellcheck manager: the text model only needs the
// identity of the current dictionary lists, which each paragraph keeps
// beside its spelling state so that the state counts only while the same
// lists are in use. The proofing code replaces this with the real manager.
#include <cstdint>

// Identity of one set of dictionary lists; 0 is never a current set.
using TDictionaryListId = uint64_t;

class TSpellcheckManager {
public:
    TDictionaryListId Dictionaries() const { return dictionaries_; }
    // Loading other lists gives them a new identity.
    void ReplaceDictionaries() { ++dictionaries_; }

private:
    TDictionaryListId dictionaries_ = 1;
};

TSpellcheckManager* GetSpellcheckManager();
