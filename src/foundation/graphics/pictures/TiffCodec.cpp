#include "foundation/graphics/pictures/TiffCodec.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "foundation/graphics/pictures/FaxCodes.h"
#include "platform/gdi/PictureLimits.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

class TReader {
public:
    TReader(std::string_view b, bool big) : B_(b), Big_(big) {}
    bool Has(uint64_t at, uint64_t n) const { return at <= B_.size() && n <= B_.size() - at; }
    uint32_t U8(size_t at) const { return uint8_t(B_[at]); }
    uint32_t U16(size_t at) const {
        return Big_ ? (U8(at) << 8) | U8(at + 1) : U8(at) | (U8(at + 1) << 8);
    }
    uint32_t U32(size_t at) const {
        return Big_ ? (U16(at) << 16) | U16(at + 2) : U16(at) | (U16(at + 2) << 16);
    }
    std::string_view Bytes() const { return B_; }

private:
    std::string_view B_;
    bool Big_;
};

bool OpenHeader(std::string_view b, bool& big, uint32_t& first) {
    if (b.size() < 8) return false;
    if (b.substr(0, 4) == std::string_view("II*\0", 4)) big = false;
    else if (b.substr(0, 4) == std::string_view("MM\0*", 4)) big = true;
    else return false;
    first = TReader(b, big).U32(4);
    return true;
}

// One directory: the values of the tags we use (all values of arrays).
struct TDirectory {
    std::array<std::vector<uint32_t>, 8> Values; // indexed by TTag below
};
enum TTag : int { tgBits, tgStripOffsets, tgStripBytes, tgColorMap, tgExtra, tgCount };

constexpr size_t kMaxValues = size_t(1) << 20;

struct TImageInfo {
    uint32_t Width = 0, Height = 0, Compression = 1, Photometric = 1, FillOrder = 1, Samples = 1;
    uint32_t RowsPerStrip = UINT32_MAX, Planar = 1, T4Options = 0, Predictor = 1;
    std::vector<uint32_t> Bits, Offsets, Counts, ColorMap, Extra;
};

// The value at index i of an entry of `type` whose data lies at `at`.
uint32_t Value(const TReader& r, uint32_t type, size_t at, size_t i) {
    return type == 3 ? r.U16(at + 2 * i) : type == 4 ? r.U32(at + 4 * i) : r.U8(at + i);
}

bool ReadDirectory(const TReader& r, uint32_t offset, TImageInfo& info, uint32_t* next, std::string* error) {
    if (!r.Has(offset, 2)) return Fail(error, "the TIFF directory lies outside the file");
    const uint32_t count = r.U16(offset);
    if (!r.Has(uint64_t(offset) + 2, uint64_t(count) * 12 + 4)) return Fail(error, "the TIFF directory is cut short");
    if (next) *next = r.U32(offset + 2 + size_t(count) * 12);
    for (uint32_t e = 0; e < count; ++e) {
        const size_t at = offset + 2 + size_t(e) * 12;
        const uint32_t tag = r.U16(at), type = r.U16(at + 2), n = r.U32(at + 4);
        if (type != 1 && type != 3 && type != 4) continue; // no tag we read has another type
        const uint64_t size = uint64_t(n) * (type == 3 ? 2 : type == 4 ? 4 : 1);
        const size_t data = size <= 4 ? at + 8 : r.U32(at + 8);
        if (n == 0 || n > kMaxValues || !r.Has(data, size)) {
            if (tag == 273 || tag == 279 || tag == 320) return Fail(error, "a TIFF tag lies outside the file");
            continue;
        }
        auto all = [&] {
            std::vector<uint32_t> v(n);
            for (uint32_t i = 0; i < n; ++i) v[i] = Value(r, type, data, i);
            return v;
        };
        const uint32_t first = Value(r, type, data, 0);
        switch (tag) {
        case 256: info.Width = first; break;
        case 257: info.Height = first; break;
        case 258: info.Bits = all(); break;
        case 259: info.Compression = first; break;
        case 262: info.Photometric = first; break;
        case 266: info.FillOrder = first; break;
        case 273: info.Offsets = all(); break;
        case 277: info.Samples = first; break;
        case 278: info.RowsPerStrip = first; break;
        case 279: info.Counts = all(); break;
        case 284: info.Planar = first; break;
        case 292: info.T4Options = first; break;
        case 317: info.Predictor = first; break;
        case 320: info.ColorMap = all(); break;
        case 338: info.Extra = all(); break;
        default: break;
        }
    }
    return true;
}

