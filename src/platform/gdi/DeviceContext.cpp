#include "platform/gdi/DeviceContext.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Application.h"
#include "platform/fonts/FontNative.h"
#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContextNative.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PixmapSurface.h"
#include "platform/gdi/RegionNative.h"

namespace platform {

namespace {

// How far glyph shapes may be stretched or squeezed horizontally: past six
// times as wide (the widest character scale documents ask for) and down to
// the narrowest one (1 %).
constexpr double kMaxGlyphStretch = 16.0;
constexpr double kMinGlyphSqueeze = 1.0 / 128;

QColor ToQColor(ColorRef c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

Qt::PenStyle ToQtPenStyle(PenStyle s) {
    switch (s) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Null: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtHatch(HatchStyle h) {
    switch (h) {
    case HatchStyle::Vertical: return Qt::VerPattern;
    case HatchStyle::ForwardDiagonal: return Qt::FDiagPattern;
    case HatchStyle::BackwardDiagonal: return Qt::BDiagPattern;
    case HatchStyle::Cross: return Qt::CrossPattern;
    case HatchStyle::DiagonalCross: return Qt::DiagCrossPattern;
    default: return Qt::HorPattern;
    }
}

QBrush ToQBrush(const Brush& b) {
    switch (b.style) {
    case BrushStyle::Null: return QBrush(Qt::NoBrush);
    case BrushStyle::Hatched: return QBrush(ToQColor(b.color), ToQtHatch(b.hatch));
    default: return QBrush(ToQColor(b.color));
    }
}

// Pixels are handled as 0x00RRGGBB inside the blit loops; raster
// operations are bitwise, so the packing only has to be consistent.
inline uint32_t Packed(ColorRef c) { return (uint32_t(ColorRed(c)) << 16) | (uint32_t(ColorGreen(c)) << 8) | ColorBlue(c); }

uint32_t EvalRop(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x55: return ~d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0x33: return ~s;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0xFB: return p | ~s | d;
    case 0xAA: return d;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

bool RopUsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

// Reads and writes one pixel of a 24/32-bit image as 0x00RRGGBB.
inline uint32_t ReadPacked(const uchar* row, int x, int bpp) {
    const uchar* p = row + x * bpp;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}
inline void WritePacked(uchar* row, int x, int bpp, uint32_t v) {
    uchar* p = row + x * bpp;
    p[0] = uchar(v); p[1] = uchar(v >> 8); p[2] = uchar(v >> 16);
    if (bpp == 4) p[3] = 0xFF;
}

int BytesPerPixel(const QImage& img) {
    switch (img.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return 4;
    case QImage::Format_BGR888: return 3;
    default: return 0;
    }
}

struct DcState {
    Pen pen;
    Brush brush;
    FontHandle font;
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    uint32_t align = 0;
    FillMode fillMode = FillMode::Alternate;
    int32_t charExtra = 0;
    Point pos;
    bool hasClip = false;
    QRegion clip;
};

const FontHandle& DefaultFont() {
    static FontHandle font = [] {
        EnsureApplication();
        LogicalFont lf;
        lf.Height = -13;
        lf.FaceName = "DejaVu Sans";
        return Font::Create(lf);
    }();
    return font;
}

} // namespace

QPaintDevice* PixmapSurfaceDevice(PixmapSurface& s); // PixmapSurface.cpp

struct DeviceContext::Impl final : DeviceContextListener {
    Bitmap* bitmap = nullptr;
    QtPaintSurface* surface = nullptr;
    std::unique_ptr<QtPaintSurface> ownedSurface;
    Metafile* meta = nullptr;
    Size metaSize;
    QPainter painter;
    bool penApplied = false;
    bool brushApplied = false;
    bool clipApplied = false;
    DcState s;
    std::vector<DcState> stack;
    // A quarter turn for everything painted (a landscape page printed on a
    // portrait sheet); identity when none. Kept apart from the saved state:
    // the page painter's SaveDC/RestoreDC must not undo it.
    QTransform base;
    bool rotated = false;

    ~Impl() {
        End();
        if (bitmap) bitmap->impl().dc = nullptr;
    }

    void BitmapChanging() override { End(); }
    void BitmapDestroyed() override {
        End();
        bitmap = nullptr;
    }

    void End() {
        if (painter.isActive()) painter.end();
    }

    QPaintDevice* Device() {
        if (bitmap) return bitmap->IsEmpty() ? nullptr : &bitmap->impl().image;
        if (surface) return surface->Device();
        return nullptr;
    }

    // The image painted on, when the target has directly reachable pixels.
    QImage* Image() {
        QImage* img = nullptr;
        if (bitmap && !bitmap->IsEmpty()) img = &bitmap->impl().image;
        else if (surface) {
            QPaintDevice* d = surface->Device();
            if (d && d->devType() == QInternal::Image) img = static_cast<QImage*>(d);
        }
        if (img && BytesPerPixel(*img) == 0) return nullptr;
        // direct pixel access knows nothing of the rotation: the painter draws
        if (rotated) return nullptr;
        return img;
    }

    Size TargetSize() {
        if (meta) return metaSize;
        QPaintDevice* d = Device();
        return d ? Size{d->width(), d->height()} : Size{};
    }

    QPainter* P() {
        if (!Begun()) return nullptr;
        if (!clipApplied) {
            if (s.hasClip) painter.setClipRegion(s.clip);
            else painter.setClipping(false);
            clipApplied = true;
        }
        return &painter;
    }

    bool Begun() {
        if (painter.isActive()) return true;
        QPaintDevice* d = Device();
        if (!d || !painter.begin(d)) return false;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setTransform(base);
        penApplied = brushApplied = clipApplied = false;
        return true;
    }

    // The painter for filling or copying the rectangle r, which is cut to a
    // rectangular clip here instead of the toolkit clipping to it: against
    // a window's paint event of several parts, every clip the toolkit is
    // given costs it a pass over the window's rows, and a page paints a
    // dozen rectangles under clips that change between them. The
    // rectangle may come back empty: nothing is to be painted.
    QPainter* RectPainter(QRect& r) {
        if (clipApplied || !s.hasClip || s.clip.rectCount() != 1 || rotated || !base.isIdentity()) return P();
        if (!Begun()) return nullptr;
        r &= s.clip.boundingRect();
        if (painter.hasClipping()) painter.setClipping(false);
        return &painter;
    }

    // Against a window's paint event of several parts (a strip a scroll
    // uncovered, a caret's place, a line far below) the toolkit fills and
    // copies row by row through the parts' spans; clipped to one part, it
    // writes the rows straight. `draw` runs once for each part of r that
    // can be painted, the toolkit clipped to that part: false, having done
    // nothing, where the paint event is one rectangle or the painting is
    // transformed.
    template <class Draw>
    bool PartByPart(const QRect& r, Draw&& draw) {
        const QRegion* exposed = surface ? surface->ExposedRegion() : nullptr;
        if (!exposed || exposed->rectCount() < 2 || rotated || !base.isIdentity()) return false;
        if (!Begun()) return true;
        QRegion parts = exposed->intersected(r);
        if (s.hasClip) parts &= s.clip;
        for (const QRect& part : parts) {
            painter.setClipRect(part);
            draw();
        }
        clipApplied = false;
        return true;
    }

    QPainter* ShapePainter() {
        QPainter* p = P();
        if (!p) return nullptr;
        if (!penApplied) {
            if (s.pen.style == PenStyle::Null) p->setPen(Qt::NoPen);
            else {
                QPen pen(ToQColor(s.pen.color));
                pen.setStyle(ToQtPenStyle(s.pen.style));
                if (s.pen.width <= 1) { pen.setWidth(1); pen.setCosmetic(true); }
                else pen.setWidth(s.pen.width);
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                p->setPen(pen);
            }
            p->setBackground(ToQColor(s.bkColor));
            p->setBackgroundMode(s.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
            penApplied = true;
        }
        if (!brushApplied) {
            p->setBrush(ToQBrush(s.brush));
            brushApplied = true;
        }
        return p;
    }

    void StateChanged() {
        penApplied = brushApplied = false;
        clipApplied = false;
    }

    // The parts of r that painting may touch: the target bounds and the clip.
    std::vector<QRect> PaintableRects(const QRect& r, const QImage& img) {
        std::vector<QRect> out;
        QRect bounded = r.intersected(img.rect());
        if (bounded.isEmpty()) return out;
        if (!s.hasClip) {
            out.push_back(bounded);
            return out;
        }
        const QRegion visible = s.clip.intersected(QRegion(bounded));
        for (const QRect& q : visible) out.push_back(q);
        return out;
    }

    void Record(MetafileRecord r) { meta->AddRecord(std::move(r)); }

    // Whether r lies wholly outside what a window's paint event lets
    // through: a page's frame and shadow beside a strip being painted.
    bool OutsideExposed(const QRect& r) const {
        const QRect* exposed = surface ? surface->Exposed() : nullptr;
        return exposed && !rotated && base.isIdentity() && !exposed->intersects(r);
    }

    void FillRectNow(const QRect& rect, const Brush& b) {
        if (b.style == BrushStyle::Null || rect.isEmpty() || OutsideExposed(rect)) return;
        if (PartByPart(rect, [&] { FillOne(rect, b); })) return;
        QRect r = rect;
        QPainter* p = RectPainter(r);
        if (!p || r.isEmpty()) return;
        FillOne(r, b);
    }

    void FillOne(const QRect& r, const Brush& b) {
        QPainter* p = &painter;
        if (b.style == BrushStyle::Hatched && s.bkMode == BkMode::Opaque) p->fillRect(r, ToQColor(s.bkColor));
        if (b.style == BrushStyle::Solid) p->fillRect(r, ToQColor(b.color));
        else p->fillRect(r, ToQBrush(b));
    }

    void ThinLine(Point a, Point b, uint32_t& patternPos);
    bool PixelBlit(const QRect& dst, const QImage* src, int sx, int sy, int sw, int sh, uint8_t rop,
                   bool transparent, uint32_t transparentKey);
    bool PainterBlit(const QRect& dst, const QImage* src, const QRect& srcRect, uint8_t rop);
    // faces[i] draws glyphs[i]: the selected font, or a face standing in
    // for a character it lacks (nullptr: the selected font).
    void DrawGlyphs(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::vector<quint32>& glyphs,
                    const std::vector<int32_t>& advances, const std::vector<const Font*>& faces);
    bool GlyphsInReach(uint32_t options, const Rect* rect, int32_t x, const std::vector<int32_t>& advances,
                       size_t& first, size_t& last, int32_t& skipped);

    // Where text drawn now can show: the target, the clip, a clipped
    // text's rectangle and the part of a window its paint event exposes.
    // False when there is nothing to go by but the target.
    bool PaintableBounds(uint32_t options, const Rect* rect, QRect& out) {
        const Size size = TargetSize();
        out = QRect(0, 0, size.cx, size.cy);
        bool narrowed = false;
        if (s.hasClip) {
            out &= s.clip.boundingRect();
            narrowed = true;
        }
        if ((options & kTextClipped) && rect) {
            out &= ToQRect(*rect);
            narrowed = true;
        }
        if (const QRect* exposed = surface ? surface->Exposed() : nullptr) {
            out &= *exposed;
            narrowed = true;
        }
        return narrowed;
    }
};

namespace {

// On/off run lengths of the one-pixel pen styles; the pattern runs on from
// segment to segment of a polyline.
const std::vector<int>& PenPattern(PenStyle s) {
    static const std::vector<int> solid{};
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (s) {
    case PenStyle::Dash: return dash;
    case PenStyle::Dot: return dot;
    case PenStyle::DashDot: return dashDot;
    case PenStyle::DashDotDot: return dashDotDot;
    default: return solid;
    }
}

bool PatternOn(const std::vector<int>& pattern, uint32_t pos) {
    if (pattern.empty()) return true;
    int total = 0;
    for (int n : pattern) total += n;
    int t = static_cast<int>(pos % static_cast<uint32_t>(total));
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (t < pattern[i]) return (i % 2) == 0;
        t -= pattern[i];
    }
    return true;
}

} // namespace

// One-pixel lines are rasterised here, not by the painter: the layout and
// the drawing helpers rely on the exact pixels, the start point drawn and
// the end point left out, whichever way the line runs.
void DeviceContext::Impl::ThinLine(Point a, Point b, uint32_t& patternPos) {
    const std::vector<int>& pattern = PenPattern(s.pen.style);
    const ColorRef ink = s.pen.color;
    const bool opaqueGaps = !pattern.empty() && s.bkMode == BkMode::Opaque;
    QImage* img = Image();
    const int bpp = img ? BytesPerPixel(*img) : 0;
    // Straight solid lines are rectangles: one fill, clipped by the painter.
    if (pattern.empty() && (a.x == b.x || a.y == b.y) && !img) {
        QPainter* p = P();
        if (!p) return;
        QRect r = a.y == b.y ? (a.x < b.x ? QRect(a.x, a.y, b.x - a.x, 1) : QRect(b.x + 1, a.y, a.x - b.x, 1))
                             : (a.y < b.y ? QRect(a.x, a.y, 1, b.y - a.y) : QRect(a.x, b.y + 1, 1, a.y - b.y));
        p->fillRect(r, ToQColor(ink));
        return;
    }
    std::vector<QPoint> on, off;
    const QRect bounds = img ? img->rect() : QRect();
    auto plot = [&](int x, int y) {
        const bool inkOn = PatternOn(pattern, patternPos);
        if (!inkOn && !opaqueGaps) return;
        if (img) {
            if (!bounds.contains(x, y)) return;
            if (s.hasClip && !s.clip.contains(QPoint(x, y))) return;
            WritePacked(img->scanLine(y), x, bpp, Packed(inkOn ? ink : s.bkColor));
        } else {
            (inkOn ? on : off).push_back(QPoint(x, y));
        }
    };
    // Walk only the part of the line that can land on the target: the
    // major axis is cut to the target's extent (plus a pixel), and the
    // minor axis and the pen pattern are worked out for the first step kept,
    // so a line with far-away end points costs no more than a short one.
    const int64_t dx = std::abs(int64_t{b.x} - a.x), dy = std::abs(int64_t{b.y} - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // under a rotation the target's extent says nothing about page coordinates
    const Size target = rotated ? Size{1 << 24, 1 << 24} : TargetSize();
    const int64_t limit = xMajor ? target.cx : target.cy;
    const int64_t start = xMajor ? a.x : a.y;
    const int dir = xMajor ? sx : sy;
    // Steps i in [0, major) put the major coordinate at start + dir * i.
    int64_t first = 0, last = major; // half-open
    if (dir > 0) {
        first = std::max<int64_t>(first, -1 - start);
        last = std::min<int64_t>(last, limit + 1 - start);
    } else {
        first = std::max<int64_t>(first, start - limit - 1);
        last = std::min<int64_t>(last, start + 2);
    }
    const int64_t e0 = major / 2;
    auto minorSteps = [&](int64_t i) -> int64_t {
        // Both factors can approach 2^32, so the product needs more than 64 bits.
        const __int128 need = static_cast<__int128>(i) * minor - e0;
        return need > 0 ? static_cast<int64_t>((need + major - 1) / major) : 0;
    };
    const uint32_t basePos = patternPos;
    for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
        patternPos = basePos + static_cast<uint32_t>(i);
        const int64_t mj = start + dir * i;
        const int64_t mn = (xMajor ? a.y : a.x) + (xMajor ? sy : sx) * minorSteps(i);
        const int64_t px = xMajor ? mj : mn, py = xMajor ? mn : mj;
        if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) continue;
        plot(static_cast<int>(px), static_cast<int>(py));
    }
    patternPos = basePos + static_cast<uint32_t>(major);
    if (img) return;
    QPainter* p = P();
    if (!p) return;
    p->save();
    p->setPen(QPen(ToQColor(ink), 0));
    if (!on.empty()) p->drawPoints(on.data(), static_cast<int>(on.size()));
    if (!off.empty()) {
        p->setPen(QPen(ToQColor(s.bkColor), 0));
        p->drawPoints(off.data(), static_cast<int>(off.size()));
    }
    p->restore();
}

bool DeviceContext::Impl::PixelBlit(const QRect& dst, const QImage* src, int sx, int sy, int sw, int sh, uint8_t rop,
                                    bool transparent, uint32_t transparentKey) {
    QImage* img = Image();
    if (!img) return false;
    // Raster painting writes straight to the pixels, so the painter can stay active.
    const int bpp = BytesPerPixel(*img);
    const uint32_t pat = Packed(s.brush.color);
    const bool usesSource = RopUsesSource(rop);
    if (usesSource && (!src || src->isNull() || sw <= 0 || sh <= 0)) return false;
    const int sbpp = src ? BytesPerPixel(*src) : 0;
    const bool sameSize = sw == dst.width() && sh == dst.height();
    // The copy of a finished line to the window runs for every line painted:
    // same-size copies between like formats go row by row.
    if (usesSource && sameSize && !transparent && sbpp == bpp && sbpp != 0) {
        for (const QRect& r : PaintableRects(dst, *img)) {
            const int x0 = std::max(r.left(), dst.left() - sx), x1 = std::min(r.right(), dst.left() - sx + src->width() - 1);
            if (x1 < x0) continue;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const int syy = sy + (y - dst.top());
                if (syy < 0 || syy >= src->height()) continue;
                uchar* d = img->scanLine(y) + x0 * bpp;
                const uchar* sp = src->constScanLine(syy) + (sx + (x0 - dst.left())) * bpp;
                const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(bpp);
                if (rop == 0xCC) {
                    std::memmove(d, sp, bytes);
                    continue;
                }
                for (size_t i = 0; i < bytes; ++i) {
                    if (bpp == 4 && (i & 3) == 3) continue; // the unused byte stays opaque
                    const uint32_t pv = (i % static_cast<size_t>(bpp)) == 0 ? pat : (i % static_cast<size_t>(bpp)) == 1 ? pat >> 8 : pat >> 16;
                    d[i] = static_cast<uchar>(EvalRop(rop, pv, sp[i], d[i]));
                }
            }
        }
        return true;
    }
    for (const QRect& r : PaintableRects(dst, *img)) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uchar* drow = img->scanLine(y);
            const int syy = sameSize ? sy + (y - dst.top()) : sy + int((int64_t(y - dst.top()) * sh) / dst.height());
            const uchar* srow = nullptr;
            if (usesSource) {
                if (syy < 0 || syy >= src->height()) continue;
                srow = src->constScanLine(syy);
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32_t sv = 0;
                if (usesSource) {
                    const int sxx = sameSize ? sx + (x - dst.left()) : sx + int((int64_t(x - dst.left()) * sw) / dst.width());
                    if (sxx < 0 || sxx >= src->width()) continue;
                    sv = sbpp ? ReadPacked(srow, sxx, sbpp) : (src->pixel(sxx, syy) & 0xFFFFFF);
                    if (transparent && sv == transparentKey) continue;
                }
                const uint32_t dv = ReadPacked(drow, x, bpp);
                WritePacked(drow, x, bpp, EvalRop(rop, pat, sv, dv) & 0xFFFFFF);
            }
        }
    }
    return true;
}

