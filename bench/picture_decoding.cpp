// Decoding a 24-megapixel photograph-sized picture (6000 x 4000), reported
// in megapixels a second.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/graphics/pictures/TiffCodec.h"

namespace {

// Smooth colour with some fine detail, so the compressor works as on a photo.
platform::Bitmap Photo() {
    platform::Bitmap b(6000, 4000, 24);
    for (int32_t y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int32_t x = 0; x < b.Width(); ++x) {
            row[3 * x] = uint8_t(x / 24);
            row[3 * x + 1] = uint8_t(y / 16 + ((x * 7 + y * 13) & 7));
            row[3 * x + 2] = uint8_t((x + y) / 40);
        }
    }
    return b;
}

void Report(benchmark::State& state, const platform::Bitmap& b) {
    state.counters["Mpixels/s"] =
        benchmark::Counter(double(b.Width()) * b.Height() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodePng24Megapixels(benchmark::State& state) {
    const std::string file = EncodePng(Photo());
    platform::Bitmap out;
    for (auto _ : state) {
        if (!DecodePng(file, out)) state.SkipWithError("the picture did not decode");
        benchmark::ClobberMemory();
    }
    Report(state, out);
}
BENCHMARK(BM_DecodePng24Megapixels)->Unit(benchmark::kMillisecond);

void BM_DecodeTiff24Megapixels(benchmark::State& state) {
    const std::string file = WriteTiff(Photo());
    platform::Bitmap out;
    for (auto _ : state) {
        if (!DecodeTiff(file, out)) state.SkipWithError("the picture did not decode");
        benchmark::ClobberMemory();
    }
    Report(state, out);
}
BENCHMARK(BM_DecodeTiff24Megapixels)->Unit(benchmark::kMillisecond);

} // namespace
