#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/graphics/pictures/GifCodec.h"
#include "foundation/graphics/pictures/PcxCodec.h"
#include "foundation/graphics/pictures/PhotoCdCodec.h"
#include "foundation/graphics/pictures/TargaCodec.h"
#include "platform/gdi/Gif.h"

using platform::Bitmap;

namespace {

void Put16(std::string& s, size_t at, uint16_t v) { s[at] = char(v & 0xFF); s[at + 1] = char(v >> 8); }

std::string TargaHeader(int type, int depth, int w, int h, int mapLength = 0, int mapBits = 0, int descriptor = 0x20) {
    std::string s(18, '\0');
    s[1] = char(mapLength ? 1 : 0);
    s[2] = char(type);
    Put16(s, 5, uint16_t(mapLength));
    s[7] = char(mapBits);
    Put16(s, 12, uint16_t(w));
    Put16(s, 14, uint16_t(h));
    s[16] = char(depth);
    s[17] = char(descriptor);
    return s;
}

std::string PcxHeader(int version, int bits, int planes, int w, int h, int lineBytes) {
    std::string s(128, '\0');
    s[0] = 10;
    s[1] = char(version);
    s[2] = 1;
    s[3] = char(bits);
    Put16(s, 8, uint16_t(w - 1));
    Put16(s, 10, uint16_t(h - 1));
    s[65] = char(planes);
    Put16(s, 66, uint16_t(lineBytes));
    for (int i = 0; i < 16; ++i) s[16 + 3 * i] = char(i * 16); // entry i: red i * 16
    return s;
}

} // namespace

TEST(TargaCodec, ColourMapsKeepTheirValuesAndEntrySizes) {
    // 300 entries of 32 bits: the first 256 make the palette, all are skipped.
    std::string map;
    for (int i = 0; i < 300; ++i) map += std::string{char(255), char(i & 0xFF), char(1), char(0x80)};
    const std::string pixels("\x00\x01\xFF\x02", 4);
    Bitmap b;
    ASSERT_TRUE(DecodeTarga(TargaHeader(1, 8, 2, 2, 300, 32) + map + pixels, b));
    EXPECT_EQ(b.BitCount(), 8);
    EXPECT_EQ(b.Pixel(0, 0), platform::MakeColor(1, 0, 255)); // 255 stays 255
    EXPECT_EQ(b.Pixel(1, 0), platform::MakeColor(1, 1, 255));
    EXPECT_EQ(b.Pixel(0, 1), platform::MakeColor(1, 255, 255));

    // Grey levels are the stored bytes.
    ASSERT_TRUE(DecodeTarga(TargaHeader(3, 8, 2, 1) + std::string("\xFF\x80", 2), b));
    EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.Pixel(1, 0), 0x808080u);
}