bool DeviceContext::Impl::PainterBlit(const QRect& to, const QImage* src, const QRect& from, uint8_t rop) {
    QPainter::CompositionMode mode;
    switch (rop) {
    case 0xCC: mode = QPainter::CompositionMode_Source; break;
    case 0x88: mode = QPainter::RasterOp_SourceAndDestination; break;
    case 0xEE: mode = QPainter::RasterOp_SourceOrDestination; break;
    case 0x66: mode = QPainter::RasterOp_SourceXorDestination; break;
    case 0x33: mode = QPainter::RasterOp_NotSource; break;
    case 0x55: mode = QPainter::RasterOp_NotDestination; break;
    case 0xF0: mode = QPainter::CompositionMode_Source; break;
    case 0x5A: mode = QPainter::RasterOp_SourceXorDestination; break;
    case 0x00: case 0xFF: mode = QPainter::CompositionMode_Source; break;
    default: return false;
    }
    const bool copies = rop == 0xCC || rop == 0x88 || rop == 0xEE || rop == 0x66 || rop == 0x33;
    if (copies && !src) return false;
    if (OutsideExposed(to)) return true;
    auto blit = [&](QPainter* p, const QRect& dst, const QRect& srcRect) {
        // Only the composition mode changes, and it is put back by hand:
        // restoring a saved state gives the toolkit its clip again, to be
        // worked out anew.
        const QPainter::CompositionMode previous = p->compositionMode();
        p->setCompositionMode(mode);
        if (copies) {
            p->drawImage(dst, *src, srcRect);
        } else if (rop == 0x55) {
            p->fillRect(dst, Qt::white);
        } else if (rop == 0x00 || rop == 0xFF) {
            p->fillRect(dst, rop ? Qt::white : Qt::black);
        } else {
            p->fillRect(dst, ToQColor(s.brush.color));
        }
        p->setCompositionMode(previous);
    };
    if (PartByPart(to, [&] { blit(&painter, to, from); })) return painter.isActive();
    QRect dst = to, srcRect = from;
    QPainter* p = nullptr;
    if (!copies || srcRect.size() == dst.size()) {
        // one to one: the clip cuts both rectangles alike
        p = RectPainter(dst);
        if (!p) return false;
        if (dst.isEmpty()) return true;
        srcRect = QRect(from.topLeft() + (dst.topLeft() - to.topLeft()), dst.size());
    } else {
        p = P();
        if (!p) return false;
    }
    blit(p, dst, srcRect);
    return true;
}

