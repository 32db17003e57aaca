#include "platform/gdi/EmfReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/gdi/Bmp.h"
#include "platform/gdi/MetafileRecords.h"

namespace platform {

namespace {

constexpr size_t kMaxRecords = 1'000'000;
// Saved states a picture may stack up, and the object handles it may use
// (the header counts handles in 16 bits).
constexpr size_t kMaxSaveDepth = 1024;
constexpr uint32_t kMaxHandle = 0xFFFF;
constexpr size_t kMaxPathPoints = 1'000'000; // points of one path, curves made straight

struct Reader {
    std::string_view b;
    uint32_t U32(size_t at) const {
        if (at + 4 > b.size()) return 0;
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
    }
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    int16_t I16(size_t at) const {
        if (at + 2 > b.size()) return 0;
        return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
    }
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(I16(at)); }
    float F32(size_t at) const {
        const uint32_t v = U32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
};

struct Mapping {
    int mode = 1; // MM_TEXT
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
};

enum class ObjKind { Pen, Brush, Font };
struct Obj {
    ObjKind kind;
    Pen pen;
    Brush brush;
    LogicalFont font;
};

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c == 0) break;
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Cubic curves from the last point of `line` through each three points of
// `pts` (two controls and an end), as short straight segments.
void AppendBeziers(std::vector<Point>& line, const std::vector<Point>& pts) {
    constexpr int kSteps = 8;
    for (size_t i = 0; i + 3 <= pts.size(); i += 3) {
        const Point p0 = line.empty() ? pts[i] : line.back();
        const Point c1 = pts[i], c2 = pts[i + 1], p3 = pts[i + 2];
        for (int k = 1; k <= kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps, u = 1 - t;
            const double x = u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
            const double y = u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
            line.push_back({static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
        }
    }
}

int32_t Round(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1e8, 1e8);
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

void TranslateEmfRecords(std::string_view bytes, const EmfFrame& frame, std::vector<MetafileRecord>& out) {
    const Reader r{bytes};
    Mapping map;
    std::vector<Mapping> saved;
    std::map<uint32_t, Obj> objects;
    auto sx = [&] {
        if (map.mode == 1 || map.winExtX == 0) return 1.0;
        return map.vpExtX / map.winExtX;
    };
    auto sy = [&] {
        if (map.mode == 1 || map.winExtY == 0) return 1.0;
        double s = map.vpExtY / map.winExtY;
        if (map.mode == 7) { // isotropic: one scale for both axes
            const double a = std::abs(sx()), c = std::abs(s);
            s = (s < 0 ? -1 : 1) * std::min(a, c);
        }
        return s;
    };
    auto X = [&](double lx) { return Round(((lx - map.winOrgX) * sx() + map.vpOrgX - frame.left) / frame.scaleX); };
    auto Y = [&](double ly) { return Round(((ly - map.winOrgY) * sy() + map.vpOrgY - frame.top) / frame.scaleY); };
    auto W = [&](double lw) { return Round(std::abs(lw * sx() / frame.scaleX)); };
    auto H = [&](double lh) { return Round(std::abs(lh * sy() / frame.scaleY)); };
    auto emit = [&](MetafileRecord rec) { out.push_back(std::move(rec)); };
    auto value = [&](MetafileRecord::Kind k, int32_t v) {
        MetafileRecord rec;
        rec.kind = k;
        rec.v[0] = v;
        emit(std::move(rec));
    };

    // The path being built: its figures in frame pixels, capped in points.
    struct Figure {
        std::vector<Point> points;
        bool closed = false;
    };
    std::vector<Figure> figures;
    bool inPath = false;
    size_t pathPoints = 0;
    Point current;
    auto addToPath = [&](const std::vector<Point>& pts) {
        if (figures.empty()) figures.push_back({});
        const size_t room = kMaxPathPoints - std::min(kMaxPathPoints, pathPoints);
        const size_t n = std::min(room, pts.size());
        figures.back().points.insert(figures.back().points.end(), pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(n));
        pathPoints += n;
    };

    size_t pos = 0, count = 0;
    while (pos + 8 <= bytes.size() && count++ < kMaxRecords) {
        const uint32_t type = r.U32(pos);
        const uint32_t size = r.U32(pos + 4);
        if (size < 8 || size % 4 != 0 || size > bytes.size() - pos) return;
        const size_t p = pos + 8;  // record body
        const size_t end = pos + size;
        auto has = [&](size_t n) { return p + n <= end; };
        switch (type) {
        case 14: return; // end of file
        case 9: if (has(8)) { map.winExtX = r.I32(p); map.winExtY = r.I32(p + 4); } break;
        case 10: if (has(8)) { map.winOrgX = r.I32(p); map.winOrgY = r.I32(p + 4); } break;
        case 11: if (has(8)) { map.vpExtX = r.I32(p); map.vpExtY = r.I32(p + 4); } break;
        case 12: if (has(8)) { map.vpOrgX = r.I32(p); map.vpOrgY = r.I32(p + 4); } break;
        case 17: if (has(4)) map.mode = static_cast<int>(r.U32(p)) == 8 || r.U32(p) == 7 ? static_cast<int>(r.U32(p)) : 1; break;
        case 18: if (has(4)) value(MetafileRecord::kBkMode, r.U32(p) == 1 ? 1 : 2); break;
        case 19: if (has(4)) value(MetafileRecord::kFillMode, r.U32(p) == 2 ? 2 : 1); break;
        case 22: if (has(4)) value(MetafileRecord::kTextAlign, static_cast<int32_t>(r.U32(p) & 0x1E)); break;
        case 24: if (has(4)) value(MetafileRecord::kTextColor, static_cast<int32_t>(r.U32(p) & 0xFFFFFF)); break;
        case 25: if (has(4)) value(MetafileRecord::kBkColor, static_cast<int32_t>(r.U32(p) & 0xFFFFFF)); break;
        case 33:
            if (saved.size() < kMaxSaveDepth) { saved.push_back(map); value(MetafileRecord::kSaveDC, 0); }
            break;
        case 34:
            if (!saved.empty()) {
                map = saved.back();
                saved.pop_back();
                value(MetafileRecord::kRestoreDC, 0);
            }
            break;
        case 15: // pixel: point, colour
            if (has(12)) {
                MetafileRecord rec;
                rec.kind = MetafileRecord::kPixel;
                rec.v[0] = X(r.I32(p));
                rec.v[1] = Y(r.I32(p + 4));
                rec.v[2] = static_cast<int32_t>(r.U32(p + 8) & 0xFFFFFF);
                emit(std::move(rec));
            }
            break;
        case 30: // intersect the clip with a rectangle
            if (has(16)) {
                MetafileRecord rec;
                rec.kind = MetafileRecord::kIntersectClip;
                rec.v[0] = X(r.I32(p));
                rec.v[1] = Y(r.I32(p + 4));
                rec.v[2] = X(r.I32(p + 8));
                rec.v[3] = Y(r.I32(p + 12));
                emit(std::move(rec));
            }
            break;
        case 76: // block transfer; without a source bitmap it paints the brush
            if (has(92) && r.U32(p + 80) == 0 && r.U32(p + 88) == 0) {
                const double xd = r.I32(p + 16), yd = r.I32(p + 20), cx = r.I32(p + 24), cy = r.I32(p + 28);
                MetafileRecord rec;
                rec.kind = MetafileRecord::kPatBlt;
                rec.v[0] = X(xd);
                rec.v[1] = Y(yd);
                rec.v[2] = X(xd + cx) - rec.v[0];
                rec.v[3] = Y(yd + cy) - rec.v[1];
                rec.v[4] = static_cast<int32_t>(r.U32(p + 32));
                emit(std::move(rec));
            }
            break;
        case 27: // move to
        case 54: // line to
            if (has(8) && inPath) {
                const Point pt{X(r.I32(p)), Y(r.I32(p + 4))};
                if (type == 27 || figures.empty() || figures.back().closed) {
                    figures.push_back({});
                    addToPath(type == 27 ? std::vector<Point>{pt} : std::vector<Point>{current, pt});
                } else {
                    addToPath({pt});
                }
                current = pt;
            } else if (has(8)) {
                current = {X(r.I32(p)), Y(r.I32(p + 4))};
                MetafileRecord rec;
                rec.kind = type == 27 ? MetafileRecord::kMoveTo : MetafileRecord::kLineTo;
                rec.v[0] = X(r.I32(p));
                rec.v[1] = Y(r.I32(p + 4));
                emit(std::move(rec));
            }
            break;
        case 38: // create pen: handle, style, width, colour
            if (has(20)) {
                Obj o{ObjKind::Pen, {}, {}, {}};
                const uint32_t style = r.U32(p + 4) & 0x0F;
                o.pen.style = style == 1 ? PenStyle::Dash : style == 2 ? PenStyle::Dot : style == 3 ? PenStyle::DashDot
                            : style == 4 ? PenStyle::DashDotDot : style == 5 ? PenStyle::Null : PenStyle::Solid;
                o.pen.width = std::max(1, W(r.I32(p + 8)));
                o.pen.color = r.U32(p + 16) & 0xFFFFFF;
                if (r.U32(p) != 0 && r.U32(p) <= kMaxHandle) objects[r.U32(p)] = o;
            }
            break;
        case 39: // create brush: handle, style, colour, hatch
            if (has(16)) {
                Obj o{ObjKind::Brush, {}, {}, {}};
                const uint32_t style = r.U32(p + 4);
                o.brush.style = style == 1 ? BrushStyle::Null : style == 2 ? BrushStyle::Hatched : BrushStyle::Solid;
                o.brush.color = r.U32(p + 8) & 0xFFFFFF;
                o.brush.hatch = static_cast<HatchStyle>(std::min<uint32_t>(r.U32(p + 12), 5));
                if (r.U32(p) != 0 && r.U32(p) <= kMaxHandle) objects[r.U32(p)] = o;
            }
            break;
        case 82: // create font: handle, then the logical font (92 bytes)
            if (has(4 + 92)) {
                Obj o{ObjKind::Font, {}, {}, {}};
                const size_t f = p + 4;
                const int32_t h = r.I32(f);
                o.font.Height = h < 0 ? -std::max(1, H(-h)) : h > 0 ? std::max(1, H(h)) : 0;
                o.font.Width = W(r.I32(f + 4));
                o.font.Weight = r.I32(f + 16);
                o.font.Italic = static_cast<uint8_t>(bytes[f + 20]);
                o.font.Underline = static_cast<uint8_t>(bytes[f + 21]);
                o.font.StrikeOut = static_cast<uint8_t>(bytes[f + 22]);
                o.font.CharSet = static_cast<uint8_t>(bytes[f + 23]);
                o.font.PitchAndFamily = static_cast<uint8_t>(bytes[f + 27]);
                std::u16string face;
                for (size_t i = 0; i < 32; ++i) face += static_cast<char16_t>(r.U16(f + 28 + 2 * i));
                o.font.FaceName = Utf16ToUtf8(face);
                if (r.U32(p) != 0 && r.U32(p) <= kMaxHandle) objects[r.U32(p)] = o;
            }
            break;
        case 40: if (has(4)) objects.erase(r.U32(p)); break;
        case 37: // select object
            if (has(4)) {
                const uint32_t h = r.U32(p);
                MetafileRecord rec;
                if (h & 0x80000000u) {
                    const uint32_t stock = h & 0x7FFFFFFF;
                    static const ColorRef greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
                    if (stock <= 4) { rec.kind = MetafileRecord::kBrush; rec.brush = SolidBrush(greys[stock]); }
                    else if (stock == 5) { rec.kind = MetafileRecord::kBrush; rec.brush = NullBrush(); }
                    else if (stock == 6 || stock == 7) { rec.kind = MetafileRecord::kPen; rec.pen = Pen{PenStyle::Solid, 1, stock == 6 ? 0xFFFFFFu : 0u}; }
                    else if (stock == 8) { rec.kind = MetafileRecord::kPen; rec.pen = Pen{PenStyle::Null, 1, 0}; }
                    else break;
                } else {
                    auto it = objects.find(h);
                    if (it == objects.end()) break;
                    const Obj& o = it->second;
                    if (o.kind == ObjKind::Pen) { rec.kind = MetafileRecord::kPen; rec.pen = o.pen; }
                    else if (o.kind == ObjKind::Brush) { rec.kind = MetafileRecord::kBrush; rec.brush = o.brush; }
                    else { rec.kind = MetafileRecord::kFont; rec.font = Font::Create(o.font); }
                }
                emit(std::move(rec));
            }
            break;
        case 42: // ellipse
        case 43: // rectangle
        case 44: // rounded rectangle
            if (has(16)) {
                MetafileRecord rec;
                rec.kind = type == 42 ? MetafileRecord::kEllipse : type == 43 ? MetafileRecord::kRectangle : MetafileRecord::kRoundRect;
                // The file's rectangles include their right and bottom edges.
                rec.v[0] = X(r.I32(p));
                rec.v[1] = Y(r.I32(p + 4));
                rec.v[2] = X(r.I32(p + 8)) + 1;
                rec.v[3] = Y(r.I32(p + 12)) + 1;
                if (type == 44 && has(24)) { rec.v[4] = W(r.I32(p + 16)); rec.v[5] = H(r.I32(p + 20)); }
                emit(std::move(rec));
            }
            break;
        case 2: case 3: case 4: case 5: case 6: case 85: case 86: case 87: case 88: case 89: {
            // One run of 32- or 16-bit points: bounds, count, points.
            if (!has(20)) break;
            const uint32_t n = r.U32(p + 16);
            const bool small = type >= 85;
            const size_t each = small ? 4 : 8;
            if (n == 0 || n > (end - (p + 20)) / each) break;
            const uint32_t kind = small ? type - 83 : type; // the 32-bit number
            std::vector<Point> pts;
            pts.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                const size_t at = p + 20 + i * each;
                pts.push_back({X(small ? r.I16(at) : r.I32(at)), Y(small ? r.I16(at + 2) : r.I32(at + 4))});
            }
            const bool bezier = kind == 2 || kind == 5, continues = kind == 5 || kind == 6;
            std::vector<Point> line;
            if (continues) line.push_back(current);
            if (bezier) {
                if (!continues) { line.push_back(pts[0]); pts.erase(pts.begin()); }
                AppendBeziers(line, pts);
            } else {
                line.insert(line.end(), pts.begin(), pts.end());
            }
            if (!line.empty()) current = line.back();
            if (inPath) {
                if (continues && !figures.empty() && !figures.back().closed && !figures.back().points.empty()) line.erase(line.begin());
                else figures.push_back({});
                addToPath(line);
                if (kind == 3) { figures.back().closed = true; current = figures.back().points.front(); }
            } else if (line.size() >= 2) {
                MetafileRecord rec;
                rec.kind = kind == 3 ? MetafileRecord::kPolygon : MetafileRecord::kPolyline;
                rec.points = std::move(line);
                emit(std::move(rec));
            }
            break;
        }
        case 7: case 8: case 90: case 91: {
            // Several runs of points: bounds, run count, point count, the
            // runs' counts, then the points.
            if (!has(24)) break;
            const uint32_t runs = r.U32(p + 16), total = r.U32(p + 20);
            const bool small = type >= 90;
            const size_t each = small ? 4 : 8;
            if (runs == 0 || runs > (end - (p + 24)) / 4) break;
            const size_t first = p + 24 + 4 * static_cast<size_t>(runs);
            if (total > (end - first) / each) break;
            size_t next = 0;
            for (uint32_t k = 0; k < runs; ++k) {
                const uint32_t n = r.U32(p + 24 + 4 * k);
                if (n > total - next) break;
                std::vector<Point> pts;
                pts.reserve(n);
                for (uint32_t i = 0; i < n; ++i, ++next) {
                    const size_t at = first + next * each;
                    pts.push_back({X(small ? r.I16(at) : r.I32(at)), Y(small ? r.I16(at + 2) : r.I32(at + 4))});
                }
                const bool polygon = type == 8 || type == 91;
                if (inPath) {
                    figures.push_back({});
                    addToPath(pts);
                    figures.back().closed = polygon;
                } else if (pts.size() >= 2) {
                    MetafileRecord rec;
                    rec.kind = polygon ? MetafileRecord::kPolygon : MetafileRecord::kPolyline;
                    rec.points = std::move(pts);
                    emit(std::move(rec));
                }
            }
            break;
        }
        case 59: inPath = true; figures.clear(); pathPoints = 0; break;   // begin path
        case 60: inPath = false; break;                                    // end path
        case 68: inPath = false; figures.clear(); pathPoints = 0; break;  // abort path
        case 61: // close figure
            if (inPath && !figures.empty() && !figures.back().points.empty()) {
                figures.back().closed = true;
                current = figures.back().points.front();
            }
            break;
        case 62: case 63: case 64: { // fill, stroke and fill, stroke the path
            const bool fill = type != 64, stroke = type != 62;
            MetafileRecord save;
            save.kind = MetafileRecord::kSaveDC;
            emit(save);
            if (!stroke) { MetafileRecord pen; pen.kind = MetafileRecord::kPen; pen.pen = Pen{PenStyle::Null, 1, 0}; emit(pen); }
            if (!fill) { MetafileRecord brush; brush.kind = MetafileRecord::kBrush; brush.brush = NullBrush(); emit(brush); }
            for (Figure& f : figures) {
                if (f.points.size() < 2) continue;
                MetafileRecord rec;
                rec.kind = (f.closed || fill) && f.points.size() >= 3 ? MetafileRecord::kPolygon : MetafileRecord::kPolyline;
                rec.points = std::move(f.points);
                emit(std::move(rec));
            }
            MetafileRecord restore;
            restore.kind = MetafileRecord::kRestoreDC;
            emit(restore);
            figures.clear();
            pathPoints = 0;
            inPath = false;
            break;
        }
        case 84: { // text: bounds, graphics mode, scales, then the text record
            if (!has(16 + 12 + 40)) break;
            const size_t t = p + 28;
            const double rx = r.I32(t), ry = r.I32(t + 4);
            const uint32_t n = r.U32(t + 8), offString = r.U32(t + 12), options = r.U32(t + 16), offDx = r.U32(t + 36);
            if (n == 0 || n > 65536 || offString > size || n * 2ull > size - offString) break;
            MetafileRecord rec;
            rec.kind = MetafileRecord::kTextW;
            rec.v[0] = X(rx);
            rec.v[1] = Y(ry);
            rec.v[2] = static_cast<int32_t>(options & (kTextOpaque | kTextClipped));
            if (rec.v[2]) {
                rec.v[3] = 1;
                rec.points = {{X(r.I32(t + 20)), Y(r.I32(t + 24))}, {X(r.I32(t + 28)), Y(r.I32(t + 32))}};
            }
            for (uint32_t i = 0; i < n; ++i) rec.text += static_cast<char16_t>(r.U16(pos + offString + 2 * i));
            if (offDx != 0 && offDx <= size && n * 4ull <= size - offDx) {
                // Advances become frame pixels through their running sum.
                double sum = 0;
                int32_t prev = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    sum += r.I32(pos + offDx + 4 * i);
                    const int32_t next = W(sum);
                    rec.dx.push_back(next - prev);
                    prev = next;
                }
            }
            emit(std::move(rec));
            break;
        }
        case 81: { // stretched device-independent bits
            if (!has(72)) break;
            const int32_t xd = r.I32(p + 16), yd = r.I32(p + 20), xs = r.I32(p + 24), ys = r.I32(p + 28);
            const int32_t cxs = r.I32(p + 32), cys = r.I32(p + 36);
            const uint32_t offBmi = r.U32(p + 40), cbBmi = r.U32(p + 44), offBits = r.U32(p + 48), cbBits = r.U32(p + 52);
            const uint32_t rop = r.U32(p + 60);
            const int32_t cxd = r.I32(p + 64), cyd = r.I32(p + 68);
            if (offBmi > size || cbBmi > size - offBmi || offBits > size || cbBits > size - offBits || cbBmi < 12) break;
            std::string dib(bytes.substr(pos + offBmi, cbBmi));
            dib.append(bytes.substr(pos + offBits, cbBits));
            auto bmp = std::make_shared<Bitmap>();
            if (!ReadPackedDib(dib, *bmp)) break;
            emit(detail::BitmapRecord(X(xd), Y(yd), X(static_cast<double>(xd) + cxd), Y(static_cast<double>(yd) + cyd),
                                      uint32_t(rop), xs, ys, cxs, cys, std::move(bmp)));
            break;
        }
        default: break;
        }
        pos = end;
    }
}

} // namespace platform
