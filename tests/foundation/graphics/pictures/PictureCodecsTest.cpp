// Picture codecs and the picture registry: round trips, and damaged input
// that must fail cleanly (these run under ASan, so a read past the end of
// any buffer fails the test).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PackedPicture.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bmp.h"

using platform::Bitmap;
using platform::MakeColor;

namespace {

// A failed pack is recorded with EXPECT, which does not stop the test, so the caller still gets
// whatever is in `out`.
std::string Packed(const std::string& bytes) {
    std::string out;
    EXPECT_TRUE(PackPictureBytes(bytes, out));
    return out;
}

// The i / 13 term shifts the pattern a little every 13 bytes, so it is not a plain repeat of i *
// 7: index 12 gives 84, index 13 gives 91 + 1 = 92. A count of 0 gives an empty string.
std::string PatternBytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 13) & 0xFF);
    return s;
}

// The picture is drawn at 24 bits and only then brought to the wanted depth, so at lower depths
// its colours are those SetBitCount leaves. Tests must compare with the returned bitmap, not with
// the formula. Channels wrap at 256: red at x = 13 is 260 - 256 = 4.
Bitmap Gradient(int32_t w, int32_t h, int bits) {
    Bitmap b(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, MakeColor(uint8_t(x * 20), uint8_t(y * 30), uint8_t(x * y)));
    if (bits != 24) b.SetBitCount(bits);
    return b;
}

// --- PNG building blocks for hand-made files --------------------------------------

void PutU32(std::string& s, uint32_t v) {
    // PNG stores its integers most significant byte first, so the shift runs from 24 down to 0: 5
    // becomes 00 00 00 05.
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(char((v >> shift) & 0xFF));
}
// Appends one PNG chunk. The length counts the data alone, while the CRC covers the type and the
// data but not the length. `type` must have at least four characters, since exactly four are read.
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}
// Builds the 13 data bytes of an IHDR chunk. Values are not checked, so tests can also ask for
// sizes, depths and interlace methods that a decoder has to refuse.
std::string Ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace = 0) {
    std::string d;
    PutU32(d, w);
    PutU32(d, h);
    d += char(depth);
    d += char(type);
    // The compression and filter methods; 0 is the one value PNG defines for each.
    d += '\0';
    d += '\0';
    d += char(interlace);
    return d;
}
// `raw` is the image data before compression and must already carry a filter byte in front of each
// row. Nothing compares its length with the header, which lets tests pair a header with too few or
// too many rows. `extra` holds finished chunks and goes before IDAT, where a palette has to stand.
std::string Png(const std::string& ihdr, const std::string& raw, const std::string& extra = {}) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    Chunk(out, "IHDR", ihdr);
    out += extra;
    Chunk(out, "IDAT", Packed(raw));
    Chunk(out, "IEND", {});
    return out;
}

