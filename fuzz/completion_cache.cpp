// Word-completion cache reader: any input is refused with no words, or
// gives lists whose entries are all non-empty and that encode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "proofing/WordCompletion.h"
#include "proofing/WordOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> copy(data, data + size);
    std::string_view bytes(copy.data(), copy.size());
    TCountedWords words, phrases;
    if (DecodeCompletionCache(bytes, words, phrases)) {
        for (const auto* list : {&words, &phrases})
            for (const auto& [w, count] : *list)
                if (w.empty() || count < 0) std::abort();
        if (words.size() < 5000 && phrases.size() < 5000) {
            TWordList a(TWordOrder(1033)), b(TWordOrder(1033));
            a.Assign(words);
            b.Assign(phrases);
            EncodeCompletionCache(a, b);
        }
    } else if (!words.empty() || !phrases.empty()) {
        std::abort();
    }
    return 0;
}
