// Fields in a long document: a field update over 5,000 page numbers on
// about 250 laid-out pages (everything current, so the cost is computing
// and comparing), the look-up of the innermost field at a position, a
// keystroke beside a field in that document, with the field table brought
// up to date after it as the next look-up does, and the same document
// with a page-number footer paginated from the first page (each page
// writes its own number into the footer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/fields/Fields.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/operations/Typing.h"
#include "foundation/graphics/Fonts.h"

namespace {

constexpr int kFields = 5000;

struct FieldDocument {
    explicit FieldDocument(bool footer = false) : fonts(std::make_unique<TFontManager>()) {
        FontManager = fonts.get();
        const int32_t serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        InstallRefresh();
        InstallTypingWorkers();
        InstallFieldWorkers();
        doc = std::make_unique<TDoc>(true);
        doc->SetFlag(dfNoWindow, false);
        for (int i = 0; i < kFields; ++i) {
            TPar& par = i == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain);
            par.Content.Clear();
            AppendParagraphTag(par.Content, caFont, serif);
            AppendParagraphTag(par.Content, caSize, 24);
            const std::string text = "Paragraph " + std::to_string(i) + " is on page ";
            par.Content.Append(text.data(), int32_t(text.size()));
            auto* f = new TField;
            f->Type = ftPage;
            f->Instruction = "PAGE";
            doc->FieldTable.emplace_back(f, [](TField* x) { delete x; });
            AppendParagraphTag(par.Content, tkFieldStart, int32_t(doc->FieldTable.size()));
            par.Content.Append("0", 1);
            AppendParagraphTag(par.Content, tkFieldEnd, int32_t(doc->FieldTable.size()));
            AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
            BuildPlainText(par.Content, par.Text);
        }
        doc->UpdateSections();
        if (footer) AddFooter(serif);
        doc->SetFlag(dfFieldTableDirty, true);
        Paginate(*doc, 0, PaginateToEnd, 0);
        TFieldTypeSet page = FieldTypes({ftPage});
        UpdateFields(*doc, nullptr, nullptr, page);  // the results are current from here on
        ClearUndo(*doc);
    }
    ~FieldDocument() {
        doc.reset();
        FontManager = nullptr;
    }
    // "Page n" centred at the foot of every page.
    void AddFooter(int32_t serif) {
        InstallHeaderFooterEditing();
        TPar& par = doc->AppendParagraph(stHeadersFooters);
        par.Content.Clear();
        auto* hf = new TField;
        hf->Kind = fkHeaderFooter;
        doc->FieldTable.emplace_back(hf, [](TField* x) { delete x; });
        const int32_t hfMark = int32_t(doc->FieldTable.size());
        auto* page = new TField;
        page->Type = ftPage;
        page->Instruction = "PAGE";
        doc->FieldTable.emplace_back(page, [](TField* x) { delete x; });
        const int32_t pageMark = int32_t(doc->FieldTable.size());
        AppendParagraphTag(par.Content, tkFieldStart, hfMark);
        AppendParagraphTag(par.Content, caFont, serif);
        AppendParagraphTag(par.Content, caSize, 20);
        par.Content.Append("Page ", 5);
        AppendParagraphTag(par.Content, tkFieldStart, pageMark);
        par.Content.Append("1", 1);
        AppendParagraphTag(par.Content, tkFieldEnd, pageMark);
        AppendParagraphTag(par.Content, tkFieldEnd, hfMark);
        AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
        BuildPlainText(par.Content, par.Text);
        doc->Sections.front()->HeaderFooter[hfFooter] = hf;
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
};

FieldDocument& Document() {
    static FieldDocument d;
    return d;
}

void BM_UpdateCurrentPageFields(benchmark::State& state) {
    TDoc& doc = *Document().doc;
    const TFieldTypeSet page = FieldTypes({ftPage});
    for (auto _ : state) UpdateFields(doc, nullptr, nullptr, page);
    state.counters["pages"] = double(doc.Pages.size());
}
BENCHMARK(BM_UpdateCurrentPageFields)->Unit(benchmark::kMillisecond);

void BM_FieldAtPosition(benchmark::State& state) {
    TDoc& doc = *Document().doc;
    int32_t par = 0;
    for (auto _ : state) {
        par = (par + 977) % kFields;
        benchmark::DoNotOptimize(FieldAt(doc, TDocPos{par, 27, 0, 0}, nullptr, {}));
    }
}
BENCHMARK(BM_FieldAtPosition)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeBesideAField(benchmark::State& state) {
    TDoc& doc = *Document().doc;
    const int32_t par = kFields / 2;
    TMemory key;
    key.AppendByte('x');
    uint16_t flags = 0;
    void* args[] = {&key, &flags};
    for (auto _ : state) {
        doc.Caret = TDocPos{par, 5, 0, 0};
        doc.Selection->Reset();
        ExecuteOperation(doc, okInsertChar, args);
        RebuildFieldTable(doc);
    }
    UndoAll(doc);
    ClearUndo(doc);
}
BENCHMARK(BM_KeystrokeBesideAField)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_PaginateWithPageNumberFooter(benchmark::State& state) {
    static FieldDocument footed(true);
    TDoc& doc = *footed.doc;
    for (auto _ : state) Paginate(doc, 0, PaginateToEnd, 0);
    state.counters["pages"] = double(doc.Pages.size());
    // The number the footer was left with: the last page's.
    const TPar& footer = *doc.Par(doc.ParCount() - 1);
    state.counters["footer"] = std::atof(std::string(reinterpret_cast<const char*>(footer.Text.Data) + 5,
                                                     size_t(std::max(footer.Text.Size - 6, 0))).c_str());
}
BENCHMARK(BM_PaginateWithPageNumberFooter)->Unit(benchmark::kMillisecond);

}  // namespace
