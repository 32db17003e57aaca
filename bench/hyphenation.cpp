// Hyphenation of every word of a 1,000-page document (about 500,000 words
// of English prose) through the engine with the data file the build makes:
// user words, exceptions, and the syllable rules with the pattern pass for
// the rest. Reported as words per second. A second run measures the
// pattern pass alone on words no list knows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "proofing/Hyphenation.h"

namespace {

// A page holds some 500 words; the text varies enough that words of every
// length and many exceptions come by.
const char* kProse =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot to see the "
    "second buoy, and most of the passengers stayed below with their coffee while a boy on deck counted gulls "
    "aloud. Nobody expected the administration to reconsider its extraordinary interpretation of the regulations, "
    "although several representatives had complained about the unnecessarily complicated documentation. "
    "Hyphenation, pagination and justification are what a typesetter worries about; characteristically, "
    "unbelievable misunderstandings followed the international conference on environmental responsibility. ";

std::vector<std::string> DocumentWords(size_t count) {
    std::vector<std::string> words;
    const std::string text(kProse);
    while (words.size() < count) {
        std::string w;
        for (char c : text) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                w += c;
            } else if (!w.empty()) {
                words.push_back(w);
                w.clear();
            }
        }
    }
    words.resize(count);
    return words;
}

TLangHyphData* English() {
    static TLangHyphData* data = [] {
        THyphModuleSetup setup;
        setup.Path = VEL_HYPHENATION_FILE;
        setup.ReadUserWords = false;
        ResetHyphManager(setup);
        return GetLangHyphData(0x0409);
    }();
    return data;
}

void BM_HyphenateThousandPages(benchmark::State& state) {
    TLangHyphData* data = English();
    if (!data->HasModuleData) {
        state.SkipWithError("no hyphenation data");
        return;
    }
    const std::vector<std::string> words = DocumentWords(500000);
    std::vector<int32_t> list;
    size_t divisions = 0;
    for (auto _ : state) {
        for (const std::string& w : words) {
            HyphenateWord(*data, w, list);
            divisions += list.size();
        }
    }
    benchmark::DoNotOptimize(divisions);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
    state.counters["words/s"] = benchmark::Counter(double(state.iterations()) * double(words.size()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HyphenateThousandPages)->Unit(benchmark::kMillisecond);

void BM_PatternPassOnUnknownWords(benchmark::State& state) {
    TLangHyphData* data = English();
    if (!data->HasModuleData) {
        state.SkipWithError("no hyphenation data");
        return;
    }
    // made-up words: neither user words nor exceptions
    std::vector<std::string> words;
    for (const std::string& w : DocumentWords(20000)) words.push_back("zq" + w + "ly");
    std::vector<int32_t> list;
    for (auto _ : state)
        for (const std::string& w : words) {
            HyphenateWord(*data, w, list);
            benchmark::DoNotOptimize(list.data());
        }
    state.counters["words/s"] = benchmark::Counter(double(state.iterations()) * double(words.size()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatternPassOnUnknownWords)->Unit(benchmark::kMillisecond);

}  // namespace