namespace {

// Stands in the glyph list for a character the font has no glyph for: it is
// drawn as a box, so missing text shows instead of leaving a blank gap.
constexpr quint32 kMissingGlyph = 0xFFFFFFFFu;

// Characters that show nothing of their own (controls, spaces, format
// characters): when the face has no glyph for them nothing is drawn.
bool ShowsNothing(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return true;
    const UChar32 c = UChar32(ch);
    return u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           u_charType(c) == U_CONTROL_CHAR;
}

// The character at text[i], a surrogate pair taken as one: i is left on
// its last code unit.
char32_t CodePointAt(std::u16string_view text, size_t& i) {
    const char32_t ch = text[i];
    if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ++i;
        return 0x10000 + ((ch - 0xD800) << 10) + (text[i] - 0xDC00);
    }
    return ch;
}

quint32 GlyphOrMark(uint32_t glyph, char32_t ch) {
    return glyph == 0 && !ShowsNothing(ch) ? kMissingGlyph : glyph;
}

// Records that glyph i of a run of n is drawn by `face` when that is not
// the run's own font; the list is made only once one glyph needs it.
void NoteFace(std::vector<const Font*>& faces, size_t i, size_t n, const Font* face, const Font* own) {
    if (face == own || !face) return;
    if (faces.empty()) faces.assign(n, nullptr);
    if (i < faces.size()) faces[i] = face;
}

} // namespace