// ---- PackBits and LZW: both write only inside `out` and stop when it is full.

size_t UnpackBits(std::string_view in, uint8_t* out, size_t size) {
    size_t i = 0, o = 0;
    while (i < in.size() && o < size) {
        const int n = int8_t(in[i++]);
        if (n >= 0) {
            const size_t take = std::min({size_t(n) + 1, in.size() - i, size - o});
            std::copy(in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + take), out + o);
            i += size_t(n) + 1;
            o += take;
        } else if (n != -128) {
            if (i >= in.size()) break;
            const size_t take = std::min(size_t(1 - n), size - o);
            std::fill(out + o, out + o + take, uint8_t(in[i++]));
            o += take;
        }
    }
    return o;
}

size_t UnpackLzw(std::string_view in, uint8_t* out, size_t size) {
    constexpr int kClear = 256, kEnd = 257;
    std::vector<uint16_t> prefix(4096);
    std::vector<uint8_t> suffix(4096), first(4096);
    std::vector<uint16_t> length(4096);
    for (int i = 0; i < 256; ++i) suffix[size_t(i)] = first[size_t(i)] = uint8_t(i), length[size_t(i)] = 1;
    size_t o = 0;
    uint64_t bitPos = 0;
    const uint64_t bitEnd = uint64_t(in.size()) * 8;
    int width = 9, next = 258, old = -1;
    while (o < size) {
        if (bitPos + uint64_t(width) > bitEnd) break;
        int code = 0;
        for (int k = 0; k < width; ++k, ++bitPos)
            code = (code << 1) | ((uint8_t(in[size_t(bitPos >> 3)]) >> (7 - (bitPos & 7))) & 1);
        if (code == kEnd) break;
        if (code == kClear) {
            width = 9;
            next = 258;
            old = -1;
            continue;
        }
        int emit;
        if (old < 0) {
            if (code > 255) break; // a damaged stream: nothing known to repeat
            out[o++] = uint8_t(code);
            old = code;
            continue;
        }
        if (code < next) emit = code;
        else if (code == next) emit = old; // the string being defined: old + its first byte
        else break;
        // Write the string of `emit` backwards, as far as it fits.
        const size_t len = length[size_t(emit)];
        const size_t room = size - o;
        size_t pos = len;
        for (int c = emit; pos > 0; c = prefix[size_t(c)]) {
            --pos;
            if (pos < room) out[o + pos] = suffix[size_t(c)];
        }
        o += std::min(len, room);
        if (code == next && o < size) out[o++] = first[size_t(old)];
        if (next < 4096) {
            prefix[size_t(next)] = uint16_t(old);
            suffix[size_t(next)] = first[size_t(code == next ? old : code)];
            first[size_t(next)] = first[size_t(old)];
            length[size_t(next)] = uint16_t(std::min<size_t>(length[size_t(old)] + 1, 4096));
            ++next;
        }
        if (next + 1 >= (1 << width) && width < 12) ++width; // the early change TIFF writers make
        old = code;
    }
    return o;
}

// ---- Fax coding.

// A code tree: each node has two children (negative: a leaf, -1 - index).
class TFaxTree {
public:
    TFaxTree(const TFaxCode* codes, int count) {
        Nodes_.push_back({0, 0});
        for (int i = 0; i < count; ++i) {
            int node = 0;
            for (int k = codes[i].Length - 1; k >= 0; --k) {
                const int bit = (codes[i].Bits >> k) & 1;
                if (k == 0) {
                    Nodes_[size_t(node)][size_t(bit)] = -1 - codes[i].Run;
                } else {
                    if (Nodes_[size_t(node)][size_t(bit)] == 0) {
                        Nodes_.push_back({0, 0});
                        Nodes_[size_t(node)][size_t(bit)] = int(Nodes_.size() - 1);
                    }
                    node = Nodes_[size_t(node)][size_t(bit)];
                }
            }
        }
    }
    const std::vector<std::array<int, 2>>& Nodes() const { return Nodes_; }

private:
    std::vector<std::array<int, 2>> Nodes_;
};

