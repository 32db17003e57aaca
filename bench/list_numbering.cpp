// List numbering over a long outline: 20,000 paragraphs of a three-level
// numbered list. Renumbering when nothing changed (every label is kept),
// and after the first item left the list (every label below changes).
// No line breaker is installed, so this is the numbering and the label
// contents, not their layout.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "editing/lists/ListNumbering.h"

namespace {

constexpr int32_t kParagraphs = 20000;

struct Outline {
    Outline() {
        doc = std::make_unique<TDoc>(true);
        auto made = std::make_unique<TAutoList>();
        for (int32_t v = 0; v < ListLevelCount; ++v) {
            made->Levels[v].LevelText.clear();
            for (int32_t q = 0; q <= v; ++q) made->Levels[v].LevelText += {char16_t(q), u'.'};
        }
        list = &AddDocList(*doc, std::move(made));
        for (int32_t i = 0; i < kParagraphs; ++i) {
            TPar& par = i == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain);
            par.Content.Clear();
            par.Content.Append("An item of the outline", 22);
            AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
            BuildPlainText(par.Content, par.Text);
            par.Format[paList] = list->Handle;
            par.Format[paListLevel] = (i % 7 == 0) ? 0 : (i % 3 == 0 ? 2 : 1);
        }
        RenumberLists(*doc);
    }
    std::unique_ptr<TDoc> doc;
    TAutoList* list = nullptr;
};

void BM_RenumberUnchanged(benchmark::State& state) {
    Outline outline;
    for (auto _ : state) RenumberLists(*outline.doc);
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_RenumberUnchanged)->Unit(benchmark::kMillisecond);

void BM_RenumberAfterFirstItemLeaves(benchmark::State& state) {
    Outline outline;
    TPar& first = *outline.doc->Par(0);
    for (auto _ : state) {
        first.Format[paList] = first.Format[paList] ? 0 : outline.list->Handle;
        RenumberLists(*outline.doc);
    }
    state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_RenumberAfterFirstItemLeaves)->Unit(benchmark::kMillisecond);

}  // namespace