// The glyphs of a run at x, from `first` to before `last`, whose ink may
// reach what can be painted, and the advance of those left out before
// them: a line painted for a sliver of it (a caret's place, the strip a
// scroll uncovered) need not look up every one of its glyphs. The glyphs
// left out are those that drawing would leave out too, by the same
// distance; false, leaving the run whole, where drawing places or marks the
// run by its whole width (centred, right-aligned, an opaque background, an
// underline) or cannot cull it.
bool DeviceContext::Impl::GlyphsInReach(uint32_t options, const Rect* rect, int32_t x,
                                        const std::vector<int32_t>& advances, size_t& first, size_t& last,
                                        int32_t& skipped) {
    first = 0;
    last = advances.size();
    skipped = 0;
    if ((s.align & kAlignCenter) || (s.bkMode == BkMode::Opaque && !((options & kTextOpaque) && rect))) return false;
    const FontHandle& font = s.font ? s.font : DefaultFont();
    if (font->Request().Underline || font->Request().StrikeOut) return false;
    if (font->HorizontalScale() > 0 && font->HorizontalScale() != 1.0) return false;
    QPainter* p = P();
    if (!p || rotated || !base.isIdentity() || (p->device() && p->device()->devType() == QInternal::Printer)) return false;
    QRect reach;
    if (!PaintableBounds(options, rect, reach)) return false;
    for (int32_t a : advances)
        if (a < 0) return false;
    const int32_t em = std::max(font->PixelSize(), font->Metrics().Height);
    const int64_t far = 2 * int64_t(em) + 2;
    int64_t pen = x;
    while (first < last && pen + advances[first] + far < reach.left()) pen += advances[first++];
    skipped = int32_t(pen - x);
    // the first glyph that stands too far right, and all after it
    for (size_t i = first; i < last; ++i) {
        if (pen - far > int64_t(reach.right()) + 1) {
            last = i;
            break;
        }
        pen += advances[i];
    }
    return true;
}

void DeviceContext::Impl::DrawGlyphs(int32_t x, int32_t y, uint32_t options, const Rect* rect,
                                     const std::vector<quint32>& glyphs, const std::vector<int32_t>& advances,
                                     const std::vector<const Font*>& faces) {
    const FontHandle& font = s.font ? s.font : DefaultFont();
    const TextMetrics& tm = font->Metrics();
    int32_t total = 0;
    for (int32_t a : advances) total += a;
    int32_t x0 = x;
    if ((s.align & kAlignCenter) == kAlignCenter) x0 = x - total / 2;
    else if (s.align & kAlignRight) x0 = x - total;
    int32_t baseline = y + tm.Ascent;
    if ((s.align & kAlignBaseline) == kAlignBaseline) baseline = y;
    else if (s.align & kAlignBottom) baseline = y - tm.Descent;

    QPainter* p = P();
    if (!p) return;
    if ((options & kTextOpaque) && rect) {
        p->fillRect(ToQRect(*rect), ToQColor(s.bkColor));
    } else if (s.bkMode == BkMode::Opaque && total > 0) {
        p->fillRect(QRect(x0, baseline - tm.Ascent, total, tm.Height), ToQColor(s.bkColor));
    }
    if (glyphs.empty()) return;
    p->save();
    // The text's background was filled above; a shape drawn earlier may
    // have left the painter opaque, and an opaque painter covers the glyphs
    // it draws with its background.
    p->setBackgroundMode(Qt::TransparentMode);
    if ((options & kTextClipped) && rect) p->setClipRect(ToQRect(*rect), s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    // printers and PDF files get a face they can embed
    const bool printed = p->device() && p->device()->devType() == QInternal::Printer;
    {
        // missing glyphs: a box in the text colour inside each one's advance
        const int thick = std::max(1, font->PixelSize() / 16);
        const int height = std::max(3, tm.Ascent * 7 / 10);
        const QColor c = ToQColor(s.textColor);
        int32_t pen = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const int32_t adv = advances[i];
            if (glyphs[i] == kMissingGlyph && adv >= 3) {
                const int inset = std::max(1, adv / 8);
                const QRect box(x0 + pen + inset, baseline - height, std::max(1, adv - 2 * inset), height);
                p->fillRect(QRect(box.left(), box.top(), box.width(), thick), c);
                p->fillRect(QRect(box.left(), box.bottom() + 1 - thick, box.width(), thick), c);
                p->fillRect(QRect(box.left(), box.top(), thick, box.height()), c);
                p->fillRect(QRect(box.right() + 1 - thick, box.top(), thick, box.height()), c);
            }
            pen += adv;
        }
    }
    const bool anyGlyph =
        std::any_of(glyphs.begin(), glyphs.end(), [](quint32 g) { return g != kMissingGlyph && g != 0; });
    // The glyph rasteriser breaks on glyphs stretched to absurd
    // proportions (pictures ask for fonts one pixel high and thousands
    // wide; it then reads through a null pointer), so the stretch of
    // the glyph shapes stays within bounds. The glyphs still stand at
    // their advances; only their shapes are narrower or wider than asked.
    const double wanted = font->HorizontalScale() > 0 ? font->HorizontalScale() : 1.0;
    const double scale = std::clamp(wanted, kMinGlyphSqueeze, kMaxGlyphStretch);
    // A repaint of one changed line lets through a band of the window:
    // the glyphs of the lines it touches whose ink cannot reach it are
    // left out, where the toolkit would rasterise and then clip each.
    // Only for an unrotated screen or bitmap, where the ink boxes hold.
    QRect reach;
    bool cull = anyGlyph && !printed && !rotated && base.isIdentity() && PaintableBounds(options, rect, reach);
    // A clip of several pieces leaves out the glyphs between them too.
    const QRegion* pieces = cull && s.hasClip && s.clip.rectCount() > 1 ? &s.clip : nullptr;
    // Ink stays within two ems of a glyph's origin (stretched with it):
    // a glyph farther from what may be painted needs no look at its box.
    const int32_t em = std::max(font->PixelSize(), tm.Height);
    const double far = 2.0 * em * std::max(1.0, scale) + 2.0;
    // A run well inside what may be painted keeps every glyph: its
    // glyphs' boxes need not be looked at.
    if (cull) {
        const QRect run(x0 - 2 * em, baseline - 2 * em, total + 4 * em, 3 * em);
        cull = !reach.contains(run) || (pieces && !QRegion(run).subtracted(*pieces).isEmpty());
    }
    // One glyph run per face, the selected font's first: faces standing in
    // for a few characters draw theirs on the same baseline.
    auto drawRun = [&](const Font* face) {
        const QRawFont raw = printed ? NativeEmbeddableRawFont(*face) : PaintRawFont(*face);
        if (!raw.isValid()) return;
        QVector<quint32> indexes;
        QVector<QPointF> positions;
        int32_t pen = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const int32_t at = pen;
            pen += advances[i];
            const Font* drawing = i < faces.size() && faces[i] ? faces[i] : font.get();
            if (drawing != face) continue;
            // glyph 0 is the face's own missing-glyph shape: never drawn
            if (glyphs[i] == kMissingGlyph || glyphs[i] == 0) continue;
            if (cull && (double(x0 + at) + far < reach.left() || double(x0 + at) - far > reach.right() + 1)) continue;
            if (QRect ink; cull && GlyphInk(*face, glyphs[i], ink)) {
                // the stretch, the slant and the second stroke of simulated bold
                double left = ink.left() * scale, right = (ink.right() + 1) * scale;
                if (face->SimulatedItalic()) {
                    left -= 0.2 * std::max(0, ink.bottom() + 1);
                    right += 0.2 * std::max(0, -ink.top());
                }
                if (face->SimulatedBold()) right += 1.0;
                const double gx = double(x0 + at);
                if (gx + right < reach.left() || gx + left > reach.right() + 1 || baseline + ink.bottom() < reach.top() ||
                    baseline + ink.top() > reach.bottom())
                    continue;
                if (pieces && !pieces->intersects(QRect(QPoint(int(std::floor(gx + left)) - 1, baseline + ink.top()),
                                                         QPoint(int(std::ceil(gx + right)) + 1, baseline + ink.bottom()))))
                    continue;
            }
            if (indexes.isEmpty()) {
                indexes.reserve(static_cast<int>(glyphs.size()));
                positions.reserve(static_cast<int>(glyphs.size()));
            }
            indexes.push_back(glyphs[i]);
            positions.push_back(QPointF(at / scale, 0));
        }
        if (indexes.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        QTransform t;
        t.translate(x0, baseline);
        if (face->SimulatedItalic()) t.shear(-0.2, 0);
        if (scale != 1.0) t.scale(scale, 1.0);
        p->setTransform(t * base);
        p->setPen(ToQColor(s.textColor));
        p->drawGlyphRun(QPointF(0, 0), run);
        if (face->SimulatedBold()) p->drawGlyphRun(QPointF(1.0 / scale, 0), run);
        p->setTransform(base);
    };
    if (anyGlyph) {
        drawRun(font.get());
        std::vector<const Font*> others;
        for (const Font* f : faces)
            if (f && f != font.get() && std::find(others.begin(), others.end(), f) == others.end()) {
                others.push_back(f);
                drawRun(f);
            }
    }
    const LogicalFont& req = font->Request();
    if (req.Underline || req.StrikeOut) {
        const int thick = std::max(1, font->PixelSize() / 16);
        const QColor c = ToQColor(s.textColor);
        if (req.Underline) p->fillRect(QRect(x0, baseline + std::max(1, tm.Descent / 2), total, thick), c);
        if (req.StrikeOut) p->fillRect(QRect(x0, baseline - std::max(1, tm.Ascent / 3), total, thick), c);
    }
    p->restore();
    penApplied = brushApplied = false;
}