const TFaxTree& WhiteTree() { static const TFaxTree t(kWhiteFaxCodes, kWhiteFaxCodeCount); return t; }
const TFaxTree& BlackTree() { static const TFaxTree t(kBlackFaxCodes, kBlackFaxCodeCount); return t; }
const TFaxTree& ModeTree() { static const TFaxTree t(kFaxModeCodes, kFaxModeCodeCount); return t; }

class TBits {
public:
    TBits(std::string_view in, bool lsbFirst) : In_(in), Lsb_(lsbFirst) {}
    int Next() {
        if (Pos_ >= uint64_t(In_.size()) * 8) return -1;
        const uint8_t byte = uint8_t(In_[size_t(Pos_ >> 3)]);
        const int shift = Lsb_ ? int(Pos_ & 7) : 7 - int(Pos_ & 7);
        ++Pos_;
        return (byte >> shift) & 1;
    }
    int Peek(int n) {
        const uint64_t keep = Pos_;
        int v = 0;
        for (int i = 0; i < n; ++i) {
            const int b = Next();
            if (b < 0) { Pos_ = keep; return -1; }
            v = (v << 1) | b;
        }
        Pos_ = keep;
        return v;
    }
    void Skip(int n) { Pos_ += uint64_t(n); }
    void AlignToByte() { Pos_ = (Pos_ + 7) & ~uint64_t(7); }
    bool AtEnd() const { return Pos_ >= uint64_t(In_.size()) * 8; }

private:
    std::string_view In_;
    bool Lsb_;
    uint64_t Pos_ = 0;
};

// One code from a tree; -1 for a damaged or finished stream.
int ReadCode(TBits& bits, const TFaxTree& tree) {
    int node = 0;
    for (int depth = 0; depth < 14; ++depth) {
        const int b = bits.Next();
        if (b < 0) return -1;
        const int child = tree.Nodes()[size_t(node)][size_t(b)];
        if (child < 0) return -1 - child;
        if (child == 0) return -1;
        node = child;
    }
    return -1;
}

// A whole run: make-up codes then a terminating code.
int ReadRun(TBits& bits, bool black) {
    int total = 0;
    for (;;) {
        const int run = ReadCode(bits, black ? BlackTree() : WhiteTree());
        if (run < 0) return -1;
        total += run;
        if (run < 64) return total;
        if (total > 1 << 20) return -1;
    }
}

// Decodes a row into its changing elements (positions where the colour
// turns, starting from white); false for damaged data. Runs never pass the
// row's end.
bool ReadRow1D(TBits& bits, int32_t width, std::vector<int32_t>& changes) {
    changes.clear();
    int32_t a0 = 0;
    bool black = false;
    while (a0 < width) {
        const int run = ReadRun(bits, black);
        if (run < 0 || run > width - a0) return false;
        a0 += run;
        changes.push_back(a0);
        black = !black;
    }
    return true;
}

