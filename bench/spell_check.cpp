// Words checked per second by the built-in English engine over the words of
// a 1,000-page text (some 400,000 words, a few in a hundred misspelt), with
// the correct-word caches emptied before each pass and kept warm; and the
// suggestions made for a misspelling.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "proofing/Spellchecker.h"

namespace {

TSpellchecker& Engine() {
    static std::unique_ptr<TSpellchecker> e;
    if (!e) {
        e = std::make_unique<TSpellchecker>(std::string(VEL_SPELLCHECK_DATA_DIR) + "/English (United States).vsc");
        e->Start();
    }
    return *e;
}

const std::vector<std::string>& Words() {
    static std::vector<std::string> words;
    if (words.empty()) {
        const char* sentence[] = {"The", "ferry", "left", "the", "harbour", "a", "little", "after", "seven", "and",
                                  "most", "of", "the", "passengers", "stayed", "below", "with", "their", "coffee",
                                  "while", "a", "boy", "on", "deck", "counted", "gulls", "aloud", "recieve",
                                  "Thursday's", "well-known", "NASA", "mountains", "quietly", "seperate"};
        // 24,000 paragraphs of about 17 words fill some 1,000 pages.
        for (int i = 0; i < 12000; ++i)
            for (const char* w : sentence) words.emplace_back(w);
    }
    return words;
}

void BM_CheckWordsColdCache(benchmark::State& state) {
    TSpellchecker& e = Engine();
    const auto& words = Words();
    for (auto _ : state) {
        int64_t wrong = 0;
        for (const auto& w : words) wrong += e.CheckWord(w, false, nullptr, 1033) == crWrong;
        benchmark::DoNotOptimize(wrong);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_CheckWordsColdCache)->Unit(benchmark::kMillisecond);

void BM_CheckWordsWithCache(benchmark::State& state) {
    TSpellchecker& e = Engine();
    const auto& words = Words();
    for (auto _ : state) {
        e.ClearWordCaches();
        int64_t wrong = 0;
        for (const auto& w : words) wrong += e.CheckWord(w, true, nullptr, 1033) == crWrong;
        benchmark::DoNotOptimize(wrong);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_CheckWordsWithCache)->Unit(benchmark::kMillisecond);

void BM_SuggestionsForAMisspelling(benchmark::State& state) {
    TSpellchecker& e = Engine();
    std::vector<std::string> list;
    for (auto _ : state) {
        e.CheckWord("definately", false, &list, 1033);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SuggestionsForAMisspelling)->Unit(benchmark::kMillisecond);

} // namespace
