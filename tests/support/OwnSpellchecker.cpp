/*
 * Builds a one-lexicon spellchecker in a temporary folder and points the shared spellcheck manager
 * at it for the object's lifetime.
 */
#include "support/OwnSpellchecker.h"

#include "editing/operations/SpellingSetup.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace testing_support {

OwnSpellchecker::OwnSpellchecker(const std::vector<std::string>& words, int32_t lcid) {
    WriteFileBytes(dir_ / "own.zlx", BuildCompiledLexicon(words, lcid));
    // The Lexicon1 entry must name the file written just above.
    WriteFileBytes(dir_ / "own.vsc", "[General]\r\nLanguage=" + std::to_string(lcid) +
                                         "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=own.zlx\r\n");
    TSpellcheckManager* m = GetSpellcheckManager();
    savedFolder_ = m->Folder;
    m->Folder = dir_.str();
    m->FindEngines();
    AdvanceDictionaryGeneration();
}

OwnSpellchecker::~OwnSpellchecker() {
    LastCaretWord() = TCaretWordCheck{};  // it points at the engine going now
    TSpellcheckManager* m = GetSpellcheckManager();
    // The engines are dropped without a new search, so the manager's list is empty afterwards,
    // whatever it held before.
    m->Engines.clear();
    m->Folder = savedFolder_;
}

} // namespace testing_support