// Picks the neighbour closest to a + b - c, where a is left, b above and c above left. The order
// of the comparisons settles ties as PNG demands, a before b before c: for a = 10, b = 10, c = 20
// the estimate is 0, a and b are both 10 away, and a wins.
uint8_t PaethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}
// Rows of RGB samples filtered with the given filter type (the encoder side of the format).
std::string Filtered(const std::vector<std::vector<uint8_t>>& rows, uint8_t filter) {
    // Needs at least one row, and no row longer than the first, because `prev` takes its size from
    // rows[0] and is indexed along with the current row.
    std::string out;
    // The row above the first one counts as zeros, as the format requires.
    std::vector<uint8_t> prev(rows[0].size(), 0);
    for (const auto& row : rows) {
        out += char(filter);
        for (size_t i = 0; i < row.size(); ++i) {
            // Neighbours are taken three bytes back, one whole RGB pixel, so red is predicted from
            // red. The first pixel has no left neighbour and uses 0.
            const int a = i >= 3 ? row[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            int pred = 0;
            if (filter == 1) pred = a;
            if (filter == 2) pred = b;
            // The sum is formed in int, so it does not wrap at 256: 200 and 100 give 150, not 22.
            if (filter == 3) pred = (a + b) / 2;
            if (filter == 4) pred = PaethOf(a, b, c);
            // The difference is kept modulo 256, which the decoder undoes by adding modulo 256: 5
            // - 250 is stored as 11, and 250 + 11 = 261 comes back as 5.
            out += char(uint8_t(row[i] - pred));
        }
        // Prediction works from the unfiltered samples, so the original row is kept here and not
        // the bytes just written.
        prev = row;
    }
    return out;
}

// --- JPEG made with the library itself --------------------------------------------

std::string MakeJpeg(int w, int h, int quality = 95) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it. The standard one ends the process on a fatal error, so no failure paths
    // follow here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer and a size of 0 make jpeg_mem_dest allocate the memory itself and enlarge it
    // as needed. That memory belongs to the caller, hence the free() at the end.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it must be set first. The quality comes after
    // them, because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    // jpeg_write_scanlines advances next_scanline, and that is what ends the loop.
    while (c.next_scanline < c.image_height) {
        // Left half red, right half blue: flat areas survive compression.
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = x < w / 2 ? 220 : 20;
            row[size_t(x) * 3 + 1] = 30;
            row[size_t(x) * 3 + 2] = x < w / 2 ? 20 : 220;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    // `mem` and `size` are final only once jpeg_finish_compress has flushed the last bytes.
    // Destroying the compressor does not free the buffer, so it is copied here and released
    // separately.
    std::string out(reinterpret_cast<char*>(mem), size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// A flat CMYK picture stored the way Adobe writes it: ink amounts inverted,
// with the Adobe marker (the library writes one for CMYK).
std::string MakeAdobeCmykJpeg(int w, int h, uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    jpeg_compress_struct cs;
    jpeg_error_mgr err;
    cs.err = jpeg_std_error(&err);
    jpeg_create_compress(&cs);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cs, &mem, &size);
    cs.image_width = JDIMENSION(w);
    cs.image_height = JDIMENSION(h);
    cs.input_components = 4;
    cs.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cs);
    jpeg_set_quality(&cs, 95, TRUE);
    jpeg_start_compress(&cs, TRUE);
    std::vector<uint8_t> row(size_t(w) * 4);
    // The picture is flat, so one row is filled once and written for each scanline. Full ink, 255,
    // is stored as 0 and no ink as 255.
    for (int x = 0; x < w; ++x) {
        row[size_t(x) * 4] = uint8_t(255 - c);
        row[size_t(x) * 4 + 1] = uint8_t(255 - m);
        row[size_t(x) * 4 + 2] = uint8_t(255 - y);
        row[size_t(x) * 4 + 3] = uint8_t(255 - k);
    }
    while (cs.next_scanline < cs.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cs, &p, 1);
    }
    jpeg_finish_compress(&cs);
    std::string out(reinterpret_cast<char*>(mem), size);
    jpeg_destroy_compress(&cs);
    free(mem);
    return out;
}

} // namespace

// ============================================================================

TEST(PackedPictureBytes, RoundTripAndSizeRules) {
    // Size 0 checks that an empty picture still packs to a valid stream, and that unpacking it
    // replaces the old text in `out` with an empty string.
    for (size_t n : {size_t(0), size_t(1), size_t(70000), size_t(300000)}) {
        const std::string bytes = PatternBytes(n);
        std::string out = "untouched";
        ASSERT_TRUE(UnpackPictureBytes(Packed(bytes), int64_t(n), out)) << n;
        EXPECT_EQ(out, bytes);
    }
    // Bytes after the end of the stream change nothing.
    std::string out;
    EXPECT_TRUE(UnpackPictureBytes(Packed("abc") + "junk", 3, out));
    EXPECT_EQ(out, "abc");
}