TEST(TargaCodec, RunsStayInThePictureAndBadHeadersFail) {
    // One run of 128 pixels for a 2 x 2 picture fills it and goes no further.
    Bitmap b;
    ASSERT_TRUE(DecodeTarga(TargaHeader(10, 24, 2, 2) + std::string("\xFF\x10\x20\x30", 4), b));
    EXPECT_EQ(b.Pixel(1, 1), platform::MakeColor(0x30, 0x20, 0x10));

    struct Case { const char* what; std::string bytes; } cases[] = {
        {"image type 4", TargaHeader(4, 8, 2, 2) + std::string(4, '\0')},
        {"image type 12", TargaHeader(12, 8, 2, 2) + std::string(4, '\0')},
        {"depth 15", TargaHeader(2, 15, 2, 2) + std::string(8, '\0')},
        {"depth 4", TargaHeader(3, 4, 2, 2) + std::string(8, '\0')},
        {"mapped without a map", TargaHeader(1, 8, 2, 2) + std::string(4, '\0')},
        {"map entries of 8 bits", TargaHeader(1, 8, 2, 2, 4, 8) + std::string(8, '\0')},
        {"65,535 x 65,535", TargaHeader(2, 24, 65535, 65535) + std::string(64, '\0')},
        {"zero width", TargaHeader(2, 24, 0, 5)},
        {"run-length data ending early", TargaHeader(10, 24, 4, 4) + std::string("\x83\x01\x02\x03", 4)},
    };
    for (const Case& c : cases) {
        Bitmap keep(1, 1, 24);
        std::string error;
        EXPECT_FALSE(DecodeTarga(c.bytes, keep, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(keep.Width(), 1) << c.what;
    }
}

TEST(PcxCodec, RunsAndHeaders) {
    // 1 plane of 4 bits, 3 x 2: a count of 0 repeats nothing, and a run of 63
    // fills the rest of the picture without passing it.
    const std::string body("\xC0\x55\x12\xFF\x34", 5);
    Bitmap b;
    ASSERT_TRUE(DecodePcx(PcxHeader(5, 4, 1, 3, 2, 2) + body, b));
    EXPECT_EQ(b.BitCount(), 4);
    EXPECT_EQ(b.PixelIndex(0, 0), 1);
    EXPECT_EQ(b.PixelIndex(1, 0), 2);
    EXPECT_EQ(b.PixelIndex(2, 0), 3);
    EXPECT_EQ(b.PixelIndex(0, 1), 3);
    EXPECT_EQ(b.Pixel(1, 0), platform::MakeColor(32, 0, 0)); // the header's colours

    struct Case { const char* what; std::string bytes; } cases[] = {
        {"version 3", PcxHeader(3, 4, 1, 3, 2, 2) + body},
        {"2 planes", PcxHeader(5, 4, 2, 3, 2, 2) + body},
        {"lines shorter than the width", PcxHeader(5, 8, 1, 3, 2, 2) + body},
        {"8 bits without the colour table", PcxHeader(5, 8, 1, 3, 2, 4) + std::string(8, '\x01')},
        {"past the picture limits", PcxHeader(5, 8, 3, 65535, 65535, 65535) + body},
        {"data ending early", PcxHeader(5, 4, 1, 3, 2, 2) + std::string("\xC2\x12", 2)},
    };
    for (const Case& c : cases) {
        Bitmap keep(1, 1, 24);
        std::string error;
        EXPECT_FALSE(DecodePcx(c.bytes, keep, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(keep.Width(), 1) << c.what;
    }
}

TEST(PhotoCdCodec, OrientationColoursAndShortFiles) {
    uint8_t r, g, b;
    PhotoYccToRgb(0, 156, 137, r, g, b);
    EXPECT_EQ(platform::MakeColor(r, g, b), 0x000000u);
    PhotoYccToRgb(181, 156, 137, r, g, b);
    EXPECT_EQ(platform::MakeColor(r, g, b), 0xFFFFFFu);

    // Grey everywhere except group 0: luma 181 in column 0 of the first row,
    // and a red-leaning chroma pair for columns 0 and 1.
    std::string file(0x30000 + 256 * 2304, '\0');
    for (size_t g = 0; g < 256; ++g) {
        char* group = file.data() + 0x30000 + g * 2304;
        std::fill(group, group + 1536, char(90));
        std::fill(group + 1536, group + 1920, char(156));
        std::fill(group + 1920, group + 2304, char(137));
    }
    file[0x30000] = char(181);
    file[0x30000 + 1536] = char(156);
    file[0x30000 + 1920] = char(200);
    struct Case { uint8_t orientation; bool landscape; } cases[] = {{8, true}, {72, true}, {200, true}, {0, false}, {9, false}};
    for (const Case& c : cases) {
        file[72] = char(c.orientation);
        Bitmap pic;
        ASSERT_TRUE(DecodePhotoCd(file, pic)) << int(c.orientation);
        EXPECT_EQ(pic.Width(), c.landscape ? 768 : 512) << int(c.orientation);
        EXPECT_EQ(pic.BitCount(), 24);
        // The first stored pixel: top left when landscape, bottom left when portrait.
        const int32_t y0 = c.landscape ? 0 : 767;
        PhotoYccToRgb(181, 156, 200, r, g, b);
        EXPECT_EQ(pic.Pixel(0, y0), platform::MakeColor(r, g, b)) << int(c.orientation);
        // Its neighbour shares the chroma; the pixel below (or right) shares it too.
        PhotoYccToRgb(90, 156, 200, r, g, b);
        EXPECT_EQ(c.landscape ? pic.Pixel(1, 0) : pic.Pixel(0, 766), platform::MakeColor(r, g, b));
        EXPECT_EQ(c.landscape ? pic.Pixel(0, 1) : pic.Pixel(1, 767), platform::MakeColor(r, g, b));
    }
    Bitmap keep(1, 1, 24);
    std::string error;
    EXPECT_FALSE(DecodePhotoCd(std::string_view(file).substr(0, file.size() - 1), keep, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(keep.Width(), 1);
}

TEST(GifCodec, DirectColourBitmapsAreReducedFirst) {
    // Three colours: exact.
    Bitmap few(9, 4, 24);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x) few.SetPixel(x, y, x < 3 ? 0x0000FF : x < 6 ? 0x00FF00 : 0x123456);
    Bitmap back;
    ASSERT_TRUE(platform::ReadGif(EncodeGif(few), back));
    EXPECT_TRUE(back.SamePixels(few));
    // Thousands of colours: 256 at most, the same size.
    Bitmap many(64, 64, 24);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) many.SetPixel(x, y, platform::MakeColor(uint8_t(x * 4), uint8_t(y * 4), 90));
    ASSERT_TRUE(platform::ReadGif(EncodeGif(many), back));
    EXPECT_EQ(back.Width(), 64);
    EXPECT_LE(back.Palette().size(), 256u);
    EXPECT_TRUE(EncodeGif(Bitmap()).empty());
}
