// E-book export of a 1,000-page document: the chapter prose of the other
// format benchmarks (headings, styled runs, a note every 40 paragraphs)
// written as a whole EPUB package - chapter division, the size passes,
// the chapter files, the style sheet, the package documents and the ZIP.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Doc.h"
#include "formats/write/epub/EpubExport.h"
#include "foundation/Managers.h"

namespace {

struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        rtf = ChapterRtf(ChaptersForThousandPages(true, pages), true);
    }
    std::string rtf;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;
    return corpus;
}

void BM_ExportEpub(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    TDoc doc(true);
    if (!LoadFromMemory(doc, corpus.rtf, dfmtRtf)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "velmoria-bench.epub").string();
    TSaveDocAsEbook_Options options;
    options.Title = u"Benchmark";
    int64_t bytes = 0;
    for (auto _ : state) {
        if (!SaveDocAsEbook(doc, file, options)) {
            state.SkipWithError("the export failed");
            break;
        }
        std::error_code ec;
        bytes += int64_t(std::filesystem::file_size(file, ec));
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    state.SetBytesProcessed(bytes);
    state.counters["pages"] = double(corpus.pages);
}
BENCHMARK(BM_ExportEpub)->Unit(benchmark::kMillisecond);

}  // namespace
