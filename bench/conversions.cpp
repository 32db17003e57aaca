// Conversions between formats on a 1,000-page document with styles, lists,
// notes, fields and pictures (BenchConversions.h): each benchmark loads the
// source from memory through the load entry and writes the target (to
// memory, the e-book to a temporary file), reporting source bytes per
// second and pages. `VEL_BENCH_CORPUS=FOLDER` also writes the document
// there as conversions.rtf and conversions.docx, for bench/compare-peers
// to time whole processes against other converters.
//
// BM_LoadDocxNotes loads packages with 1,250 to 5,000 footnotes: its time
// per note should stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchConversions.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/epub/EpubExport.h"
#include "formats/write/html/HtmlWriter.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "platform/Application.h"

namespace {

std::string Bytes(const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data), size_t(m.Size)); }

std::string Convert(const std::string& source, int32_t from, int32_t to) {
    TDoc doc(true);
    if (!LoadFromMemory(doc, source, from)) return {};
    doc.UpdateSections();
    TMemory out;
    return SaveToMemory(doc, to, out) ? Bytes(out) : std::string();
}

struct Corpus {
    Corpus() {
        platform::EnsureApplication();
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();
        InstallLineBreaker();
        RegisterRtfWriter();
        rtf = ConversionRtf(ConversionChaptersForThousandPages(pages));
        docx = Convert(rtf, dfmtRtf, dfmtDocx);
        if (const char* folder = std::getenv("VEL_BENCH_CORPUS")) {
            std::ofstream(std::filesystem::path(folder) / "conversions.rtf", std::ios::binary) << rtf;
            std::ofstream(std::filesystem::path(folder) / "conversions.docx", std::ios::binary) << docx;
        }
    }
    std::string rtf, docx;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;  // lives for the run, as the program's managers do
    return corpus;
}

void Report(benchmark::State& state, size_t sourceBytes, size_t outBytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sourceBytes));
    state.counters["pages"] = double(TheCorpus().pages);
    state.counters["out_bytes"] = double(outBytes);
}

void ConvertBenchmark(benchmark::State& state, bool fromDocx, int32_t to) {
    const Corpus& corpus = TheCorpus();
    const std::string& source = fromDocx ? corpus.docx : corpus.rtf;
    size_t out = 0;
    for (auto _ : state) {
        const std::string bytes = Convert(source, fromDocx ? dfmtDocx : dfmtRtf, to);
        if (bytes.empty()) {
            state.SkipWithError("the conversion failed");
            return;
        }
        out = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state, source.size(), out);
}

void BM_RtfToTxt(benchmark::State& state) { ConvertBenchmark(state, false, dfmtText); }
void BM_DocxToRtf(benchmark::State& state) { ConvertBenchmark(state, true, dfmtRtf); }
void BM_RtfToDocx(benchmark::State& state) { ConvertBenchmark(state, false, dfmtDocx); }
BENCHMARK(BM_RtfToTxt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxToRtf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfToDocx)->Unit(benchmark::kMillisecond);

void HtmlBenchmark(benchmark::State& state, bool fromDocx) {
    const Corpus& corpus = TheCorpus();
    const std::string& source = fromDocx ? corpus.docx : corpus.rtf;
    size_t out = 0;
    for (auto _ : state) {
        TDoc doc(true);
        std::string html;
        if (!LoadFromMemory(doc, source, fromDocx ? dfmtDocx : dfmtRtf) ||
            !WriteHtmlToString(doc, WholeMainStory(doc), false, html)) {
            state.SkipWithError("the conversion failed");
            return;
        }
        out = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    Report(state, source.size(), out);
}

void BM_DocxToHtml(benchmark::State& state) { HtmlBenchmark(state, true); }
void BM_RtfToHtml(benchmark::State& state) { HtmlBenchmark(state, false); }
BENCHMARK(BM_DocxToHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfToHtml)->Unit(benchmark::kMillisecond);

void BM_RtfToEpub(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    const std::string file = (std::filesystem::temp_directory_path() / "velmoria-bench-conversions.epub").string();
    TSaveDocAsEbook_Options options;
    options.Title = u"The Crossing";
    size_t out = 0;
    for (auto _ : state) {
        TDoc doc(true);
        if (!LoadFromMemory(doc, corpus.rtf, dfmtRtf) || !SaveDocAsEbook(doc, file, options)) {
            state.SkipWithError("the conversion failed");
            break;
        }
        std::error_code ec;
        out = size_t(std::filesystem::file_size(file, ec));
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    Report(state, corpus.rtf.size(), out);
}
BENCHMARK(BM_RtfToEpub)->Unit(benchmark::kMillisecond);

// A package of short paragraphs, each with a footnote.
std::string NotesDocx(int notes) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int n = 0; n < notes; ++n)
        rtf += "\\pard Paragraph " + std::to_string(n) +
               " of the crossing{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} Note " + std::to_string(n) +
               " on the crossing.}}.\\par\n";
    return Convert(rtf + "}", dfmtRtf, dfmtDocx);
}

void BM_LoadDocxNotes(benchmark::State& state) {
    TheCorpus();  // the managers
    const std::string docx = NotesDocx(int(state.range(0)));
    for (auto _ : state) {
        TDoc doc(true);
        if (docx.empty() || !LoadFromMemory(doc, docx, dfmtDocx)) {
            state.SkipWithError("the package did not load");
            break;
        }
        benchmark::DoNotOptimize(doc.StoryParCount[stFootnotes]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(docx.size()));
    // Seconds per note (shown with its SI prefix): flat while the load stays linear.
    state.counters["per_note"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDocxNotes)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