// ---- Construction and targets --------------------------------------------

DeviceContext::DeviceContext() : impl_(std::make_unique<Impl>()) {}

DeviceContext::DeviceContext(Bitmap& bitmap) : DeviceContext() { SelectBitmap(&bitmap); }

DeviceContext::DeviceContext(PaintSurface& surface) : DeviceContext() {
    impl_->surface = dynamic_cast<QtPaintSurface*>(&surface);
    if (auto* pix = dynamic_cast<PixmapSurface*>(&surface)) {
        impl_->ownedSurface = std::make_unique<DevicePaintSurface>(PixmapSurfaceDevice(*pix));
        impl_->surface = impl_->ownedSurface.get();
    }
}

DeviceContext::DeviceContext(Metafile& metafile, Size size) : DeviceContext() {
    impl_->meta = &metafile;
    impl_->metaSize = size;
    metafile.SetFrameSize(size);
}

DeviceContext::~DeviceContext() = default;

Bitmap* DeviceContext::SelectBitmap(Bitmap* bitmap) {
    Impl& m = *impl_;
    Bitmap* previous = m.bitmap;
    if (bitmap == previous) return previous;
    m.End();
    if (previous) previous->impl().dc = nullptr;
    m.bitmap = nullptr;
    if (bitmap) {
        // A bitmap is painted through one context at a time.
        if (bitmap->impl().dc) bitmap->impl().dc->BitmapDestroyed();
        PaintableImage(*bitmap);
        bitmap->impl().dc = &m;
        m.bitmap = bitmap;
    }
    return previous;
}

Bitmap* DeviceContext::SelectedBitmap() const { return impl_->bitmap; }
bool DeviceContext::IsRecording() const { return impl_->meta != nullptr; }

QPainter* NativePainter(DeviceContext& dc) {
    if (dc.impl().meta) return nullptr;
    return dc.impl().P();
}
Size DeviceContext::TargetSize() const { return impl_->TargetSize(); }

void DeviceContext::RotateQuarterLeft(int32_t x, int32_t y, int32_t width) {
    Impl& m = *impl_;
    // page point (px, py) lands on (x + py, y + width - px): the page's top
    // edge becomes its left edge
    m.base = QTransform(0, -1, 1, 0, x, double(y) + width);
    m.rotated = true;
    if (m.painter.isActive()) m.painter.setTransform(m.base);
    m.StateChanged();
}

void DeviceContext::ClearRotation() {
    Impl& m = *impl_;
    m.base = QTransform();
    m.rotated = false;
    if (m.painter.isActive()) m.painter.setTransform(m.base);
    m.StateChanged();
}

bool DeviceContext::IsRotated() const { return impl_->rotated; }

bool EndNativePainter(DeviceContext& dc) {
    DeviceContext::Impl& m = dc.impl();
    if (!m.painter.isActive()) return true;
    return m.painter.end();
}

// ---- State ------------------------------------------------------------------

Pen DeviceContext::SelectPen(const Pen& pen) {
    Pen old = impl_->s.pen;
    if (!(old == pen)) {
        impl_->s.pen = pen;
        impl_->penApplied = false;
        if (impl_->meta) { MetafileRecord r; r.kind = MetafileRecord::kPen; r.pen = pen; impl_->Record(std::move(r)); }
    }
    return old;
}

Brush DeviceContext::SelectBrush(const Brush& brush) {
    Brush old = impl_->s.brush;
    if (!(old == brush)) {
        impl_->s.brush = brush;
        impl_->brushApplied = false;
        if (impl_->meta) { MetafileRecord r; r.kind = MetafileRecord::kBrush; r.brush = brush; impl_->Record(std::move(r)); }
    }
    return old;
}

FontHandle DeviceContext::SelectFont(FontHandle font) {
    FontHandle old = impl_->s.font;
    if (impl_->meta && old != font) { MetafileRecord r; r.kind = MetafileRecord::kFont; r.font = font; impl_->Record(std::move(r)); }
    impl_->s.font = std::move(font);
    return old;
}

const Pen& DeviceContext::CurrentPen() const { return impl_->s.pen; }
const Brush& DeviceContext::CurrentBrush() const { return impl_->s.brush; }
const FontHandle& DeviceContext::CurrentFont() const { return impl_->s.font; }

#define VEL_RECORD_VALUE(KIND, VALUE)                                                                             \
    if (impl_->meta) {                                                                                            \
        MetafileRecord r; r.kind = MetafileRecord::KIND; r.v[0] = static_cast<int32_t>(VALUE);                   \
        impl_->Record(std::move(r));                                                                              \
    }

ColorRef DeviceContext::SetTextColor(ColorRef c) {
    ColorRef old = impl_->s.textColor;
    impl_->s.textColor = c;
    VEL_RECORD_VALUE(kTextColor, c)
    return old;
}
ColorRef DeviceContext::TextColor() const { return impl_->s.textColor; }

ColorRef DeviceContext::SetBkColor(ColorRef c) {
    ColorRef old = impl_->s.bkColor;
    impl_->s.bkColor = c;
    impl_->penApplied = false;
    VEL_RECORD_VALUE(kBkColor, c)
    return old;
}
ColorRef DeviceContext::BkColor() const { return impl_->s.bkColor; }

BkMode DeviceContext::SetBkMode(BkMode mode) {
    BkMode old = impl_->s.bkMode;
    impl_->s.bkMode = mode;
    impl_->penApplied = false;
    VEL_RECORD_VALUE(kBkMode, mode)
    return old;
}
BkMode DeviceContext::GetBkMode() const { return impl_->s.bkMode; }

uint32_t DeviceContext::SetTextAlign(uint32_t flags) {
    uint32_t old = impl_->s.align;
    impl_->s.align = flags;
    VEL_RECORD_VALUE(kTextAlign, flags)
    return old;
}
uint32_t DeviceContext::TextAlign() const { return impl_->s.align; }

