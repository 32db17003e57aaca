// RTF throughput on a 1,000-page document: prose in chapters with bold,
// italic and coloured runs, a style sheet (headings, quotes) and a footer
// with a page field. Loading goes through the load entry (detection off,
// post-load fix-ups included); saving writes the whole document to memory
// through the RTF writer. Both report the RTF bytes handled per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "foundation/Managers.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"

namespace {

bool LoadRtf(TDoc& doc, const std::string& rtf) { return LoadFromMemory(doc, rtf, dfmtRtf); }

// The managers, the engine and the generated text, made once: finding
// the chapter count for 1,000 pages paginates a few times.
struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        RegisterRtfWriter();
        rtf = ChapterRtf(ChaptersForThousandPages(false, pages), false);
    }
    std::string rtf;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;  // lives for the run, as the program's managers do
    return corpus;
}

void BM_LoadRtf(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    int32_t paragraphs = 0;
    for (auto _ : state) {
        TDoc doc(true);
        if (!LoadRtf(doc, corpus.rtf)) {
            state.SkipWithError("the generated document did not load");
            break;
        }
        paragraphs = doc.StoryParCount[stMain];
        benchmark::DoNotOptimize(paragraphs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.rtf.size()));
    state.counters["pages"] = double(corpus.pages);
    state.counters["paragraphs"] = double(paragraphs);
}
BENCHMARK(BM_LoadRtf)->Unit(benchmark::kMillisecond);

void BM_SaveRtf(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    TDoc doc(true);
    if (!LoadRtf(doc, corpus.rtf)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    const TFragment range = WholeMainStory(doc);
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        if (!WriteRtfToString(doc, range, out)) {
            state.SkipWithError("writing failed");
            break;
        }
        bytes += int64_t(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["pages"] = double(corpus.pages);
}
BENCHMARK(BM_SaveRtf)->Unit(benchmark::kMillisecond);

}  // namespace
