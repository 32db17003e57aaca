// The document map after a keystroke in a heading of a long document (some
// 1,000 pages with 5,000 headings): the heading list built again, compared
// with the old one and handed to the map, and the map laid out at the
// current heading. Reported per key in milliseconds: the median and the
// 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchProse.h"
#include "app/board/ControlBoard.h"
#include "app/board/DocMap.h"
#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/undo/SubOperation.h"
#include "editing/Editing.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "platform/Application.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";
constexpr int kHeadings = 5000;
constexpr int kKeys = 200;

void BM_MapAfterHeadingKey(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::EnsureApplication();
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    {
        TDoc doc;
        const int32_t serif = FontManager->FontIndex("Liberation Serif", 0, false);
        // A heading (levels 1 to 3 in turn) and a body paragraph of five sentences.
        for (int h = 0; h < kHeadings; ++h) {
            TPar& heading = h == 0 ? *doc.Par(0) : doc.AppendParagraph(stMain);
            FillProse(heading, serif, "Chapter heading ", 1);
            heading.Format[paOutlineLevel] = h % 3;
            TPar& body = doc.AppendParagraph(stMain);
            FillProse(body, serif, kSentence, 5);
            body.Format[paOutlineLevel] = 9;
        }
        doc.FinishInit();
        Paginate(doc, 0, PaginateToEnd, 0);
        TDocMap map(nullptr);
        map.SetBounds(0, 0, 220, 700);
        BuildHeadingList(doc);
        TDocMapItems* list = BoardStateOf(doc).HeadingList.get();
        map.SetItems(&doc, list);
        map.Filled = true;
        const int32_t par = (kHeadings / 2) * 2;
        map.LayoutItems(list->FindItemForParagraph(par, 8));

        std::vector<double> ms;
        ms.reserve(kKeys);
        std::string typed = "Chapter heading ";
        double build = 0;
        for (auto _ : state) {
            // The key: one letter more in the middle heading, marked as an edit marks it.
            typed += 'x';
            FillProse(*doc.Par(par), serif, typed.c_str(), 1);
            RewrapParagraphAt(doc, par, int32_t(typed.size()));
            const auto start = std::chrono::steady_clock::now();
            BuildHeadingList(doc);
            const auto built = std::chrono::steady_clock::now();
            build += std::chrono::duration<double, std::milli>(built - start).count();
            TDocMapItems* fresh = BoardStateOf(doc).HeadingList.get();
            map.SetItems(&doc, fresh);
            map.LayoutItems(fresh->FindItemForParagraph(par, 8));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(0.99 * double(ms.size())))];
        }
        state.counters["build_share"] = ms.empty() ? 0 : build / std::max(1e-9, [&] {
            double t = 0;
            for (double v : ms) t += v;
            return t;
        }());
        state.counters["pages"] = double(doc.Pages.size());
        state.counters["headings"] = double(list ? BoardStateOf(doc).HeadingList->Count() : 0);
        ForgetBoardState(&doc);
    }
    FreeManagers();
}
BENCHMARK(BM_MapAfterHeadingKey)->Iterations(kKeys)->Unit(benchmark::kMillisecond);

}  // namespace
