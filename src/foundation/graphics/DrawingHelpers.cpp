#include "foundation/graphics/DrawingHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Cursor.h"

using platform::Brush;
using platform::DeviceContext;
using platform::Point;
using platform::Rect;

void SubtractRectFromRegion(platform::Region& region, const Rect& r) { region.Subtract(r); }

bool ClipRectTo(Rect& r, const Rect& clip) {
    r = platform::IntersectRects(r, clip);
    return !r.IsEmpty();
}

bool SamePoint(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

Point GetCursorScreenPos() { return platform::CursorScreenPos(); }

TColorRef AdaptColorToBackground(TColorRef color, TColorRef background) {
    const int bg[3] = {int((background >> 16) & 0xFF), int((background >> 8) & 0xFF), int(background & 0xFF)};
    const int fg[3] = {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
    const bool dark = bg[0] + bg[1] + bg[2] < 384;
    int carry = 0;
    int result[3] = {0, 0, 0}; // blue, green, red
    auto pass = [&](bool second) {
        for (int i = 0; i < 3; ++i) {
            const int a = bg[i];
            const int d = 255 - fg[i];
            int r;
            if (dark && a + d <= 255) {
                r = a >= 32 ? a + d : std::min(255, a + d * 250 / 100);
            } else if (a >= d) {
                r = a - d;
                if (second && carry > 0 && r > 0) {
                    const int take = std::min(carry, r);
                    r -= take;
                    carry -= take;
                }
            } else if (a > 128) {
                r = 0;
                carry += d - a;
            } else {
                r = std::min(255, a + d);
                carry += a + d - r;
            }
            result[i] = r;
        }
    };
    pass(false);
    if (carry >= 1) pass(true);
    return static_cast<TColorRef>(result[2]) | (static_cast<TColorRef>(result[1]) << 8) |
           (static_cast<TColorRef>(result[0]) << 16);
}

void DrawDottedLineH(DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef color) {
    for (int32_t x = x1; x <= x2; x += 2) dc.SetPixel(x, y, color);
}

void DrawDottedLineH3(DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef color) {
    for (int32_t x = x1; x <= x2; x += 3) dc.SetPixel(x, y, color);
}

void PaintPatternLineH(DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef a, TColorRef b) {
    for (int32_t x = x1; x <= x2; x += 5) {
        dc.SetPixel(x, y, a);
        dc.SetPixel(x + 1, y, b);
        dc.SetPixel(x + 2, y, a);
        dc.SetPixel(x + 3, y, b);
        dc.SetPixel(x + 4, y, b);
    }
}

void PaintPatternLineV(DeviceContext& dc, int32_t x, int32_t y1, int32_t y2, TColorRef a, TColorRef b) {
    for (int32_t y = y1; y <= y2; y += 5) {
        dc.SetPixel(x, y, a);
        dc.SetPixel(x, y + 1, b);
        dc.SetPixel(x, y + 2, a);
        dc.SetPixel(x, y + 3, b);
        dc.SetPixel(x, y + 4, b);
    }
}

void DrawSparseLineV(DeviceContext& dc, int32_t x, int32_t y1, int32_t y2, TColorRef color) {
    for (int32_t y = y1; y <= y2; y += 5) {
        dc.SetPixel(x, y, color);
        dc.SetPixel(x, y + 2, color);
    }
}

void DrawWaveLine(DeviceContext& dc, int32_t x1, int32_t x2, int32_t centreY, int32_t phase, int32_t period,
                  int32_t amplitude, int32_t penWidth, TColorRef color) {
    // A period below 1 would divide by zero; below 2 the crests would never
    // advance. Neither draws anything sensible, so nothing is drawn.
    if (period < 2 || x2 < x1) return;
    static std::vector<Point> points; // reused: painting draws waves for every misspelling on screen
    points.clear();

    const int saved = dc.SaveDC();
    dc.IntersectClipRect({x1, centreY - 2 * amplitude - penWidth - 1, x2, centreY + 2 * amplitude + penWidth + 2});
    x1 -= (x1 + phase) % period;
    x2 += period - (x2 + phase) % period;
    const int32_t step = period / 2;
    const bool flatCrests = penWidth > 2 && period > 2 && amplitude > 2;
    for (int32_t x = x1; x <= x2; x += step) {
        int32_t y = (std::abs(x + phase) % period == 0) ? centreY + amplitude : centreY - amplitude;
        if (flatCrests) {
            const int32_t px = x - (penWidth / 2 - 1);
            y += y > centreY ? -(penWidth / 2) : penWidth / 2;
            points.push_back({px, y});
            points.push_back({px + penWidth - 1, y});
        } else {
            points.push_back({x, y});
        }
    }
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, penWidth, color});
    dc.Polyline(points.data(), points.size());
    dc.RestoreDC(saved);
}

