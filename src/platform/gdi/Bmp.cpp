#include "platform/gdi/Bmp.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/PictureLimits.h"

namespace platform {

namespace {

uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

void Put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)); s.push_back(char(v >> 8)); }
void Put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF)); }

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    uint8_t Get(uint32_t v) const {
        if (!max) return 0;
        return static_cast<uint8_t>(((v & mask) >> shift) * 255u / max);
    }
};

// RLE8/RLE4: commands address pixels of a bottom-up bitmap; every write is
// checked against the picture, and the input is read only while it lasts.
bool DecodeRle(std::string_view data, int bits, int32_t w, int32_t h, Bitmap& bmp) {
    size_t i = 0;
    int32_t x = 0, row = 0; // row counts from the bottom
    auto put = [&](int index) {
        if (x < w && row < h) bmp.SetPixelIndex(x, h - 1 - row, index);
        ++x;
    };
    while (i + 1 < data.size()) {
        const uint8_t n = static_cast<uint8_t>(data[i]);
        const uint8_t c = static_cast<uint8_t>(data[i + 1]);
        i += 2;
        if (n > 0) {
            for (int k = 0; k < n; ++k) {
                if (bits == 8) put(c);
                else put((k & 1) ? (c & 0x0F) : (c >> 4));
            }
            continue;
        }
        if (c == 0) { x = 0; ++row; if (row >= h) return true; continue; }
        if (c == 1) return true;
        if (c == 2) {
            if (i + 1 >= data.size()) return true;
            x += static_cast<uint8_t>(data[i]);
            row += static_cast<uint8_t>(data[i + 1]);
            i += 2;
            if (row >= h) return true;
            continue;
        }
        // Absolute run of c pixels, padded to a 16-bit boundary.
        const size_t bytes = bits == 8 ? c : (c + 1u) / 2u;
        if (i + bytes > data.size()) return true;
        for (int k = 0; k < c; ++k) {
            if (bits == 8) put(static_cast<uint8_t>(data[i + static_cast<size_t>(k)]));
            else {
                const uint8_t v = static_cast<uint8_t>(data[i + static_cast<size_t>(k / 2)]);
                put((k & 1) ? (v & 0x0F) : (v >> 4));
            }
        }
        i += (bytes + 1) & ~size_t{1};
    }
    return true;
}

bool ReadDib(std::string_view b, int64_t pixelOffset, Bitmap& out) {
    if (b.size() < 12) return false;
    const uint32_t headerSize = U32(b, 0);
    if (headerSize < 12 || headerSize > b.size()) return false;
    int64_t width, height;
    int bits;
    uint32_t compression = 0, colorsUsed = 0;
    bool core = headerSize < 40;
    if (core) {
        if (headerSize != 12) return false;
        width = U16(b, 4);
        height = U16(b, 6);
        bits = U16(b, 10);
    } else {
        width = static_cast<int32_t>(U32(b, 4));
        height = static_cast<int32_t>(U32(b, 8));
        bits = U16(b, 14);
        compression = U32(b, 16);
        colorsUsed = U32(b, 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!PictureSizeAllowed(width, height)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression > 3) return false;
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) || (compression == 3 && bits != 16 && bits != 32))
        return false;
    if (topDown && (compression == 1 || compression == 2)) return false;

    size_t pos = headerSize;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
    if (compression == 3) {
        if (headerSize >= 52) {
            masks[0] = U32(b, 40); masks[1] = U32(b, 44); masks[2] = U32(b, 48);
        } else {
            if (pos + 12 > b.size()) return false;
            masks[0] = U32(b, pos); masks[1] = U32(b, pos + 4); masks[2] = U32(b, pos + 8);
            pos += 12;
        }
    }
    std::vector<ColorRef> palette;
    if (bits <= 8) {
        const uint32_t maxColors = 1u << bits;
        uint32_t n = (colorsUsed == 0 || colorsUsed > maxColors) ? maxColors : colorsUsed;
        const size_t entry = core ? 3 : 4;
        // Some writers claim a full table and store less: take what is there.
        const size_t room = (b.size() - pos) / entry;
        if (room < n) {
            if (room == 0) return false;
            n = static_cast<uint32_t>(room);
        }
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = pos + i * entry;
            palette.push_back(MakeColor(static_cast<uint8_t>(b[at + 2]), static_cast<uint8_t>(b[at + 1]), static_cast<uint8_t>(b[at])));
        }
        pos += n * entry;
    }
    if (pixelOffset >= static_cast<int64_t>(pos) && pixelOffset < static_cast<int64_t>(b.size())) pos = static_cast<size_t>(pixelOffset);
    if (pos >= b.size()) return false;
    const std::string_view pixels = b.substr(pos);

    const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    const bool rle = compression == 1 || compression == 2;
    const size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4;
    // Uncompressed pixels must all be there before anything is allocated.
    if (!rle && stride * static_cast<size_t>(h) > pixels.size()) {
        // The last row may lack its padding; anything shorter is damaged.
        const size_t rowBytes = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 7) / 8;
        if (stride * static_cast<size_t>(h - 1) + rowBytes > pixels.size()) return false;
    }
    const int outBits = bits == 16 ? 24 : bits;
    Bitmap bmp(w, h, outBits);
    if (bmp.IsEmpty()) return false;
    if (bits <= 8) bmp.SetPalette(palette);

    if (rle) {
        if (!DecodeRle(pixels, bits, w, h, bmp)) return false;
        out = std::move(bmp);
        return true;
    }
    const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    const bool plain32 = bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    for (int32_t y = 0; y < h; ++y) {
        const size_t at = stride * static_cast<size_t>(topDown ? y : h - 1 - y);
        const uint8_t* src = reinterpret_cast<const uint8_t*>(pixels.data()) + at;
        uint8_t* dst = bmp.ScanLine(y);
        switch (bits) {
        case 1:
            for (int32_t x = 0; x < w; ++x) bmp.SetPixelIndex(x, y, (src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int32_t x = 0; x < w; ++x) bmp.SetPixelIndex(x, y, (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
            break;
        case 8:
            for (int32_t x = 0; x < w; ++x) bmp.SetPixelIndex(x, y, src[x]);
            break;
        case 16:
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t v = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                dst[3 * x] = cb.Get(v); dst[3 * x + 1] = cg.Get(v); dst[3 * x + 2] = cr.Get(v);
            }
            break;
        case 24:
            std::copy(src, src + 3 * static_cast<size_t>(w), dst);
            break;
        case 32:
            for (int32_t x = 0; x < w; ++x) {
                if (plain32) {
                    dst[4 * x] = src[4 * x]; dst[4 * x + 1] = src[4 * x + 1]; dst[4 * x + 2] = src[4 * x + 2];
                } else {
                    const uint32_t v = static_cast<uint32_t>(src[4 * x]) | (static_cast<uint32_t>(src[4 * x + 1]) << 8) |
                                       (static_cast<uint32_t>(src[4 * x + 2]) << 16) | (static_cast<uint32_t>(src[4 * x + 3]) << 24);
                    dst[4 * x] = cb.Get(v); dst[4 * x + 1] = cg.Get(v); dst[4 * x + 2] = cr.Get(v);
                }
                dst[4 * x + 3] = 0xFF;
            }
            break;
        }
    }
    out = std::move(bmp);
    return true;
}

} // namespace

