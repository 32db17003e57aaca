// OpenDocument throughput on a 1,000-page document: the chapter prose of
// the other format benchmarks (bold, italic and coloured spans, headings
// and quotes by style, a note every 40 paragraphs, a footer with a page
// field) written as an ODT package. Loading goes through the load entry
// (post-load fix-ups included) and reports package bytes per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchChapters.h"
#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/zip/Zip.h"

namespace {

std::string ChapterOdt(int chapters) {
    std::string body;
    int n = 0;
    for (int c = 1; c <= chapters; ++c) {
        body += "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Chapter " + std::to_string(c) + "</text:h>";
        for (int k = 0; k < 20; ++k, ++n) {
            if (k == 10) body += "<text:p text:style-name=\"Quote\">" + std::string(kChapterSentences[c % 4]) + "</text:p>";
            body += "<text:p text:style-name=\"Standard\">";
            const int sentences = 2 + n % 5;
            for (int i = 0; i < sentences; ++i) {
                const std::string sentence = kChapterSentences[(n + i) % 4];
                switch ((n + i) % 7) {
                case 1: body += "<text:span text:style-name=\"T1\">" + sentence + "</text:span>"; break;
                case 3: body += "<text:span text:style-name=\"T2\">" + sentence + "</text:span>"; break;
                case 5: body += "<text:span text:style-name=\"T3\">" + sentence + "</text:span>"; break;
                default: body += sentence; break;
                }
            }
            if (n % 40 == 0)
                body += "<text:note text:id=\"n" + std::to_string(n) + "\" text:note-class=\"footnote\"><text:note-citation>" +
                        std::to_string(n / 40 + 1) + "</text:note-citation><text:note-body><text:p "
                        "text:style-name=\"Standard\">A note on the crossing.</text:p></text:note-body></text:note>";
            body += "</text:p>";
        }
    }
    TZipFile zip;
    zip.Open("unused");
    zip.StoreFlag = true;
    zip.AddData("mimetype", "application/vnd.oasis.opendocument.text");
    zip.StoreFlag = false;
    zip.AddData("content.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:font-face-decls>"
                "<style:font-face style:name=\"Liberation Serif\" svg:font-family=\"'Liberation Serif'\"/>"
                "<style:font-face style:name=\"Liberation Sans\" svg:font-family=\"'Liberation Sans'\"/>"
                "</office:font-face-decls><office:automatic-styles>"
                "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
                "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
                "<style:style style:name=\"T3\" style:family=\"text\"><style:text-properties fo:color=\"#000080\" "
                "style:text-underline-style=\"solid\"/></style:style>"
                "</office:automatic-styles><office:body><office:text>" + body +
                    "</office:text></office:body></office:document-content>");
    zip.AddData("styles.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles><office:styles>"
                "<style:default-style style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Serif\" "
                "fo:font-size=\"12pt\"/></style:default-style>"
                "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
                "style:parent-style-name=\"Standard\" style:default-outline-level=\"1\"><style:paragraph-properties "
                "fo:margin-top=\"12pt\" fo:margin-bottom=\"6pt\" fo:keep-with-next=\"always\"/><style:text-properties "
                "style:font-name=\"Liberation Sans\" fo:font-size=\"16pt\" fo:font-weight=\"bold\"/></style:style>"
                "<style:style style:name=\"Quote\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
                "<style:paragraph-properties fo:margin-left=\"1cm\" fo:margin-right=\"1cm\"/><style:text-properties "
                "fo:font-style=\"italic\"/></style:style></office:styles><office:automatic-styles>"
                "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
                "fo:page-height=\"29.7cm\" fo:margin-left=\"2.5cm\" fo:margin-right=\"2.5cm\" fo:margin-top=\"2.5cm\" "
                "fo:margin-bottom=\"2cm\"/></style:page-layout></office:automatic-styles><office:master-styles>"
                "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:footer><text:p>Page "
                "<text:page-number>1</text:page-number></text:p></style:footer></style:master-page>"
                "</office:master-styles></office:document-styles>");
    return zip.Bytes();
}

int32_t PagesOfOdt(const std::string& odt) {
    TDoc doc(true);
    if (!LoadFromMemory(doc, odt, dfmtOdt)) return 0;
    Paginate(doc, 0, PaginateToEnd, 0);
    return int32_t(doc.Pages.size());
}

// The managers, the engine and the package, made once: finding the
// chapter count for 1,000 pages paginates a few times.
struct Corpus {
    Corpus() {
        CreateManagers();
        InstallDocumentEngine();
        InstallLineBreaker();
        int chapters = 20;
        pages = PagesOfOdt(ChapterOdt(chapters));
        if (pages > 0) {
            chapters = std::max(1, chapters * 1000 / pages);
            while ((pages = PagesOfOdt(ChapterOdt(chapters))) < 1000 && pages > 0) chapters += 1 + chapters / 50;
        }
        odt = ChapterOdt(chapters);
    }
    std::string odt;
    int32_t pages = 0;
};

const Corpus& TheCorpus() {
    static const Corpus corpus;  // lives for the run, as the program's managers do
    return corpus;
}

void BM_LoadOdt(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    int32_t paragraphs = 0;
    for (auto _ : state) {
        TDoc doc(true);
        if (!LoadFromMemory(doc, corpus.odt, dfmtOdt)) {
            state.SkipWithError("the generated package did not load");
            break;
        }
        paragraphs = doc.StoryParCount[stMain];
        benchmark::DoNotOptimize(paragraphs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.odt.size()));
    state.counters["pages"] = double(corpus.pages);
    state.counters["paragraphs"] = double(paragraphs);
}
BENCHMARK(BM_LoadOdt)->Unit(benchmark::kMillisecond);

}  // namespace
