#include "foundation/graphics/pictures/PcxCodec.h"

#include <vector>

#include "platform/gdi/PictureLimits.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;

uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Sample x of one plane's row at `bits` bits a sample.
uint32_t PlaneSample(const uint8_t* row, int32_t x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

} // namespace

bool DecodePcx(std::string_view b, Bitmap& out, std::string* error) {
    if (b.size() < 128) return Fail(error, "the file is too short for a PCX header");
    const int version = uint8_t(b[1]);
    const int bits = uint8_t(b[3]);
    const int planes = uint8_t(b[65]);
    if (uint8_t(b[0]) != 10 || (version != 0 && version != 2 && version != 5) ||
        (planes != 1 && planes != 3 && planes != 4))
        return Fail(error, "not a PCX picture");
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return Fail(error, "unsupported PCX bit depth");
    const int valueBits = planes * bits;
    // Up to 4 bits a pixel index the header's colours; 8 the colours at the
    // end; 24 and 32 are red, green, blue (and a dropped plane). Other mixes
    // name no colours we know.
    if (valueBits != 1 && valueBits != 2 && valueBits != 3 && valueBits != 4 && valueBits != 8 && valueBits != 24 &&
        valueBits != 32)
        return Fail(error, "unsupported PCX plane layout");
    const int64_t xmin = U16(b, 4), ymin = U16(b, 6), xmax = U16(b, 8), ymax = U16(b, 10);
    const int64_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (!platform::PictureSizeAllowed(width, height)) return Fail(error, "the picture is empty or too large");
    const size_t lineBytes = U16(b, 66);
    if (lineBytes < (size_t(width) * size_t(bits) + 7) / 8) return Fail(error, "damaged PCX header");

    std::string_view data = b.substr(128);
    std::vector<ColorRef> palette;
    if (valueBits <= 4) {
        for (int i = 0; i < 16; ++i)
            palette.push_back(platform::MakeColor(uint8_t(b[16 + 3 * i]), uint8_t(b[17 + 3 * i]), uint8_t(b[18 + 3 * i])));
    } else if (valueBits == 8) {
        // The table is the last 768 bytes behind a marker; without the marker
        // the file was cut short and its end holds no colours.
        if (data.size() < 769 || uint8_t(b[b.size() - 769]) != 12) return Fail(error, "the PCX colour table is missing");
        const std::string_view table = b.substr(b.size() - 768);
        for (int i = 0; i < 256; ++i)
            palette.push_back(platform::MakeColor(uint8_t(table[3 * i]), uint8_t(table[3 * i + 1]), uint8_t(table[3 * i + 2])));
        data = data.substr(0, data.size() - 768);
    }

    const int32_t w = int32_t(width), h = int32_t(height);
    Bitmap result(w, h, valueBits <= 4 ? 4 : valueBits == 8 ? 8 : 24);
    if (result.IsEmpty()) return Fail(error, "not enough memory for the picture");
    if (!palette.empty()) result.SetPalette(palette);

    // Runs may carry on from one row to the next, as some writers store
    // them; the row buffer is filled byte by byte so nothing passes it.
    std::vector<uint8_t> row(size_t(planes) * lineBytes);
    size_t at = 0;
    uint32_t runLeft = 0;
    uint8_t runValue = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (uint8_t& byte : row) {
            if (runLeft == 0) {
                if (at >= data.size()) return Fail(error, "the PCX data ends early");
                const uint8_t c = uint8_t(data[at++]);
                if (c >= 192) {
                    if (at >= data.size()) return Fail(error, "the PCX data ends early");
                    runLeft = c & 63u;
                    runValue = uint8_t(data[at++]);
                    // A count of 0 repeats nothing.
                    while (runLeft == 0) {
                        if (at >= data.size()) return Fail(error, "the PCX data ends early");
                        const uint8_t next = uint8_t(data[at++]);
                        if (next < 192) {
                            runLeft = 1;
                            runValue = next;
                        } else {
                            if (at >= data.size()) return Fail(error, "the PCX data ends early");
                            runLeft = next & 63u;
                            runValue = uint8_t(data[at++]);
                        }
                    }
                } else {
                    runLeft = 1;
                    runValue = c;
                }
            }
            byte = runValue;
            --runLeft;
        }
        uint8_t* line = result.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t value = 0;
            for (int p = 0; p < planes; ++p) value |= PlaneSample(row.data() + size_t(p) * lineBytes, x, bits) << (p * bits);
            if (valueBits <= 8) {
                result.SetPixelIndex(x, y, int(value));
            } else {
                line[3 * x] = uint8_t(value >> 16);
                line[3 * x + 1] = uint8_t(value >> 8);
                line[3 * x + 2] = uint8_t(value);
            }
        }
    }
    out = std::move(result);
    return true;
}
