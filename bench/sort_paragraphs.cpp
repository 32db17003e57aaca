// Sorting 10,000 paragraphs of varied text as one whole operation (worker,
// refresh, undo record), undone again after each run.
#include <benchmark/benchmark.h>

#include <string>

#include "document/Engine.h"
#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"

namespace {

constexpr int kParagraphs = 10000;

std::string GenerateRtf() {
    static const char* const words[] = {"harbour", "ferry", "Gull", "morning", "coffee", "deck", "Island",
                                        "paper", "grandmother", "rope", "tide", "Anchor", "wave", "salt"};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}";
    uint32_t seed = 12345;
    for (int n = 0; n < kParagraphs; ++n) {
        rtf += "\\pard ";
        for (int w = 0; w < 6; ++w) {
            seed = seed * 1103515245u + 12345u;
            rtf += words[(seed >> 16) % 14];
            rtf += ' ';
        }
        rtf += std::to_string(n % 97) + "\\par\n";
    }
    return rtf + "\\pard end\\par}";
}

void BM_SortParagraphs(benchmark::State& state) {
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    InstallEditingCopyHooks();
    static const std::string rtf = GenerateRtf();
    TDoc doc(true);
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    if (!LoadDocument(doc, options)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    doc.SetFlag(dfNoWindow, false);
    int32_t first = 0, last = kParagraphs - 1;
    uint8_t order = 0;
    void* args[] = {&first, &last, &order};
    for (auto _ : state) {
        ExecuteOperation(doc, okSortParagraphs, args);
        if (!doc.Flag(dfCommitted)) {
            state.SkipWithError("nothing was sorted");
            break;
        }
        state.PauseTiming();
        UndoOperations(doc, true);
        state.ResumeTiming();
    }
    state.counters["paragraphs"] = kParagraphs;
}
BENCHMARK(BM_SortParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace
