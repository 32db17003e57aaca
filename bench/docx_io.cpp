// DOCX throughput on a 1,000-page document: prose in chapters with bold,
// italic and coloured runs, headings and quotes by style, footnotes and a
// footer with a page field, saved once as a package. Loading goes through
// the load entry (post-load fix-ups included), saving writes the whole
// document to memory through the DOCX writer; both report package bytes
// per second. XML parsing reports the main part's bytes per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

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

const char* const kSentences[] = {
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot to see the "
    "second buoy. ",
    "Most of the passengers stayed below with their coffee and the morning papers. ",
    "On deck a boy counted gulls aloud while his grandmother pretended not to listen. ",
    "Nobody aboard expected the crossing to take longer than the timetable promised. ",
};

std::string Paragraph(int n) {
    std::string par = "\\pard\\plain\\s0 ";
    const int sentences = 2 + n % 5;
    for (int i = 0; i < sentences; ++i) {
        const std::string sentence = kSentences[(n + i) % 4];
        switch ((n + i) % 7) {
        case 1: par += "{\\b " + sentence + "}"; break;
        case 3: par += "{\\i " + sentence + "}"; break;
        case 5: par += "{\\cf1\\ul " + sentence + "}"; break;
        default: par += sentence; break;
        }
    }
    if (n % 40 == 0) par += "{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} A note on the crossing.}}";
    return par + "\\par\n";
}

std::string GenerateRtf(int chapters) {
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0"
        "{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}{\\f1\\fswiss\\fcharset0 Liberation Sans;}}"
        "{\\colortbl;\\red0\\green0\\blue128;}"
        "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\f1\\fs32\\b\\sb240\\sa120 heading 1;}"
        "{\\s2\\sbasedon0\\snext0\\li567\\ri567\\i Quote;}}\n"
        "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"
        "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    int n = 0;
    for (int c = 1; c <= chapters; ++c) {
        rtf += "\\pard\\plain\\s1\\keepn Chapter " + std::to_string(c) + "\\par\n";
        for (int k = 0; k < 20; ++k) {
            if (k == 10) rtf += "\\pard\\plain\\s2 " + std::string(kSentences[c % 4]) + "\\par\n";
            rtf += Paragraph(n++);
        }
    }
    return rtf + "}";
}

bool Load(TDoc& doc, const std::string& bytes, int32_t format) {
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = format;
    options.Buffer = bytes.data();
    options.Length = int32_t(bytes.size());
    return LoadDocument(doc, options);
}

int32_t PagesOf(const std::string& rtf) {
    TDoc doc(true);
    if (!Load(doc, rtf, dfmtRtf)) return 0;
    Paginate(doc, 0, PaginateToEnd, 0);
    return int32_t(doc.Pages.size());
}

std::string SaveDocx(TDoc& doc) {
    TMemory target;
    TDocSavingOptions o;
    o.ToMemory = 1;
    o.Format = dfmtDocx;
    o.Target = &target;
    const int32_t last = doc.StoryParCount[stMain] - 1;
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, o.Range);
    if (SaveDocToFile(doc, o) != srSaved) return {};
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
        int chapters = 20;
        pages = PagesOf(GenerateRtf(chapters));
        if (pages > 0) {
            chapters = std::max(1, chapters * 1000 / pages);
            while ((pages = PagesOf(GenerateRtf(chapters))) < 1000 && pages > 0) chapters += 1 + chapters / 50;
        }
        TDoc doc(true);
        if (Load(doc, GenerateRtf(chapters), dfmtRtf)) docx = SaveDocx(doc);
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
        if (!Load(doc, corpus.docx, dfmtDocx)) {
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
    if (!Load(doc, corpus.docx, dfmtDocx)) {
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
