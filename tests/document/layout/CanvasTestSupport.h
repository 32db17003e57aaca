#pragma once
// A white image to paint on in the painting tests, and what counts as ink
// there (dark pixels; anti-aliased edges of light colours do not count).
#include <cstdint>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace canvas_test {

inline bool IsInk(platform::ColorRef c) {
    return c != 0xFFFFFFFFu && platform::ColorRed(c) < 128 && platform::ColorGreen(c) < 128 &&
           platform::ColorBlue(c) < 128;
}

struct Canvas {
    platform::Bitmap bitmap;
    platform::DeviceContext dc;
    Canvas(int32_t w, int32_t h) : bitmap(w, h, 32), dc(bitmap) {
        dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(0xFFFFFF));
    }
    platform::ColorRef At(int32_t x, int32_t y) const { return dc.GetPixel(x, y); }
    bool InkIn(int32_t x1, int32_t x2, int32_t y1, int32_t y2) const {
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x)
                if (IsInk(At(x, y))) return true;
        return false;
    }
    // The share of inked pixels of row y between x1 and x2.
    double RowInk(int32_t y, int32_t x1, int32_t x2) const {
        int32_t n = 0;
        for (int32_t x = x1; x < x2; ++x) n += IsInk(At(x, y));
        return x2 > x1 ? double(n) / (x2 - x1) : 0;
    }
    bool SameAs(const Canvas& other) const {
        const platform::Size s = dc.TargetSize();
        for (int32_t y = 0; y < s.cy; ++y)
            for (int32_t x = 0; x < s.cx; ++x)
                if (At(x, y) != other.At(x, y)) return false;
        return true;
    }
};

} // namespace canvas_test
