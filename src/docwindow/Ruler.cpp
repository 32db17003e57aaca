#include "docwindow/Ruler.h"

#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"

using namespace platform;
using namespace platform::ui;

TRuler::TRuler(Component* owner) : Control(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 24);
}

void TRuler::SetVertical(bool vertical) {
    if (vertical_ == vertical) return;
    vertical_ = vertical;
    Invalidate();
}

void TRuler::SetScale(const TScale& scale) {
    if (scale == scale_) return;
    scale_ = scale;
    Invalidate();
}

void TRuler::PaintControl(DeviceContext& dc) {
    const int32_t w = Width(), h = Height();
    dc.FillRect(Rect{0, 0, w, h}, SolidBrush(ResolveColor(clBtnFace)));
    const int32_t length = vertical_ ? h : w;
    const int32_t breadth = vertical_ ? w : h;
    // The band the scale is drawn on, a little inside the ruler.
    const int32_t b0 = 4, b1 = std::max(b0 + 1, breadth - 4);
    auto band = [&](int32_t from, int32_t to) {
        from = std::clamp(from, 0, length);
        to = std::clamp(to, 0, length);
        return vertical_ ? Rect{b0, from, b1, to} : Rect{from, b0, to, b1};
    };
    const TScale& s = scale_;
    if (s.PageEnd > s.PageStart) {
        dc.FillRect(band(s.PageStart, s.PageEnd), SolidBrush(ResolveColor(clBtnShadow)));
        dc.FillRect(band(s.TextStart, s.TextEnd), SolidBrush(ResolveColor(clWindow)));
    }
    if (s.PixelsPerInch <= 0) return;

    dc.SelectPen(Pen{PenStyle::Solid, 1, ResolveColor(clBtnText)});
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(ResolveColor(clBtnText));
    const FontHandle font = MakeFontHandle(FontDesc{"Liberation Sans", 7});
    dc.SelectFont(font);
    const int32_t mid = (b0 + b1) / 2;
    // Ticks every eighth of an inch from the margin both ways; nothing is
    // drawn where the ruler does not show the page.
    const int32_t first = s.PageStart - s.TextStart, last = s.PageEnd - s.TextStart;
    const int64_t firstTick = int64_t(first) * 8 / s.PixelsPerInch - 1;
    const int64_t lastTick = int64_t(last) * 8 / s.PixelsPerInch + 1;
    for (int64_t k = firstTick; k <= lastTick; ++k) {
        const int32_t at = s.TextStart + int32_t(k * s.PixelsPerInch / 8);
        if (at < 0 || at >= length || at < s.PageStart || at > s.PageEnd) continue;
        if (k % 8 == 0) {
            if (k == 0) continue;
            const std::string n = std::to_string(k < 0 ? -k / 8 : k / 8);
            const Size ext = dc.TextExtent(n);
            if (vertical_)
                dc.TextOut(mid - ext.cx / 2, at - ext.cy / 2, n);
            else
                dc.TextOut(at - ext.cx / 2, mid - ext.cy / 2, n);
            continue;
        }
        const int32_t half = (k % 4 == 0) ? 3 : 1;
        if (vertical_) {
            dc.MoveTo(mid - half, at);
            dc.LineTo(mid + half + 1, at);
        } else {
            dc.MoveTo(at, mid - half);
            dc.LineTo(at, mid + half + 1);
        }
    }
}
