/*
 * Turns bitmaps into PNG files and back. Encoding builds unfiltered rows, packs them with
 * PackPictureBytes and wraps header, palette, transparency and data in chunks that each carry a
 * CRC. Decoding first checks the header, then walks the chunks to gather palette, transparency and
 * image data, works out from the header how many bytes the data must unpack to, and finally undoes
 * the filters and writes the pixels pass by pass. It fills a local bitmap and hands it over only
 * as the last step, so a failure at any point leaves the caller's bitmap as it was.
 */
#include "foundation/graphics/pictures/PngCodec.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "foundation/graphics/pictures/PackedPicture.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;

// Most significant byte first, as PNG stores its numbers: 13 is appended as 00 00 00 0D.
void PutU32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
// Does no bounds check: the caller must know that four bytes exist at `at`. The step through
// uint8_t matters because char may be signed, and a negative byte would fill the higher bits with
// ones.
uint32_t GetU32(std::string_view b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// The length counts the data alone while the CRC covers type and data, so `start` is taken after
// the length has been written. `type` must point to at least four characters.
void PutChunk(std::string& out, const char* type, std::string_view data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start)));
    PutU32(out, crc);
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties go to
// a, then b, and an encoder counts on that order. With a = 10, b = 20, c = 12 the estimate is 18
// and the distances are 8, 2 and 6, so b is returned.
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

// Samples per pixel of each PNG colour type: grey, RGB, palette index, grey with alpha, RGB with
// alpha. DecodePng has already refused other types through SupportedFormat, so it never computes
// with the 0.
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

// Depths below 8 pass only for the one-channel types 0 and 3; Sample relies on this when it finds
// a sub-byte sample from the pixel number alone.
bool SupportedFormat(const Header& h) {
    switch (h.colorType) {
    case 0: return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8 || h.depth == 16;
    case 3: return h.depth == 1 || h.depth == 2 || h.depth == 4 || h.depth == 8;
    case 2:
    case 4:
    case 6: return h.depth == 8 || h.depth == 16;
    default: return false;
    }
}

// 33 bytes are the signature (8) and a whole IHDR chunk (4 + 4 + 13 + 4), so the fixed offsets
// below need no further check. The CRC is not compared here, and colour type, depth and interlace
// are merely stored: DecodePng tests all of these itself, so ReadPngSize can succeed on a file
// that DecodePng refuses.
bool ParseHeader(std::string_view b, Header& h) {
    if (!IsPngSignature(b) || b.size() < 33) return false;
    if (GetU32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
    h.width = GetU32(b, 16);
    h.height = GetU32(b, 20);
    h.depth = uint8_t(b[24]);
    h.colorType = uint8_t(b[25]);
    h.interlace = uint8_t(b[28]);
    if (b[26] != 0 || b[27] != 0) return false; // compression and filter method
    return platform::PictureSizeAllowed(h.width, h.height);
}

} // namespace

// An empty string is also the result when packing fails, not just for an empty bitmap.
std::string EncodePng(const Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int bits = bitmap.BitCount();
    const bool palette = bits <= 8;
    std::string ihdr;
    PutU32(ihdr, uint32_t(w));
    PutU32(ihdr, uint32_t(h));
    // Palette bitmaps keep their depth as colour type 3; all others are written as colour type 2
    // with 8 bits per sample.
    ihdr.push_back(static_cast<char>(palette ? bits : 8));
    ihdr.push_back(static_cast<char>(palette ? 3 : 2));
    // Compression method, filter method and interlace, all 0.
    ihdr.append(3, '\0');

    // Palette rows are rounded up to whole bytes: 10 pixels take 5 bytes at 4 bits and 2 bytes at
    // 1 bit. The filter byte in front of each row is not counted here.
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
                // The pixels are ORed together, so an index with bits above the depth would change
                // its neighbour; the mask prevents that.
                const int index = bitmap.PixelIndex(x, y) & ((1 << bits) - 1);
                const size_t bit = size_t(x) * size_t(bits);
                // The leftmost pixel takes the highest bits. At 4 bits, pixel 3 starts at bit 12:
                // byte 1, shift 8 - 4 - 4 = 0, the low half.
                row[bit / 8] = static_cast<char>(uint8_t(row[bit / 8]) | (index << (8 - bits - int(bit % 8))));
            }
        } else {
            const uint8_t* src = bitmap.ScanLine(y);
            const int step = bits / 8;
            // The scan line holds blue first and PNG wants red first, so the three bytes are
            // swapped; the fourth byte of a 32-bit pixel is not copied.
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
        // A palette image must have a PLTE chunk with at least one entry; DecodePng refuses an
        // empty one.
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
                // One alpha byte per entry; the chunk may stop early, and entries past its end
                // count as opaque. For entry 2 it is FF FF 00.
                std::string trns(i + 1, '\xFF');
                trns[i] = '\0';
                PutChunk(out, "tRNS", trns);
                break;
            }
        }
    } else if (bitmap.Transparent()) {
        // Without a palette the chunk names one colour as three 16-bit samples, so each 8-bit
        // value follows a zero byte. DecodePng reads it back as its colour key.
        const ColorRef t = bitmap.TransparentColor();
        std::string trns;
        for (uint8_t v : {platform::ColorRed(t), platform::ColorGreen(t), platform::ColorBlue(t)}) {
            trns.push_back('\0');
            trns.push_back(static_cast<char>(v));
        }
        PutChunk(out, "tRNS", trns);
    }
    // PNG requires PLTE and tRNS, in that order, to come before the image data.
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

