// Painting as the line painter does it, once per line on screen: a run of
// text placed with per-character advances, background fills, dotted and
// wavy marks, and the block transfer of the finished line to the window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/graphics/DrawingHelpers.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"

namespace {

struct App {
    App() { platform::EnsureApplication(); }
};

platform::FontHandle LineFont() {
    static App app;
    platform::LogicalFont lf;
    lf.Height = -16;
    lf.FaceName = "Liberation Serif";
    return platform::Font::Create(lf);
}

void BM_ExtTextOutLine(benchmark::State& state) {
    platform::FontHandle font = LineFont();
    platform::Bitmap line(1200, 24, 32);
    platform::DeviceContext dc(line);
    dc.SelectFont(font);
    dc.SetBkMode(platform::BkMode::Transparent);
    const std::string text = "The quick brown fox jumps over the lazy dog, and then it runs far away again.";
    std::vector<int32_t> dx(text.size());
    for (size_t i = 0; i < text.size(); ++i) dx[i] = font->CharWidth(static_cast<unsigned char>(text[i])) + 1;
    for (auto _ : state) {
        dc.FillRect({0, 0, 1200, 24}, platform::SolidBrush(0xFFFFFF));
        dc.ExtTextOut(4, 2, 0, nullptr, text, dx.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ExtTextOutLine);

void BM_LineMarksAndCopy(benchmark::State& state) {
    static App app;
    platform::Bitmap line(1200, 24, 32);
    platform::Bitmap window(1200, 800, 32);
    platform::DeviceContext dc(line);
    platform::DeviceContext wdc(window);
    for (auto _ : state) {
        DrawDottedLineH(dc, 0, 1199, 20, 0x808080);
        DrawWaveLine(dc, 100, 400, 21, 100, 4, 1, 1, 0x0000FF);
        wdc.BitBlt(0, 300, 1200, 24, &dc, 0, 0, platform::ropSrcCopy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LineMarksAndCopy);

} // namespace
