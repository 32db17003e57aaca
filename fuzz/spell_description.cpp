// Spellchecker description files: any bytes give settings or none, lexicon
// paths stay inside the engine's folders, and the engine then checks and
// suggests without a word list without failing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ui/MessageBox.h"
#include "proofing/Spellchecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TSpellchecker e("/nonexistent-velmoria-folder/fuzz.vsc");
    if (e.LoadSettingsFromText(bytes)) {
        for (const auto* list : {&e.FixedLexiconPaths, &e.EditableLexiconPaths})
            for (const auto& l : *list)
                if (l.Path.rfind("/nonexistent-velmoria-folder/", 0) != 0 && l.Path.rfind("/usr/share/hunspell/", 0) != 0)
                    std::abort();
        // Nothing here can be read: it must start bare or not at all.
        e.FixedLexiconPaths.clear();
        e.EditableLexiconPaths.clear();
        e.UsesOutsideEngine = 0;
        e.Start();
        std::vector<std::string> list;
        e.CheckWord("teh", false, &list, e.Lcid);
        e.CheckWord(bytes.substr(0, 80), false, &list, e.Lcid);
    }
    e.SettingsModified = 0;
    return 0;
}