void FillClippedRect(int32_t left, int32_t top, int32_t right, int32_t bottom, DeviceContext& dc, const Brush& brush) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, 0);
    bottom = std::max(bottom, 0);
    if (right > left && bottom > top) dc.FillRect({left, top, right, bottom}, brush);
}

void DrawDashedFrame(DeviceContext& dc, const Brush& brush, const Rect& r) {
    if (r.IsEmpty()) return;
    const int32_t w = r.Width(), h = r.Height();
    // t is the position along the outline; a dash covers t mod 8 in 0..3.
    // Each edge draws the dash pieces that fall on it, cut at its end.
    auto edge = [&](int32_t tStart, int32_t length, auto&& fill) {
        int32_t i = 0;
        while (i < length) {
            const int32_t phase = (tStart + i) % 8;
            if (phase < 4) {
                const int32_t run = std::min(4 - phase, length - i);
                fill(i, i + run);
                i += run;
            } else {
                i += 8 - phase;
            }
        }
    };
    edge(0, w, [&](int32_t a, int32_t b) { FillClippedRect(r.left + a, r.top, r.left + b, r.top + 1, dc, brush); });
    edge(w, h, [&](int32_t a, int32_t b) { FillClippedRect(r.right - 1, r.top + a, r.right, r.top + b, dc, brush); });
    edge(w + h, w, [&](int32_t a, int32_t b) {
        FillClippedRect(r.right - b, r.bottom - 1, r.right - a, r.bottom, dc, brush);
    });
    edge(2 * w + h, h, [&](int32_t a, int32_t b) {
        FillClippedRect(r.left, r.bottom - b, r.left + 1, r.bottom - a, dc, brush);
    });
}

void DrawEtchedLine(DeviceContext& dc, int32_t x1, int32_t x2, int32_t y) {
    const platform::Pen old = dc.SelectPen({platform::PenStyle::Solid, 1, platform::SystemColor(platform::kColorBtnShadow)});
    dc.MoveTo(x1, y);
    dc.LineTo(x2, y);
    dc.SelectPen({platform::PenStyle::Solid, 1, platform::SystemColor(platform::kColorBtnHighlight)});
    dc.MoveTo(x1, y + 1);
    dc.LineTo(x2, y + 1);
    dc.SelectPen(old);
}

void Draw3DFrame(DeviceContext& dc, const Rect& r, TColorRef color1, TColorRef color2) {
    const platform::Pen old = dc.SelectPen({platform::PenStyle::Solid, 1, color1});
    const Point first[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}};
    dc.Polyline(first, 3);
    dc.SelectPen({platform::PenStyle::Solid, 1, color2});
    const Point second[3] = {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    dc.Polyline(second, 3);
    dc.SelectPen(old);
}

