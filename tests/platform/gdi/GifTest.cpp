/*
 * Writes small bitmaps to GIF bytes with WriteGif and reads them back with ReadGif, covering both
 * success and failure. Good files must return the same pixels and transparent colour. Bad input,
 * mostly one valid file cut or patched, must give false, an error text and a target bitmap whose
 * width is unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Gif.h"

using namespace platform;

TEST(Gif, PaletteBitmapsComeBackPixelForPixel) {
    for (int bits : {1, 4, 8}) {
        Bitmap in(37, 9, bits);
        std::vector<ColorRef> colors;
        const int n = bits == 1 ? 2 : bits == 4 ? 11 : 200; // not always a power of two
        for (int i = 0; i < n; ++i) colors.push_back(MakeColor(uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 5)));
        in.SetPalette(colors);
        // The modulo keeps indices below n, inside the palette. With 4 bits and 11 colours, pixel
        // (5, 2) gets (35 + 6) % 11 = 8.
        for (int32_t y = 0; y < in.Height(); ++y)
            for (int32_t x = 0; x < in.Width(); ++x) in.SetPixelIndex(x, y, (x * 7 + y * 3) % n);
        in.SetTransparent(true);
        in.SetTransparentColor(colors[1]);
        const std::string file = WriteGif(in);
        ASSERT_FALSE(file.empty()) << bits;
        Bitmap out;
        std::string error;
        ASSERT_TRUE(ReadGif(file, out, &error)) << bits << ": " << error;
        EXPECT_TRUE(out.SamePixels(in)) << bits;
        EXPECT_TRUE(out.Transparent()) << bits;
        EXPECT_EQ(out.TransparentColor(), colors[1]) << bits;
    }
    EXPECT_TRUE(WriteGif(Bitmap(3, 3, 24)).empty()); // direct colours are reduced by the caller
}

TEST(Gif, HugeOrDamagedFilesFail) {
    Bitmap small(4, 4, 1);
    small.SetPalette({0x000000, 0xFFFFFF});
    const std::string good = WriteGif(small);
    auto withU16 = [&](size_t at, uint16_t v) {
        std::string s = good;
        s[at] = char(v & 0xFF);
        s[at + 1] = char(v >> 8);
        return s;
    };
    // A comma is the GIF image separator, so this finds the image descriptor. Its width follows
    // that one byte and two 16-bit positions, hence image + 5 below.
    const size_t image = good.find(',');
    ASSERT_NE(image, std::string::npos);
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 6)},
        {"65,535 x 65,535 screen", withU16(8, 65535)},
        {"image wider than the limits", withU16(image + 5, 65535)},
        {"cut inside the image", good.substr(0, good.size() - 6)},
        {"no image", good.substr(0, image) + ";"},
    };
    for (const Case& c : cases) {
        Bitmap keep(1, 1, 24);
        std::string error;
        EXPECT_FALSE(ReadGif(c.bytes, keep, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(keep.Width(), 1) << c.what;
    }
}