FillMode DeviceContext::SetPolyFillMode(FillMode mode) {
    FillMode old = impl_->s.fillMode;
    impl_->s.fillMode = mode;
    VEL_RECORD_VALUE(kFillMode, mode)
    return old;
}

int32_t DeviceContext::SetTextCharacterExtra(int32_t extra) {
    int32_t old = impl_->s.charExtra;
    impl_->s.charExtra = extra;
    return old;
}

int DeviceContext::SaveDC() {
    impl_->stack.push_back(impl_->s);
    if (impl_->meta) { MetafileRecord r; r.kind = MetafileRecord::kSaveDC; impl_->Record(std::move(r)); }
    return static_cast<int>(impl_->stack.size());
}

bool DeviceContext::RestoreDC(int saved) {
    auto& st = impl_->stack;
    if (st.empty()) return false;
    size_t index;
    if (saved < 0) {
        if (static_cast<size_t>(-static_cast<int64_t>(saved)) > st.size()) return false;
        index = st.size() - static_cast<size_t>(-static_cast<int64_t>(saved));
    } else {
        if (saved == 0 || static_cast<size_t>(saved) > st.size()) return false;
        index = static_cast<size_t>(saved) - 1;
    }
    impl_->s = st[index];
    st.resize(index);
    impl_->StateChanged();
    if (impl_->meta) { MetafileRecord r; r.kind = MetafileRecord::kRestoreDC; impl_->Record(std::move(r)); }
    return true;
}

// ---- Clipping ---------------------------------------------------------------

bool DeviceContext::HasClipRegion() const { return impl_->s.hasClip; }

Region DeviceContext::ClipRegion() const {
    Region r;
    if (impl_->s.hasClip) NativeRegion(r) = impl_->s.clip;
    return r;
}

void DeviceContext::SelectClipRegion(const Region* region) {
    impl_->s.hasClip = region != nullptr;
    impl_->s.clip = region ? NativeRegion(*region) : QRegion();
    impl_->clipApplied = false;
}

void DeviceContext::CombineClipRegion(const Region& region, RegionOp op) {
    DcState& s = impl_->s;
    const QRegion& other = NativeRegion(region);
    if (op == RegionOp::Copy) {
        s.clip = other;
        s.hasClip = true;
    } else {
        // Without a clip region the whole target is visible.
        const Size sz = impl_->TargetSize();
        QRegion cur = s.hasClip ? s.clip : QRegion(0, 0, sz.cx, sz.cy);
        switch (op) {
        case RegionOp::And: cur = cur.intersected(other); break;
        case RegionOp::Or: cur = cur.united(other); break;
        case RegionOp::Xor: cur = cur.xored(other); break;
        case RegionOp::Diff: cur = cur.subtracted(other); break;
        default: break;
        }
        s.clip = cur;
        s.hasClip = true;
    }
    impl_->clipApplied = false;
}

void DeviceContext::IntersectClipRect(const Rect& r) {
    if (impl_->meta) {
        MetafileRecord rec; rec.kind = MetafileRecord::kIntersectClip;
        rec.v[0] = r.left; rec.v[1] = r.top; rec.v[2] = r.right; rec.v[3] = r.bottom;
        impl_->Record(std::move(rec));
        return;
    }
    CombineClipRegion(Region(r), RegionOp::And);
}

void DeviceContext::ExcludeClipRect(const Rect& r) { CombineClipRegion(Region(r), RegionOp::Diff); }

Rect DeviceContext::ClipBox() const {
    // A window's paint event lets through only the part it exposes.
    QRect box;
    impl_->PaintableBounds(0, nullptr, box);
    return FromQRect(box);
}

std::vector<Rect> DeviceContext::VisibleParts(const Rect& within) const {
    const Size size = impl_->TargetSize();
    QRegion visible(ToQRect(within).intersected(QRect(0, 0, size.cx, size.cy)));
    if (impl_->s.hasClip) visible &= impl_->s.clip;
    if (const QRegion* exposed = impl_->surface ? impl_->surface->ExposedRegion() : nullptr) visible &= *exposed;
    std::vector<Rect> parts;
    parts.reserve(size_t(visible.rectCount()));
    for (const QRect& r : visible) parts.push_back(FromQRect(r));
    return parts;
}

bool DeviceContext::RectVisible(const Rect& r) const {
    const Size size = impl_->TargetSize();
    const QRect bounded = ToQRect(r).intersected(QRect(0, 0, size.cx, size.cy));
    if (bounded.isEmpty()) return false;
    const QRegion* exposed = impl_->surface ? impl_->surface->ExposedRegion() : nullptr;
    const QRegion& clip = impl_->s.clip;
    if (!impl_->s.hasClip) return !exposed || exposed->intersects(bounded);
    if (!exposed) return clip.intersects(bounded);
    // Mostly one of the two is a single rectangle: no region need be made.
    if (clip.rectCount() == 1) return exposed->intersects(bounded & clip.boundingRect());
    if (exposed->rectCount() == 1) return clip.intersects(bounded & exposed->boundingRect());
    return clip.intersected(bounded).intersects(*exposed);
}

bool DeviceContext::IsVisible(Point p) const {
    const Size sz = impl_->TargetSize();
    if (p.x < 0 || p.y < 0 || p.x >= sz.cx || p.y >= sz.cy) return false;
    return !impl_->s.hasClip || impl_->s.clip.contains(QPoint(p.x, p.y));
}

// ---- Text -----------------------------------------------------------------

void DeviceContext::TextOut(int32_t x, int32_t y, std::string_view bytes) { ExtTextOut(x, y, 0, nullptr, bytes, nullptr); }
void DeviceContext::TextOutW(int32_t x, int32_t y, std::u16string_view text) { ExtTextOutW(x, y, 0, nullptr, text, nullptr); }

void DeviceContext::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view bytes,
                               const int32_t* dx) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kText;
        r.v[0] = x; r.v[1] = y; r.v[2] = static_cast<int32_t>(options);
        if (rect) { r.v[3] = 1; r.points = {{rect->left, rect->top}, {rect->right, rect->bottom}}; }
        r.bytes.assign(bytes);
        if (dx) r.dx.assign(dx, dx + bytes.size());
        m.Record(std::move(r));
        return;
    }
    const FontHandle& font = m.s.font ? m.s.font : DefaultFont();
    std::vector<int32_t> advances(bytes.size());
    if (dx) {
        std::copy(dx, dx + bytes.size(), advances.begin());
    } else {
        int32_t widths[256];
        font->CharWidths(0, 255, widths);
        for (size_t i = 0; i < bytes.size(); ++i) advances[i] = widths[static_cast<uint8_t>(bytes[i])] + m.s.charExtra;
    }
    size_t first = 0, last = bytes.size();
    int32_t skipped = 0;
    if (m.GlyphsInReach(options, rect, x, advances, first, last, skipped) && (first > 0 || last < bytes.size())) {
        advances.erase(advances.begin() + std::ptrdiff_t(last), advances.end());
        advances.erase(advances.begin(), advances.begin() + std::ptrdiff_t(first));
    }
    std::vector<quint32> glyphs(last - first);
    std::vector<const Font*> faces;  // left empty while the font draws every glyph itself
    for (size_t i = first; i < last; ++i) {
        const uint8_t b = static_cast<uint8_t>(bytes[i]);
        const Font::GlyphChoice c = font->ChooseGlyphForByte(b);
        glyphs[i - first] = c.Glyph ? c.Glyph : GlyphOrMark(0, font->ByteToChar(b));
        NoteFace(faces, i - first, glyphs.size(), c.Face, font.get());
    }
    m.DrawGlyphs(x + skipped, y, options, rect, glyphs, advances, faces);
}