namespace {

struct DashPattern {
    int32_t period;
    int32_t pieces[3][2]; // start, length; length 0 ends the list
};

const DashPattern* DashPatternFor(int kind) {
    static const DashPattern dots{4, {{0, 2}, {0, 0}, {0, 0}}};
    static const DashPattern dashes{12, {{0, 8}, {0, 0}, {0, 0}}};
    static const DashPattern dashDot{14, {{0, 8}, {10, 2}, {0, 0}}};
    static const DashPattern dashDotDot{18, {{0, 8}, {10, 2}, {14, 2}}};
    static const DashPattern longDashes{20, {{0, 12}, {0, 0}, {0, 0}}};
    switch (kind) {
    case 4: case 20: return &dots;
    case 7: case 23: return &dashes;
    case 9: case 25: return &dashDot;
    case 10: case 26: return &dashDotDot;
    case 39: case 55: return &longDashes;
    default: return nullptr;
    }
}

void SampleText(DeviceContext& dc, const Rect& r, std::string_view text, bool centred) {
    const platform::Size ext = dc.TextExtent(text);
    const int32_t x = centred ? r.left + (r.Width() - ext.cx) / 2 : r.left;
    const int32_t y = r.top + (r.Height() - ext.cy) / 2;
    const platform::BkMode old = dc.SetBkMode(platform::BkMode::Transparent);
    const uint32_t align = dc.SetTextAlign(platform::kAlignLeft | platform::kAlignTop);
    dc.TextOut(x, y, text);
    dc.SetTextAlign(align);
    dc.SetBkMode(old);
}

} // namespace

void DrawUnderlineSample(DeviceContext& dc, const Rect& r, int kind, bool centred) {
    if (r.IsEmpty()) return;
    const TColorRef color = dc.CurrentBrush().color;
    const Brush brush = platform::SolidBrush(color);
    const int32_t mid = r.top + (r.Height() - 1) / 2;
    switch (kind) {
    case 0: SampleText(dc, r, "(None)", centred); return;
    case 2: SampleText(dc, r, "Words only", centred); return;
    case 1: dc.FillRect({r.left, mid, r.right, mid + 1}, brush); return;
    case 6: dc.FillRect({r.left, mid, r.right, mid + 2}, brush); return;
    case 3: {
        const int32_t y = r.top + (r.Height() - 3) / 2;
        dc.FillRect({r.left, y, r.right, y + 1}, brush);
        dc.FillRect({r.left, y + 2, r.right, y + 3}, brush);
        return;
    }
    case 11: case 27: {
        const int saved = dc.SaveDC();
        DrawWaveLine(dc, r.left, r.right, mid, r.left, 6, 1, kind == 27 ? 2 : 1, color);
        dc.RestoreDC(saved);
        return;
    }
    case 43: {
        const int saved = dc.SaveDC();
        DrawWaveLine(dc, r.left, r.right, mid - 2, r.left, 6, 1, 1, color);
        DrawWaveLine(dc, r.left, r.right, mid + 2, r.left, 6, 1, 1, color);
        dc.RestoreDC(saved);
        return;
    }
    default: break;
    }
    const DashPattern* pattern = DashPatternFor(kind);
    if (!pattern) return;
    const bool heavy = kind == 20 || kind == 23 || kind == 25 || kind == 26 || kind == 55;
    const int32_t height = heavy ? 2 : 1;
    for (int32_t x = r.left; x < r.right; x += pattern->period) {
        for (const auto& piece : pattern->pieces) {
            if (piece[1] == 0) break;
            const int32_t a = x + piece[0];
            const int32_t b = std::min(a + piece[1], r.right);
            if (a < b) dc.FillRect({a, mid, b, mid + height}, brush);
        }
    }
}

void DrawUnderlineComboItem(platform::DeviceContext& dc, const platform::Rect& rect, int index, int underlineKind,
                            platform::ColorRef background, platform::ColorRef fontColor, int pixelsPerInch) {
    dc.FillRect(rect, platform::SolidBrush(background));
    if (index == -1) return;
    const int inset = 4 * std::max(pixelsPerInch, 1) / 96;
    const platform::Rect sample{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    if (sample.right <= sample.left || sample.bottom <= sample.top) return;
    const platform::Brush saved = dc.SelectBrush(platform::SolidBrush(fontColor));
    DrawUnderlineSample(dc, sample, underlineKind, false);
    dc.SelectBrush(saved);
}
