// Painting laid-out lines into a window-sized image with the packaged
// fonts: one full line of prose again and again, and a page's worth of
// lines (about 45) as a full repaint of a page draws them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/LinePainter.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"
#include "platform/Application.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct AppScope {
    AppScope() { platform::EnsureApplication(); }
};

struct PaintScope {
    AppScope app;
    PaintScope() : fonts(std::make_unique<TFontManager>()), window(1000, 1200, 32), dc(window) {
        FontManager = fonts.get();
        serif = fonts->FontIndex("Liberation Serif", 0, false);
        doc = std::make_unique<TDoc>(true);
        view.ShowMarks = false;
        view.FieldShading = 0;
        view.MarkMisspellings = false;
    }
    ~PaintScope() {
        doc.reset();
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    // A laid-out paragraph of `sentences` sentences with some bold and
    // underlined words, so runs change font and collect underlines.
    TPar& AddPar(int sentences) {
        TPar& par = doc->AppendParagraph(stMain);
        AppendParagraphTag(par.Content, caFont, serif);
        AppendParagraphTag(par.Content, caSize, 24);
        for (int i = 0; i < sentences; ++i) {
            par.Content.Append(kSentence, int32_t(std::char_traits<char>::length(kSentence)));
            if (i % 2 == 1) {
                AppendParagraphTag(par.Content, caBold, 1);
                AppendParagraphTag(par.Content, caUnderline, 1);
                par.Content.Append("emphasis ", 9);
                AppendParagraphTag(par.Content, caUnderline, 0);
                AppendParagraphTag(par.Content, caBold, 0);
            }
        }
        AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(par.Content, par.Text);
        BreakParagraphIntoLines(par, 0, 9360);
        return par;
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    platform::Bitmap window;
    platform::DeviceContext dc;
    TLinePaintView view;
    int32_t serif = -1;
};

void BM_PaintOneLine(benchmark::State& state) {
    PaintScope scope;
    TPar& par = scope.AddPar(4);
    TLine& line = *(*par.Lines)[0];
    for (auto _ : state) PaintLine(line, scope.dc, 0, 0, TLineBand{96, 816}, scope.view);
    state.SetItemsProcessed(int64_t(state.iterations()) * line.Count);
}
BENCHMARK(BM_PaintOneLine)->Unit(benchmark::kMicrosecond);

void BM_PaintPageOfLines(benchmark::State& state) {
    PaintScope scope;
    TPar& par = scope.AddPar(60);
    const size_t pageLines = std::min<size_t>(45, par.Lines->size());
    int64_t chars = 0;
    for (auto _ : state) {
        int32_t y = 0;
        for (size_t i = 0; i < pageLines; ++i) {
            TLine& line = *(*par.Lines)[i];
            PaintLine(line, scope.dc, 0, y, TLineBand{96, 816}, scope.view);
            y += LinePaintHeight(line);
            chars += line.Count;
        }
    }
    state.SetItemsProcessed(chars);
    state.counters["lines"] = double(pageLines);
}
BENCHMARK(BM_PaintPageOfLines)->Unit(benchmark::kMillisecond);

}  // namespace
