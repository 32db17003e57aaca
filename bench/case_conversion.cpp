// Case conversion over a whole 1,000-page prose document: the selection is
// the whole text, one operation per iteration, alternating between two
// variants so that every iteration really rewrites the text. Reported as
// the text's bytes per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/TextTools.h"
#include "foundation/graphics/Fonts.h"
#include "BenchProse.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct CaseDocument {
    CaseDocument() : fonts(std::make_unique<TFontManager>()) {
        FontManager = fonts.get();
        int32_t serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        InstallFormattingWorkers();
        InstallTextToolWorkers();
        doc = std::make_unique<TDoc>(true);
        for (int i = 0; doc->Pages.size() < 1000; ++i) {
            for (int k = 0; k < 500; ++k)
                FillProse(i == 0 && k == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain), serif, kSentence, 2 + k % 5);
            Paginate(*doc, int32_t(doc->Pages.size()), PaginateToEnd, 0);
        }
        pages = int32_t(doc->Pages.size());
        for (int32_t p = 0; p < doc->StoryParCount[stMain]; ++p) bytes += doc->Par(p)->Text.Size;
        // No window: each operation applies and is dropped without a refresh,
        // so what is measured is the conversion itself.
        doc->SetFlag(dfNoWindow, true);
    }
    ~CaseDocument() {
        ClearUndo(*doc);
        doc.reset();
        for (uint8_t code = 0; code <= okClickAndType; ++code) SetOperationWorker(code, {});
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    void Convert(uint8_t variant) {
        int32_t last = doc->StoryParCount[stMain] - 1;
        TFragment all{TDocPos{0, 0, 0, 0}, TDocPos{last, doc->Par(last)->Text.Size - 1, 0, 0}};
        uint8_t flags = 0;
        void* args[] = {nullptr, &all, &variant, &flags, nullptr};
        ExecuteOperation(*doc, okChangeCase, args);
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    int32_t pages = 0;
    int64_t bytes = 0;
};

// arg: the variant run on odd iterations (even ones lower the text first):
// 1 upper case, 4 sentence case, 5 heading case.
void BM_ChangeCaseOfTheWholeDocument(benchmark::State& state) {
    CaseDocument d;
    const uint8_t variant = uint8_t(state.range(0));
    int64_t n = 0;
    for (auto _ : state) d.Convert(n++ % 2 == 0 ? variant : uint8_t(cvLower));
    state.SetBytesProcessed(d.bytes * int64_t(state.iterations()));
    state.counters["pages"] = double(d.pages);
}
BENCHMARK(BM_ChangeCaseOfTheWholeDocument)->Arg(cvUpper)->Arg(cvSentence)->Arg(cvHeading)->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
