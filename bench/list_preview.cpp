// One list preview of a nine-level outline (every level numbered with the
// chain of the numbers above it) in the 120 x 170 box of the Bullets and
// Numbering dialog, drawn off-screen and copied to a target bitmap.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListPreview.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"

namespace {

void BM_DrawNineLevelPreview(benchmark::State& state) {
    platform::EnsureApplication();  // fonts need the application
    auto doc = std::make_unique<TDoc>(true);
    auto made = std::make_unique<TAutoList>();
    for (int32_t v = 0; v < ListLevelCount; ++v) {
        TListLevel& level = made->Levels[v];
        level.NumberFormat = 0;
        level.LevelText.clear();
        for (int32_t q = 0; q <= v; ++q) level.LevelText += {char16_t(q), u'.'};
        level.ParFormat[paFirstIndent] = -360;
        level.ParFormat[paLeftIndent] = 360 * (v + 1);
    }
    const TAutoList& list = AddDocList(*doc, std::move(made));
    platform::Bitmap target(120, 170, 24);
    platform::DeviceContext dc(target);
    const platform::Rect box{0, 0, 120, 170};
    int32_t level = 0;
    for (auto _ : state) {
        TListPreviewInfo info;
        DrawListPreview(&list, level, *doc, &info, nullptr, lpfDefaultMark, NotSet, box, dc);
        benchmark::DoNotOptimize(info);
        level = (level + 1) % ListLevelCount;
    }
}
BENCHMARK(BM_DrawNineLevelPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
