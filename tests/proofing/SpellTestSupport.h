#pragma once
// A spellcheck folder made for one test: description files and lexicons
// written into a private folder, and engines started on them.
#include <memory>
#include <string>
#include <vector>

#include "proofing/Spellchecker.h"
#include "support/TestSupport.h"

namespace spell_test {

// Writes the bytes of an ini-format description file.
inline std::string Description(int lcid, const std::vector<std::string>& fixed,
                               const std::vector<std::string>& editable = {}, const std::string& engine = {}) {
    std::string s = "[General]\r\nLanguage=" + std::to_string(lcid) + "\r\n";
    if (!engine.empty()) s += "Engine=" + engine + "\r\n";
    s += "[Fixed Lexicons]\r\nCount=" + std::to_string(fixed.size()) + "\r\n";
    for (size_t i = 0; i < fixed.size(); ++i) s += "Lexicon" + std::to_string(i + 1) + "=" + fixed[i] + "\r\n";
    s += "[Editable Lexicons]\r\nCount=" + std::to_string(editable.size()) + "\r\n";
    for (size_t i = 0; i < editable.size(); ++i) s += "Lexicon" + std::to_string(i + 1) + "=" + editable[i] + "\r\n";
    return s;
}

// An engine over a compiled lexicon of `words` (and more files, if given).
struct TEngineFolder {
    testing_support::TempDir dir;
    std::unique_ptr<TSpellchecker> engine;

    void WriteLexicon(const std::string& name, std::vector<std::string> words, int lcid = 1033) {
        testing_support::WriteFileBytes(dir / name, BuildCompiledLexicon(std::move(words), lcid));
    }
    void WriteText(const std::string& name, const std::string& bytes) { testing_support::WriteFileBytes(dir / name, bytes); }
    TSpellchecker& Start(int lcid, const std::vector<std::string>& fixed, const std::vector<std::string>& editable = {},
                         const std::string& engineName = {}, const std::string& vsc = "test.vsc") {
        WriteText(vsc, Description(lcid, fixed, editable, engineName));
        engine = std::make_unique<TSpellchecker>((dir / vsc).string());
        engine->Start();
        return *engine;
    }
    ~TEngineFolder() { engine.reset(); }
};

} // namespace spell_test