TEST(PackedPictureBytes, DamagedStreamsFailAndLeaveTheOutputAlone) {
    const std::string bytes = PatternBytes(50000);
    const std::string good = Packed(bytes);
    std::string corrupted = good;
    // XOR with a nonzero value is sure to change the byte, whatever the compressor put there.
    corrupted[corrupted.size() / 2] = char(corrupted[corrupted.size() / 2] ^ 0x5A);
    std::string badHeader = good;
    // The low four bits of the first zlib byte name the compression method, 8 for deflate, so 0
    // makes the header invalid.
    badHeader[0] = 0;
    // Most cases spoil one thing and keep the rest valid. Without its last byte the stream lacks
    // only part of its closing checksum, so having all 50000 bytes is not enough to succeed. The
    // size that lies far too high comes with a huge cap, so that the cap is not what rejects it.
    // In the last case size and data agree at 8 MiB, and only the 1 MiB cap stands in the way.
    struct Case {
        const char* name;
        std::string packed;
        int64_t expected;
        size_t cap;
    } cases[] = {
        {"empty", "", 0, MaxUnpackedPictureSize},
        {"truncated", good.substr(0, good.size() / 2), 50000, MaxUnpackedPictureSize},
        {"last byte missing", good.substr(0, good.size() - 1), 50000, MaxUnpackedPictureSize},
        {"corrupted", corrupted, 50000, MaxUnpackedPictureSize},
        {"not zlib", badHeader, 50000, MaxUnpackedPictureSize},
        {"size lies high", good, 50001, MaxUnpackedPictureSize},
        {"size lies far too high", good, int64_t(INT32_MAX), size_t(1) << 40},
        {"size lies low", good, 49999, MaxUnpackedPictureSize},
        {"negative size", good, -1, MaxUnpackedPictureSize},
        {"size past the cap", good, 50000, 40000},
        // A stream that inflates a thousandfold stops at the recorded size.
        {"bomb", Packed(std::string(8 << 20, '\0')), 4096, MaxUnpackedPictureSize},
        {"bomb with a matching size past the cap", Packed(std::string(8 << 20, '\0')), 8 << 20, 1 << 20},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_FALSE(UnpackPictureBytes(c.packed, c.expected, out, c.cap)) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

// ============================================================================

TEST(PngCodec, BitmapsComeBackPixelForPixel) {
    Bitmap transparent = Gradient(9, 5, 24);
    transparent.SetTransparent(true);
    // No pixel has this colour, as the nearest one, at (1, 1), is 20, 30, 1. The case therefore
    // checks that the colour itself travels with the file.
    transparent.SetTransparentColor(MakeColor(20, 30, 0));
    Bitmap palette4 = Gradient(7, 3, 4);
    palette4.SetTransparent(true);
    // Read back after the reduction to 4 bits, so it is a colour the picture really contains.
    palette4.SetTransparentColor(palette4.Pixel(2, 1));
    struct Case {
        const char* name;
        Bitmap bitmap;
        // The depth expected after decoding. It differs from the input for 32-bit bitmaps, which
        // come back as 24-bit ones.
        int bitsBack;
    } cases[] = {
        {"24-bit", Gradient(13, 7, 24), 24},
        {"32-bit", Gradient(5, 4, 32), 24},
        {"8-bit palette", Gradient(11, 6, 8), 8},
        {"4-bit palette", palette4, 4},
        {"1-bit, width not a multiple of 8", Gradient(19, 3, 1), 1},
        {"transparent colour", transparent, 24},
        {"one pixel", Gradient(1, 1, 24), 24},
    };
    for (const Case& c : cases) {
        const std::string png = EncodePng(c.bitmap);
        ASSERT_TRUE(IsPngSignature(png)) << c.name;
        Bitmap back;
        ASSERT_TRUE(DecodePng(png, back)) << c.name;
        EXPECT_TRUE(back.SamePixels(c.bitmap)) << c.name;
        EXPECT_EQ(back.BitCount(), c.bitsBack) << c.name;
        EXPECT_EQ(back.Transparent(), c.bitmap.Transparent()) << c.name;
        if (c.bitmap.Transparent()) {
            EXPECT_EQ(back.TransparentColor(), c.bitmap.TransparentColor()) << c.name;
        }
        platform::Size size;
        EXPECT_TRUE(ReadPngSize(png, size));
        EXPECT_EQ(size, (platform::Size{c.bitmap.Width(), c.bitmap.Height()}));
    }
    // An empty bitmap gives no file at all, not a PNG of zero size.
    EXPECT_TRUE(EncodePng(Bitmap()).empty());
}

TEST(PngCodec, ReadsEveryRowFilterGreyAndAlpha) {
    // 5 x 3 RGB pixels with enough variation that each filter predicts differently.
    std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(15));
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 15; ++i) rows[size_t(y)][size_t(i)] = uint8_t((i * 37 + y * 91 + i * y * 13) & 0xFF);
    // The same samples go through each of the five filter types. The filtered bytes differ, but
    // the decoded pixels must not.
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        Bitmap b;
        ASSERT_TRUE(DecodePng(Png(Ihdr(5, 3, 8, 2), Filtered(rows, filter)), b)) << int(filter);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const auto& r = rows[size_t(y)];
                EXPECT_EQ(b.Pixel(x, y), MakeColor(r[size_t(x) * 3], r[size_t(x) * 3 + 1], r[size_t(x) * 3 + 2]))
                    << "filter " << int(filter) << " at " << x << "," << y;
            }
    }
    // 2-bit grey spreads its four levels over 0..255.
    Bitmap grey;
    // The first byte is the row's filter type, 0. 0x1B is 00 01 10 11 in binary, the levels 0 to
    // 3, and each step is worth 255 / 3 = 85. The explicit length is needed because the literal
    // starts with a NUL.
    ASSERT_TRUE(DecodePng(Png(Ihdr(4, 1, 2, 0), std::string("\0\x1B", 2)), grey));
    EXPECT_EQ(grey.Pixel(0, 0), MakeColor(0, 0, 0));
    EXPECT_EQ(grey.Pixel(1, 0), MakeColor(85, 85, 85));
    EXPECT_EQ(grey.Pixel(2, 0), MakeColor(170, 170, 170));
    EXPECT_EQ(grey.Pixel(3, 0), MakeColor(255, 255, 255));
    // Alpha is laid on white: clear gives white, opaque the colour, half halfway.
    Bitmap alpha;
    // One filter byte and three RGBA pixels make 13 bytes. The last pixel is black with alpha 128,
    // so white shows through with 255 - 128 = 127.
    ASSERT_TRUE(DecodePng(Png(Ihdr(3, 1, 8, 6), std::string("\0\x00\x00\x00\x00\x10\x20\x30\xFF\x00\x00\x00\x80", 13)),
                          alpha));
    EXPECT_EQ(alpha.Pixel(0, 0), MakeColor(255, 255, 255));
    EXPECT_EQ(alpha.Pixel(1, 0), MakeColor(0x10, 0x20, 0x30));
    EXPECT_EQ(alpha.Pixel(2, 0), MakeColor(127, 127, 127));
}

