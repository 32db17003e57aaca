/*
 * Builds small TIFF files byte by byte and checks how the decoder treats them, along with a write
 * and read round trip and the fax code tables. Tiff() lays out header, strip data and one
 * directory, and Grey8() supplies matching tags for a grey picture in a single strip. The data
 * must start at offset 8, because the tag lists name that offset. Damaged files must fail with a
 * message and leave the caller's bitmap alone, whereas strips that are too long or too short still
 * decode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/graphics/pictures/FaxCodes.h"
#include "foundation/graphics/pictures/TiffCodec.h"

using platform::Bitmap;
using platform::ColorRef;

namespace {

void Put16(std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); s.push_back(char((v >> 8) & 0xFF)); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

// One directory entry. Type 3 is a 16-bit number and type 4 a 32-bit one; `value` is written
// straight into the entry.
struct Tag { uint16_t tag, type; uint32_t count, value; };

// A little-endian file: header, `data` at offset 8, then one directory whose
// next-directory offset is `next` (0: none).
std::string Tiff(const std::string& data, std::vector<Tag> tags, uint32_t next = 0) {
    std::string s("II*\0", 4);
    Put32(s, uint32_t(8 + data.size()));
    s += data;
    Put16(s, uint32_t(tags.size()));
    for (const Tag& t : tags) {
        Put16(s, t.tag); Put16(s, t.type); Put32(s, t.count);
        // A lone 16-bit value takes the first two bytes of the four-byte value field, and zeros
        // fill the rest.
        if (t.type == 3 && t.count == 1) { Put16(s, t.value); Put16(s, 0); }
        else Put32(s, t.value);
    }
    Put32(s, next);
    return s;
}

// The tags are in ascending order, as TIFF requires. All h rows form one strip at offset 8, and
// photometric value 1 makes 0 black. Tests change entries by position: index 2 is the bits per
// sample.
std::vector<Tag> Grey8(uint32_t w, uint32_t h, uint32_t compression, uint32_t bytes) {
    return {{256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 1, 8}, {259, 3, 1, compression}, {262, 3, 1, 1},
            {273, 4, 1, 8}, {277, 3, 1, 1}, {278, 4, 1, h}, {279, 4, 1, bytes}};
}

Bitmap Sample(int bits) {
    // A width of 19 fills no whole number of bytes at 1 or 4 bits, so padding at the row ends is
    // covered too.
    Bitmap b(19, 7, bits);
    if (bits <= 8) {
        const int n = 1 << bits;
        std::vector<ColorRef> colours;
        // Red wraps past 255, but green differs for each index, so no two palette entries are
        // equal.
        for (int i = 0; i < n; ++i) colours.push_back(platform::MakeColor(uint8_t(i * 41), uint8_t(255 - i), uint8_t(i)));
        b.SetPalette(colours);
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x) b.SetPixelIndex(x, y, (x / 3 + y * 5) % n);
    } else {
        for (int32_t y = 0; y < b.Height(); ++y)
            for (int32_t x = 0; x < b.Width(); ++x) b.SetPixel(x, y, platform::MakeColor(uint8_t(x * 13), uint8_t(y * 30), x < 9 ? 7 : 200));
    }
    return b;
}

} // namespace

TEST(TiffCodec, OurFilesReadBackIdentically) {
    for (int bits : {1, 4, 8, 24, 32}) {
        const Bitmap in = Sample(bits);
        const std::string file = WriteTiff(in);
        Bitmap out;
        std::string error;
        ASSERT_TRUE(DecodeTiff(file, out, &error)) << bits << ": " << error;
        EXPECT_TRUE(out.SamePixels(in)) << bits;
        // Two-colour palette images come back in their colours as 24-bit pixels.
        EXPECT_EQ(out.BitCount(), bits == 32 || bits == 1 ? 24 : bits) << bits;
        EXPECT_EQ(CountTiffImages(file), 1);
    }
    EXPECT_TRUE(WriteTiff(Bitmap()).empty());
}

TEST(TiffCodec, DirectoryLoopsEnd) {
    std::string file = Tiff(std::string(4, '\x80'), Grey8(2, 2, 1, 4));
    // The directory comes after the 8-byte header and 4 data bytes, at offset 12. The last four
    // bytes of the file are its next-directory offset, and pointing them at 12 closes the loop.
    const uint32_t self = 8 + 4;
    std::string loop = file;
    loop.replace(loop.size() - 4, 4, std::string{char(self), 0, 0, 0}); // the directory names itself next
    EXPECT_EQ(CountTiffImages(loop), 1);
    Bitmap b;
    EXPECT_TRUE(DecodeTiff(loop, b));
    EXPECT_EQ(CountTiffImages(std::string_view("II*\0", 4)), 0);
}

TEST(TiffCodec, RunsStayInTheirStripAndShortStripsLeaveRowsBlank) {
    // PackBits: a run of 128 bytes for a 2 x 2 strip; LZW: a stream far longer than the strip.
    Bitmap b;
    // The PackBits header 0x81 means 257 - 129 = 128 copies of the next byte, while the strip
    // holds only 4 pixels. The surplus has to be dropped without failing the file.
    ASSERT_TRUE(DecodeTiff(Tiff(std::string("\x81\x40", 2), Grey8(2, 2, 32773, 2)), b));
    EXPECT_EQ(b.Pixel(1, 1), 0x404040u);
    // Code 258 is used before the decoder has finished defining it, so it must be taken as the
    // previous string plus its own first letter, AA. Each later code is one A longer, so the codes
    // 65 and 258 to 266 give 1 + 2 + ... + 10 = 55 bytes for a row of 3.
    std::string lzw;
    {
        // 9-bit codes: clear, then 'A' 'A' and codes building ever longer strings of A.
        std::vector<int> codes = {256, 65, 258, 259, 260, 261, 262, 263, 264, 265, 266, 257};
        uint32_t acc = 0; int n = 0;
        for (int c : codes) {
            acc = (acc << 9) | uint32_t(c); n += 9;
            while (n >= 8) { lzw.push_back(char((acc >> (n - 8)) & 0xFF)); n -= 8; }
        }
        // Twelve 9-bit codes are 108 bits, 13 bytes and 4 bits over. Those 4 go into the high half
        // of a last byte.
        if (n) lzw.push_back(char((acc << (8 - n)) & 0xFF));
    }
    ASSERT_TRUE(DecodeTiff(Tiff(lzw, Grey8(3, 1, 5, uint32_t(lzw.size()))), b));
    EXPECT_EQ(b.Pixel(2, 0), 0x414141u);

    // Uncompressed data for one row of two: the second row stays white.
    ASSERT_TRUE(DecodeTiff(Tiff(std::string(2, '\0'), Grey8(2, 2, 1, 2)), b));
    EXPECT_EQ(b.Pixel(1, 0), 0x000000u);
    EXPECT_EQ(b.Pixel(1, 1), 0xFFFFFFu);
}

TEST(TiffCodec, BadFilesFail) {
    // The oversized cases are judged by what their data could yield at best. Four PackBits bytes,
    // for example, expand to at most 256 bytes, far below the 4,000,000 pixels claimed.
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"no header", "II"},
        {"100,000 pixels wide", Tiff(std::string(4, '\0'), Grey8(100000, 1, 1, 4))},
        {"strip outside the file", Tiff(std::string(4, '\0'), Grey8(2, 2, 1, 4000))},
        {"unknown compression", Tiff(std::string(4, '\0'), Grey8(2, 2, 7, 4))},
        {"directory outside the file", std::string("II*\0\xFF\xFF\x00\x00", 8)},
        {"fax data of 8 bits", Tiff(std::string(4, '\0'), Grey8(2, 2, 4, 4))},
        // more pixels than the data can hold at its packing's best ratio
        {"a megapixel from 4 bytes", Tiff(std::string(4, '\0'), Grey8(1000, 1000, 1, 4))},
        {"4 megapixels from 4 PackBits bytes", Tiff(std::string("\x81\0\x81\0", 4), Grey8(2000, 2000, 32773, 4))},
        {"16 megapixels from 100 LZW bytes", Tiff(std::string(100, '\0'), Grey8(4000, 4000, 5, 100))},
        {"16,000 fax rows from 4 bytes", [] {
             std::vector<Tag> tags = Grey8(8000, 16000, 4, 4);
             tags[2].value = 1;  // bilevel
             return Tiff(std::string(4, '\0'), tags);
         }()},
    };
    for (const Case& c : cases) {
        Bitmap keep(1, 1, 24);
        std::string error;
        EXPECT_FALSE(DecodeTiff(c.bytes, keep, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(keep.Width(), 1) << c.what;
    }
}

TEST(FaxCodes, EachTableIsAPrefixCodeCoveringEveryRun) {
    struct Table { const TFaxCode* codes; int count; int runs; } tables[] = {
        {kWhiteFaxCodes, kWhiteFaxCodeCount, 104}, {kBlackFaxCodes, kBlackFaxCodeCount, 104},
        {kFaxModeCodes, kFaxModeCodeCount, 9}};
    for (const Table& t : tables) {
        ASSERT_EQ(t.count, t.runs);
        for (int i = 0; i < t.count; ++i)
            for (int j = 0; j < t.count; ++j) {
                // Only pairs where code i is no longer than code j are compared. Equal lengths
                // stay in, with a shift of 0, so duplicate code words are caught as well.
                if (i == j || t.codes[i].Length > t.codes[j].Length) continue;
                // No code word starts another.
                EXPECT_NE(t.codes[j].Bits >> (t.codes[j].Length - t.codes[i].Length), t.codes[i].Bits)
                    << t.codes[i].Run << " starts " << t.codes[j].Run;
            }
    }
}

// Each row starts with the 12-bit end-of-line code and a tag bit, 1 for one-dimensional and 0 for
// two-dimensional. 10011 is a white run of 8. In the third row 001 selects horizontal mode, 0111
// is white 2, 011 is black 4, and the final 1 carries white on to the row's end.
TEST(TiffCodec, TwoDimensionalGroup3Rows) {
    // 8 x 3, white is zero: a one-dimensional white row, a vertical-mode row
    // copying it, and a horizontal-mode row with pixels 2 to 5 black.
    const std::string code = "000000000001" "1" "10011"
                             "000000000001" "0" "1"
                             "000000000001" "0" "001" "0111" "011" "1";
    std::string data((code.size() + 7) / 8, '\0');
    // Bits fill each byte from the top: bit 9 goes to byte 1 with mask 0x40. The 56 code bits make
    // exactly 7 bytes.
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i] == '1') data[i / 8] = char(uint8_t(data[i / 8]) | (0x80 >> (i % 8)));
    // Compression 3 is Group 3 fax, and bit 0 of tag 292 announces two-dimensional rows. Without
    // it the tag bits would be read as part of the run codes.
    const std::vector<Tag> tags = {{256, 4, 1, 8}, {257, 4, 1, 3}, {258, 3, 1, 1}, {259, 3, 1, 3},
                                   {262, 3, 1, 0}, {273, 4, 1, 8}, {278, 4, 1, 3},
                                   {279, 4, 1, uint32_t(data.size())}, {292, 4, 1, 1}};
    Bitmap b;
    std::string error;
    ASSERT_TRUE(DecodeTiff(Tiff(data, tags), b, &error)) << error;
    ASSERT_EQ(b.BitCount(), 1);
    std::string rows;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x) rows += b.Pixel(x, y) == 0 ? '#' : '.';
    EXPECT_EQ(rows, "........" "........" "..####..");
}
