/*
 * Checks the BMP and packed-DIB readers and writers by round trip, by hand-built headers and by
 * damaged input. Files are made in memory as byte strings: some come from WriteBmp, others start
 * as zeros and have single header fields patched in. ReadBmp then returns success or failure and
 * fills a Bitmap whose pixels are compared with known colours. The last test also reads fixture
 * files from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdi/Bmp.h"
#include "platform/gdi/PictureLimits.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Overwrites bytes in place, low byte first, so the string must already reach past the offset:
// 0x1234 at 26 stores 0x34 at 26 and 0x12 at 27.
void Put16(std::string& s, size_t at, uint16_t v) { s[at] = char(v & 0xFF); s[at + 1] = char(v >> 8); }
void Put32(std::string& s, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF); }

// A 3 x 2 picture in the given bit count with distinct pixels.
Bitmap Sample(int bits) {
    Bitmap b(3, 2, bits);
    if (bits <= 8) {
        b.SetPalette({0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00});
        // One-bit pictures have only indices 0 and 1, so the positions that otherwise hold 2 and 3
        // fall back to 1 and 0.
        const int idx[6] = {0, 1, bits == 1 ? 1 : 2, 1, 0, bits == 1 ? 0 : 3};
        for (int i = 0; i < 6; ++i) b.SetPixelIndex(i % 3, i / 3, idx[i]);
    } else {
        const ColorRef px[6] = {0x010203, 0xFFFFFF, 0x0000FF, 0x00FF00, 0x808080, 0xABCDEF};
        for (int i = 0; i < 6; ++i) b.SetPixel(i % 3, i / 3, px[i]);
    }
    return b;
}

} // namespace

TEST(Bmp, EveryBitCountSurvivesWriteAndRead) {
    for (int bits : {1, 4, 8, 24, 32}) {
        const Bitmap in = Sample(bits);
        const std::string file = WriteBmp(in);
        ASSERT_GE(file.size(), 54u) << bits;
        EXPECT_EQ(file.substr(0, 2), "BM");
        Bitmap out;
        ASSERT_TRUE(ReadBmp(file, out)) << bits;
        EXPECT_EQ(out.BitCount(), bits);
        EXPECT_TRUE(out.SamePixels(in)) << bits;
        if (bits <= 8) {
            EXPECT_EQ(out.PixelIndex(1, 0), in.PixelIndex(1, 0));
        }
        Bitmap dib;
        ASSERT_TRUE(ReadPackedDib(WritePackedDib(in), dib));
        EXPECT_TRUE(dib.SamePixels(in));
    }
}

TEST(Bmp, ReadsTopDownBitFieldsAndRunLengthFiles) {
    // 2 x 2, 16 bits 5-6-5 bit fields, top-down.
    std::string f(14 + 40 + 12 + 8, '\0');
    f[0] = 'B'; f[1] = 'M';
    Put32(f, 10, 14 + 40 + 12);
    Put32(f, 14, 40);
    Put32(f, 18, 2);
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // form, 0xFFFFFFFE.
    Put32(f, 22, static_cast<uint32_t>(-2));
    Put16(f, 26, 1);
    Put16(f, 28, 16);
    Put32(f, 30, 3);
    // The three channel masks sit between the 40-byte header and the pixels, which is why the data
    // offset is 14 + 40 + 12 = 66.
    Put32(f, 54, 0xF800); Put32(f, 58, 0x07E0); Put32(f, 62, 0x001F);
    Put16(f, 66, 0xF800); // red, top-left
    Put16(f, 68, 0x001F); // blue
    Put16(f, 70, 0x07E0); // green, bottom-left
    Put16(f, 72, 0xFFFF);
    Bitmap b;
    ASSERT_TRUE(ReadBmp(f, b));
    EXPECT_EQ(b.BitCount(), 24);
    EXPECT_EQ(b.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(b.Pixel(1, 0), 0xFF0000u);
    EXPECT_EQ(b.Pixel(0, 1), 0x00FF00u);
    EXPECT_EQ(b.Pixel(1, 1), 0xFFFFFFu);

    // RLE8, 4 x 2: bottom row a run of 4 × index 1, top row absolute 0 1 0 1;
    // a stray delta past the end is ignored.
    std::string r(14 + 40 + 8, '\0');
    r[0] = 'B'; r[1] = 'M';
    Put32(r, 14, 40); Put32(r, 18, 4); Put32(r, 22, 2); Put16(r, 26, 1); Put16(r, 28, 8); Put32(r, 30, 1);
    Put32(r, 46, 2);
    Put32(r, 54, 0x000000); Put32(r, 58, 0xFFFFFF);
    // Must run before the run-length data is appended: the size is still 62 here, which is exactly
    // where that data will begin.
    Put32(r, 10, static_cast<uint32_t>(r.size()));
    // The explicit length keeps the zero bytes, since a plain C string would end at the first one.
    r += std::string("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x02\xFF\xFF\x00\x01", 16);
    ASSERT_TRUE(ReadBmp(r, b));
    EXPECT_EQ(b.BitCount(), 8);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(b.Pixel(x, 1), 0xFFFFFFu) << x;
        EXPECT_EQ(b.Pixel(x, 0), x % 2 ? 0xFFFFFFu : 0u) << x;
    }
}

TEST(Bmp, DamagedFilesFailWithoutTouchingTheTarget) {
    const std::string good = WriteBmp(Sample(24));
    struct Case {
        const char* what;
        size_t at;
        int width; // 2 or 4 bytes
        uint32_t value;
    };
    const Case cases[] = {
        {"huge width", 18, 4, 0x7FFFFFFF},
        {"zero height", 22, 4, 0},
        {"width times height past the limit", 18, 4, 30000},
        {"unknown bit count", 28, 2, 7},
        {"unknown compression", 30, 4, 9},
        {"run-length with 24 bits", 30, 4, 1},
        {"header larger than the file", 14, 4, 5000},
        {"tiny header", 14, 4, 8},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        if (c.width == 2) Put16(bad, c.at, static_cast<uint16_t>(c.value));
        else Put32(bad, c.at, c.value);
        // Each case patches one field, but this one needs the height raised as well: 30000 x 30000
        // is 900 million pixels.
        if (std::string(c.what) == "width times height past the limit") Put32(bad, 22, 30000);
        // A target with known size and colour shows whether a failed read changed anything.
        Bitmap keep(1, 1, 32);
        keep.SetPixel(0, 0, 0x123456);
        EXPECT_FALSE(ReadBmp(bad, keep)) << c.what;
        EXPECT_EQ(keep.Width(), 1) << c.what;
        EXPECT_EQ(keep.Pixel(0, 0), 0x123456u) << c.what;
    }
    Bitmap b;
    // Three 24-bit pixels take 9 bytes, padded to 12 per row, so cutting 8 of the 24 pixel bytes
    // leaves the second row incomplete.
    EXPECT_FALSE(ReadBmp(good.substr(0, good.size() - 8), b)); // pixel rows cut short
    EXPECT_FALSE(ReadBmp(good.substr(0, 20), b));
    EXPECT_FALSE(ReadBmp("", b));
    EXPECT_FALSE(ReadPackedDib(std::string(3, '\0'), b));
    // A palette that claims more entries than the file holds still reads what is there.
    std::string pal = WriteBmp(Sample(8));
    Put32(pal, 46, 256);
    EXPECT_TRUE(ReadBmp(pal, b));
}

TEST(Bmp, SizesPastThePictureLimitsFailBeforeAnythingIsRead) {
    // Run-length headers a few bytes long that claim tens of millions of pixels.
    const std::filesystem::path dir = std::filesystem::path(VEL_FIXTURES_DIR) / "pictures" / "bmp-huge";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        Bitmap b;
        EXPECT_FALSE(ReadBmp(testing_support::ReadFileBytes(e.path()), b)) << e.path();
        ++files;
    }
    // The count keeps an empty fixture directory from passing with nothing checked.
    EXPECT_EQ(files, 5);

    // At the limits a run-length picture reads; one pixel past a side fails.
    struct Case { int64_t w, h; bool reads; } cases[] = {
        {kMaxPictureSide, 1, true},
        {1, kMaxPictureSide, true},
        {kMaxPictureSide + 1, 1, false},
        {1, kMaxPictureSide + 1, false},
        {8000, 8001, false}, // each side inside, the pixel count past it
    };
    for (const Case& c : cases) {
        // Header, two palette entries and one two-byte code make 64 bytes, so the claimed size is
        // never backed by stored pixels.
        std::string f(14 + 40 + 8 + 2, '\0');
        f[0] = 'B'; f[1] = 'M';
        Put32(f, 10, 14 + 40 + 8);
        Put32(f, 14, 40); Put32(f, 18, uint32_t(c.w)); Put32(f, 22, uint32_t(c.h));
        Put16(f, 26, 1); Put16(f, 28, 8); Put32(f, 30, 1); Put32(f, 46, 2);
        Put32(f, 58, 0xFFFFFF);
        f[63] = 1; // end of picture: the rest stays index 0
        Bitmap b;
        EXPECT_EQ(ReadBmp(f, b), c.reads) << c.w << " x " << c.h;
    }
}