TEST(PngCodec, DamagedOrUnsupportedFilesFail) {
    const std::string good = EncodePng(Gradient(6, 4, 24));
    std::string badCrc = good;
    // The signature, chunk length and type fill bytes 0 to 15 and the width 16 to 19, so byte 20
    // is the first byte of the height. The stored CRC is left as it was and no longer matches.
    badCrc[20] = char(badCrc[20] ^ 1); // inside IHDR
    // Four rows, each one filter byte and 6 pixels of 3 bytes: right for a 6 x 4 RGB picture. The
    // cases pair it with other headers to get a mismatch, such as 6 x 5, which needs 95 bytes and
    // gets 76.
    const std::string rgbRows(4 * (1 + 18), '\0');
    std::string plte;
    Chunk(plte, "PLTE", std::string(6, '\x40')); // two entries
    // An IEND chunk is 12 bytes long, so cutting 12 removes just that chunk, while cutting 20 also
    // takes the CRC of IDAT and 4 bytes of its data. The 16-bit palette case has data of the
    // correct length, 12 bytes a row, which leaves the forbidden depth as the reason to fail. In
    // the last case index 1 is valid and index 5 is past the two entries.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only", good.substr(0, 8)},
        {"truncated in IHDR", good.substr(0, 20)},
        {"truncated in IDAT", good.substr(0, good.size() - 20)},
        {"no IEND", good.substr(0, good.size() - 12)},
        {"bad CRC", badCrc},
        {"zero width", Png(Ihdr(0, 4, 8, 2), "")},
        {"wider than a bitmap", Png(Ihdr(40000, 1, 8, 2), "")},
        {"16-bit palette", Png(Ihdr(6, 4, 16, 3), std::string(4 * (1 + 12), '\0'), plte)},
        {"unknown interlace method", Png(Ihdr(6, 4, 8, 2, 2), rgbRows)},
        {"interlaced data too short", Png(Ihdr(6, 4, 8, 2, 1), rgbRows)},
        {"larger than the picture limits", Png(Ihdr(100000, 100000, 8, 2), rgbRows)},
        {"image data too short", Png(Ihdr(6, 5, 8, 2), rgbRows)},
        {"image data too long", Png(Ihdr(6, 3, 8, 2), rgbRows)},
        {"unknown row filter", Png(Ihdr(6, 4, 8, 2), std::string(1, '\x07') + rgbRows.substr(1))},
        {"palette image without palette", Png(Ihdr(2, 1, 8, 3), std::string(3, '\0'))},
        {"index past the palette", Png(Ihdr(2, 1, 8, 3), std::string("\0\x01\x05", 3), plte)},
    };
    for (const Case& c : cases) {
        // A small bitmap of known colour shows that a failed decode leaves the caller's picture as
        // it was.
        Bitmap out(2, 2, 24);
        out.Fill(0x123456);
        EXPECT_FALSE(DecodePng(c.bytes, out)) << c.name;
        EXPECT_EQ(out.Width(), 2) << c.name;
        EXPECT_EQ(out.Pixel(0, 0), 0x123456u) << c.name;
    }
    Bitmap out;
    // The picture has 6 * 4 = 24 pixels. A limit of 23 refuses it and 24 accepts it, so the limit
    // is inclusive.
    EXPECT_FALSE(DecodePng(good, out, 23)) << "more pixels than allowed";
    EXPECT_TRUE(DecodePng(good, out, 24));
}

