#include "foundation/graphics/pictures/PhotoCdCodec.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kOrientationAt = 72;
constexpr size_t kBaseImageAt = 0x30000;
constexpr int32_t kLong = 768, kShort = 512;
constexpr size_t kGroupBytes = 3 * size_t(kLong); // two luma rows, then C1 and C2 halves
constexpr size_t kBaseImageBytes = size_t(kShort / 2) * kGroupBytes;

uint8_t Clamped(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

} // namespace

void PhotoYccToRgb(uint8_t y, uint8_t c1, uint8_t c2, uint8_t& red, uint8_t& green, uint8_t& blue) {
    const double l = 1.407488 * y, u = double(c1) - 156, v = double(c2) - 137;
    red = Clamped(l + 1.3230336 * v);
    green = Clamped(l - 0.3954176 * u - 0.67392 * v);
    blue = Clamped(l + 2.0360448 * u);
}

bool DecodePhotoCd(std::string_view b, platform::Bitmap& out, std::string* error) {
    if (b.size() < kBaseImageAt + kBaseImageBytes) {
        if (error) *error = "the Photo CD file is too short for its base image";
        return false;
    }
    const bool landscape = (uint8_t(b[kOrientationAt]) & 63) == 8;
    platform::Bitmap result(landscape ? kLong : kShort, landscape ? kShort : kLong, 24);
    if (result.IsEmpty()) {
        if (error) *error = "not enough memory for the picture";
        return false;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(b.data()) + kBaseImageAt;
    for (int32_t g = 0; g < kShort / 2; ++g) {
        const uint8_t* group = data + size_t(g) * kGroupBytes;
        const uint8_t* c1 = group + 2 * kLong;
        const uint8_t* c2 = c1 + kLong / 2;
        for (int half = 0; half < 2; ++half) {
            const uint8_t* luma = group + size_t(half) * kLong;
            for (int32_t x = 0; x < kLong; ++x) {
                uint8_t r, gr, bl;
                PhotoYccToRgb(luma[x], c1[x / 2], c2[x / 2], r, gr, bl);
                // Portrait pictures lie on their side; a quarter turn counter-clockwise stands them up.
                const int32_t px = landscape ? x : 2 * g + half;
                const int32_t py = landscape ? 2 * g + half : kLong - 1 - x;
                uint8_t* d = result.ScanLine(py) + 3 * px;
                d[0] = bl;
                d[1] = gr;
                d[2] = r;
            }
        }
    }
    out = std::move(result);
    return true;
}