bool ReadRow2D(TBits& bits, int32_t width, const std::vector<int32_t>& ref, std::vector<int32_t>& changes) {
    changes.clear();
    int32_t a0 = -1;
    bool black = false;
    size_t j = 0; // the first reference change past a0
    while (a0 < width) {
        while (j < ref.size() && ref[j] <= a0) ++j;
        // b1: the next change on the reference line to the colour opposite a0's.
        size_t i = j;
        if (i < ref.size() && (i % 2 == 1) != black) ++i;
        const int32_t b1 = i < ref.size() ? ref[i] : width;
        const int32_t b2 = i + 1 < ref.size() ? ref[i + 1] : width;
        const int mode = ReadCode(bits, ModeTree());
        if (mode < 0) return false;
        if (mode == fmPass) {
            a0 = b2;
            continue;
        }
        if (mode == fmHorizontal) {
            const int32_t start = std::max(a0, 0);
            const int r1 = ReadRun(bits, black);
            const int r2 = r1 < 0 ? -1 : ReadRun(bits, !black);
            if (r1 < 0 || r2 < 0 || int64_t(start) + r1 + r2 > width) return false;
            changes.push_back(start + r1);
            changes.push_back(start + r1 + r2);
            a0 = start + r1 + r2;
            continue;
        }
        static const int kShift[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
        const int32_t a1 = b1 + kShift[mode];
        if (a1 < 0 || a1 > width || a1 < a0) return false;
        changes.push_back(a1);
        a0 = a1;
        black = !black;
    }
    return true;
}

// Fills a strip of rows (1 bit a pixel, black set) from fax-coded data;
// rows the data does not reach stay as they are.
uint32_t UnpackFax(std::string_view in, const TImageInfo& info, uint32_t rows, size_t rowBytes, uint8_t* out) {
    TBits bits(in, info.FillOrder == 2);
    const int32_t width = int32_t(info.Width);
    std::vector<int32_t> ref{width, width}, changes;
    const bool twoD = info.Compression == 4 || (info.Compression == 3 && (info.T4Options & 1));
    for (uint32_t y = 0; y < rows; ++y) {
        bool ok;
        if (info.Compression == 2) {
            bits.AlignToByte();
            ok = ReadRow1D(bits, width, changes);
        } else if (info.Compression == 4) {
            ok = ReadRow2D(bits, width, ref, changes);
        } else {
            // Group 3: an end-of-line code (after any fill bits) may start the row.
            if (bits.Peek(11) == 0) {
                int zeros = 0;
                while (bits.Peek(1) == 0 && zeros < 4096) bits.Skip(1), ++zeros;
                bits.Skip(1);
            }
            bool oneD = true;
            if (twoD) oneD = bits.Next() == 1;
            ok = oneD ? ReadRow1D(bits, width, changes) : ReadRow2D(bits, width, ref, changes);
        }
        if (!ok) return y;
        uint8_t* row = out + size_t(y) * rowBytes;
        int32_t x = 0;
        bool black = false;
        for (int32_t c : changes) {
            if (black)
                for (int32_t p = x; p < c; ++p) row[p >> 3] |= uint8_t(0x80 >> (p & 7));
            x = c;
            black = !black;
        }
        ref = changes;
        ref.push_back(width);
        ref.push_back(width);
    }
    return rows;
}

// ---- Pixels.

uint32_t SampleAt(const uint8_t* row, size_t index, int bits) {
    switch (bits) {
    case 16: return (uint32_t(row[2 * index]) << 8) | row[2 * index + 1];
    case 8: return row[index];
    default: {
        const size_t bit = index * size_t(bits);
        return (row[bit / 8] >> (8 - bits - int(bit % 8))) & ((1u << bits) - 1);
    }
    }
}

uint8_t To8(uint32_t v, int bits) {
    if (bits == 16) return uint8_t((v * 255 + 32767) / 65535);
    if (bits == 8) return uint8_t(v);
    return uint8_t(v * 255 / ((1u << bits) - 1));
}

} // namespace

int CountTiffImages(std::string_view b) {
    bool big;
    uint32_t offset;
    if (!OpenHeader(b, big, offset)) return 0;
    const TReader r(b, big);
    std::set<uint32_t> seen;
    int count = 0;
    while (offset != 0 && seen.insert(offset).second) {
        if (!r.Has(offset, 2)) break;
        const uint32_t n = r.U16(offset);
        if (!r.Has(uint64_t(offset) + 2, uint64_t(n) * 12 + 4)) break;
        ++count;
        offset = r.U32(offset + 2 + size_t(n) * 12);
    }
    return count;
}

// The most bytes of rows `packed` bytes of strip data can give: data left
// uncompressed is as long as its rows, a PackBits pair gives at most 128
// bytes, an LZW code of at least 9 bits one table entry (under 4096 bytes)
// and a fax row takes at least one bit. Rows a damaged strip leaves blank
// are allowed for, up to a small picture's worth.
namespace {

uint64_t MostUnpacked(uint32_t compression, bool fax, uint64_t packed, size_t rowBytes) {
    constexpr uint64_t kBlankAllowance = 64 * 1024;
    if (fax) return packed * 8 * rowBytes + kBlankAllowance;
    switch (compression) {
    case 32773: return packed * 64 + kBlankAllowance;
    case 5: return packed * 4096 * 8 / 9 + kBlankAllowance;
    default: return packed + kBlankAllowance;
    }
}

} // namespace

