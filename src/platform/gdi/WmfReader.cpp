#include "platform/gdi/WmfReader.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gdi/Bmp.h"
#include "platform/gdi/MetafileRecords.h"

namespace platform {

namespace {

constexpr size_t kMaxRecords = 1'000'000;
constexpr size_t kMaxObjects = 4096;
constexpr size_t kMaxSaveDepth = 1024; // saved states a picture may stack up

struct Reader {
    std::string_view b;
    uint16_t U16(size_t at) const {
        if (at + 2 > b.size()) return 0;
        return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
    }
    int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
};

enum class ObjKind { Pen, Brush, Font, Other };
struct Obj {
    ObjKind kind = ObjKind::Other;
    Pen pen;
    Brush brush;
    LogicalFont font;
};

int32_t Round(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::lround(std::clamp(v, -1e8, 1e8)));
}

} // namespace

void TranslateWmfRecords(std::string_view b, const WmfBounds& bounds, Size frame, std::vector<MetafileRecord>& out) {
    const Reader r{b};
    if (frame.cx <= 0 || frame.cy <= 0) return;
    double orgX = bounds.left, orgY = bounds.top;
    double extX = bounds.right - bounds.left, extY = bounds.bottom - bounds.top;
    if (extX == 0 || extY == 0) { extX = frame.cx; extY = frame.cy; }
    struct Saved { double ox, oy, ex, ey; };
    std::vector<Saved> saved;
    std::vector<std::optional<Obj>> objects;
    auto X = [&](double lx) { return Round((lx - orgX) * frame.cx / extX); };
    auto Y = [&](double ly) { return Round((ly - orgY) * frame.cy / extY); };
    auto W = [&](double lw) { return Round(std::abs(lw * frame.cx / extX)); };
    auto H = [&](double lh) { return Round(std::abs(lh * frame.cy / extY)); };
    auto emit = [&](MetafileRecord rec) { out.push_back(std::move(rec)); };
    auto value = [&](MetafileRecord::Kind k, int32_t v) {
        MetafileRecord rec;
        rec.kind = k;
        rec.v[0] = v;
        emit(std::move(rec));
    };
    auto addObject = [&](Obj o) {
        // A new object takes the lowest free slot of the table.
        for (auto& slot : objects)
            if (!slot) { slot = o; return; }
        if (objects.size() < kMaxObjects) objects.push_back(o);
    };
    auto color = [&](size_t at) { return r.U32(at) & 0xFFFFFF; };

    size_t pos = 0, count = 0;
    while (pos + 6 <= b.size() && count++ < kMaxRecords) {
        const uint64_t size = static_cast<uint64_t>(r.U32(pos)) * 2; // the size counts 16-bit words
        const uint16_t fn = r.U16(pos + 4);
        if (size < 6 || size > b.size() - pos) return;
        const size_t p = pos + 6;
        const size_t end = pos + static_cast<size_t>(size);
        auto has = [&](size_t n) { return p + n <= end; };
        switch (fn) {
        case 0x0000: return;
        case 0x020B: if (has(4)) { orgY = r.I16(p); orgX = r.I16(p + 2); } break;
        case 0x020C:
            if (has(4) && r.I16(p) != 0 && r.I16(p + 2) != 0) { extY = r.I16(p); extX = r.I16(p + 2); }
            break;
        case 0x0102: if (has(2)) value(MetafileRecord::kBkMode, r.U16(p) == 1 ? 1 : 2); break;
        case 0x0106: if (has(2)) value(MetafileRecord::kFillMode, r.U16(p) == 2 ? 2 : 1); break;
        case 0x012E: if (has(2)) value(MetafileRecord::kTextAlign, r.U16(p) & 0x1E); break;
        case 0x0201: if (has(4)) value(MetafileRecord::kBkColor, static_cast<int32_t>(color(p))); break;
        case 0x0209: if (has(4)) value(MetafileRecord::kTextColor, static_cast<int32_t>(color(p))); break;
        case 0x001E:
            if (saved.size() < kMaxSaveDepth) { saved.push_back({orgX, orgY, extX, extY}); value(MetafileRecord::kSaveDC, 0); }
            break;
        case 0x0127:
            if (!saved.empty()) {
                orgX = saved.back().ox; orgY = saved.back().oy; extX = saved.back().ex; extY = saved.back().ey;
                saved.pop_back();
                value(MetafileRecord::kRestoreDC, 0);
            }
            break;
        case 0x0214: // move to (y, x)
        case 0x0213: // line to (y, x)
            if (has(4)) {
                MetafileRecord rec;
                rec.kind = fn == 0x0214 ? MetafileRecord::kMoveTo : MetafileRecord::kLineTo;
                rec.v[0] = X(r.I16(p + 2));
                rec.v[1] = Y(r.I16(p));
                emit(std::move(rec));
            }
            break;
        case 0x041B: // rectangle (bottom, right, top, left)
        case 0x0418: // ellipse
        case 0x0416: // intersect the clip
            if (has(8)) {
                MetafileRecord rec;
                rec.kind = fn == 0x041B   ? MetafileRecord::kRectangle
                           : fn == 0x0418 ? MetafileRecord::kEllipse
                                          : MetafileRecord::kIntersectClip;
                rec.v[0] = X(r.I16(p + 6));
                rec.v[1] = Y(r.I16(p + 4));
                rec.v[2] = X(r.I16(p + 2));
                rec.v[3] = Y(r.I16(p));
                emit(std::move(rec));
            }
            break;
        case 0x061C: // rounded rectangle (corner height, width, bottom, right, top, left)
            if (has(12)) {
                MetafileRecord rec;
                rec.kind = MetafileRecord::kRoundRect;
                rec.v[0] = X(r.I16(p + 10));
                rec.v[1] = Y(r.I16(p + 8));
                rec.v[2] = X(r.I16(p + 6));
                rec.v[3] = Y(r.I16(p + 4));
                rec.v[4] = W(r.I16(p + 2));
                rec.v[5] = H(r.I16(p));
                emit(std::move(rec));
            }
            break;
        case 0x041F: // pixel: colour, y, x
            if (has(8)) {
                MetafileRecord rec;
                rec.kind = MetafileRecord::kPixel;
                rec.v[2] = static_cast<int32_t>(color(p));
                rec.v[1] = Y(r.I16(p + 4));
                rec.v[0] = X(r.I16(p + 6));
                emit(std::move(rec));
            }
            break;
        case 0x061D: // pattern blit: rop, height, width, y, x
            if (has(12)) {
                MetafileRecord rec;
                rec.kind = MetafileRecord::kPatBlt;
                const double h = r.I16(p + 4), w = r.I16(p + 6), y = r.I16(p + 8), x = r.I16(p + 10);
                rec.v[0] = X(x);
                rec.v[1] = Y(y);
                rec.v[2] = X(x + w) - rec.v[0];
                rec.v[3] = Y(y + h) - rec.v[1];
                rec.v[4] = static_cast<int32_t>(r.U32(p));
                emit(std::move(rec));
            }
            break;
        case 0x0324: // polygon
        case 0x0325: { // polyline
            if (!has(2)) break;
            const size_t n = r.U16(p);
            if (n < 2 || !has(2 + 4 * n)) break;
            MetafileRecord rec;
            rec.kind = fn == 0x0324 ? MetafileRecord::kPolygon : MetafileRecord::kPolyline;
            for (size_t i = 0; i < n; ++i) rec.points.push_back({X(r.I16(p + 2 + 4 * i)), Y(r.I16(p + 4 + 4 * i))});
            emit(std::move(rec));
            break;
        }
        case 0x02FA: // pen: style, width (x, y), colour
            if (has(10)) {
                Obj o;
                o.kind = ObjKind::Pen;
                const uint16_t style = r.U16(p) & 0x0F;
                o.pen.style = style == 1 ? PenStyle::Dash : style == 2 ? PenStyle::Dot : style == 3 ? PenStyle::DashDot
                            : style == 4 ? PenStyle::DashDotDot : style == 5 ? PenStyle::Null : PenStyle::Solid;
                o.pen.width = std::max(1, W(r.I16(p + 2)));
                o.pen.color = color(p + 6);
                addObject(o);
            }
            break;
        case 0x02FC: // brush: style, colour, hatch
            if (has(8)) {
                Obj o;
                o.kind = ObjKind::Brush;
                const uint16_t style = r.U16(p);
                o.brush.style = style == 1 ? BrushStyle::Null : style == 2 ? BrushStyle::Hatched : BrushStyle::Solid;
                o.brush.color = color(p + 2);
                o.brush.hatch = static_cast<HatchStyle>(std::min<uint16_t>(r.U16(p + 6), 5));
                addObject(o);
            }
            break;
        case 0x02FB: // font
            if (has(18)) {
                Obj o;
                o.kind = ObjKind::Font;
                const int16_t h = r.I16(p);
                o.font.Height = h < 0 ? -std::max(1, H(-h)) : h > 0 ? std::max(1, H(h)) : 0;
                o.font.Width = W(r.I16(p + 2));
                o.font.Weight = r.I16(p + 8);
                o.font.Italic = static_cast<uint8_t>(b[p + 10]);
                o.font.Underline = static_cast<uint8_t>(b[p + 11]);
                o.font.StrikeOut = static_cast<uint8_t>(b[p + 12]);
                o.font.CharSet = static_cast<uint8_t>(b[p + 13]);
                o.font.PitchAndFamily = static_cast<uint8_t>(b[p + 17]);
                for (size_t i = p + 18; i < end && i < p + 18 + 32 && b[i] != '\0'; ++i) {
                    const unsigned char c = static_cast<unsigned char>(b[i]);
                    if (c < 0x80) o.font.FaceName += static_cast<char>(c);
                    else { o.font.FaceName += static_cast<char>(0xC0 | (c >> 6)); o.font.FaceName += static_cast<char>(0x80 | (c & 0x3F)); }
                }
                addObject(o);
            }
            break;
        case 0x00F7: case 0x01F9: case 0x06FF: case 0x0142: // palettes, pattern brushes, regions: slots only
            addObject(Obj{});
            break;
        case 0x01F0: // delete object
            if (has(2) && r.U16(p) < objects.size()) objects[r.U16(p)].reset();
            break;
        case 0x012D: // select object
            if (has(2) && r.U16(p) < objects.size() && objects[r.U16(p)]) {
                const Obj& o = *objects[r.U16(p)];
                MetafileRecord rec;
                if (o.kind == ObjKind::Pen) { rec.kind = MetafileRecord::kPen; rec.pen = o.pen; }
                else if (o.kind == ObjKind::Brush) { rec.kind = MetafileRecord::kBrush; rec.brush = o.brush; }
                else if (o.kind == ObjKind::Font) { rec.kind = MetafileRecord::kFont; rec.font = Font::Create(o.font); }
                else break;
                emit(std::move(rec));
            }
            break;
        case 0x0521: { // text out: count, string (padded), y, x
            if (!has(2)) break;
            const size_t n = r.U16(p);
            const size_t padded = (n + 1) & ~size_t{1};
            if (n == 0 || !has(2 + padded + 4)) break;
            MetafileRecord rec;
            rec.kind = MetafileRecord::kText;
            rec.bytes.assign(b.substr(p + 2, n));
            rec.v[1] = Y(r.I16(p + 2 + padded));
            rec.v[0] = X(r.I16(p + 2 + padded + 2));
            emit(std::move(rec));
            break;
        }
        case 0x0A32: { // extended text out: y, x, count, options, [rectangle], string, [advances]
            if (!has(8)) break;
            const size_t n = r.U16(p + 4);
            const uint16_t options = r.U16(p + 6);
            size_t at = p + 8;
            MetafileRecord rec;
            rec.kind = MetafileRecord::kText;
            rec.v[1] = Y(r.I16(p));
            rec.v[0] = X(r.I16(p + 2));
            rec.v[2] = options & (kTextOpaque | kTextClipped);
            if (options & (kTextOpaque | kTextClipped)) {
                if (!has(8 + 8)) break;
                rec.v[3] = 1;
                rec.points = {{X(r.I16(at)), Y(r.I16(at + 2))}, {X(r.I16(at + 4)), Y(r.I16(at + 6))}};
                at += 8;
            }
            if (at + n > end) break;
            rec.bytes.assign(b.substr(at, n));
            at += (n + 1) & ~size_t{1};
            if (n > 0 && at + 2 * n <= end) {
                double sum = 0;
                int32_t prev = 0;
                for (size_t i = 0; i < n; ++i) {
                    sum += r.I16(at + 2 * i);
                    const int32_t next = W(sum);
                    rec.dx.push_back(next - prev);
                    prev = next;
                }
            }
            emit(std::move(rec));
            break;
        }
        case 0x0F43:   // stretch DIB: rop, usage, source h w y x, destination h w y x, DIB
        case 0x0B41: { // DIB stretch blit: the same without the usage word
            const size_t base = fn == 0x0F43 ? p + 6 : p + 4;
            if (base + 16 > end) break;
            const uint32_t rop = r.U32(p);
            const int32_t sh = r.I16(base), sw = r.I16(base + 2), sy = r.I16(base + 4), sx = r.I16(base + 6);
            const int32_t dh = r.I16(base + 8), dw = r.I16(base + 10), dy = r.I16(base + 12), dx = r.I16(base + 14);
            auto bmp = std::make_shared<Bitmap>();
            if (!ReadPackedDib(b.substr(base + 16, end - (base + 16)), *bmp)) break;
            emit(detail::BitmapRecord(X(dx), Y(dy), X(static_cast<double>(dx) + dw), Y(static_cast<double>(dy) + dh),
                                      uint32_t(rop), sx, sy, sw, sh, std::move(bmp)));
            break;
        }
        default: break;
        }
        pos = end;
    }
}

} // namespace platform
