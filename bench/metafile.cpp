// Metafiles of 100,000 records, as a large drawing pasted into a document
// brings them: reading an enhanced metafile into our records, playing it
// into a bitmap the size of a page on screen, and writing it out as the
// Windows metafile an RTF file carries.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"

namespace {

constexpr int kRecords = 100'000;

// Lines, rectangles, ellipses, polygons and pen and brush changes over an
// 800 x 600 frame, written as an enhanced metafile.
const std::string& LargeEmf() {
    static const std::string bytes = [] {
        platform::EnsureApplication();
        platform::Metafile mf;
        {
            platform::DeviceContext rec(mf, {800, 600});
            for (int i = 0; i < kRecords / 5; ++i) {
                const int x = (i * 37) % 780, y = (i * 53) % 580;
                rec.SelectPen({platform::PenStyle::Solid, 1 + i % 3, platform::ColorRef(i * 2654435761u) & 0xFFFFFF});
                rec.MoveTo(x, y);
                rec.LineTo(x + 20, y + 15);
                if (i % 2) rec.Rectangle(x, y, x + 18, y + 12);
                else rec.Ellipse(x, y, x + 18, y + 12);
                const platform::Point tri[3] = {{x, y + 20}, {x + 10, y}, {x + 20, y + 20}};
                rec.Polygon(tri, 3);
            }
        }
        return mf.SaveEmf();
    }();
    return bytes;
}

void BM_MetafileLoad(benchmark::State& state) {
    const std::string& emf = LargeEmf();
    for (auto _ : state) {
        platform::Metafile mf;
        benchmark::DoNotOptimize(mf.LoadFromBytes(emf));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MetafileLoad)->Unit(benchmark::kMillisecond);

void BM_MetafilePlay(benchmark::State& state) {
    platform::Metafile mf;
    mf.LoadFromBytes(LargeEmf());
    platform::Bitmap page(800, 600, 32);
    platform::DeviceContext dc(page);
    for (auto _ : state) {
        mf.Play(dc, {0, 0, 800, 600});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MetafilePlay)->Unit(benchmark::kMillisecond);

void BM_MetafileToWmf(benchmark::State& state) {
    const std::string& emf = LargeEmf();
    for (auto _ : state) benchmark::DoNotOptimize(platform::EmfToWmf(emf));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MetafileToWmf)->Unit(benchmark::kMillisecond);

} // namespace
