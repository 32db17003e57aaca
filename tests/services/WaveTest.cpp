#include "services/Sounds.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"

using namespace sound_fixtures;

namespace {

struct WaveCase {
    const char* what;
    Bytes file;
    uint64_t dataSize;
    uint8_t firstByte;  // the first data byte, when there is data
};

Bytes Data(size_t n, uint8_t first = 1) {
    Bytes d(n);
    for (size_t i = 0; i < n; ++i) d[i] = uint8_t(first + i);
    return d;
}

TEST(WaveStream, FindsTheDataOrNone) {
    Bytes fmt8 = Chunk("fmt ", Fmt(1, 8000, 8));
    Bytes zeroAlign = Fmt(1, 8000, 8);
    zeroAlign[12] = 0;
    Bytes zeroRate = Fmt(1, 0, 8);
    Bytes hugeData = Str("data");
    Put32(hugeData, 0xFFFFFFF0u);
    Bytes hugeFmt = Str("fmt ");
    Put32(hugeFmt, 0x7FFFFFFFu);
    Bytes longFmt = Fmt(2, 8000, 16);
    longFmt.resize(kMaxWaveFormatBlock + 100, 0);
    const WaveCase cases[] = {
        {"8-bit mono", PcmWave(1, 8, 10), 10, 1},
        {"8-bit stereo", PcmWave(2, 8, 10), 10, 1},
        {"16-bit mono", PcmWave(1, 16, 12), 12, 1},
        {"16-bit stereo", PcmWave(2, 16, 16), 16, 1},
        {"LIST between fmt and data", Riff(Cat({fmt8, Chunk("LIST", Str("INFOabcd")), Chunk("data", Data(6))})), 6, 1},
        {"odd chunk before data is padded", Riff(Cat({fmt8, Chunk("junk", Str("abc")), Chunk("data", Data(4, 9))})), 4, 9},
        {"data before fmt", Riff(Cat({Chunk("data", Data(4, 5)), fmt8})), 4, 5},
        {"later data replaces earlier", Riff(Cat({fmt8, Chunk("data", Data(2)), Chunk("data", Data(3, 7))})), 3, 7},
        {"no fmt", Riff(Chunk("data", Data(4))), 0, 0},
        {"no data", Riff(fmt8), 0, 0},
        {"zero block alignment", Riff(Cat({Chunk("fmt ", zeroAlign), Chunk("data", Data(4))})), 0, 0},
        {"zero rate", Riff(Cat({Chunk("fmt ", zeroRate), Chunk("data", Data(4))})), 0, 0},
        {"format block too short", Riff(Cat({Chunk("fmt ", Bytes(8, 1)), Chunk("data", Data(4))})), 0, 0},
        {"format block past the end", Riff(Cat({Chunk("data", Data(4)), hugeFmt})), 0, 0},
        {"format block over the limit keeps its start", Riff(Cat({Chunk("fmt ", longFmt), Chunk("data", Data(4))})), 4, 1},
        {"data clamped to what is there", Riff(Cat({fmt8, hugeData, Data(5)})), 5, 1},
        {"not RIFF", Cat({Str("RIFX"), Bytes(4), Str("WAVE"), fmt8, Chunk("data", Data(4))}), 0, 0},
        {"not WAVE", Cat({Str("RIFF"), Bytes(4), Str("AVI "), fmt8, Chunk("data", Data(4))}), 0, 0},
        {"empty", Bytes{}, 0, 0},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TWaveStream w(c.file.data(), c.file.size());
        EXPECT_EQ(w.DataSize(), c.dataSize);
        if (c.dataSize) {
            uint8_t b = 0;
            ASSERT_EQ(w.Read(&b, 1), 1u);
            EXPECT_EQ(b, c.firstByte);
        }
    }
}

TEST(WaveStream, TruncationAtEveryByteNeverReadsPastTheSource) {
    Bytes whole = Riff(Cat({Chunk("fmt ", Fmt(2, 8000, 16)), Chunk("LIST", Str("odd")), Chunk("data", Data(8))}));
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        // A copy of exactly n bytes lets the address checker see any read beyond it.
        Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        TWaveStream w(cut.data(), cut.size());
        EXPECT_LE(w.DataOffset() + w.DataSize(), n);
        Bytes out(16);
        w.ReadPadded(out.data(), out.size());
    }
}

TEST(WaveStream, PadsWithTheSilenceOfItsSampleSize) {
    for (uint16_t bits : {uint16_t(8), uint16_t(16)}) {
        SCOPED_TRACE(bits);
        Bytes file = PcmWave(1, bits, 4);
        TWaveStream w(file.data(), file.size());
        Bytes out(8, 0x55);
        w.ReadPadded(out.data(), out.size());
        uint8_t silence = bits == 8 ? 0x80 : 0;
        EXPECT_EQ(out, (Bytes{1, 2, 3, 4, silence, silence, silence, silence}));
    }
}

TEST(WaveStream, SeekClampsToTheData) {
    Bytes file = PcmWave(1, 8, 10);
    TWaveStream w(file.data(), file.size());
    EXPECT_EQ(w.Seek(-5, 0), 0u);
    EXPECT_EQ(w.Seek(4, 0), 4u);
    EXPECT_EQ(w.Seek(3, 1), 7u);
    EXPECT_EQ(w.Seek(-2, 2), 8u);
    EXPECT_EQ(w.Seek(100, 1), 10u);
    EXPECT_EQ(w.Seek(INT64_MAX, 1), 10u);
    uint8_t b;
    EXPECT_EQ(w.Read(&b, 1), 0u);
    EXPECT_EQ(w.Seek(INT64_MIN, 2), 0u);
}

} // namespace