bool ReadBmp(std::string_view bytes, Bitmap& out) {
    if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t offBits = U32(bytes, 10);
    return ReadDib(bytes.substr(14), offBits >= 14 ? static_cast<int64_t>(offBits) - 14 : -1, out);
}

bool ReadPackedDib(std::string_view bytes, Bitmap& out) { return ReadDib(bytes, -1, out); }

std::string WritePackedDib(const Bitmap& bmp) {
    std::string s;
    if (bmp.IsEmpty()) return s;
    const int bits = bmp.BitCount();
    const int32_t w = bmp.Width(), h = bmp.Height();
    const size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4;
    const uint32_t colors = bits <= 8 ? (1u << bits) : 0;
    // Pictures rendered for metafiles run to megabytes: grown row by row,
    // the string would be copied over and over.
    s.reserve(40 + 4 * size_t(colors) + stride * static_cast<size_t>(h));
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(w));
    Put32(s, static_cast<uint32_t>(h));
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(bits));
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(stride * static_cast<size_t>(h)));
    Put32(s, 3780); // 96 dpi in pixels per metre
    Put32(s, 3780);
    Put32(s, colors);
    Put32(s, 0);
    if (colors) {
        std::vector<ColorRef> pal = bmp.Palette();
        pal.resize(colors, 0);
        for (ColorRef c : pal) {
            s.push_back(char(ColorBlue(c))); s.push_back(char(ColorGreen(c))); s.push_back(char(ColorRed(c))); s.push_back(0);
        }
    }
    std::string row(stride, '\0');
    for (int32_t y = h - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), '\0');
        const uint8_t* src = bmp.ScanLine(y);
        switch (bits) {
        case 1:
            for (int32_t x = 0; x < w; ++x)
                if (bmp.PixelIndex(x, y) & 1) row[static_cast<size_t>(x >> 3)] |= char(0x80 >> (x & 7));
            break;
        case 4:
            for (int32_t x = 0; x < w; ++x)
                row[static_cast<size_t>(x >> 1)] |= char((bmp.PixelIndex(x, y) & 0x0F) << ((x & 1) ? 0 : 4));
            break;
        case 8:
            for (int32_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = char(src[x]);
            break;
        case 24:
            std::copy(src, src + 3 * static_cast<size_t>(w), row.begin());
            break;
        default:
            for (int32_t x = 0; x < w; ++x) {
                row[4 * static_cast<size_t>(x)] = char(src[4 * x]);
                row[4 * static_cast<size_t>(x) + 1] = char(src[4 * x + 1]);
                row[4 * static_cast<size_t>(x) + 2] = char(src[4 * x + 2]);
            }
            break;
        }
        s += row;
    }
    return s;
}

std::string WriteBmp(const Bitmap& bmp) {
    std::string dib = WritePackedDib(bmp);
    if (dib.empty()) return dib;
    const uint32_t colors = bmp.BitCount() <= 8 ? (1u << bmp.BitCount()) : 0;
    std::string s = "BM";
    Put32(s, static_cast<uint32_t>(14 + dib.size()));
    Put32(s, 0);
    Put32(s, 14 + 40 + 4 * colors);
    return s + dib;
}

} // namespace platform
