// Code-page conversion on 1 MB of text: document bytes to UTF-16 and back
// through a single-byte page's table and through a double-byte page, UTF-8
// both ways, and choosing the best page for a text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "foundation/text/CodePages.h"
#include "platform/text/CodePages.h"

namespace {

constexpr size_t kBytes = 1 << 20;

std::string MixedBytes() {
    std::mt19937 rng(7);
    std::string s(kBytes, ' ');
    for (auto& c : s) c = static_cast<char>(rng() % 8 == 0 ? 0xC0 + rng() % 64 : 'a' + rng() % 26);
    return s;
}

void BM_BytesToUtf16_1251(benchmark::State& state) {
    const std::string bytes = MixedBytes();
    for (auto _ : state) benchmark::DoNotOptimize(platform::BytesToUtf16(bytes, 1251));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_BytesToUtf16_1251);

void BM_Utf16ToBytes_1251(benchmark::State& state) {
    const std::u16string wide = platform::BytesToUtf16(MixedBytes(), 1251);
    for (auto _ : state) benchmark::DoNotOptimize(platform::Utf16ToBytes(wide, 1251));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Utf16ToBytes_1251);

void BM_RoundTrip_932(benchmark::State& state) {
    std::u16string wide;
    for (size_t i = 0; i < kBytes / 2; ++i) wide += static_cast<char16_t>(i % 3 ? u'\u3042' + i % 80 : u'a');
    for (auto _ : state) benchmark::DoNotOptimize(platform::BytesToUtf16(platform::Utf16ToBytes(wide, 932), 932));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_RoundTrip_932);

void BM_Utf8RoundTrip(benchmark::State& state) {
    const std::string utf8 = platform::Utf16ToUtf8(platform::BytesToUtf16(MixedBytes(), 1251));
    for (auto _ : state) benchmark::DoNotOptimize(platform::Utf16ToUtf8(platform::Utf8ToUtf16(utf8)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}
BENCHMARK(BM_Utf8RoundTrip);

void BM_BestCodePageFor(benchmark::State& state) {
    const std::u16string wide = platform::BytesToUtf16(MixedBytes(), 1251);
    for (auto _ : state) benchmark::DoNotOptimize(BestCodePageFor(wide.data(), wide.size(), 1252));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * wide.size() * 2));
}
BENCHMARK(BM_BestCodePageFor);

} // namespace