void DeviceContext::ExtTextOutW(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::u16string_view text,
                                const int32_t* dx) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kTextW;
        r.v[0] = x; r.v[1] = y; r.v[2] = static_cast<int32_t>(options);
        if (rect) { r.v[3] = 1; r.points = {{rect->left, rect->top}, {rect->right, rect->bottom}}; }
        r.text.assign(text);
        if (dx) r.dx.assign(dx, dx + text.size());
        m.Record(std::move(r));
        return;
    }
    const FontHandle& font = m.s.font ? m.s.font : DefaultFont();
    std::vector<quint32> glyphs;
    std::vector<int32_t> advances;
    std::vector<const Font*> faces;  // left empty while the font draws every glyph itself
    glyphs.reserve(text.size());
    advances.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t at = i;
        const char32_t ch = CodePointAt(text, i);
        const Font::GlyphChoice c = font->ChooseGlyph(ch);
        // A surrogate pair is one glyph; its advance is the sum of both entries.
        int32_t adv = dx ? dx[at] + (i > at ? dx[i] : 0) : 0;
        if (!dx) adv = c.Face->GlyphAdvance(c.Glyph) + m.s.charExtra;
        glyphs.push_back(GlyphOrMark(c.Glyph, ch));
        advances.push_back(adv);
        NoteFace(faces, glyphs.size() - 1, text.size(), c.Face, font.get());
    }
    m.DrawGlyphs(x, y, options, rect, glyphs, advances, faces);
}

Size DeviceContext::TextExtent(std::string_view bytes) const {
    const FontHandle& font = impl_->s.font ? impl_->s.font : DefaultFont();
    int32_t w = font->TextWidth(bytes) + impl_->s.charExtra * static_cast<int32_t>(bytes.size());
    return Size{w, font->Metrics().Height};
}

Size DeviceContext::TextExtentW(std::u16string_view text) const {
    const FontHandle& font = impl_->s.font ? impl_->s.font : DefaultFont();
    int32_t w = 0;
    for (size_t i = 0; i < text.size(); ++i) w += font->CharWidth(CodePointAt(text, i)) + impl_->s.charExtra;
    return Size{w, font->Metrics().Height};
}

namespace {

// The topmost ink row of a glyph of `face` relative to the top of the
// font's cell, as drawn (a face standing in for a character shares the
// font's baseline); a glyph no face has shows a box below the ascent.
int32_t GlyphInkTop(const Font& font, const Font& face, quint32 glyph) {
    if (glyph == kMissingGlyph || glyph == 0) return DeviceContext::kNoInk;
    QRect ink;
    switch (GlyphInkOf(face, glyph, ink)) {
        case GlyphInkKind::Box: return font.Metrics().Ascent + ink.top();
        case GlyphInkKind::None: return DeviceContext::kNoInk;
        default: return DeviceContext::kInkUnknown;
    }
}

}  // namespace

int32_t DeviceContext::TextInkTop(std::string_view bytes) const {
    if (impl_->meta) return kInkUnknown;
    const FontHandle& font = impl_->s.font ? impl_->s.font : DefaultFont();
    // Asked of every line painted since it was broken: each byte's answer
    // is kept with the font.
    constexpr int32_t kUnset = kInkUnknown + 1;
    std::vector<int32_t>& tops = ByteInkTops(*font, kUnset);
    int32_t top = kNoInk;
    for (char c : bytes) {
        const uint8_t b = static_cast<uint8_t>(c);
        int32_t& known = tops[b];
        if (known == kUnset) {
            const Font::GlyphChoice c = font->ChooseGlyphForByte(b);
            known = GlyphInkTop(*font, *c.Face, c.Glyph ? c.Glyph : GlyphOrMark(0, font->ByteToChar(b)));
        }
        if (known == kInkUnknown) return kInkUnknown;
        top = std::min(top, known);
    }
    return top;
}

int32_t DeviceContext::TextInkTopW(std::u16string_view text) const {
    if (impl_->meta) return kInkUnknown;
    const FontHandle& font = impl_->s.font ? impl_->s.font : DefaultFont();
    int32_t top = kNoInk;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = CodePointAt(text, i);
        const Font::GlyphChoice c = font->ChooseGlyph(ch);
        const int32_t known = GlyphInkTop(*font, *c.Face, GlyphOrMark(c.Glyph, ch));
        if (known == kInkUnknown) return kInkUnknown;
        top = std::min(top, known);
    }
    return top;
}

TextMetrics DeviceContext::GetTextMetrics() const {
    const FontHandle& font = impl_->s.font ? impl_->s.font : DefaultFont();
    return font->Metrics();
}

// ---- Lines and shapes -----------------------------------------------------

Point DeviceContext::MoveTo(int32_t x, int32_t y) {
    Point old = impl_->s.pos;
    impl_->s.pos = {x, y};
    if (impl_->meta) { MetafileRecord r; r.kind = MetafileRecord::kMoveTo; r.v[0] = x; r.v[1] = y; impl_->Record(std::move(r)); }
    return old;
}

Point DeviceContext::CurrentPosition() const { return impl_->s.pos; }

void DeviceContext::LineTo(int32_t x, int32_t y) {
    Impl& m = *impl_;
    const Point from = m.s.pos;
    m.s.pos = {x, y};
    if (m.meta) { MetafileRecord r; r.kind = MetafileRecord::kLineTo; r.v[0] = x; r.v[1] = y; m.Record(std::move(r)); return; }
    if (m.s.pen.style == PenStyle::Null || (from.x == x && from.y == y)) return;
    if (m.s.pen.width <= 1 && m.s.pen.style != PenStyle::InsideFrame) {
        uint32_t pattern = 0;
        m.ThinLine(from, {x, y}, pattern);
        return;
    }
    if (QPainter* p = m.ShapePainter()) p->drawLine(from.x, from.y, x, y);
}

void DeviceContext::Polyline(const Point* points, size_t count) {
    Impl& m = *impl_;
    if (!points || count < 2) return;
    if (m.meta) { MetafileRecord r; r.kind = MetafileRecord::kPolyline; r.points.assign(points, points + count); m.Record(std::move(r)); return; }
    if (m.s.pen.style == PenStyle::Null) return;
    if (m.s.pen.width <= 1 && m.s.pen.style != PenStyle::InsideFrame) {
        uint32_t pattern = 0;
        for (size_t i = 0; i + 1 < count; ++i) m.ThinLine(points[i], points[i + 1], pattern);
        return;
    }
    QPainter* p = m.ShapePainter();
    if (!p) return;
    QPolygon poly(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) poly.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    p->drawPolyline(poly);
}

void DeviceContext::Polygon(const Point* points, size_t count) {
    Impl& m = *impl_;
    if (!points || count < 2) return;
    if (m.meta) { MetafileRecord r; r.kind = MetafileRecord::kPolygon; r.points.assign(points, points + count); m.Record(std::move(r)); return; }
    QPainter* p = m.ShapePainter();
    if (!p) return;
    QPolygon poly(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) poly.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    p->drawPolygon(poly, m.s.fillMode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kRectangle;
        r.v[0] = left; r.v[1] = top; r.v[2] = right; r.v[3] = bottom;
        m.Record(std::move(r));
        return;
    }
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2) return;
    if (m.s.pen.style == PenStyle::Null) {
        // Without an outline the filled area is one pixel smaller each way.
        m.FillRectNow(QRect(left, top, right - left - 1, bottom - top - 1), m.s.brush);
        return;
    }
    if (QPainter* p = m.ShapePainter()) p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kEllipse;
        r.v[0] = left; r.v[1] = top; r.v[2] = right; r.v[3] = bottom;
        m.Record(std::move(r));
        return;
    }
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2) return;
    if (QPainter* p = m.ShapePainter()) p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void DeviceContext::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rx, int32_t ry) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kRoundRect;
        r.v[0] = left; r.v[1] = top; r.v[2] = right; r.v[3] = bottom; r.v[4] = rx; r.v[5] = ry;
        m.Record(std::move(r));
        return;
    }
    if (right - left < 2 || bottom - top < 2) return;
    if (QPainter* p = m.ShapePainter())
        p->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), rx / 2.0, ry / 2.0);
}

