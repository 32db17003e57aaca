#include "foundation/graphics/pictures/PngCodec.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "foundation/graphics/pictures/PackedPicture.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;

void PutU32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
uint32_t GetU32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

void PutChunk(std::string& out, const char* type, std::string_view data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start)));
    PutU32(out, crc);
}

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

struct Header {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colorType = 0, interlace = 0;
};

int Channels(uint8_t colorType) {
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

bool SupportedFormat(const Header& h) {
    switch (h.colorType) {
    case 0:
    case 3: return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
    case 2:
    case 4:
    case 6: return h.depth == 8;
    default: return false;
    }
}

bool ParseHeader(std::string_view b, Header& h) {
    if (!IsPngSignature(b) || b.size() < 33) return false;
    if (GetU32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
    h.width = GetU32(b, 16);
    h.height = GetU32(b, 20);
    h.depth = uint8_t(b[24]);
    h.colorType = uint8_t(b[25]);
    h.interlace = uint8_t(b[28]);
    if (b[26] != 0 || b[27] != 0) return false; // compression and filter method
    return h.width > 0 && h.height > 0 && h.width <= uint32_t(Bitmap::kMaxSide) &&
           h.height <= uint32_t(Bitmap::kMaxSide);
}

} // namespace

std::string EncodePng(const Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int bits = bitmap.BitCount();
    const bool palette = bits <= 8;
    std::string ihdr;
    PutU32(ihdr, uint32_t(w));
    PutU32(ihdr, uint32_t(h));
    ihdr.push_back(static_cast<char>(palette ? bits : 8));
    ihdr.push_back(static_cast<char>(palette ? 3 : 2));
    ihdr.append(3, '\0');

    const size_t rowBytes = palette ? (size_t(w) * size_t(bits) + 7) / 8 : size_t(w) * 3;
    std::string raw;
    raw.reserve((rowBytes + 1) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        raw.push_back('\0'); // no filter: the picture store wants speed, zlib does the rest
        const size_t rowStart = raw.size();
        raw.append(rowBytes, '\0');
        char* row = raw.data() + rowStart;
        if (palette) {
            for (int32_t x = 0; x < w; ++x) {
                const int index = bitmap.PixelIndex(x, y) & ((1 << bits) - 1);
                const size_t bit = size_t(x) * size_t(bits);
                row[bit / 8] = static_cast<char>(uint8_t(row[bit / 8]) | (index << (8 - bits - int(bit % 8))));
            }
        } else {
            const uint8_t* src = bitmap.ScanLine(y);
            const int step = bits / 8;
            for (int32_t x = 0; x < w; ++x, src += step) {
                row[x * 3] = static_cast<char>(src[2]);
                row[x * 3 + 1] = static_cast<char>(src[1]);
                row[x * 3 + 2] = static_cast<char>(src[0]);
            }
        }
    }
    std::string idat;
    if (!PackPictureBytes(raw, idat)) return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", ihdr);
    if (palette) {
        std::vector<ColorRef> colors = bitmap.Palette();
        if (colors.empty()) colors.push_back(0);
        std::string plte;
        for (ColorRef c : colors) {
            plte.push_back(static_cast<char>(platform::ColorRed(c)));
            plte.push_back(static_cast<char>(platform::ColorGreen(c)));
            plte.push_back(static_cast<char>(platform::ColorBlue(c)));
        }
        PutChunk(out, "PLTE", plte);
        if (bitmap.Transparent()) {
            // Only the first entry of the transparent colour becomes clear.
            const ColorRef t = bitmap.TransparentColor();
            for (size_t i = 0; i < colors.size(); ++i) {
                if (colors[i] != t) continue;
                std::string trns(i + 1, '\xFF');
                trns[i] = '\0';
                PutChunk(out, "tRNS", trns);
                break;
            }
        }
    } else if (bitmap.Transparent()) {
        const ColorRef t = bitmap.TransparentColor();
        std::string trns;
        for (uint8_t v : {platform::ColorRed(t), platform::ColorGreen(t), platform::ColorBlue(t)}) {
            trns.push_back('\0');
            trns.push_back(static_cast<char>(v));
        }
        PutChunk(out, "tRNS", trns);
    }
    PutChunk(out, "IDAT", idat);
    PutChunk(out, "IEND", {});
    return out;
}

bool ReadPngSize(std::string_view bytes, platform::Size& size) {
    Header h;
    if (!ParseHeader(bytes, h)) return false;
    size = {int32_t(h.width), int32_t(h.height)};
    return true;
}

bool DecodePng(std::string_view b, Bitmap& out, int64_t maxPixels) {
    Header h;
    if (!ParseHeader(b, h) || !SupportedFormat(h) || h.interlace != 0) return false;
    if (int64_t(h.width) * h.height > maxPixels || int64_t(h.width) * h.height > Bitmap::kMaxPixels) return false;

    std::vector<ColorRef> palette;
    std::string trns;
    std::string idat;
    bool ended = false;
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t length = GetU32(b, at);
        if (length > b.size() - at - 12) return false;
        const std::string_view type = b.substr(at + 4, 4);
        const std::string_view data = b.substr(at + 8, length);
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(b.data() + at + 4), static_cast<uInt>(length + 4)));
        if (crc != GetU32(b, at + 8 + length)) return false;
        at += 12 + size_t(length);
        if (type == "PLTE") {
            if (length % 3 != 0 || length == 0 || length > 768 || !palette.empty()) return false;
            for (size_t i = 0; i < length; i += 3)
                palette.push_back(platform::MakeColor(uint8_t(data[i]), uint8_t(data[i + 1]), uint8_t(data[i + 2])));
        } else if (type == "tRNS") {
            trns.assign(data);
        } else if (type == "IDAT") {
            idat.append(data);
        } else if (type == "IEND") {
            ended = true;
            break;
        } else if (!(uint8_t(type[0]) & 0x20) && type != "IHDR") {
            return false; // a critical chunk we do not know
        }
    }
    if (!ended || idat.empty()) return false;
    if (h.colorType == 3 && palette.empty()) return false;

    const int channels = Channels(h.colorType);
    const size_t bitsPerPixel = size_t(channels) * h.depth;
    const size_t rowBytes = (size_t(h.width) * bitsPerPixel + 7) / 8;
    const size_t bpp = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    std::string raw;
    if (!UnpackPictureBytes(idat, int64_t((rowBytes + 1) * h.height), raw)) return false;

    // Undo the row filters in place.
    std::vector<uint8_t> prev(rowBytes, 0);
    for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(raw.data()) + size_t(y) * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* p = row + 1;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? p[i - bpp] : 0;
            const int up = prev[i];
            const int c = i >= bpp ? prev[i - bpp] : 0;
            switch (filter) {
            case 0: break;
            case 1: p[i] = uint8_t(p[i] + a); break;
            case 2: p[i] = uint8_t(p[i] + up); break;
            case 3: p[i] = uint8_t(p[i] + ((a + up) >> 1)); break;
            case 4: p[i] = uint8_t(p[i] + Paeth(a, up, c)); break;
            default: return false;
            }
        }
        std::memcpy(prev.data(), p, rowBytes);
    }

    const int32_t w = int32_t(h.width), ht = int32_t(h.height);
    auto sample = [&](const uint8_t* row, int32_t x) -> int {
        // Sub-byte samples only occur with one channel.
        const size_t bit = size_t(x) * h.depth;
        return (row[bit / 8] >> (8 - h.depth - int(bit % 8))) & ((1 << h.depth) - 1);
    };
    Bitmap result;
    if (h.colorType == 3 || h.colorType == 0) {
        const int bitCount = h.depth == 1 ? 1 : h.depth == 8 ? 8 : 4;
        if (h.colorType == 0) {
            // Greys of fewer levels keep their own levels, spread over 0..255.
            palette.clear();
            const int levels = 1 << h.depth;
            for (int i = 0; i < levels; ++i) {
                const uint8_t v = uint8_t(i * 255 / (levels - 1));
                palette.push_back(platform::MakeColor(v, v, v));
            }
        }
        if (palette.size() > size_t(1) << bitCount) palette.resize(size_t(1) << bitCount);
        result = Bitmap(w, ht, bitCount);
        if (result.IsEmpty()) return false;
        result.SetPalette(palette);
        for (int32_t y = 0; y < ht; ++y) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(raw.data()) + size_t(y) * (rowBytes + 1) + 1;
            for (int32_t x = 0; x < w; ++x) {
                const int index = sample(row, x);
                if (size_t(index) >= palette.size()) return false;
                result.SetPixelIndex(x, y, index);
            }
        }
        if (h.colorType == 3) {
            for (size_t i = 0; i < trns.size() && i < palette.size(); ++i) {
                if (trns[i] != 0) continue;
                result.SetTransparent(true);
                result.SetTransparentColor(palette[i]);
                break;
            }
        } else if (trns.size() == 2) {
            const int level = ((uint8_t(trns[0]) << 8) | uint8_t(trns[1])) & ((1 << h.depth) - 1);
            result.SetTransparent(true);
            result.SetTransparentColor(palette[size_t(level)]);
        }
    } else {
        result = Bitmap(w, ht, 24);
        if (result.IsEmpty()) return false;
        for (int32_t y = 0; y < ht; ++y) {
            const uint8_t* s = reinterpret_cast<const uint8_t*>(raw.data()) + size_t(y) * (rowBytes + 1) + 1;
            uint8_t* d = result.ScanLine(y);
            for (int32_t x = 0; x < w; ++x, s += channels, d += 3) {
                int r, g, bl, alpha = 255;
                if (h.colorType == 2) r = s[0], g = s[1], bl = s[2];
                else if (h.colorType == 6) r = s[0], g = s[1], bl = s[2], alpha = s[3];
                else r = g = bl = s[0], alpha = s[1];
                // Our bitmaps have no alpha: translucent pixels are laid on white, as on the page.
                auto blend = [alpha](int v) { return uint8_t((v * alpha + 255 * (255 - alpha) + 127) / 255); };
                d[0] = blend(bl);
                d[1] = blend(g);
                d[2] = blend(r);
            }
        }
        if (h.colorType == 2 && trns.size() == 6) {
            result.SetTransparent(true);
            result.SetTransparentColor(platform::MakeColor(uint8_t(trns[1]), uint8_t(trns[3]), uint8_t(trns[5])));
        }
    }
    out = std::move(result);
    return true;
}
