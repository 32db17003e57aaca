// Moving and duplicating text in a long document (about 1,000 pages of
// formatted prose): a three-paragraph range dragged towards the start, the
// same range duplicated through its RTF copy, and a paragraph moved down,
// each as a whole operation (worker, refresh, undo record) and undone again.
#include <benchmark/benchmark.h>

#include <string>

#include "document/Engine.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"

namespace {

std::string GenerateRtf(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}";
    for (int n = 0; n < paragraphs; ++n) {
        rtf += "\\pard ";
        rtf += n % 3 == 0 ? "{\\b The ferry left the harbour} a little after seven, " : "Most of the passengers ";
        rtf += "stayed below with their coffee and the {\\i morning papers}; on deck a boy counted gulls aloud "
               "while his grandmother pretended not to listen.\\par\n";
    }
    return rtf + "}";
}

struct Setup {
    Setup() {
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();
        InstallEditingCopyHooks();
        rtf = GenerateRtf(12000);
    }
    std::string rtf;
};

const Setup& TheSetup() {
    static const Setup setup;
    return setup;
}

bool Load(TDoc& doc) {
    const std::string& rtf = TheSetup().rtf;
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    if (!LoadDocument(doc, options)) return false;
    doc.SetFlag(dfNoWindow, false);
    return true;
}

void RunRange(benchmark::State& state, uint8_t code) {
    TDoc doc(true);
    if (!Load(doc)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    const int32_t mid = doc.StoryParCount[stMain] / 2;
    TDocPos start{mid, 0, 0, 0}, end{mid + 3, 0, 0, 0}, destination{10, 0, 0, 0};
    uint16_t flags = 0;
    void* args[] = {nullptr, &start, &end, &destination, &flags};
    for (auto _ : state) {
        ExecuteOperation(doc, code, args);
        if (!doc.Flag(98)) {
            state.SkipWithError("nothing was moved");
            break;
        }
        UndoOperations(doc, true);
    }
    state.counters["paragraphs"] = double(doc.StoryParCount[stMain]);
}

void BM_MoveRange(benchmark::State& state) { RunRange(state, okMoveText); }
BENCHMARK(BM_MoveRange)->Unit(benchmark::kMillisecond);

void BM_DuplicateRange(benchmark::State& state) { RunRange(state, okDuplicateText); }
BENCHMARK(BM_DuplicateRange)->Unit(benchmark::kMillisecond);

void BM_MoveParagraphDown(benchmark::State& state) {
    TDoc doc(true);
    if (!Load(doc)) {
        state.SkipWithError("the generated document did not load");
        return;
    }
    const int32_t mid = doc.StoryParCount[stMain] / 2;
    int32_t down = 1;
    void* args[] = {&down};
    for (auto _ : state) {
        doc.Caret = TDocPos{mid, 0, 0, 0};
        doc.Selection->Reset();
        doc.Selection->SetSingle(mid, 0, mid, 0);
        ExecuteOperation(doc, okMoveParagraphs, args);
        UndoOperations(doc, true);
    }
}
BENCHMARK(BM_MoveParagraphDown)->Unit(benchmark::kMillisecond);

}  // namespace
