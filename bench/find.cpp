// Find and replace over a long document: a literal and a wildcard pattern
// searched through about 1,000 pages of text (5,000 paragraphs of some
// 600 characters, built in memory, no layout) where they do not occur, so
// every position is tried; and Replace All of a common word as one
// operation, undone between runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/find/Search.h"

namespace {

constexpr int kParagraphs = 5000;

struct LongDocument {
    LongDocument() {
        doc = std::make_unique<TDoc>(true);
        doc->SetFlag(dfNoWindow, false);  // keep the operation for undo
        std::string filler;
        while (filler.size() < 600) filler += "words go by in a long line of text, and the river runs on. ";
        for (int i = 0; i < kParagraphs; ++i) {
            TPar& p = i == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain);
            p.Content.Clear();
            std::string text = filler.substr(size_t(i % 13));
            p.Content.Append(text.data(), int32_t(text.size()));
            AppendParagraphTag(p.Content, tkSpecialChar, scParagraphEnd);
            BuildPlainText(p.Content, p.Text);
            chars += p.Text.Size;
        }
        doc->UpdateSections();
    }
    std::unique_ptr<TDoc> doc;
    int64_t chars = 0;
};

// Made once and left to the end of the process: the document's side
// tables are static too, and go first.
LongDocument& Document() {
    static LongDocument* d = new LongDocument;
    return *d;
}

void FindEverywhere(benchmark::State& state, const std::u16string& pattern, bool wildcards) {
    LongDocument& d = Document();
    TSearchOptions options;
    options.Wildcards = wildcards;
    if (!CompileFindPattern(pattern, options)) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    for (auto _ : state) {
        TDocPos pos{0, 0, 0, 0};
        TFindResult r;
        FindFrom(*d.doc, options, pos, pos, r);
        benchmark::DoNotOptimize(r);
        if (r.Found) state.SkipWithError("the pattern should not occur");
    }
    state.SetBytesProcessed(state.iterations() * d.chars);
}

void BM_FindLiteral(benchmark::State& state) { FindEverywhere(state, u"streams", false); }
BENCHMARK(BM_FindLiteral)->Unit(benchmark::kMillisecond);

void BM_FindWildcard(benchmark::State& state) { FindEverywhere(state, u"<s?r[a-e]@m>", true); }
BENCHMARK(BM_FindWildcard)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllCommonWord(benchmark::State& state) {
    LongDocument& d = Document();
    TSearchOptions options;
    options.WholeWords = true;
    int64_t replaced = 0;
    for (auto _ : state) {
        CompileFindPattern(u"river", options);
        CompileReplacePattern(u"stream", options);
        auto op = std::make_unique<TOperation>(*d.doc, 23);
        BeginOperation(*d.doc, op.get());
        TDocPos pos{0, 0, 0, 0};
        for (;;) {
            TFindResult r;
            FindFrom(*d.doc, options, pos, pos, r);
            if (!r.Found) break;
            pos = ReplaceMatch(*d.doc, options, r);
            ++replaced;
        }
        EndOperationScope(*d.doc);
        CommitOperation(*d.doc, std::move(op));
        state.PauseTiming();
        UndoOperations(*d.doc, false);
        ClearUndo(*d.doc);
        state.ResumeTiming();
    }
    state.counters["replaced"] = benchmark::Counter(double(replaced), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * d.chars);
}
BENCHMARK(BM_ReplaceAllCommonWord)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
