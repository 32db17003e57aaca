// Pagination of a 1,000-page prose document measured with the packaged
// fonts: the whole document paginated again from the first page (its lines
// already broken, as after a change of page setup that keeps the text
// width), and the same document paginated by background steps of five pages.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "foundation/graphics/Fonts.h"
#include "BenchProse.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct ProseDocument {
    ProseDocument() : fonts(std::make_unique<TFontManager>()) {
        FontManager = fonts.get();
        serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        doc = std::make_unique<TDoc>(true);
        // paragraphs of two to six sentences until the text fills 1,000 pages
        for (int i = 0; doc->Pages.size() < 1000; ++i) {
            for (int k = 0; k < 500; ++k) AddPar(i == 0 && k == 0, 2 + (k % 5));
            Paginate(*doc, int32_t(doc->Pages.size()), PaginateToEnd, 0);
        }
        AddFooter();
        Paginate(*doc, 0, PaginateToEnd, 0);
        pages = int32_t(doc->Pages.size());
    }
    ~ProseDocument() {
        doc.reset();
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    void Fill(TPar& par, int sentences) {
        FillProse(par, serif, kSentence, sentences);
    }
    void AddPar(bool first, int sentences) { Fill(first ? *doc->Par(0) : doc->AppendParagraph(stMain), sentences); }
    // A one-line footer on every page, laid out for each page as pagination does.
    void AddFooter() {
        TPar& par = doc->AppendParagraph(stHeadersFooters);
        Fill(par, 1);
        auto* field = new TField;
        field->Kind = fkHeaderFooter;
        MakeFragment(par.Index, 0, par.Index, par.Text.Size, field->Range);
        doc->FieldTable.push_back(MakeOwned(field));
        doc->Sections.front()->HeaderFooter[hfFooter] = field;
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    int32_t serif = -1;
    int32_t pages = 0;
};

void BM_PaginateWholeDocument(benchmark::State& state) {
    ProseDocument prose;
    int64_t pages = 0;
    for (auto _ : state) {
        Paginate(*prose.doc, 0, PaginateToEnd, 0);
        pages += int64_t(prose.doc->Pages.size());
    }
    state.SetItemsProcessed(pages);
    state.counters["pages"] = double(prose.pages);
    state.counters["paragraphs"] = double(prose.doc->StoryParCount[stMain]);
    state.counters["complete"] = prose.doc->Flag(dfPaginated);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaginateWholeDocument)->Unit(benchmark::kMillisecond);

void BM_PaginateInBackgroundSteps(benchmark::State& state) {
    ProseDocument prose;
    int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prose.doc->Pages.clear();
        prose.doc->SetFlag(dfPaginated, false);
        state.ResumeTiming();
        while (!ContinuePagination(*prose.doc)) {
        }
        pages += int64_t(prose.doc->Pages.size());
    }
    state.SetItemsProcessed(pages);
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaginateInBackgroundSteps)->Unit(benchmark::kMillisecond);

}  // namespace
