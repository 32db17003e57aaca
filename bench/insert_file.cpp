// Inserting a long document (about 1,000 pages of formatted prose with a
// footnote every hundred paragraphs) into the middle of a short one: the
// file read, its content built and inserted with its notes, as one whole
// operation, then undone. Reported in bytes of the file per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/Engine.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/InsertFile.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"

namespace {

std::string GenerateRtf(int paragraphs) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}";
    for (int n = 0; n < paragraphs; ++n) {
        rtf += "\\pard ";
        rtf += n % 3 == 0 ? "{\\b The ferry left the harbour} a little after seven, " : "Most of the passengers ";
        rtf += "stayed below with their coffee and the {\\i morning papers}; on deck a boy counted gulls aloud";
        if (n % 100 == 0) rtf += "{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} The gulls were herring gulls.}";
        rtf += " while his grandmother pretended not to listen.\\par\n";
    }
    return rtf + "}";
}

struct Setup {
    Setup() {
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();
        InstallEditingCopyHooks();
        const std::string rtf = GenerateRtf(12000);
        size = rtf.size();
        path = (std::filesystem::temp_directory_path() / "velmoria-bench-insert.rtf").string();
        std::ofstream(path, std::ios::binary) << rtf;
    }
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::string path;
    size_t size = 0;
};

const Setup& TheSetup() {
    static const Setup setup;
    return setup;
}

void BM_InsertLongFile(benchmark::State& state) {
    const Setup& setup = TheSetup();
    TDoc doc(true);
    const std::string small = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard alpha beta\\par\\pard omega\\par}";
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = small.data();
    options.Length = int32_t(small.size());
    if (!LoadDocument(doc, options)) {
        state.SkipWithError("the target did not load");
        return;
    }
    doc.SetFlag(dfNoWindow, false);
    for (auto _ : state) {
        doc.Caret = TDocPos{0, 6, 0, 0};
        doc.Selection->Reset();
        if (!InsertFile(doc, setup.path, dfmtRtf)) {
            state.SkipWithError("nothing was inserted");
            break;
        }
        state.PauseTiming();
        UndoOperations(doc, true);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(setup.size));
    state.counters["paragraphs"] = 12000;
}
BENCHMARK(BM_InsertLongFile)->Unit(benchmark::kMillisecond);

}  // namespace
