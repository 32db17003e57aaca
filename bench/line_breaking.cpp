// Line breaking of prose measured with the packaged fonts: one long
// paragraph broken again and again, and a 1,000-paragraph document laid out
// from scratch, as a relayout of the whole document does it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct LayoutScope {
    LayoutScope() : fonts(std::make_unique<TFontManager>()) {
        FontManager = fonts.get();
        serif = fonts->FontIndex("Liberation Serif", 0, false);
        doc = std::make_unique<TDoc>(true);
    }
    ~LayoutScope() {
        doc.reset();
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    // A paragraph of `sentences` sentences, with a bold word now and then.
    TPar& AddPar(int sentences) {
        TPar& par = doc->AppendParagraph(stMain);
        AppendParagraphTag(par.Content, caFont, serif);
        AppendParagraphTag(par.Content, caSize, 24);
        for (int i = 0; i < sentences; ++i) {
            par.Content.Append(kSentence, int32_t(std::char_traits<char>::length(kSentence)));
            if (i % 3 == 1) {
                AppendParagraphTag(par.Content, caBold, 1);
                par.Content.Append("emphasis ", 9);
                AppendParagraphTag(par.Content, caBold, 0);
            }
        }
        AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(par.Content, par.Text);
        return par;
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    int32_t serif = -1;
};

void BM_BreakLongParagraph(benchmark::State& state) {
    LayoutScope scope;
    TPar& par = scope.AddPar(200);  // about 35,000 characters
    int64_t chars = 0, lines = 0;
    for (auto _ : state) {
        BreakParagraphIntoLines(par, 0, 9360);
        chars += par.Text.Size;
        lines += par.LineCount();
    }
    state.SetItemsProcessed(chars);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BreakLongParagraph)->Unit(benchmark::kMillisecond);

void BM_Break1000Paragraphs(benchmark::State& state) {
    LayoutScope scope;
    for (int i = 0; i < 1000; ++i) scope.AddPar(1 + i % 5);
    int64_t chars = 0;
    for (auto _ : state) {
        for (auto& par : scope.doc->Paragraphs) {
            BreakParagraphIntoLines(*par, 0, 9360);
            chars += par->Text.Size;
        }
    }
    state.SetItemsProcessed(chars);
}
BENCHMARK(BM_Break1000Paragraphs)->Unit(benchmark::kMillisecond);

// Display widths of every line at a new zoom: the pass painting and hit
// testing start with after a zoom change.
void BM_DisplayWidthsAfterZoom(benchmark::State& state) {
    LayoutScope scope;
    TPar& par = scope.AddPar(50);
    BreakParagraphIntoLines(par, 0, 9360);
    int zoom = 100;
    for (auto _ : state) {
        zoom = zoom == 100 ? 150 : 100;
        scope.doc->Zoom = scope.doc->ZoomX = zoom;
        scope.doc->PixelsPerInchX = scope.doc->PixelsPerInchY = 96 * zoom / 100;
        for (auto& line : *par.Lines) line->CalcCharPositions();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * par.Text.Size);
}
BENCHMARK(BM_DisplayWidthsAfterZoom)->Unit(benchmark::kMillisecond);

}  // namespace