bool DecodeTiff(std::string_view b, Bitmap& out, std::string* error) {
    bool big;
    uint32_t offset;
    if (!OpenHeader(b, big, offset)) return Fail(error, "not a TIFF picture");
    const TReader r(b, big);
    TImageInfo info;
    if (!ReadDirectory(r, offset, info, nullptr, error)) return false;
    if (!platform::PictureSizeAllowed(info.Width, info.Height)) return Fail(error, "the picture is empty or too large");
    if (info.Bits.empty()) info.Bits.assign(1, 1);
    const int bits = int(info.Bits[0]);
    for (uint32_t v : info.Bits)
        if (int(v) != bits) return Fail(error, "unsupported TIFF samples");
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) return Fail(error, "unsupported TIFF bit depth");
    const uint32_t samples = info.Samples;
    const uint32_t ph = info.Photometric;
    const bool grey = ph == 0 || ph == 1, palette = ph == 3, rgb = ph == 2;
    if (!grey && !palette && !rgb) return Fail(error, "unsupported TIFF colour model");
    if ((grey || palette) && samples != 1 && !(grey && samples == 2))
        return Fail(error, "unsupported TIFF samples");
    if (rgb && (samples < 3 || samples > 4 || bits < 8)) return Fail(error, "unsupported TIFF samples");
    if (palette && bits > 8) return Fail(error, "unsupported TIFF bit depth");
    if (samples > 1 && info.Planar != 1) return Fail(error, "TIFF planes stored apart are not supported");
    const uint32_t c = info.Compression;
    const bool fax = c == 2 || c == 3 || c == 4;
    if (c != 1 && c != 5 && c != 32773 && !fax) return Fail(error, "unsupported TIFF compression");
    if (fax && (bits != 1 || samples != 1)) return Fail(error, "damaged TIFF fax picture");

    const size_t rowBytes = (size_t(info.Width) * samples * size_t(bits) + 7) / 8;
    const uint32_t rowsPerStrip = std::clamp<uint32_t>(info.RowsPerStrip, 1, info.Height);
    const size_t strips = (size_t(info.Height) + rowsPerStrip - 1) / rowsPerStrip;
    if (info.Offsets.size() < strips) return Fail(error, "the TIFF strips are missing");
    if (c == 1 && info.Counts.size() < strips) info.Counts.resize(strips, uint32_t(rowBytes * rowsPerStrip));
    if (info.Counts.size() < strips) return Fail(error, "the TIFF strip sizes are missing");
    uint64_t packed = 0;
    for (size_t s = 0; s < strips; ++s) {
        if (!r.Has(info.Offsets[s], info.Counts[s])) return Fail(error, "a TIFF strip lies outside the file");
        packed += info.Counts[s];
    }
    // A few hundred bytes can claim millions of pixels: a picture far larger
    // than its strips can hold is refused before it is allocated.
    if (uint64_t(rowBytes) * info.Height > MostUnpacked(c, fax, std::min<uint64_t>(packed, b.size()), rowBytes))
        return Fail(error, "the TIFF picture is larger than its data can hold");

    std::vector<ColorRef> colours;
    if (palette) {
        const size_t n = size_t(1) << bits;
        if (info.ColorMap.size() < 3 * n) return Fail(error, "the TIFF colour map is missing");
        // Colour map entries are 16-bit; taken to 8 bits the way other readers
        // take them (rounded down), so a picture shows the same everywhere.
        auto entry = [&](size_t i) { return uint8_t(std::min<uint32_t>(info.ColorMap[i], 65535) * 255 / 65535); };
        for (size_t i = 0; i < n; ++i) colours.push_back(platform::MakeColor(entry(i), entry(n + i), entry(2 * n + i)));
    } else if (grey && samples == 1) {
        const int levels = bits == 16 ? 256 : 1 << bits;
        for (int i = 0; i < levels; ++i) {
            uint8_t v = uint8_t(i * 255 / (levels - 1));
            if (ph == 0) v = uint8_t(255 - v);
            colours.push_back(platform::MakeColor(v, v, v));
        }
    }
    // Two-colour palette images become 24-bit, their pixels in the palette's
    // colours; other palette and grey images keep their indexes.
    const bool twoColours = palette && bits == 1;
    const bool indexed = !colours.empty() && !twoColours;
    const int32_t w = int32_t(info.Width), h = int32_t(info.Height);
    // New bitmaps are cleared to white, so rows a damaged strip leaves out show blank.
    Bitmap result(w, h, indexed ? (bits == 1 ? 1 : bits <= 4 ? 4 : 8) : 24);
    if (result.IsEmpty()) return Fail(error, "not enough memory for the picture");
    if (indexed) {
        result.SetPalette(colours);
        const auto white = std::max_element(colours.begin(), colours.end(), [](ColorRef a, ColorRef b2) {
            return platform::ColorRed(a) + platform::ColorGreen(a) + platform::ColorBlue(a) <
                   platform::ColorRed(b2) + platform::ColorGreen(b2) + platform::ColorBlue(b2);
        });
        const int blank = int(white - colours.begin());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) result.SetPixelIndex(x, y, blank);
    } else {
        result.Fill(0xFFFFFF);
    }

    const bool associated = !info.Extra.empty() && info.Extra[0] == 1;
    std::vector<uint8_t> strip;
    for (size_t s = 0; s < strips; ++s) {
        const uint32_t firstRow = uint32_t(s) * rowsPerStrip;
        const uint32_t rows = std::min(rowsPerStrip, info.Height - firstRow);
        const size_t size = rowBytes * rows;
        const std::string_view data = b.substr(info.Offsets[s], info.Counts[s]);
        strip.assign(size, 0);
        // Rows the data reaches; the others stay blank.
        size_t reached = 0;
        if (c == 1) {
            reached = std::min(size, data.size());
            std::copy(data.begin(), data.begin() + std::ptrdiff_t(reached), strip.begin());
        } else if (c == 32773) {
            reached = UnpackBits(data, strip.data(), size);
        } else if (c == 5) {
            reached = UnpackLzw(data, strip.data(), size);
        } else {
            reached = size_t(UnpackFax(data, info, rows, rowBytes, strip.data())) * rowBytes;
        }
        if (!big && bits == 16) {
            // Little-endian files store 16-bit samples low byte first.
            for (size_t i = 0; i + 1 < size; i += 2) std::swap(strip[i], strip[i + 1]);
        }
        if (info.Predictor == 2 && bits >= 8) {
            const size_t step = samples * size_t(bits / 8);
            for (uint32_t y = 0; y < rows; ++y) {
                uint8_t* row = strip.data() + size_t(y) * rowBytes;
                if (bits == 8) {
                    for (size_t i = step; i < rowBytes; ++i) row[i] = uint8_t(row[i] + row[i - step]);
                } else {
                    for (size_t i = step; i + 1 < rowBytes; i += 2) {
                        const uint32_t v = ((uint32_t(row[i]) << 8) | row[i + 1]) +
                                           ((uint32_t(row[i - step]) << 8) | row[i - step + 1]);
                        row[i] = uint8_t(v >> 8);
                        row[i + 1] = uint8_t(v);
                    }
                }
            }
        }
        for (uint32_t ry = 0; ry < rows; ++ry) {
            if ((size_t(ry) + 1) * rowBytes > reached) break;
            const int32_t y = int32_t(firstRow + ry);
            const uint8_t* row = strip.data() + size_t(ry) * rowBytes;
            uint8_t* line = result.ScanLine(y);
            for (int32_t x = 0; x < w; ++x) {
                if (indexed) {
                    uint32_t v = SampleAt(row, size_t(x) * samples, bits);
                    if (bits == 16) v = To8(v, 16);
                    result.SetPixelIndex(x, y, int(v));
                    continue;
                }
                if (twoColours) {
                    const ColorRef colour = colours[SampleAt(row, size_t(x), 1)];
                    line[3 * x] = platform::ColorBlue(colour);
                    line[3 * x + 1] = platform::ColorGreen(colour);
                    line[3 * x + 2] = platform::ColorRed(colour);
                    continue;
                }
                uint32_t rgbv[3], alpha = 255;
                if (grey) {
                    // Grey with alpha.
                    uint32_t v = To8(SampleAt(row, size_t(x) * 2, bits), bits);
                    if (ph == 0) v = 255 - v;
                    rgbv[0] = rgbv[1] = rgbv[2] = v;
                    alpha = To8(SampleAt(row, size_t(x) * 2 + 1, bits), bits);
                } else {
                    for (int k = 0; k < 3; ++k) rgbv[k] = To8(SampleAt(row, size_t(x) * samples + size_t(k), bits), bits);
                    if (samples == 4) alpha = To8(SampleAt(row, size_t(x) * samples + 3, bits), bits);
                }
                uint8_t* d = line + 3 * x;
                for (int k = 0; k < 3; ++k) {
                    uint32_t v = rgbv[2 - k];
                    // Our bitmaps have no alpha: translucent pixels are laid on white, as on the page.
                    if (associated) v = std::min<uint32_t>(255, v + (255 - alpha));
                    else v = (v * alpha + 255 * (255 - alpha) + 127) / 255;
                    d[k] = uint8_t(v);
                }
            }
        }
    }
    out = std::move(result);
    return true;
}

