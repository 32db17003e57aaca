// Fields in a long document: a field update over 5,000 page numbers on
// about 250 laid-out pages (everything current, so the cost is computing
// and comparing), the look-up of the innermost field at a position, and a
// keystroke beside a field in that document, with the field table brought
// up to date after it as the next look-up does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/Refresh.h"
#include "editing/fields/FieldTable.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/fields/Fields.h"
#include "editing/operations/Typing.h"
#include "foundation/graphics/Fonts.h"

namespace {

constexpr int kFields = 5000;

struct FieldDocument {
    FieldDocument() : fonts(std::make_unique<TFontManager>()) {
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

}  // namespace
