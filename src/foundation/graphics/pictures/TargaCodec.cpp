/*
 * Reads a Targa file into a bitmap. The header is checked first, then the colour map is read or a
 * grey ramp built, and then the rows are unpacked one at a time into a buffer and written where
 * the descriptor's direction bits put them. The read position and the state of the current run
 * live outside the row loop, so a run can go on into the next row. Every refusal goes through
 * Fail, and the caller's bitmap is assigned only after the last row.
 */
#include "foundation/graphics/pictures/TargaCodec.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/PictureLimits.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;

// Low byte first: 80 02 reads as 640. There is no bounds check, so the header length must be
// tested before.
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

// Returns false so that a caller can refuse in one statement; `error` may be null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Scales 5 bits to 8, rounded: 16 becomes (4080 + 15) / 31 = 132 and 31 becomes 255. The mask lets
// callers pass a shifted value with higher bits still set.
uint8_t Five(uint32_t v) { return uint8_t(((v & 31) * 255 + 15) / 31); }

// A stored colour of 15, 16, 24 or 32 bits as blue, green, red.
ColorRef StoredColor(const uint8_t* p, int bits) {
    if (bits <= 16) {
        // Five bits each, red highest and blue lowest; the top bit is ignored. 0x7C00 is pure red.
        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        return platform::MakeColor(Five(v >> 10), Five(v >> 5), Five(v));
    }
    return platform::MakeColor(p[2], p[1], p[0]);
}

} // namespace

bool DecodeTarga(std::string_view b, Bitmap& out, std::string* error) {
    if (b.size() < 18) return Fail(error, "the file is too short for a Targa header");
    const int idLength = uint8_t(b[0]);
    const int mapType = uint8_t(b[1]);
    const int imageType = uint8_t(b[2]);
    const int mapFirst = U16(b, 3), mapLength = U16(b, 5), mapBits = uint8_t(b[7]);
    const int64_t width = U16(b, 12), height = U16(b, 14);
    const int depth = uint8_t(b[16]);
    const int descriptor = uint8_t(b[17]);
    const int kind = imageType & 7; // 1 mapped, 2 true colour, 3 grey
    const bool rle = imageType & 8;
    // Bit 8 only marks run-length encoding, so type 10 is true colour in runs. Testing all
    // remaining bits, not just `kind`, also refuses a type such as 33, whose low bits alone would
    // look like 1.
    if ((imageType & ~8) < 1 || (imageType & ~8) > 3 || mapType > 1) return Fail(error, "not a Targa picture");
    const bool depthFits = (kind == 1 && depth == 8) || (kind == 2 && (depth == 16 || depth == 24 || depth == 32)) ||
                           (kind == 3 && (depth == 8 || depth == 1));
    if (!depthFits) return Fail(error, "unsupported Targa pixel depth");
    if (!platform::PictureSizeAllowed(width, height)) return Fail(error, "the picture is empty or too large");

    // Skips the identification field. Its length is not tested here, as each later read compares
    // `at` with the file size.
    size_t at = 18 + size_t(idLength);
    // Always 256 entries, black where the file sets none, so any 8-bit index has a colour.
    std::vector<ColorRef> palette(256, 0);
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return Fail(error, "unsupported Targa colour map entries");
        // 15-bit entries take two bytes as well: (15 + 7) / 8 = 2.
        const size_t entry = size_t(mapBits + 7) / 8;
        if (at + entry * size_t(mapLength) > b.size()) return Fail(error, "the Targa colour map is cut short");
        for (int i = 0; i < mapLength; ++i)
            if (mapFirst + i < 256)
                palette[size_t(mapFirst + i)] = StoredColor(reinterpret_cast<const uint8_t*>(b.data()) + at + entry * size_t(i), mapBits);
        // Steps over the whole map, including entries past 256 and maps of pictures that do not
        // use them; the pixels start behind it.
        at += entry * size_t(mapLength);
    } else if (kind == 1) {
        return Fail(error, "the Targa colour map is missing");
    }
    if (kind == 3) {
        // Replaces whatever a colour map set, as grey samples are their own index.
        for (int i = 0; i < 256; ++i) palette[size_t(i)] = platform::MakeColor(uint8_t(i), uint8_t(i), uint8_t(i));
        if (depth == 1) palette = {0x000000, 0xFFFFFF};
    }

    const int32_t w = int32_t(width), h = int32_t(height);
    Bitmap result(w, h, depth == 1 ? 1 : depth == 8 ? 8 : 24);
    if (result.IsEmpty()) return Fail(error, "not enough memory for the picture");
    if (depth <= 8) result.SetPalette(palette);

    // The pixels as one stream of units: a unit is a pixel, or for 1-bit
    // pictures a byte of 8 pixels; each row starts on a fresh unit.
    const size_t unit = depth == 1 ? 1 : size_t(depth) / 8;
    const size_t unitsPerRow = depth == 1 ? (size_t(w) + 7) / 8 : size_t(w);
    std::vector<uint8_t> row(unitsPerRow * unit);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(b.data());
    // Units left in the current packet; not reset at a new row.
    size_t runLeft = 0;
    bool repeat = false;
    const uint8_t* runUnit = nullptr;
    const bool topFirst = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    for (int32_t r = 0; r < h; ++r) {
        if (!rle) {
            if (at + row.size() > b.size()) return Fail(error, "the Targa data ends early");
            std::copy(src + at, src + at + row.size(), row.begin());
            at += row.size();
        } else {
            // Packets may cross into the next row, as many writers store them.
            for (size_t u = 0; u < unitsPerRow; ++u) {
                if (runLeft == 0) {
                    if (at >= b.size()) return Fail(error, "the Targa data ends early");
                    const uint8_t head = uint8_t(b[at++]);
                    // The low seven bits hold the count less one: 0x82 repeats the next unit three
                    // times, 0x02 is followed by three separate units.
                    runLeft = size_t(head & 127) + 1;
                    repeat = head & 128;
                    if (repeat) {
                        if (at + unit > b.size()) return Fail(error, "the Targa data ends early");
                        runUnit = src + at;
                        at += unit;
                    }
                }
                // In a packet of separate units each one is read here; in a repeating packet
                // runUnit stays on the single stored unit.
                if (!repeat) {
                    if (at + unit > b.size()) return Fail(error, "the Targa data ends early");
                    runUnit = src + at;
                    at += unit;
                }
                std::copy(runUnit, runUnit + unit, row.begin() + std::ptrdiff_t(u * unit));
                --runLeft;
            }
        }
        // Rows are stored bottom row first unless bit 0x20 is set.
        const int32_t y = topFirst ? r : h - 1 - r;
        uint8_t* line = result.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = rightToLeft ? w - 1 - x : x;
            if (depth == 1) {
                // The leftmost pixel is the highest bit: sx 10 is in byte 1, shifted by 7 - 2 = 5.
                result.SetPixelIndex(x, y, (row[size_t(sx) >> 3] >> (7 - (sx & 7))) & 1);
            } else if (depth == 8) {
                result.SetPixelIndex(x, y, row[size_t(sx)]);
            } else {
                const ColorRef c = StoredColor(row.data() + size_t(sx) * unit, depth);
                line[3 * x] = platform::ColorBlue(c);
                line[3 * x + 1] = platform::ColorGreen(c);
                line[3 * x + 2] = platform::ColorRed(c);
            }
        }
    }
    out = std::move(result);
    return true;
}
