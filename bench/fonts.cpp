// Fonts as the line breaker uses them: character widths looked up through
// the font manager (the current-font check and the 256-entry table), and
// the cost of making shared fonts the first time a format is met.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/graphics/Fonts.h"

namespace {

struct ManagerScope {
    ManagerScope() : manager(std::make_unique<TFontManager>()) { FontManager = manager.get(); }
    ~ManagerScope() {
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    std::unique_ptr<TFontManager> manager;
};

TCharFormat FormatFor(int32_t font, int bold, int italic) {
    TCharFormat f = DefaultCharFormat;
    f[caFont] = font;
    f[caBold] = bold;
    f[caItalic] = italic;
    f[caCharScale] = 100;
    return f;
}

// Runs of text in four formats, each run measured byte by byte.
void BM_CharWidthLookups(benchmark::State& state) {
    ManagerScope scope;
    TFontManager& m = *scope.manager;
    const int32_t serif = m.FontIndex("Liberation Serif", 0, false);
    const int32_t sans = m.FontIndex("Liberation Sans", 0, false);
    const TCharFormat formats[4] = {FormatFor(serif, 0, 0), FormatFor(serif, 1, 0), FormatFor(sans, 0, 1),
                                    FormatFor(m.TimesNewRoman, 0, 0)};
    const std::string run = "The quick brown fox jumps over the lazy dog, again and again. ";
    int64_t chars = 0;
    for (auto _ : state) {
        int64_t width = 0;
        for (const TCharFormat& f : formats) {
            for (char c : run) {
                // the breaker re-selects per character; most calls are the current font
                m.SelectFont(f, -128, nullptr, false);
                width += CurrentFont->Widths[uint8_t(c)];
            }
            chars += int64_t(run.size());
        }
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(chars);
}
BENCHMARK(BM_CharWidthLookups);

// 1,000 distinct shared fonts: 250 heights, bold and italic, from a cold cache.
void BM_Create1000SharedFonts(benchmark::State& state) {
    ManagerScope scope;
    TFontManager& m = *scope.manager;
    const int32_t serif = m.FontIndex("Liberation Serif", 0, false);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            m.SelectFont(FormatFor(serif, i % 2, (i / 2) % 2), -(8 + i / 4), nullptr, false, true);
        benchmark::DoNotOptimize(m.SharedFonts.size());
        state.PauseTiming();
        m.Refresh(); // empties the shared fonts and the platform's caches
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Create1000SharedFonts)->Unit(benchmark::kMillisecond);

} // namespace