void DeviceContext::FillRect(const Rect& r, const Brush& brush) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord rec; rec.kind = MetafileRecord::kFillRect;
        rec.v[0] = r.left; rec.v[1] = r.top; rec.v[2] = r.right; rec.v[3] = r.bottom; rec.brush = brush;
        m.Record(std::move(rec));
        return;
    }
    if (r.IsEmpty()) return;
    m.FillRectNow(ToQRect(r), brush);
}

void DeviceContext::FillRegion(const Region& region, const Brush& brush) {
    for (const Rect& r : region.Rects()) FillRect(r, brush);
}

void DeviceContext::FrameRect(const Rect& r, const Brush& brush) {
    if (r.IsEmpty()) return;
    FillRect({r.left, r.top, r.right, r.top + 1}, brush);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, brush);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, brush);
}

void DeviceContext::InvertRect(const Rect& r) { PatBlt(r.left, r.top, r.Width(), r.Height(), ropDstInvert); }

void DeviceContext::DrawFocusRect(const Rect& r) {
    Impl& m = *impl_;
    if (m.meta || r.IsEmpty()) return;
    QImage* img = m.Image();
    if (!img) {
        if (QPainter* p = m.P()) {
            p->save();
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            QPen pen(Qt::white);
            pen.setStyle(Qt::DotLine);
            pen.setCosmetic(true);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
            p->restore();
        }
        return;
    }
    const int bpp = BytesPerPixel(*img);
    auto flip = [&](int x, int y) {
        if (!img->rect().contains(x, y)) return;
        if (m.s.hasClip && !m.s.clip.contains(QPoint(x, y))) return;
        uchar* row = img->scanLine(y);
        WritePacked(row, x, bpp, ReadPacked(row, x, bpp) ^ 0xFFFFFF);
    };
    for (int x = r.left; x < r.right; x += 2) { flip(x, r.top); if (r.bottom - 1 > r.top) flip(x, r.bottom - 1); }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) { flip(r.left, y); if (r.right - 1 > r.left) flip(r.right - 1, y); }
}

// ---- Pixels and block transfers ------------------------------------------------

ColorRef DeviceContext::GetPixel(int32_t x, int32_t y) const {
    Impl& m = *impl_;
    if (m.bitmap) {
        if (x < 0 || y < 0 || x >= m.bitmap->Width() || y >= m.bitmap->Height()) return 0xFFFFFFFF;
        return m.bitmap->Pixel(x, y);
    }
    if (QImage* img = m.Image()) {
        if (!img->rect().contains(x, y)) return 0xFFFFFFFF;
        return FromQRgb(img->pixel(x, y));
    }
    return 0xFFFFFFFF;
}

void DeviceContext::SetPixel(int32_t x, int32_t y, ColorRef c) {
    Impl& m = *impl_;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kPixel; r.v[0] = x; r.v[1] = y; r.v[2] = static_cast<int32_t>(c);
        m.Record(std::move(r));
        return;
    }
    if (m.s.hasClip && !m.s.clip.contains(QPoint(x, y))) return;
    if (m.bitmap) {
        // Raster painting writes straight to the pixels, so the painter may stay active.
        m.bitmap->SetPixel(x, y, c);
        return;
    }
    if (QImage* img = m.Image()) {
        if (img->rect().contains(x, y)) WritePacked(img->scanLine(y), x, BytesPerPixel(*img), Packed(c));
        return;
    }
    if (QPainter* p = m.P()) p->fillRect(QRect(x, y, 1, 1), ToQColor(c));
}

bool DeviceContext::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DeviceContext* source, int32_t sx,
                           int32_t sy, uint32_t rop) {
    return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

bool DeviceContext::StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DeviceContext* source, int32_t sx,
                               int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (!RopUsesSource(code)) return PatBlt(x, y, w, h, rop);
    if (!source) return false;
    const Bitmap* src = source->impl_->bitmap;
    if (!src || src->IsEmpty()) return false;
    Bitmap copy;
    if (source == this) { copy = *src; src = &copy; } // overlapping copies read the old pixels
    return StretchDrawBitmap({x, y, x + w, y + h}, *src, {sx, sy, sx + sw, sy + sh}, rop);
}

bool DeviceContext::DrawBitmap(int32_t x, int32_t y, const Bitmap& bitmap, uint32_t rop) {
    return StretchDrawBitmap({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap,
                             {0, 0, bitmap.Width(), bitmap.Height()}, rop);
}

bool DeviceContext::StretchDrawBitmap(const Rect& dst, const Bitmap& bitmap, const Rect& src, uint32_t rop) {
    Impl& m = *impl_;
    if (dst.IsEmpty() || src.IsEmpty() || bitmap.IsEmpty()) return false;
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kBitmap;
        r.v[0] = dst.left; r.v[1] = dst.top; r.v[2] = dst.right; r.v[3] = dst.bottom; r.v[4] = static_cast<int32_t>(rop);
        // Only the part of the bitmap that is drawn is kept.
        const Rect part = IntersectRects(src, {0, 0, bitmap.Width(), bitmap.Height()});
        auto piece = std::make_shared<Bitmap>(part.Width(), part.Height(), 32);
        for (int32_t yy = 0; yy < part.Height(); ++yy)
            for (int32_t xx = 0; xx < part.Width(); ++xx) piece->SetPixel(xx, yy, bitmap.Pixel(part.left + xx, part.top + yy));
        piece->SetTransparent(bitmap.Transparent());
        if (bitmap.Transparent()) piece->SetTransparentColor(bitmap.TransparentColor());
        r.points = {{src.left - part.left, src.top - part.top}, {src.Width(), src.Height()}};
        r.bitmap = std::move(piece);
        m.Record(std::move(r));
        return true;
    }
    const QImage& img = NativeImage(bitmap);
    const bool transparent = bitmap.Transparent() && code == 0xCC;
    const uint32_t key = transparent ? Packed(bitmap.TransparentColor()) : 0;
    if (m.Image()) return m.PixelBlit(ToQRect(dst), &img, src.left, src.top, src.Width(), src.Height(), code, transparent, key);
    if (transparent) {
        QImage masked = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb k = ToQRgb(bitmap.TransparentColor()) & 0xFFFFFF;
        for (int yy = 0; yy < masked.height(); ++yy) {
            QRgb* row = reinterpret_cast<QRgb*>(masked.scanLine(yy));
            for (int xx = 0; xx < masked.width(); ++xx)
                if ((row[xx] & 0xFFFFFF) == k) row[xx] = 0;
        }
        QPainter* p = m.P();
        if (!p) return false;
        p->drawImage(ToQRect(dst), masked, ToQRect(src));
        return true;
    }
    return m.PainterBlit(ToQRect(dst), &img, ToQRect(src), code);
}

bool DeviceContext::PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
    Impl& m = *impl_;
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    if (w == 0 || h == 0) return true;
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (RopUsesSource(code)) return false;
    if (m.meta) {
        MetafileRecord r; r.kind = MetafileRecord::kPatBlt;
        r.v[0] = x; r.v[1] = y; r.v[2] = w; r.v[3] = h; r.v[4] = static_cast<int32_t>(rop);
        m.Record(std::move(r));
        return true;
    }
    const QRect dst(x, y, w, h);
    if (m.Image()) return m.PixelBlit(dst, nullptr, 0, 0, 0, 0, code, false, 0);
    return m.PainterBlit(dst, nullptr, QRect(), code);
}

} // namespace platform