namespace {

void Put16(std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); s.push_back(char((v >> 8) & 0xFF)); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

void PackBits(const uint8_t* in, size_t n, std::string& out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 2) {
            out.push_back(char(int8_t(1 - int(run))));
            out.push_back(char(in[i]));
            i += run;
            continue;
        }
        size_t lit = 1;
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && in[i + lit] == in[i + lit + 1])) ++lit;
        out.push_back(char(lit - 1));
        out.append(reinterpret_cast<const char*>(in + i), lit);
        i += lit;
    }
}

} // namespace

std::string WriteTiff(const Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    const int bits = bitmap.BitCount();
    const bool palette = bits <= 8;
    const size_t rowBytes = palette ? (size_t(w) * size_t(bits) + 7) / 8 : size_t(w) * 3;
    std::string data;
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        if (palette) {
            for (int32_t x = 0; x < w; ++x) {
                const size_t bit = size_t(x) * size_t(bits);
                row[bit / 8] |= uint8_t((bitmap.PixelIndex(x, y) & ((1 << bits) - 1)) << (8 - bits - int(bit % 8)));
            }
        } else {
            for (int32_t x = 0; x < w; ++x) {
                const ColorRef c = bitmap.Pixel(x, y);
                row[3 * size_t(x)] = platform::ColorRed(c);
                row[3 * size_t(x) + 1] = platform::ColorGreen(c);
                row[3 * size_t(x) + 2] = platform::ColorBlue(c);
            }
        }
        PackBits(row.data(), rowBytes, data); // each row packed on its own
    }
    // Header, then the one strip, then the colour map and bit counts, then the directory.
    std::string out("II*\0", 4);
    Put32(out, 0); // directory offset, filled in below
    const uint32_t stripAt = uint32_t(out.size());
    out += data;
    if (out.size() % 2) out.push_back('\0');
    uint32_t mapAt = 0, bitsAt = 0;
    if (palette) {
        std::vector<ColorRef> colours = bitmap.Palette();
        colours.resize(size_t(1) << bits, 0);
        mapAt = uint32_t(out.size());
        for (int k = 0; k < 3; ++k)
            for (ColorRef c : colours) {
                const uint32_t v = k == 0 ? platform::ColorRed(c) : k == 1 ? platform::ColorGreen(c) : platform::ColorBlue(c);
                Put16(out, v * 257);
            }
    } else {
        bitsAt = uint32_t(out.size());
        for (int k = 0; k < 3; ++k) Put16(out, 8);
    }
    const uint32_t dirAt = uint32_t(out.size());
    out[4] = char(dirAt & 0xFF), out[5] = char((dirAt >> 8) & 0xFF), out[6] = char((dirAt >> 16) & 0xFF),
    out[7] = char(dirAt >> 24);
    struct Entry { uint16_t tag, type; uint32_t count, value; };
    std::vector<Entry> entries = {
        {256, 4, 1, uint32_t(w)},
        {257, 4, 1, uint32_t(h)},
        palette ? Entry{258, 3, 1, uint32_t(bits)} : Entry{258, 3, 3, bitsAt},
        {259, 3, 1, 32773},
        {262, 3, 1, palette ? 3u : 2u},
        {273, 4, 1, stripAt},
        {277, 3, 1, palette ? 1u : 3u},
        {278, 4, 1, uint32_t(h)},
        {279, 4, 1, uint32_t(data.size())},
    };
    if (palette) entries.push_back({320, 3, 3u << bits, mapAt});
    Put16(out, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        if (e.type == 3 && e.count == 1) {
            Put16(out, e.value);
            Put16(out, 0);
        } else {
            Put32(out, e.value);
        }
    }
    Put32(out, 0);
    return out;
}
