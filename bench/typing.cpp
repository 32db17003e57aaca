// Typing into a long document with the refresh in place: keystrokes one
// operation each into a paragraph in the middle of a 1,000-page prose
// document (paginated first, the packaged fonts, the line breaker and the
// refresh after an edit installed), the undo of all of them, and the cost
// of one paragraph broken again and the pages after it rebuilt once a
// character went into its middle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "document/layout/Line.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/operations/Typing.h"
#include "foundation/graphics/Fonts.h"
#include "BenchProse.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

constexpr int kKeystrokes = 10000;
// What is typed: words of a few letters and their spaces.
const char kTyped[] = "type some words ";

struct LongDocument {
    LongDocument() : fonts(std::make_unique<TFontManager>()) {
        FontManager = fonts.get();
        serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        InstallRefresh();
        InstallTypingWorkers();
        doc = std::make_unique<TDoc>(true);
        doc->SetFlag(dfNoWindow, false);  // keep the operations for undo
        for (int i = 0; doc->Pages.size() < 1000; ++i) {
            for (int k = 0; k < 500; ++k) AddPar(i == 0 && k == 0, 2 + (k % 5));
            Paginate(*doc, int32_t(doc->Pages.size()), PaginateToEnd, 0);
        }
        Paginate(*doc, 0, PaginateToEnd, 0);
        pages = int32_t(doc->Pages.size());
        middle = doc->StoryParCount[stMain] / 2;
        middlePage = FirstPage(middle);
        // The window shows the caret's page: the refresh paginates until it
        // exists again, as the view would have it.
        gShown = this;
        TRefreshHooks hooks;
        hooks.VisiblePages = [](TDoc&, int32_t& first, int32_t& last) {
            first = last = gShown->middlePage;
            return true;
        };
        SetRefreshHooks(hooks);
    }
    ~LongDocument() {
        ClearUndo(*doc);
        ForgetRefreshState(*doc);
        doc.reset();
        for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText}) SetOperationWorker(code, {});
        SetOperationHooks({});
        SetRefreshHooks({});
        gShown = nullptr;
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    void Fill(TPar& par, int sentences) {
        FillProse(par, serif, kSentence, sentences);
    }
    void AddPar(bool first, int sentences) { Fill(first ? *doc->Par(0) : doc->AppendParagraph(stMain), sentences); }

    void PlaceCaret(int32_t par, int32_t offset) {
        doc->Selection->Reset();
        doc->Selection->SetSingle(par, offset, par, offset);
        doc->Caret = TDocPos{par, offset, 0, 0};
    }
    // One keystroke at (middle, offset) as its own operation.
    void Keystroke(int32_t offset, char c) {
        PlaceCaret(middle, offset);
        TMemory m;
        m.AppendByte(uint8_t(c));
        uint16_t flags = 0;
        void* args[] = {&m, &flags};
        ExecuteOperation(*doc, okInsertChar, args);
    }
    // The page of the paragraph's first line; -1 while it is on none.
    int32_t FirstPage(int32_t par) const {
        const TPar* p = doc->Par(par);
        if (!p || !p->Lines || p->Lines->empty() || !p->Lines->front()->Page) return -1;
        return doc->PageIndexOf(p->Lines->front()->Page);
    }
    int32_t MiddleOffset() const { return (doc->Par(middle)->Text.Size - 1) / 2; }

    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    int32_t serif = -1;
    int32_t pages = 0;
    int32_t middle = 0;
    int32_t middlePage = 0;
    static inline LongDocument* gShown = nullptr;
};

// arg 0: the keystroke as the operation and its refresh leave it; arg 1:
// then pages are made on until the caret's page exists again, as the
// window showing it needs before it can paint.
void BM_TypeIntoTheMiddle(benchmark::State& state) {
    LongDocument d;
    const bool showCaretPage = state.range(0) != 0;
    int32_t offset = d.MiddleOffset();
    UpdateSelectionFormat(*d.doc);
    size_t k = 0;
    for (auto _ : state) {
        d.Keystroke(offset++, kTyped[k++ % (sizeof kTyped - 1)]);
        if (showCaretPage && d.FirstPage(d.middle) < 0) {
            int32_t count = int32_t(d.doc->Pages.size());
            Paginate(*d.doc, count, d.middlePage + 1, count);
        }
    }
    state.counters["pages"] = double(d.pages);
    state.counters["operations"] = double(d.doc->UndoList.size());
    state.counters["paragraph length"] = double(d.doc->Par(d.middle)->Text.Size);
    state.counters["shown page"] = double(d.middlePage);
    state.counters["pages after"] = double(d.doc->Pages.size());
}
// One iteration is one keystroke: the time per iteration is per keystroke.
BENCHMARK(BM_TypeIntoTheMiddle)->Arg(0)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeIntoTheMiddle)->Arg(1)->Iterations(kKeystrokes)->Unit(benchmark::kMicrosecond);

void BM_UndoAllTyping(benchmark::State& state) {
    LongDocument d;
    int64_t undoCalls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int32_t offset = d.MiddleOffset();
        for (int i = 0; i < kKeystrokes; ++i) d.Keystroke(offset++, kTyped[size_t(i) % (sizeof kTyped - 1)]);
        state.ResumeTiming();
        while (CanUndo(*d.doc)) {
            UndoOperations(*d.doc, true);
            ++undoCalls;
        }
        state.PauseTiming();
        ClearRedo(*d.doc);
        state.ResumeTiming();
    }
    state.counters["keystrokes"] = double(kKeystrokes);
    state.counters["undo calls"] = double(undoCalls) / double(state.iterations());
}
BENCHMARK(BM_UndoAllTyping)->Iterations(2)->Unit(benchmark::kMillisecond);

// The layout work one keystroke costs without the operation around it: a
// character goes into (even iterations) or out of (odd ones) the middle of
// the paragraph straight in its buffers, then the paragraph is broken
// again and the pages are rebuilt from the one before its first line's
// page: arg 0 until the page after the paragraph's exists (what the shown
// window needs), arg 1 to the end of the document.
void BM_RebreakAndRepaginateAfterOneCharacter(benchmark::State& state) {
    LongDocument d;
    const bool toEnd = state.range(0) != 0;
    TPar& par = *d.doc->Par(d.middle);
    TMemory original, edited;
    original.Assign(par.Content);
    // The middle of the text lies after the two leading tags.
    const int32_t at = 2 * ParTagSize + (original.Size - 3 * ParTagSize) / 2;
    edited.Append(original.Data, at);
    edited.AppendByte('x');
    edited.Append(original.Data + at, original.Size - at);
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t page = std::max(0, d.FirstPage(d.middle) - 1);
        const TMemory& next = (n++ % 2 == 0) ? edited : original;
        par.Content.SetData(next.Data, next.Size);
        BuildPlainText(par.Content, par.Text);
        par.Invalidate();
        state.ResumeTiming();
        RefreshRewrapParagraph(*d.doc, d.middle);
        Paginate(*d.doc, page, toEnd ? PaginateToEnd : d.middlePage + 1, page);
        benchmark::DoNotOptimize(d.doc->Pages.size());
    }
    state.counters["pages"] = double(d.doc->Pages.size());
    state.counters["paragraph page"] = double(d.FirstPage(d.middle));
}
BENCHMARK(BM_RebreakAndRepaginateAfterOneCharacter)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebreakAndRepaginateAfterOneCharacter)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
