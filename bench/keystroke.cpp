// A key at the document window of a long document (1,000 or 10,000
// pages), from the key
// event to the end of the repaint it causes: the key goes through the
// window's message path (hot keys, navigation or typing), the document
// changes and lays out what it must, and the window paints the damaged part
// and shows the caret again. Reported per key in microseconds: the median
// and the 99th percentile over every key of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/documents/DocDispatcher.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/Engine.h"
#include "document/layout/Caret.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/Operation.h"
#include "editing/Editing.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "platform/Application.h"
#include "platform/ui/Simulate.h"
#include "BenchProse.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VEL_CALLGRIND 1
#endif

namespace {

using namespace platform::ui;

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";
constexpr int kKeys = 2000;
const char kTyped[] = "type some words ";

struct WindowedDocument {
    explicit WindowedDocument(int32_t wanted) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::EnsureApplication();
        CreateManagers();
        InstallDocumentEngine();
        InstallEditing();
        InstallDocWindow();
        doc = std::make_unique<TDoc>(false);
        const int32_t serif = FontManager->FontIndex("Liberation Serif", 0, false);
        for (int i = 0; int32_t(doc->Pages.size()) < wanted; ++i) {
            for (int k = 0; k < 500; ++k) Fill(i == 0 && k == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain), serif, 2 + k % 5);
            Paginate(*doc, int32_t(doc->Pages.size()), PaginateToEnd, 0);
        }
        doc->FinishInit();
        Paginate(*doc, 0, PaginateToEnd, 0);
        pages = int32_t(doc->Pages.size());
        // The editing keys' commands act on the dispatcher's documents.
        GetDocDispatcher().AddDoc(doc.get());
        form = DocFormOf(*doc);
        form->SetBounds(0, 0, 1000, 800);
        form->Show();
        form->SetFocus();
        PumpEvents(50);
        middle = doc->StoryParCount[stMain] / 2;
        // Between two words, where text is typed: the first blank after
        // the paragraph's middle.
        const TPar& par = *doc->Par(middle);
        int32_t at = par.Text.Size / 2;
        while (at < par.Text.Size && par.Text.Data[at] != ' ') ++at;
        GoTo(*doc, middle, at, 0, 0);
        PumpEvents(20);
    }
    ~WindowedDocument() {
        ClearUndo(*doc);
        GetDocDispatcher().ForgetDoc(doc.get());
        doc.reset();
        PumpEvents();
        UninstallDocWindow();
        FreeManagers();
    }
    static void Fill(TPar& par, int32_t font, int sentences) {
        FillProse(par, font, kSentence, sentences);
    }
    // One key and everything it makes the window do.
    void Press(uint16_t key) {
        SimulateKey(key);
        PumpEvents();  // the repaint of the damaged part
        PumpEvents();  // the caret shown again where it went
    }

    std::unique_ptr<TDoc> doc;
    TDocForm* form = nullptr;
    int32_t pages = 0;
    int32_t middle = 0;
};

void Report(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    const auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size())))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

// Under callgrind (started with --collect-atstart=no), VEL_CG_KEYS names
// the keys of a run whose cost is collected, as "from-to,index,...": the
// profile of chosen keys, such as the slow ones a timing dump points at.
struct TCollectedKeys {
    std::vector<std::pair<size_t, size_t>> ranges;
    TCollectedKeys() {
        const char* spec = getenv("VEL_CG_KEYS");
        for (const char* p = spec; p && *p;) {
            char* end = nullptr;
            const size_t from = strtoul(p, &end, 10);
            size_t to = from;
            if (*end == '-') to = strtoul(end + 1, &end, 10);
            ranges.emplace_back(from, to);
            p = *end == ',' ? end + 1 : end + (*end != 0);
        }
    }
    bool Has(size_t k) const {
        for (const auto& [from, to] : ranges)
            if (k >= from && k <= to) return true;
        return false;
    }
};

void ToggleCollect() {
#ifdef VEL_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

uint16_t TypedKey(size_t k) {
    const char c = kTyped[k % (sizeof kTyped - 1)];
    return c == ' ' ? uint16_t(VK_SPACE) : uint16_t(c - 'a' + 'A');
}

enum TKeyRun { krTyping, krCaret, krBackspace, krDelete, krEnter };

uint16_t KeyOfRun(int64_t run, size_t k) {
    switch (run) {
        case krTyping: return TypedKey(k);
        case krCaret: return k % 8 == 7 ? uint16_t(VK_DOWN) : uint16_t(VK_RIGHT);
        case krBackspace: return uint16_t(VK_BACK);
        case krDelete: return uint16_t(VK_DELETE);
        default: return uint16_t(VK_RETURN);
    }
}

// arg 0, the keys: letters and spaces typed into the middle of the
// document; Right and Down moving the caret through it; Backspace; Delete;
// Enter. arg 1: the pages of the document.
void BM_KeyToRepaint(benchmark::State& state) {
    WindowedDocument d(int32_t(state.range(1)));
    const int64_t run = state.range(0);
    std::vector<double> us;
    us.reserve(kKeys);
    size_t k = 0;
    const TCollectedKeys collected;
    for (auto _ : state) {
        const uint16_t key = KeyOfRun(run, k);
        const bool collect = collected.Has(k);
        if (collect) ToggleCollect();
        const auto start = std::chrono::steady_clock::now();
        d.Press(key);
        if (collect) ToggleCollect();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++k;
    }
    // VEL_KEY_DUMP names a file for every key's time, in key order: where
    // the slow keys of a run fall.
    if (const char* dump = getenv("VEL_KEY_DUMP"); dump && *dump) {
        if (FILE* f = fopen(dump, "w")) {
            for (size_t i = 0; i < us.size(); ++i) fprintf(f, "%zu %.1f\n", i, us[i]);
            fclose(f);
        }
    }
    Report(state, us);
    state.counters["pages"] = double(d.pages);
    state.counters["operations"] = double(d.doc->UndoList.size());
}
BENCHMARK(BM_KeyToRepaint)
    ->ArgNames({"keys", "pages"})
    ->ArgsProduct({{krTyping, krCaret, krBackspace, krDelete, krEnter}, {1000, 10000}})
    ->Iterations(kKeys)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