// ============================================================================

TEST(JpegCodec, DecodesAndKeepsTheFile) {
    const std::string jpeg = MakeJpeg(32, 16);
    TJpegInfo info;
    ASSERT_TRUE(ReadJpegInfo(jpeg, info));
    EXPECT_EQ(info.Width, 32);
    EXPECT_EQ(info.Height, 16);
    Bitmap b;
    ASSERT_TRUE(DecodeJpeg(jpeg, b));
    ASSERT_EQ(b.BitCount(), 24);
    // JPEG is lossy, so each channel may be off by up to 15. The two pixels tested lie well away
    // from the colour change at x = 16, where errors would be largest.
    auto near = [](platform::ColorRef c, int r, int g, int bl) {
        return std::abs(platform::ColorRed(c) - r) < 16 && std::abs(platform::ColorGreen(c) - g) < 16 &&
               std::abs(platform::ColorBlue(c) - bl) < 16;
    };
    EXPECT_TRUE(near(b.Pixel(2, 8), 220, 30, 20)) << std::hex << b.Pixel(2, 8);
    EXPECT_TRUE(near(b.Pixel(29, 8), 20, 30, 220)) << std::hex << b.Pixel(29, 8);

    TJpegImage image;
    ASSERT_TRUE(image.LoadFromBytes(jpeg));
    EXPECT_EQ(image.Data(), jpeg);
    EXPECT_FALSE(image.HasBitmap());  // decoded only when the pixels are needed
    ASSERT_NE(image.GetBitmap(), nullptr);
    EXPECT_TRUE(image.GetBitmap()->SamePixels(b));
    // Dropping the decoded pixels must not touch the file bytes, from which the bitmap can be
    // decoded again.
    image.ReleaseBitmap();
    EXPECT_FALSE(image.HasBitmap());
    EXPECT_EQ(image.Data(), jpeg);
}

