// Web page export and batch conversion. The HTML writer writes a 1,000-page
// document (prose in chapters with bold, italic and coloured runs,
// headings, footnotes) to memory and reports page bytes per second; the
// batch conversion turns a folder of 100 small RTF documents into web
// pages and reports files per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/batch/BatchConversion.h"
#include "formats/write/html/HtmlWriter.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"

namespace fs = std::filesystem;

namespace {

struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        RegisterRtfWriter();
        const int chapters = ChaptersForThousandPages(true, pages);
        rtf = ChapterRtf(chapters, true);
        small = ChapterRtf(1, true);
    }
    std::string rtf, small;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;
    return corpus;
}

void BM_WriteHtml(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    TDoc doc(true);
    if (!LoadFromMemory(doc, corpus.rtf, dfmtRtf)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    const TFragment range = WholeMainStory(doc);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string html;
        if (!WriteHtmlToString(doc, range, false, html)) {
            state.SkipWithError("the page was not written");
            break;
        }
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["pages"] = double(corpus.pages);
}
BENCHMARK(BM_WriteHtml)->Unit(benchmark::kMillisecond);

void BM_BatchConvert100(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    const fs::path root = fs::temp_directory_path() / ("vel-bench-batch-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root / "in");
    for (int i = 0; i < 100; ++i) std::ofstream(root / "in" / ("doc" + std::to_string(i) + ".rtf")) << corpus.small;
    TBatchConversionJob job;
    job.SourceFolder = (root / "in").string();
    job.DestFolder = (root / "out").string();
    job.Masks = {"*.rtf"};
    BatchTargetFormat("HTML", job.Format, job.Flags, job.Extension);
    for (auto _ : state) {
        const TBatchConversionResult r = RunBatchConversion(job);
        if (r.Converted != 100) {
            state.SkipWithError("not every file converted");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_BatchConvert100)->Unit(benchmark::kMillisecond);

}  // namespace
