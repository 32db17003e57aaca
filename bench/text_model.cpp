// The text model's hot paths on a large paragraph: byte-level inserts into a
// 1 MB tagged buffer, and mapping character indexes to buffer offsets and
// back, with and without an edit in between.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "document/model/Par.h"

namespace {

constexpr int32_t kParagraphBytes = 1 << 20;

// About 1 MB of text with a formatting change every ~40 bytes, a Unicode
// character every ~100 and a field every ~1000, ending in the paragraph mark.
void FillLargeParagraph(TPar& par) {
    std::mt19937 rng(42);
    par.Content.Clear();
    int32_t bold = 0;
    while (par.Content.Size < kParagraphBytes) {
        int32_t run = 20 + int32_t(rng() % 40);
        for (int32_t i = 0; i < run; ++i) par.Content.AppendByte(uint8_t('a' + rng() % 26));
        uint32_t pick = rng() % 100;
        if (pick < 60) {
            bold ^= 1;
            AppendParagraphTag(par.Content, caBold, bold);
        } else if (pick < 95) {
            AppendParagraphTag(par.Content, tkUnicodeChar, 0x0400 + int32_t(rng() % 256));
        } else {
            AppendParagraphTag(par.Content, tkFieldStart, 7);
            par.Content.Append("field", 5);
            AppendParagraphTag(par.Content, tkFieldEnd, 7);
        }
    }
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Flags = 0;
    par.NormalizeTags();
}

std::vector<int32_t> RandomIndexes(int32_t limit, size_t count) {
    std::mt19937 rng(7);
    std::vector<int32_t> v(count);
    for (int32_t& x : v) x = int32_t(rng() % uint32_t(limit));
    return v;
}

void BM_InsertIntoLargeParagraph(benchmark::State& state) {
    TPar par(nullptr);
    FillLargeParagraph(par);
    const int32_t start = par.Content.Size;
    std::mt19937 rng(3);
    for (auto _ : state) {
        // Type one character at a random place: both buffers grow by a byte.
        int32_t ch = int32_t(rng() % uint32_t(par.Text.Size - 1));
        int32_t offset = par.CharToBufferOffset(ch);
        par.Content.Insert("x", offset, 1);
        par.Text.Insert("x", ch, 1);
        par.ContentChanged();
        if (par.Content.Size > start + 4096) {
            state.PauseTiming();
            FillLargeParagraph(par);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertIntoLargeParagraph);

void BM_CharToBufferOffset(benchmark::State& state) {
    TPar par(nullptr);
    FillLargeParagraph(par);
    std::vector<int32_t> chars = RandomIndexes(par.Text.Size, 4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(par.CharToBufferOffset(chars[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharToBufferOffset);

void BM_BufferOffsetToChar(benchmark::State& state) {
    TPar par(nullptr);
    FillLargeParagraph(par);
    std::vector<int32_t> offsets = RandomIndexes(par.Content.Size, 4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(par.BufferOffsetToChar(offsets[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BufferOffsetToChar);

// Every character of the paragraph mapped in order, as layout walks it.
void BM_MapEveryCharacter(benchmark::State& state) {
    TPar par(nullptr);
    FillLargeParagraph(par);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t n = 0; n < par.Text.Size; ++n) sum += par.CharToBufferOffset(n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * par.Text.Size);
}
BENCHMARK(BM_MapEveryCharacter)->Unit(benchmark::kMillisecond);

// An edit, normalisation and a first mapping: the cost of rebuilding the index.
void BM_EditNormalizeAndMap(benchmark::State& state) {
    TPar par(nullptr);
    FillLargeParagraph(par);
    const int32_t start = par.Content.Size;
    int32_t n = par.Text.Size / 2;
    for (auto _ : state) {
        par.Content.Insert("y", par.CharToBufferOffset(n), 1);
        par.Text.Insert("y", n, 1);
        par.Flags &= uint8_t(~pfNormalized);
        par.NormalizeTags();
        benchmark::DoNotOptimize(par.CharToBufferOffset(n + 1));
        if (par.Content.Size > start + 4096) {
            state.PauseTiming();
            FillLargeParagraph(par);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditNormalizeAndMap)->Unit(benchmark::kMicrosecond);

} // namespace
