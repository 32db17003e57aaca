// Painting one full page of prose at 100 % into a window surface with the
// packaged fonts, the way the window repaints its view: frame, shadow, the
// space beside the page and every line of the page.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "foundation/graphics/Fonts.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixmapSurface.h"
#include "BenchProse.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct PagedProse {
    PagedProse() : fonts(std::make_unique<TFontManager>()) {
        platform::EnsureApplication();
        FontManager = fonts.get();
        serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        savedHooks = GetDocLayoutHooks();
        InstallViewGeometry();
        doc = std::make_unique<TDoc>(true);
        doc->SetFlag(dfNoViewLayout, false);
        for (int k = 0; k < 40; ++k) Fill(k == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain), 2 + k % 4);
        Paginate(*doc, 0, PaginateToEnd, 0);
        UpdateViewLayout(*doc);
    }
    ~PagedProse() {
        doc.reset();
        SetDocLayoutHooks(savedHooks);
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    void Fill(TPar& par, int sentences) {
        FillProse(par, serif, kSentence, sentences);
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    TDocLayoutHooks savedHooks{};
    int32_t serif = -1;
};

void BM_PaintOnePageAt100(benchmark::State& state) {
    PagedProse prose;
    const TPage& page = *prose.doc->Pages.front();
    // the view shows exactly the first page and its shadow
    platform::PixmapSurface surface(page.Rect.right + 10, page.Rect.bottom + 6);
    platform::DeviceContext dc(surface);
    int64_t chars = 0;
    for (auto _ : state) {
        PaintWholeView(*prose.doc, dc);
        for (const TLine* line : page.Lines) chars += line->Count;
    }
    state.SetItemsProcessed(chars);
    state.counters["lines"] = double(page.Lines.size());
    state.counters["pages"] = double(prose.doc->Pages.size());
}
BENCHMARK(BM_PaintOnePageAt100)->Unit(benchmark::kMillisecond);

}  // namespace
