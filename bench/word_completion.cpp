// What word completion costs a keystroke: the candidates for the text
// before the caret, looked up in 20,000 collected words of the built-in
// English engine, while a sentence is typed letter by letter in a
// paragraph of a 1,000-page document (the ranking scan reads the
// paragraphs around it, within the budget typing allows), with the median
// and 99th percentile of one look-up; and collecting a finished word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "proofing/Spellchecker.h"
#include "proofing/WordCompletion.h"

namespace {

TSpellchecker& Engine() {
    static std::unique_ptr<TSpellchecker> e;
    if (!e) {
        e = std::make_unique<TSpellchecker>(std::string(VEL_SPELLCHECK_DATA_DIR) + "/English (United States).vsc");
        e->Start();
        e->WaitForCacheLoader();
        // Every twentieth word of the lexicons, as years of typing collect.
        std::vector<std::pair<std::string, int64_t>> items;
        for (TSpellcheckLexicon* lex : e->EngineLexicons) {
            if (lex->Kind != lkCompiled) continue;
            for (int32_t i = 0; i < lex->WordCount && items.size() < 20000; i += 20) {
                std::string_view w = lex->WordText(i);
                if (w.size() >= 3) items.emplace_back(std::string(w), 1 + i % 7);
            }
        }
        e->CollectedWords.Assign(std::move(items));
        e->TypedPhrases.Add("the passengers", 3);
    }
    return *e;
}

const std::string kParagraph =
    "The ferry left the harbour a little after seven and most of the passengers stayed below with their coffee "
    "while a boy on deck counted gulls aloud.";

void BM_CompleteWhileTyping(benchmark::State& state) {
    TSpellchecker& e = Engine();
    std::vector<std::string> pars(24000, kParagraph);
    int64_t calls = 0, offered = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        for (size_t caret = 3; caret <= kParagraph.size(); ++caret) {
            TCompletionRequest r;
            r.ParText = kParagraph.substr(0, caret);
            r.Caret = int32_t(caret);
            r.ParIndex = 12000;
            if (state.range(0)) r.Paragraph = [&pars](int32_t i, std::string& text) {
                if (i < 0 || i >= int32_t(pars.size()) || std::abs(i - 12000) > 50) return false;
                text = pars[size_t(i)];
                return true;
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            r.TimeUp = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
            const auto t0 = std::chrono::steady_clock::now();
            offered += int64_t(CompleteFragment(e, r).Candidates.size());
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            ++calls;
        }
    }
    benchmark::DoNotOptimize(offered);
    state.SetItemsProcessed(calls);
    // A keystroke's cost: the median and the 99th percentile of one look-up.
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
// 1: with the ranking scan over the paragraphs around the caret; 0: without.
BENCHMARK(BM_CompleteWhileTyping)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CollectFinishedWord(benchmark::State& state) {
    TSpellchecker& e = Engine();
    int64_t n = 0;
    for (auto _ : state) {
        CountTypedWord(e, "passengers");
        CountTypedPhrases(e, "most of the ", "passengers");
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_CollectFinishedWord)->Unit(benchmark::kMicrosecond);

}  // namespace
