// Compiled lexicon reader: any input is refused or gives words that every
// look-up can walk, and plain text of any bytes reads as a word list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "proofing/SpellcheckLexicon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input lets the address checker see reads past it.
    std::vector<char> copy(data, data + size);
    std::string_view bytes(copy.data(), copy.size());
    TSpellcheckLexicon lex;
    if (DecodeCompiledLexicon(bytes, lex)) {
        if (lex.WordStarts.size() != static_cast<size_t>(lex.WordCount) + 1) std::abort();
        for (int32_t i = 0; i < lex.WordCount && i < 2000; ++i) {
            std::string_view w = lex.WordText(i);
            if (w.empty()) std::abort();
            auto [a, b] = lex.FindCompiled(w);
            if (a > b) std::abort();
            lex.TailCorrections(i);
        }
        lex.FindCompiled("a");
        lex.FindCompiled("\xFF");
    } else if (lex.WordCount != 0) {
        std::abort();
    }
    TSpellcheckLexicon text;
    text.Words = TWordList(TWordOrder(1033));
    ReadTextLexicon(bytes.substr(0, 4096), text);
    TextLexiconBytes(text);
    return 0;
}