TEST(JpegCodec, AdobeCmykBecomesRgb) {
    // Each row gives ink amounts and the colour they should show. Full magenta and yellow leave
    // red, no ink leaves white, and full black alone gives black. If the inversion were missed,
    // white and black would not come out right.
    struct Case {
        uint8_t c, m, y, k;
        platform::ColorRef rgb;
    } cases[] = {
        {0, 255, 255, 0, MakeColor(255, 0, 0)},
        {255, 0, 255, 0, MakeColor(0, 255, 0)},
        {0, 0, 0, 0, MakeColor(255, 255, 255)},
        {0, 0, 0, 255, MakeColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Bitmap b;
        ASSERT_TRUE(DecodeJpeg(MakeAdobeCmykJpeg(16, 16, c.c, c.m, c.y, c.k), b));
        const platform::ColorRef got = b.Pixel(8, 8);
        EXPECT_LT(std::abs(platform::ColorRed(got) - platform::ColorRed(c.rgb)), 12) << std::hex << got;
        EXPECT_LT(std::abs(platform::ColorGreen(got) - platform::ColorGreen(c.rgb)), 12) << std::hex << got;
        EXPECT_LT(std::abs(platform::ColorBlue(got) - platform::ColorBlue(c.rgb)), 12) << std::hex << got;
    }
}

TEST(JpegCodec, DamagedFilesFailWithAReason) {
    const std::string good = MakeJpeg(24, 24);
    // Find the start of frame marker to break the frame header.
    const size_t sof = good.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string zeroWidth = good;
    // Counted from the marker, the frame header has its length at 2, the sample precision at 4,
    // the height at 5, the width at 7 and the number of components at 9. Both width bytes are
    // cleared here, and the cut at sof + 5 ends just before the height.
    zeroWidth[sof + 7] = 0;
    zeroWidth[sof + 8] = 0;
    std::string noComponents = good;
    noComponents[sof + 9] = 0;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"start marker only", good.substr(0, 2)},
        {"cut inside the headers", good.substr(0, sof + 5)},
        {"not a JPEG", "GIF89a and the rest of something else"},
        {"zero width", zeroWidth},
        {"no colour components", noComponents},
    };
    for (const Case& c : cases) {
        Bitmap out(3, 3, 24);
        std::string error;
        EXPECT_FALSE(DecodeJpeg(c.bytes, out, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(out.Width(), 3) << c.name;
        TJpegImage image;
        // Damage may be noticed on loading or only on decoding, and both are accepted. A refused
        // file must leave the image empty, and an accepted one must give no bitmap.
        if (!image.LoadFromBytes(c.bytes)) {
            EXPECT_TRUE(image.Empty()) << c.name;
        } else {
            EXPECT_EQ(image.GetBitmap(), nullptr) << c.name;
        }
    }
    // A file cut off inside its compressed data still gives the part that is there.
    Bitmap partial;
    EXPECT_TRUE(DecodeJpeg(good.substr(0, good.size() - 40), partial));
    EXPECT_EQ(partial.Width(), 24);
    std::string error;
    // The limit is one less than the 576 pixels of the picture, so an intact file is refused for
    // its size alone, again with a reason.
    EXPECT_FALSE(DecodeJpeg(good, partial, &error, 24 * 24 - 1));
    EXPECT_FALSE(error.empty());
}

// ============================================================================

TEST(PictureRegistry, DetectsTypesBySignature) {
    const std::string bmp = platform::WriteBmp(Gradient(3, 2, 24));
    // Strings with NUL bytes are built with an explicit length, since a bare literal would end at
    // the first NUL and cut the TIFF signatures short.
    struct Case {
        std::string bytes;
        TPictureType type;
    } cases[] = {
        {EncodePng(Gradient(2, 2, 24)), TPictureType::Png},
        {MakeJpeg(8, 8), TPictureType::Jpeg},
        {std::string("GIF89a\x05\x00\x03\x00", 10), TPictureType::Gif},
        {std::string("II*\0\x08\0\0\0", 8), TPictureType::Tiff},
        {std::string("MM\0*\0\0\0\x08", 8), TPictureType::Tiff},
        {bmp, TPictureType::Bmp},
        {std::string("\xD7\xCD\xC6\x9A", 4) + std::string(18, '\0'), TPictureType::Wmf},
        {"plain text, not a picture", TPictureType::Unknown},
        {"", TPictureType::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectPictureType(c.bytes), c.type) << PictureTypeName(c.type);
}

TEST(PictureRegistry, LoadsKeepsOrFails) {
    TLoadedPicture pic;
    std::string error;
    // Read by a loader.
    const Bitmap source = Gradient(4, 3, 24);
    ASSERT_EQ(LoadPicture(platform::WriteBmp(source), TPictureType::Unknown, pic, error), TPictureLoadResult::Loaded);
    EXPECT_EQ(pic.Kind, TLoadedPicture::Bitmap);
    EXPECT_TRUE(pic.Image.SamePixels(source));
    EXPECT_EQ(pic.Frame, (platform::Size{4, 3}));
    const std::string jpeg = MakeJpeg(10, 6);
    ASSERT_EQ(LoadPicture(jpeg, TPictureType::Unknown, pic, error), TPictureLoadResult::Loaded);
    EXPECT_EQ(pic.Source, jpeg);  // kept to be written back unchanged

    // With no loader for a type, the bytes and the frame from the header are kept.
    auto gifLoader = RegisterPictureLoader(TPictureType::Gif, nullptr);
    // The size follows the six signature bytes, low byte first: 05 00 and 03 00 give the 5 x 3
    // frame expected below.
    const std::string gif("GIF89a\x05\x00\x03\x00\x80\x00\x00", 13);
    ASSERT_EQ(LoadPicture(gif, TPictureType::Unknown, pic, error), TPictureLoadResult::Kept);
    EXPECT_EQ(pic.Kind, TLoadedPicture::Unread);
    EXPECT_EQ(pic.Type, TPictureType::Gif);
    EXPECT_EQ(pic.Source, gif);
    EXPECT_EQ(pic.Frame, (platform::Size{5, 3}));
    // The registry outlives this test, so the loader taken out above has to go back for the tests
    // that run later.
    RegisterPictureLoader(TPictureType::Gif, std::move(gifLoader));

    // Damaged input of a known type, and bytes of no known type, fail; the result is left alone.
    pic.Source = "previous";
    // `error` is reused, so it is emptied first. Otherwise text from an earlier call could satisfy
    // the check below.
    error.clear();
    EXPECT_EQ(LoadPicture(jpeg.substr(0, 30), TPictureType::Unknown, pic, error), TPictureLoadResult::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LoadPicture("hello", TPictureType::Unknown, pic, error), TPictureLoadResult::Failed);
    EXPECT_EQ(pic.Source, "previous");
}

TEST(PictureRegistry, ALoaderRegisteredForATypeIsUsed) {
    // Ignores the bytes and reports a fixed 2 x 2 picture. The input below is only a GIF header
    // with no image data, so a Loaded result points to this loader.
    class FakeGif : public TPictureLoader {
    public:
        bool Load(std::string_view, TLoadedPicture& out, std::string&) override {
            out.Kind = TLoadedPicture::Bitmap;
            out.Image = Bitmap(2, 2, 24);
            out.Frame = {2, 2};
            return true;
        }
    };
    // The raw pointer is kept only to compare identities. The loader stays alive throughout,
    // because `previous` owns it between the two registrations.
    TPictureLoader* const ours = FindPictureLoader(TPictureType::Gif);
    auto previous = RegisterPictureLoader(TPictureType::Gif, std::make_unique<FakeGif>());
    EXPECT_EQ(previous.get(), ours);
    TLoadedPicture pic;
    std::string error;
    EXPECT_EQ(LoadPicture(std::string("GIF87a\x01\x00\x01\x00", 10), TPictureType::Unknown, pic, error),
              TPictureLoadResult::Loaded);
    EXPECT_EQ(pic.Kind, TLoadedPicture::Bitmap);
    RegisterPictureLoader(TPictureType::Gif, std::move(previous));
    EXPECT_EQ(FindPictureLoader(TPictureType::Gif), ours);
}
