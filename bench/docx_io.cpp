// DOCX throughput on a 1,000-page document: prose in chapters with bold,
// italic and coloured runs, headings and quotes by style, footnotes and a
// footer with a page field, saved once as a package. Loading goes through
// the load entry (post-load fix-ups included), saving writes the whole
// document to memory through the DOCX writer; both report package bytes
// per second. XML parsing reports the main part's bytes per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"

namespace {

std::string SaveDocx(TDoc& doc) {
    TMemory target;
    if (!SaveToMemory(doc, dfmtDocx, target)) return {};
    return std::string(reinterpret_cast<const char*>(target.Data), size_t(target.Size));
}

// The managers, the engine and the package, made once: finding the
// chapter count for 1,000 pages paginates a few times.
struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        RegisterRtfWriter();
        const int chapters = ChaptersForThousandPages(true, pages);
        TDoc doc(true);
        if (LoadFromMemory(doc, ChapterRtf(chapters, true), dfmtRtf)) docx = SaveDocx(doc);
        TUnpackedZip zip(docx);
        zip.Read("word/document.xml", documentXml);
    }
    std::string docx, documentXml;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;  // lives for the run, as the program's managers do
    return corpus;
}

void BM_LoadDocx(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    int32_t paragraphs = 0;
    for (auto _ : state) {
        TDoc doc(true);
        if (!LoadFromMemory(doc, corpus.docx, dfmtDocx)) {
            state.SkipWithError("the generated package did not load");
            break;
        }
        paragraphs = doc.StoryParCount[stMain];
        benchmark::DoNotOptimize(paragraphs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.docx.size()));
    state.counters["pages"] = double(corpus.pages);
    state.counters["paragraphs"] = double(paragraphs);
}
BENCHMARK(BM_LoadDocx)->Unit(benchmark::kMillisecond);

void BM_SaveDocx(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    TDoc doc(true);
    if (!LoadFromMemory(doc, corpus.docx, dfmtDocx)) {
        state.SkipWithError("the generated package did not load");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string out = SaveDocx(doc);
        if (out.empty()) {
            state.SkipWithError("writing failed");
            break;
        }
        bytes += int64_t(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
    state.counters["pages"] = double(corpus.pages);
}
BENCHMARK(BM_SaveDocx)->Unit(benchmark::kMillisecond);

void BM_ParseXml(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    size_t nodes = 0;
    for (auto _ : state) {
        TXMLRun run;
        const TXML& root = run.Parse(corpus.documentXml);
        nodes = root.FindChild("w:body").Count();
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.documentXml.size()));
    state.counters["paragraphs"] = double(nodes);
}
BENCHMARK(BM_ParseXml)->Unit(benchmark::kMillisecond);

}  // namespace
