// Opening the Insert Symbol window on DejaVu Sans until its character map is
// painted, and switching its map between two fonts (codes read, subsets
// filled, map painted), in milliseconds.
#include <benchmark/benchmark.h>

#include "dialogs/symbols/InsertSymbolDlg.h"
#include "platform/Application.h"
#include "platform/ui/Simulate.h"

namespace {

void BM_OpenInsertSymbolAndPaintMap(benchmark::State& state) {
    platform::EnsureApplication();
    for (auto _ : state) {
        TInsertSymbolForm form(nullptr);
        form.ShowSymbol("DejaVu Sans", 0x3A9);
        platform::Bitmap map = platform::ui::CaptureControl(*form.CharMap);
        benchmark::DoNotOptimize(map);
        state.counters["codes"] = double(form.CharMap->Codes().size());
    }
}
BENCHMARK(BM_OpenInsertSymbolAndPaintMap)->Unit(benchmark::kMillisecond);

void BM_InsertSymbolFontSwitch(benchmark::State& state) {
    platform::EnsureApplication();
    TInsertSymbolForm form(nullptr);
    bool serif = false;
    for (auto _ : state) {
        serif = !serif;
        form.ShowSymbol(serif ? "Liberation Serif" : "DejaVu Sans", 65);
        platform::Bitmap map = platform::ui::CaptureControl(*form.CharMap);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_InsertSymbolFontSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