namespace {

// The seven passes of an interlaced image: first column and row, and steps.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
// A plain image is treated as one pass that covers every pixel, so both kinds share the same
// decoding loop.
constexpr Pass kWholeImage[1] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Pixels a pass has along one axis, rounded up. For first 4 and step 8, a size of 10 gives (10 - 4
// + 7) / 8 = 1 and a size of 4 gives 0; the comparison also keeps the unsigned subtraction from
// wrapping.
uint32_t PassSpan(uint32_t size, uint32_t first, uint32_t step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

// Undoes the row filters of one pass in place; false for an unknown filter.
// The row above is the one just undone (zeros above the first), and each
// filter runs as its own loop: pictures are decoded on every load and save.
bool Unfilter(uint8_t* data, uint32_t rows, size_t rowBytes, size_t bpp) {
    const std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* up = zeros.data();
    // The first bpp bytes of a row have no pixel to their left. Filters 3 and 4 give them a loop
    // of their own with the left value taken as zero; for filter 1 they are already final.
    const size_t lead = std::min(bpp, rowBytes);
    for (uint32_t y = 0; y < rows; ++y) {
        uint8_t* row = data + size_t(y) * (rowBytes + 1);
        uint8_t* p = row + 1;
        switch (row[0]) {
        case 0: break;
        case 1:
            // Must run from left to right, as p[i - bpp] has to be restored already: with bpp 1,
            // stored 5 1 1 becomes 5 6 7.
            for (size_t i = bpp; i < rowBytes; ++i) p[i] = uint8_t(p[i] + p[i - bpp]);
            break;
        case 2:
            for (size_t i = 0; i < rowBytes; ++i) p[i] = uint8_t(p[i] + up[i]);
            break;
        case 3:
            for (size_t i = 0; i < lead; ++i) p[i] = uint8_t(p[i] + (up[i] >> 1));
            // The sum is an int, so its ninth bit survives until the halving: 200 and 100 average
            // to 150. Only the final addition wraps at 256, as the filters require.
            for (size_t i = bpp; i < rowBytes; ++i) p[i] = uint8_t(p[i] + ((p[i - bpp] + up[i]) >> 1));
            break;
        case 4:
            for (size_t i = 0; i < lead; ++i) p[i] = uint8_t(p[i] + Paeth(0, up[i], 0));
            for (size_t i = bpp; i < rowBytes; ++i) p[i] = uint8_t(p[i] + Paeth(p[i - bpp], up[i], up[i - bpp]));
            break;
        default: return false;
        }
        up = p;
    }
    return true;
}

// Sample `k` of pixel `x` in an unfiltered row, at the image's depth.
uint32_t Sample(const uint8_t* row, uint32_t x, int channels, int k, int depth) {
    // 16-bit samples are stored high byte first.
    if (depth == 16) {
        const size_t at = (size_t(x) * size_t(channels) + size_t(k)) * 2;
        return (uint32_t(row[at]) << 8) | row[at + 1];
    }
    if (depth == 8) return row[size_t(x) * size_t(channels) + size_t(k)];
    const size_t bit = size_t(x) * size_t(depth); // sub-byte samples only occur with one channel
    // At depth 2, pixel 5 starts at bit 10: byte 1, shift 8 - 2 - 2 = 4.
    return (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1u << depth) - 1);
}

// A sample scaled to 8 bits, rounded as other decoders round it.
uint8_t To8(uint32_t v, int depth) {
    // Rounds to the nearest level: 128 still gives 0, 129 gives 1 and 65535 gives 255.
    if (depth == 16) return uint8_t((v * 255 + 32767) / 65535);
    if (depth == 8) return uint8_t(v);
    // Divides without remainder, since 255 is a multiple of 1, 3 and 15: a 2-bit 2 becomes 170.
    return uint8_t(v * 255 / ((1u << depth) - 1));
}

} // namespace

bool DecodePng(std::string_view b, Bitmap& out, int64_t maxPixels) {
    Header h;
    if (!ParseHeader(b, h) || !SupportedFormat(h) || h.interlace > 1) return false;
    if (!platform::PictureSizeAllowed(h.width, h.height, maxPixels)) return false;

    std::vector<ColorRef> palette;
    std::string trns;
    std::string idat;
    bool ended = false;
    // Starts at IHDR again, just past the signature, so its CRC is checked along with the others.
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint32_t length = GetU32(b, at);
        // A chunk takes 12 bytes besides its data. The loop condition keeps this subtraction from
        // wrapping, and nothing is added to the untrusted length before it is tested.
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
            // What these bytes mean depends on the colour type, so they are interpreted after the
            // walk.
            trns.assign(data);
        } else if (type == "IDAT") {
            // No image needs more compressed bytes than the file holds, so this stays bounded.
            idat.append(data);
        } else if (type == "IEND") {
            ended = true;
            break;
        } else if (!(uint8_t(type[0]) & 0x20) && type != "IHDR") {
            // A clear 0x20 bit, meaning a capital first letter, marks a chunk as critical. A tEXt
            // chunk is therefore skipped, while an unknown capital one ends the load.
            return false; // a critical chunk we do not know
        }
    }
    // Without IEND the file counts as cut short, even if all the image data was there.
    if (!ended || idat.empty()) return false;
    if (h.colorType == 3 && palette.empty()) return false;

    const int channels = Channels(h.colorType);
    const int depth = h.depth;
    const size_t bitsPerPixel = size_t(channels) * size_t(depth);
    // Filters reach back by whole bytes: 6 for 16-bit RGB, and 1 where several pixels share a
    // byte.
    const size_t bpp = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    const Pass* passes = h.interlace ? kAdam7 : kWholeImage;
    const int passCount = h.interlace ? 7 : 1;
    // The number of bytes the pixel loop will walk through: for each pass its rows plus one filter
    // byte per row. A pass without pixels has no bytes at all, not even filter bytes. A plain 10 x
    // 2 image of 8-bit RGB needs (30 + 1) * 2 = 62.
    size_t total = 0;
    for (int i = 0; i < passCount; ++i) {
        const uint32_t pw = PassSpan(h.width, passes[i].x0, passes[i].dx);
        const uint32_t ph = PassSpan(h.height, passes[i].y0, passes[i].dy);
        if (pw && ph) total += ((size_t(pw) * bitsPerPixel + 7) / 8 + 1) * ph;
    }
    std::string raw;
    if (!UnpackPictureBytes(idat, int64_t(total), raw)) return false;

    const int32_t w = int32_t(h.width), ht = int32_t(h.height);
    // Grey images of up to 8 bits and palette images keep their indexes; 16-bit
    // grey becomes 256 levels; colour and alpha images become 24-bit.
    const bool indexed = h.colorType == 3 || (h.colorType == 0 && depth <= 8);
    const bool greyLevels = h.colorType == 0 && depth == 16;
    Bitmap result;
    int transparentIndex = -1;
    if (indexed || greyLevels) {
        // 2-bit images go into 4-bit bitmaps with their indexes unchanged.
        const int bitCount = depth == 1 ? 1 : depth == 2 || depth == 4 ? 4 : 8;
        if (h.colorType == 0) {
            // Grey images get a computed ramp, and a PLTE chunk in the file is dropped. Depth 2
            // gives 0, 85, 170 and 255, so a sample is its own index.
            palette.clear();
            const int levels = depth == 16 ? 256 : 1 << depth;
            for (int i = 0; i < levels; ++i) {
                const uint8_t v = uint8_t(i * 255 / (levels - 1));
                palette.push_back(platform::MakeColor(v, v, v));
            }
            if (trns.size() == 2) {
                const uint32_t level = (uint32_t(uint8_t(trns[0])) << 8) | uint8_t(trns[1]);
                // 16-bit grey is reduced exactly as its pixels are, so the level lands on the same
                // index as the pixels it names.
                transparentIndex = depth == 16 ? To8(level, 16) : int(level & ((1u << depth) - 1));
            }
        } else {
            // Entries fully clear make the transparent colour; partly clear ones
            // are laid on white, as translucent pixels are.
            for (size_t i = 0; i < trns.size() && i < palette.size(); ++i) {
                const int alpha = uint8_t(trns[i]);
                if (alpha == 0 && transparentIndex < 0) transparentIndex = int(i);
                if (alpha == 0 || alpha == 255) continue;
                // Rounded mix with white: at alpha 128 a value of 0 becomes (255 * 127 + 127) /
                // 255 = 127.
                auto blend = [alpha](int v) { return uint8_t((v * alpha + 255 * (255 - alpha) + 127) / 255); };
                const ColorRef c = palette[i];
                palette[i] = platform::MakeColor(blend(platform::ColorRed(c)), blend(platform::ColorGreen(c)),
                                                 blend(platform::ColorBlue(c)));
            }
        }
        // A file may list more colours than its depth can address.
        if (palette.size() > size_t(1) << bitCount) palette.resize(size_t(1) << bitCount);
        result = Bitmap(w, ht, bitCount);
        if (result.IsEmpty()) return false;
        result.SetPalette(palette);
    } else {
        result = Bitmap(w, ht, 24);
        if (result.IsEmpty()) return false;
    }

    uint32_t key[3] = {0, 0, 0};
    const bool colourKey = h.colorType == 2 && trns.size() == 6;
    if (colourKey)
        for (int k = 0; k < 3; ++k) key[k] = (uint32_t(uint8_t(trns[2 * k])) << 8) | uint8_t(trns[2 * k + 1]);

    uint8_t* data = reinterpret_cast<uint8_t*>(raw.data());
    for (int i = 0; i < passCount; ++i) {
        const Pass& pass = passes[i];
        const uint32_t pw = PassSpan(h.width, pass.x0, pass.dx);
        const uint32_t ph = PassSpan(h.height, pass.y0, pass.dy);
        if (!pw || !ph) continue;
        const size_t rowBytes = (size_t(pw) * bitsPerPixel + 7) / 8;
        // The whole pass is restored before any pixel is read, because each row's filter may need
        // the row above it.
        if (!Unfilter(data, ph, rowBytes, bpp)) return false;
        for (uint32_t py = 0; py < ph; ++py) {
            const uint8_t* row = data + size_t(py) * (rowBytes + 1) + 1;
            // Turns a row of the pass into a row of the image: in the last interlaced pass, row 3
            // is image row 1 + 3 * 2 = 7.
            const int32_t y = int32_t(pass.y0 + py * pass.dy);
            uint8_t* line = result.ScanLine(y);
            // Holds for a plain image and for the last interlaced pass, whose rows have no gaps
            // between pixels.
            if (h.colorType == 2 && depth == 8 && pass.x0 == 0 && pass.dx == 1) {
                // Opaque 8-bit RGB, the common case: the bytes in our order.
                for (uint32_t px = 0; px < pw; ++px) {
                    line[size_t(px) * 3] = row[size_t(px) * 3 + 2];
                    line[size_t(px) * 3 + 1] = row[size_t(px) * 3 + 1];
                    line[size_t(px) * 3 + 2] = row[size_t(px) * 3];
                }
                continue;
            }
            for (uint32_t px = 0; px < pw; ++px) {
                const int32_t x = int32_t(pass.x0 + px * pass.dx);
                if (indexed || greyLevels) {
                    const uint32_t v = Sample(row, px, channels, 0, depth);
                    const uint32_t index = greyLevels ? To8(v, 16) : v;
                    // The palette may be shorter than the depth allows, so an index without a
                    // colour fails the load.
                    if (index >= palette.size()) return false;
                    result.SetPixelIndex(x, y, int(index));
                    continue;
                }
                uint32_t r, g, bl, alpha;
                if (h.colorType == 4) {
                    r = g = bl = To8(Sample(row, px, channels, 0, depth), depth);
                    alpha = To8(Sample(row, px, channels, 1, depth), depth);
                } else {
                    const uint32_t s0 = Sample(row, px, channels, 0, depth), s1 = Sample(row, px, channels, 1, depth),
                                   s2 = Sample(row, px, channels, 2, depth);
                    r = To8(s0, depth), g = To8(s1, depth), bl = To8(s2, depth);
                    alpha = h.colorType == 6 ? To8(Sample(row, px, channels, 3, depth), depth) : 255;
                }
                // Our bitmaps have no alpha: translucent pixels are laid on white, as on the page.
                auto blend = [alpha](uint32_t v) { return uint8_t((v * alpha + 255 * (255 - alpha) + 127) / 255); };
                // Placed by the image column x, not by px, since the pixels of an interlaced pass
                // lie apart.
                uint8_t* d = line + size_t(x) * 3;
                d[0] = blend(bl);
                d[1] = blend(g);
                d[2] = blend(r);
            }
        }
        // Passes skipped as empty do not move `data`, in step with how `total` was summed.
        data += (rowBytes + 1) * ph;
    }
    // The index can lie past the palette if the palette was cut to the bit depth above.
    if (transparentIndex >= 0 && size_t(transparentIndex) < palette.size()) {
        result.SetTransparent(true);
        result.SetTransparentColor(palette[size_t(transparentIndex)]);
    } else if (colourKey) {
        result.SetTransparent(true);
        // The key is reduced by To8 like the samples, and blending leaves opaque pixels unchanged,
        // so it equals the stored colour of the pixels it names.
        result.SetTransparentColor(platform::MakeColor(To8(key[0], depth), To8(key[1], depth), To8(key[2], depth)));
    }
    out = std::move(result);
    return true;
}
