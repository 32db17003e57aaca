#include "platform/gdi/MetafileWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Bmp.h"
#include "platform/text/CodePages.h"

namespace platform {

namespace {

void Put16(std::string& s, int32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint32_t Get32(std::string_view s, size_t at) {
    if (at + 4 > s.size()) return 0;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t Get16(std::string_view s, size_t at) {
    if (at + 2 > s.size()) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

uint32_t PenStyleCode(PenStyle s) {
    switch (s) {
    case PenStyle::Dash: return 1;
    case PenStyle::Dot: return 2;
    case PenStyle::DashDot: return 3;
    case PenStyle::DashDotDot: return 4;
    case PenStyle::Null: return 5;
    case PenStyle::InsideFrame: return 6;
    default: return 0;
    }
}
uint32_t BrushStyleCode(BrushStyle s) { return s == BrushStyle::Null ? 1 : s == BrushStyle::Hatched ? 2 : 0; }

// The bitmap's DIB as other programs read it best: direct colours in 24
// bits (a fourth byte of 0 is taken for transparency by some).
std::string FileDib(const Bitmap& bmp) {
    if (bmp.BitCount() != 32) return WritePackedDib(bmp);
    Bitmap rgb(bmp);
    rgb.SetBitCount(24);
    return WritePackedDib(rgb);
}

// A packed DIB cut into its header with colour table and its pixels.
bool SplitDib(const std::string& dib, std::string_view& info, std::string_view& bits) {
    const uint32_t headerSize = Get32(dib, 0);
    if (headerSize < 40 || headerSize > dib.size()) return false;
    const uint16_t bitCount = Get16(dib, 14);
    const uint32_t compression = Get32(dib, 16);
    uint64_t colours = Get32(dib, 32);
    if (bitCount <= 8 && colours == 0) colours = 1u << bitCount;
    if (bitCount > 8) colours = compression == 3 ? 3 : 0;
    const uint64_t infoSize = headerSize + colours * 4;
    if (infoSize > dib.size()) return false;
    info = std::string_view(dib).substr(0, infoSize);
    bits = std::string_view(dib).substr(infoSize);
    return true;
}

// Object slots the way both formats hand them out: a new object takes the
// lowest free one. Objects stay alive while a saved state may still select
// them, so each save level keeps the objects it made and frees them only
// when it is restored.
class ObjectSlots {
public:
    explicit ObjectSlots(size_t first) : first_(first) {}
    size_t Create() {
        for (size_t i = first_; i < used_.size(); ++i)
            if (!used_[i]) { used_[i] = true; return i; }
        used_.resize(std::max(used_.size(), first_) + 1);
        used_.back() = true;
        return used_.size() - 1;
    }
    void Free(size_t slot) { if (slot < used_.size()) used_[slot] = false; }
    size_t Count() const { return used_.size(); }

private:
    size_t first_;
    std::vector<bool> used_;
};

// Which object of each kind is selected, and what each save level made.
struct Selection {
    static constexpr size_t kNone = SIZE_MAX;
    size_t pen = kNone, brush = kNone, font = kNone;
};

// The record stream both writers drive: for each of our records the
// caller's format functions, with the object bookkeeping shared.
class SelectionTracker {
public:
    SelectionTracker(ObjectSlots& slots, std::vector<size_t>& freed) : slots_(slots), freed_(freed) {}
    // A new object of the kind is selected: returns its slot; the one it
    // replaces goes to `freed_` unless a saved level still holds it.
    size_t Replace(size_t Selection::*which) {
        const size_t slot = slots_.Create();
        const size_t old = cur_.*which;
        cur_.*which = slot;
        made_.back().push_back(slot);
        if (old != Selection::kNone && std::find(made_.back().begin(), made_.back().end(), old) != made_.back().end() &&
            !HeldBySaved(old)) {
            made_.back().erase(std::find(made_.back().begin(), made_.back().end(), old));
            Release(old);
        }
        return slot;
    }
    void Save() {
        saved_.push_back(cur_);
        made_.emplace_back();
    }
    bool Restore() {
        if (saved_.empty()) return false;
        cur_ = saved_.back();
        saved_.pop_back();
        std::vector<size_t> made = std::move(made_.back());
        made_.pop_back();
        for (size_t slot : made) {
            if (slot == cur_.pen || slot == cur_.brush || slot == cur_.font || HeldBySaved(slot)) made_.back().push_back(slot);
            else Release(slot);
        }
        return true;
    }
    size_t Depth() const { return saved_.size(); }

private:
    bool HeldBySaved(size_t slot) const {
        for (const Selection& s : saved_)
            if (s.pen == slot || s.brush == slot || s.font == slot) return true;
        return false;
    }
    void Release(size_t slot) {
        freed_.push_back(slot);
        slots_.Free(slot);
    }
    ObjectSlots& slots_;
    std::vector<size_t>& freed_;
    Selection cur_;
    std::vector<Selection> saved_;
    std::vector<std::vector<size_t>> made_{1};
};

// ---------------------------------------------------------------- EMF

class EmfOut {
public:
    std::string body;
    uint32_t count = 0;
    size_t Begin(uint32_t type) {
        const size_t at = body.size();
        Put32(body, type);
        Put32(body, 0);
        return at;
    }
    void End(size_t at) {
        while ((body.size() - at) % 4) body += '\0';
        Set32(body, at + 4, static_cast<uint32_t>(body.size() - at));
        ++count;
    }
    void Simple(uint32_t type, std::initializer_list<int32_t> values) {
        const size_t at = Begin(type);
        for (int32_t v : values) Put32(body, static_cast<uint32_t>(v));
        End(at);
    }
};

void PutLogFontW(std::string& s, const LogicalFont& f) {
    Put32(s, static_cast<uint32_t>(f.Height));
    Put32(s, static_cast<uint32_t>(f.Width));
    Put32(s, static_cast<uint32_t>(f.Escapement));
    Put32(s, static_cast<uint32_t>(f.Orientation));
    Put32(s, static_cast<uint32_t>(f.Weight));
    for (uint8_t b : {f.Italic, f.Underline, f.StrikeOut, f.CharSet, f.OutPrecision, f.ClipPrecision, f.Quality, f.PitchAndFamily})
        s += static_cast<char>(b);
    // The face as UTF-16, at most 31 units and a terminator, in 32 units.
    std::u16string face;
    const std::string& n = f.FaceName;
    for (size_t i = 0; i < n.size() && face.size() < 31;) {
        const unsigned char c = static_cast<unsigned char>(n[i]);
        char32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0 && i + 3 < n.size()) { cp = ((c & 7u) << 18) | ((n[i + 1] & 0x3Fu) << 12) | ((n[i + 2] & 0x3Fu) << 6) | (n[i + 3] & 0x3Fu); len = 4; }
        else if (c >= 0xE0 && i + 2 < n.size()) { cp = ((c & 15u) << 12) | ((n[i + 1] & 0x3Fu) << 6) | (n[i + 2] & 0x3Fu); len = 3; }
        else if (c >= 0xC0 && i + 1 < n.size()) { cp = ((c & 31u) << 6) | (n[i + 1] & 0x3Fu); len = 2; }
        face += cp < 0x10000 ? static_cast<char16_t>(cp) : u'?';
        i += len;
    }
    face.resize(32, u'\0');
    for (char16_t c : face) Put16(s, c);
}

} // namespace

std::string WriteEmfRecords(const std::vector<MetafileRecord>& records, Size frame) {
    frame.cx = std::max(frame.cx, 1);
    frame.cy = std::max(frame.cy, 1);
    EmfOut o;
    ObjectSlots slots(1); // handle 0 is the metafile itself
    std::vector<size_t> freed;
    SelectionTracker sel(slots, freed);
    auto flushFreed = [&] {
        for (size_t h : freed) o.Simple(40, {static_cast<int32_t>(h)});
        freed.clear();
    };
    auto rectBounds = [&](std::string& s, const std::vector<Point>& pts) {
        int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
        for (const Point& p : pts) { l = std::min(l, p.x); t = std::min(t, p.y); r = std::max(r, p.x); b = std::max(b, p.y); }
        for (int32_t v : {l, t, r, b}) Put32(s, static_cast<uint32_t>(v));
    };
    auto selectBrush = [&](const Brush& brush) {
        const size_t h = sel.Replace(&Selection::brush);
        o.Simple(39, {static_cast<int32_t>(h), static_cast<int32_t>(BrushStyleCode(brush.style)), static_cast<int32_t>(brush.color & 0xFFFFFF),
                      static_cast<int32_t>(brush.hatch)});
        o.Simple(37, {static_cast<int32_t>(h)});
        flushFreed();
    };
    auto text = [&](const MetafileRecord& r, const std::u16string& chars) {
        const size_t at = o.Begin(84);
        for (int i = 0; i < 4; ++i) Put32(o.body, 0); // bounds: not computed
        Put32(o.body, 1);                             // compatible graphics mode
        float one = 1.0f;
        uint32_t bits;
        std::memcpy(&bits, &one, 4);
        Put32(o.body, bits);
        Put32(o.body, bits);
        Put32(o.body, static_cast<uint32_t>(r.v[0]));
        Put32(o.body, static_cast<uint32_t>(r.v[1]));
        Put32(o.body, static_cast<uint32_t>(chars.size()));
        const uint32_t offString = 76;
        const uint32_t stringBytes = static_cast<uint32_t>((chars.size() * 2 + 3) & ~size_t{3});
        const bool dx = r.dx.size() == chars.size() && !chars.empty();
        Put32(o.body, offString);
        Put32(o.body, static_cast<uint32_t>(r.v[2]));
        if (r.v[3] && r.points.size() >= 2) {
            for (int32_t v : {r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y}) Put32(o.body, static_cast<uint32_t>(v));
        } else {
            for (int i = 0; i < 4; ++i) Put32(o.body, 0);
        }
        Put32(o.body, dx ? offString + stringBytes : 0);
        for (char16_t c : chars) Put16(o.body, c);
        while ((o.body.size() - at) % 4) o.body += '\0';
        if (dx)
            for (int32_t d : r.dx) Put32(o.body, static_cast<uint32_t>(d));
        o.End(at);
    };

    // Text bytes stand for characters of the selected font's code page.
    uint32_t codePage = 1252;
    for (const MetafileRecord& r : records) {
        switch (r.kind) {
        case MetafileRecord::kTextColor: o.Simple(24, {r.v[0]}); break;
        case MetafileRecord::kBkColor: o.Simple(25, {r.v[0]}); break;
        case MetafileRecord::kBkMode: o.Simple(18, {r.v[0]}); break;
        case MetafileRecord::kTextAlign: o.Simple(22, {r.v[0]}); break;
        case MetafileRecord::kFillMode: o.Simple(19, {r.v[0]}); break;
        case MetafileRecord::kPen: {
            const size_t h = sel.Replace(&Selection::pen);
            o.Simple(38, {static_cast<int32_t>(h), static_cast<int32_t>(PenStyleCode(r.pen.style)), r.pen.width, 0,
                          static_cast<int32_t>(r.pen.color & 0xFFFFFF)});
            o.Simple(37, {static_cast<int32_t>(h)});
            flushFreed();
            break;
        }
        case MetafileRecord::kBrush: selectBrush(r.brush); break;
        case MetafileRecord::kFont: {
            if (!r.font) break;
            codePage = r.font->CodePage();
            const size_t h = sel.Replace(&Selection::font);
            const size_t at = o.Begin(82);
            Put32(o.body, static_cast<uint32_t>(h));
            PutLogFontW(o.body, r.font->Request());
            o.End(at);
            o.Simple(37, {static_cast<int32_t>(h)});
            flushFreed();
            break;
        }
        case MetafileRecord::kMoveTo: o.Simple(27, {r.v[0], r.v[1]}); break;
        case MetafileRecord::kLineTo: o.Simple(54, {r.v[0], r.v[1]}); break;
        case MetafileRecord::kPolyline:
        case MetafileRecord::kPolygon: {
            if (r.points.size() < 2) break;
            const size_t at = o.Begin(r.kind == MetafileRecord::kPolygon ? 3 : 4);
            rectBounds(o.body, r.points);
            Put32(o.body, static_cast<uint32_t>(r.points.size()));
            for (const Point& p : r.points) { Put32(o.body, static_cast<uint32_t>(p.x)); Put32(o.body, static_cast<uint32_t>(p.y)); }
            o.End(at);
            break;
        }
        // The file's rectangles include their right and bottom edges.
        case MetafileRecord::kRectangle: o.Simple(43, {r.v[0], r.v[1], r.v[2] - 1, r.v[3] - 1}); break;
        case MetafileRecord::kEllipse: o.Simple(42, {r.v[0], r.v[1], r.v[2] - 1, r.v[3] - 1}); break;
        case MetafileRecord::kRoundRect: o.Simple(44, {r.v[0], r.v[1], r.v[2] - 1, r.v[3] - 1, r.v[4], r.v[5]}); break;
        case MetafileRecord::kFillRect:
            // A rectangle without an outline fills one pixel less each way.
            o.Simple(33, {});
            sel.Save();
            selectBrush(r.brush);
            o.Simple(37, {static_cast<int32_t>(0x80000008u)}); // the stock null pen
            o.Simple(43, {r.v[0], r.v[1], r.v[2], r.v[3]});
            o.Simple(34, {-1});
            sel.Restore();
            flushFreed();
            break;
        case MetafileRecord::kPixel: o.Simple(15, {r.v[0], r.v[1], r.v[2]}); break;
        case MetafileRecord::kText: {
            std::u16string chars = BytesToUtf16(r.bytes, codePage);
            // Advances belong to the bytes: without one each, none are kept.
            if (chars.size() == r.bytes.size()) {
                text(r, chars);
            } else {
                MetafileRecord copy = r;
                copy.dx.clear();
                text(copy, chars);
            }
            break;
        }
        case MetafileRecord::kTextW: text(r, r.text); break;
        case MetafileRecord::kBitmap: {
            if (!r.bitmap || r.points.size() < 2) break;
            const std::string dib = FileDib(*r.bitmap);
            std::string_view info, bits;
            if (!SplitDib(dib, info, bits)) break;
            const size_t at = o.Begin(81);
            for (int32_t v : {r.v[0], r.v[1], r.v[2] - 1, r.v[3] - 1}) Put32(o.body, static_cast<uint32_t>(v));
            const int32_t sw = r.points[1].x, sh = r.points[1].y;
            const int32_t sy = r.bitmap->Height() - r.points[0].y - sh;
            for (int32_t v : {r.v[0], r.v[1], r.points[0].x, sy, sw, sh}) Put32(o.body, static_cast<uint32_t>(v));
            Put32(o.body, 80);
            Put32(o.body, static_cast<uint32_t>(info.size()));
            Put32(o.body, static_cast<uint32_t>(80 + info.size()));
            Put32(o.body, static_cast<uint32_t>(bits.size()));
            Put32(o.body, 0);                                  // colours are RGB
            Put32(o.body, static_cast<uint32_t>(r.v[4]));
            Put32(o.body, static_cast<uint32_t>(r.v[2] - r.v[0]));
            Put32(o.body, static_cast<uint32_t>(r.v[3] - r.v[1]));
            o.body.append(info);
            o.body.append(bits);
            o.End(at);
            break;
        }
        case MetafileRecord::kPatBlt: {
            // A block transfer without a source: the pattern alone.
            const size_t at = o.Begin(76);
            for (int32_t v : {r.v[0], r.v[1], r.v[0] + r.v[2] - 1, r.v[1] + r.v[3] - 1}) Put32(o.body, static_cast<uint32_t>(v));
            for (int32_t v : {r.v[0], r.v[1], r.v[2], r.v[3], r.v[4]}) Put32(o.body, static_cast<uint32_t>(v));
            Put32(o.body, 0); // source origin
            Put32(o.body, 0);
            for (uint32_t v : {0x3F800000u, 0u, 0u, 0x3F800000u, 0u, 0u}) Put32(o.body, v); // identity source transform
            for (int i = 0; i < 6; ++i) Put32(o.body, 0); // background, usage, no source bitmap
            o.End(at);
            break;
        }
        case MetafileRecord::kIntersectClip: o.Simple(30, {r.v[0], r.v[1], r.v[2], r.v[3]}); break;
        case MetafileRecord::kSaveDC: o.Simple(33, {}); sel.Save(); break;
        case MetafileRecord::kRestoreDC:
            if (sel.Depth() > 0) { o.Simple(34, {-1}); sel.Restore(); flushFreed(); }
            break;
        }
    }
    while (sel.Depth() > 0) { o.Simple(34, {-1}); sel.Restore(); }
    freed.clear();
    // Every object still alive is deleted before the end.
    for (size_t h = 1; h < slots.Count(); ++h) freed.push_back(h);
    flushFreed();
    o.Simple(14, {0, 16, 20}); // end of file: no palette

    std::string out;
    const uint32_t headerSize = 108;
    Put32(out, 1);
    Put32(out, headerSize);
    for (int32_t v : {0, 0, frame.cx - 1, frame.cy - 1}) Put32(out, static_cast<uint32_t>(v));
    // The frame in hundredths of a millimetre, rounded up so that reading
    // it back gives the same pixels.
    auto hundredths = [](int32_t px) { return static_cast<int32_t>((static_cast<int64_t>(px) * 2540 + 95) / 96); };
    for (int32_t v : {0, 0, hundredths(frame.cx), hundredths(frame.cy)}) Put32(out, static_cast<uint32_t>(v));
    Put32(out, 0x464D4520u);
    Put32(out, 0x10000u);
    Put32(out, 0); // total size, set below
    Put32(out, 0); // record count, set below
    Put16(out, static_cast<int32_t>(std::clamp<size_t>(slots.Count(), 1, 0xFFFF)));
    Put16(out, 0);
    Put32(out, 0); // no description
    Put32(out, 0);
    Put32(out, 0); // no palette
    for (int32_t v : {kReferenceDevicePixels, kReferenceDevicePixels, kReferenceDeviceMillimetres, kReferenceDeviceMillimetres})
        Put32(out, static_cast<uint32_t>(v));
    Put32(out, 0); // no pixel format
    Put32(out, 0);
    Put32(out, 0); // not OpenGL
    Put32(out, static_cast<uint32_t>(kReferenceDeviceMillimetres * 1000));
    Put32(out, static_cast<uint32_t>(kReferenceDeviceMillimetres * 1000));
    out += o.body;
    Set32(out, 48, static_cast<uint32_t>(out.size()));
    Set32(out, 52, o.count + 1);
    return out;
}

// ---------------------------------------------------------------- WMF

namespace {

class WmfOut {
public:
    std::string body;
    uint32_t maxRecord = 3;
    size_t Begin(uint16_t fn) {
        const size_t at = body.size();
        Put32(body, 0);
        Put16(body, fn);
        return at;
    }
    void End(size_t at) {
        if ((body.size() - at) % 2) body += '\0';
        const uint32_t words = static_cast<uint32_t>((body.size() - at) / 2);
        Set32(body, at, words);
        maxRecord = std::max(maxRecord, words);
    }
    void Simple(uint16_t fn, std::initializer_list<int32_t> values) {
        const size_t at = Begin(fn);
        for (int32_t v : values) Put16(body, v);
        End(at);
    }
};

bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }

} // namespace

bool WriteWmfRecords(const std::vector<MetafileRecord>& records, Size frame, std::string& out) {
    out.clear();
    frame.cx = std::max(frame.cx, 1);
    frame.cy = std::max(frame.cy, 1);
    if (!Fits16(frame.cx) || !Fits16(frame.cy)) return false;
    WmfOut o;
    ObjectSlots slots(0);
    std::vector<size_t> freed;
    SelectionTracker sel(slots, freed);
    bool ok = true;
    auto c16 = [&](int64_t v) {
        if (!Fits16(v)) ok = false;
        return static_cast<int32_t>(v);
    };
    auto putColor = [&](ColorRef c) { Put32(o.body, c & 0xFFFFFF); };
    auto flushFreed = [&] {
        for (size_t h : freed) o.Simple(0x01F0, {static_cast<int32_t>(h)});
        freed.clear();
    };
    auto selectObject = [&](size_t h) { o.Simple(0x012D, {static_cast<int32_t>(h)}); };
    auto makePen = [&](const Pen& pen) {
        const size_t h = sel.Replace(&Selection::pen);
        const size_t at = o.Begin(0x02FA);
        Put16(o.body, static_cast<int32_t>(PenStyleCode(pen.style)));
        Put16(o.body, c16(pen.width));
        Put16(o.body, 0);
        putColor(pen.color);
        o.End(at);
        selectObject(h);
        flushFreed();
    };
    auto makeBrush = [&](const Brush& brush) {
        const size_t h = sel.Replace(&Selection::brush);
        const size_t at = o.Begin(0x02FC);
        Put16(o.body, static_cast<int32_t>(BrushStyleCode(brush.style)));
        putColor(brush.color);
        Put16(o.body, static_cast<int32_t>(brush.hatch));
        o.End(at);
        selectObject(h);
        flushFreed();
    };
    auto text = [&](const MetafileRecord& r, const std::string& bytes) {
        if (bytes.size() > 0x7FFF) { ok = false; return; }
        const size_t at = o.Begin(0x0A32);
        Put16(o.body, c16(r.v[1]));
        Put16(o.body, c16(r.v[0]));
        Put16(o.body, static_cast<int32_t>(bytes.size()));
        const bool rect = r.v[3] && r.points.size() >= 2;
        Put16(o.body, rect ? r.v[2] & (kTextOpaque | kTextClipped) : 0);
        if (rect)
            for (int32_t v : {r.points[0].x, r.points[0].y, r.points[1].x, r.points[1].y}) Put16(o.body, c16(v));
        o.body += bytes;
        if (bytes.size() % 2) o.body += '\0';
        if (r.dx.size() == bytes.size())
            for (int32_t d : r.dx) Put16(o.body, c16(d));
        o.End(at);
    };

    uint32_t codePage = 1252; // of the selected font: what text bytes stand for
    o.Simple(0x0103, {8}); // anisotropic: the window stretches to the picture
    o.Simple(0x020B, {0, 0});
    o.Simple(0x020C, {frame.cy, frame.cx});
    for (const MetafileRecord& r : records) {
        if (!ok) break;
        switch (r.kind) {
        case MetafileRecord::kTextColor: { const size_t at = o.Begin(0x0209); putColor(static_cast<ColorRef>(r.v[0])); o.End(at); break; }
        case MetafileRecord::kBkColor: { const size_t at = o.Begin(0x0201); putColor(static_cast<ColorRef>(r.v[0])); o.End(at); break; }
        case MetafileRecord::kBkMode: o.Simple(0x0102, {r.v[0]}); break;
        case MetafileRecord::kTextAlign: o.Simple(0x012E, {r.v[0]}); break;
        case MetafileRecord::kFillMode: o.Simple(0x0106, {r.v[0]}); break;
        case MetafileRecord::kPen: makePen(r.pen); break;
        case MetafileRecord::kBrush: makeBrush(r.brush); break;
        case MetafileRecord::kFont: {
            if (!r.font) break;
            const LogicalFont f = r.font->Request();
            codePage = r.font->CodePage();
            const size_t h = sel.Replace(&Selection::font);
            const size_t at = o.Begin(0x02FB);
            for (int32_t v : {f.Height, f.Width, f.Escapement, f.Orientation, f.Weight}) Put16(o.body, c16(v));
            for (uint8_t b : {f.Italic, f.Underline, f.StrikeOut, f.CharSet, f.OutPrecision, f.ClipPrecision, f.Quality, f.PitchAndFamily})
                o.body += static_cast<char>(b);
            // The face in 8 bits, as the format has it; what 8 bits cannot
            // hold becomes a question mark.
            std::string face;
            for (size_t i = 0; i < f.FaceName.size() && face.size() < 31;) {
                const unsigned char c = static_cast<unsigned char>(f.FaceName[i]);
                if (c < 0x80) { face += static_cast<char>(c); ++i; continue; }
                size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                if (c == 0xC2 || c == 0xC3) {
                    if (i + 1 < f.FaceName.size()) face += static_cast<char>(((c & 0x1F) << 6) | (f.FaceName[i + 1] & 0x3F));
                } else {
                    face += '?';
                }
                i += len;
            }
            face += '\0';
            if (face.size() % 2) face += '\0';
            o.body += face;
            o.End(at);
            selectObject(h);
            flushFreed();
            break;
        }
        case MetafileRecord::kMoveTo: o.Simple(0x0214, {c16(r.v[1]), c16(r.v[0])}); break;
        case MetafileRecord::kLineTo: o.Simple(0x0213, {c16(r.v[1]), c16(r.v[0])}); break;
        case MetafileRecord::kPolyline:
        case MetafileRecord::kPolygon: {
            if (r.points.size() < 2) break;
            if (r.points.size() > 0x7FFF) { ok = false; break; }
            const size_t at = o.Begin(r.kind == MetafileRecord::kPolygon ? 0x0324 : 0x0325);
            Put16(o.body, static_cast<int32_t>(r.points.size()));
            for (const Point& p : r.points) { Put16(o.body, c16(p.x)); Put16(o.body, c16(p.y)); }
            o.End(at);
            break;
        }
        case MetafileRecord::kRectangle: o.Simple(0x041B, {c16(r.v[3]), c16(r.v[2]), c16(r.v[1]), c16(r.v[0])}); break;
        case MetafileRecord::kEllipse: o.Simple(0x0418, {c16(r.v[3]), c16(r.v[2]), c16(r.v[1]), c16(r.v[0])}); break;
        case MetafileRecord::kRoundRect:
            o.Simple(0x061C, {c16(r.v[5]), c16(r.v[4]), c16(r.v[3]), c16(r.v[2]), c16(r.v[1]), c16(r.v[0])});
            break;
        case MetafileRecord::kFillRect:
            // A rectangle without an outline fills one pixel less each way.
            o.Simple(0x001E, {});
            sel.Save();
            makeBrush(r.brush);
            makePen(Pen{PenStyle::Null, 1, 0});
            o.Simple(0x041B, {c16(int64_t{r.v[3]} + 1), c16(int64_t{r.v[2]} + 1), c16(r.v[1]), c16(r.v[0])});
            o.Simple(0x0127, {-1});
            sel.Restore();
            flushFreed();
            break;
        case MetafileRecord::kPixel: {
            const size_t at = o.Begin(0x041F);
            putColor(static_cast<ColorRef>(r.v[2]));
            Put16(o.body, c16(r.v[1]));
            Put16(o.body, c16(r.v[0]));
            o.End(at);
            break;
        }
        case MetafileRecord::kText: text(r, r.bytes); break;
        case MetafileRecord::kTextW: {
            // The format's text is 8-bit, in the font's code page: other
            // characters have no form here.
            std::string bytes;
            for (char16_t c : r.text) {
                uint8_t b = 0;
                if (c < 0x80) b = static_cast<uint8_t>(c);
                else if (!IsSingleByteCodePage(codePage) || !Utf16ToByte(codePage, c, b)) { ok = false; break; }
                bytes += static_cast<char>(b);
            }
            if (ok) text(r, bytes);
            break;
        }
        case MetafileRecord::kBitmap: {
            if (!r.bitmap || r.points.size() < 2) break;
            const int32_t sw = r.points[1].x, sh = r.points[1].y;
            const int32_t sy = r.bitmap->Height() - r.points[0].y - sh;
            const size_t at = o.Begin(0x0F43);
            Put32(o.body, static_cast<uint32_t>(r.v[4]));
            Put16(o.body, 0); // colours are RGB
            for (int64_t v : {int64_t{sh}, int64_t{sw}, int64_t{sy}, int64_t{r.points[0].x}, int64_t{r.v[3]} - r.v[1],
                              int64_t{r.v[2]} - r.v[0], int64_t{r.v[1]}, int64_t{r.v[0]}})
                Put16(o.body, c16(v));
            const std::string dib = FileDib(*r.bitmap);
            // Room for what follows too: a rendered picture runs to
            // megabytes, and the next small record would copy it again.
            o.body.reserve(o.body.size() + dib.size() + 1024);
            o.body += dib;
            o.End(at);
            break;
        }
        case MetafileRecord::kPatBlt: {
            const size_t at = o.Begin(0x061D);
            Put32(o.body, static_cast<uint32_t>(r.v[4]));
            for (int32_t v : {r.v[3], r.v[2], r.v[1], r.v[0]}) Put16(o.body, c16(v));
            o.End(at);
            break;
        }
        case MetafileRecord::kIntersectClip: o.Simple(0x0416, {c16(r.v[3]), c16(r.v[2]), c16(r.v[1]), c16(r.v[0])}); break;
        case MetafileRecord::kSaveDC: o.Simple(0x001E, {}); sel.Save(); break;
        case MetafileRecord::kRestoreDC:
            if (sel.Depth() > 0) { o.Simple(0x0127, {-1}); sel.Restore(); flushFreed(); }
            break;
        }
    }
    if (!ok || slots.Count() > 0xFFFF) return false;
    while (sel.Depth() > 0) { o.Simple(0x0127, {-1}); sel.Restore(); }
    for (size_t h = 0; h < slots.Count(); ++h) freed.push_back(h);
    flushFreed();
    o.Simple(0x0000, {});

    out.reserve(18 + o.body.size());
    Put16(out, 1);     // in memory
    Put16(out, 9);     // header words
    Put16(out, 0x300); // version
    Put32(out, static_cast<uint32_t>((18 + o.body.size()) / 2));
    Put16(out, static_cast<int32_t>(slots.Count()));
    Put32(out, o.maxRecord);
    Put16(out, 0);
    out += o.body;
    return true;
}

std::string WmfPlaceableHeader(Size frame) {
    std::string h;
    Put32(h, 0x9AC6CDD7u);
    Put16(h, 0);
    for (int32_t v : {0, 0, std::clamp(frame.cx, 1, 32767), std::clamp(frame.cy, 1, 32767)}) Put16(h, v);
    Put16(h, 96); // units per inch: the window is in reference pixels
    Put32(h, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= Get16(h, i);
    Put16(h, sum);
    return h;
}

bool EmfRecordsAllTranslated(std::string_view emf) {
    // The records the translation reads, and those that change nothing it
    // draws (header, end, comments, brush origin, mix and stretch modes,
    // mitre limit, colour management, layout).
    static constexpr uint32_t kKept[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 24, 25, 27, 30,
                                         33, 34, 37, 38, 39, 40, 42, 43, 44, 54, 58, 59, 60, 61, 62, 63, 64, 68, 70, 76, 81, 82, 84,
                                         85, 86, 87, 88, 89, 90, 91, 98, 115};
    size_t pos = 0, count = 0;
    while (pos + 8 <= emf.size()) {
        if (++count > 1'000'000) return false;
        const uint32_t type = Get32(emf, pos), size = Get32(emf, pos + 4);
        if (size < 8 || size % 4 != 0 || size > emf.size() - pos) return false;
        if (std::find(std::begin(kKept), std::end(kKept), type) == std::end(kKept)) return false;
        // A block transfer is kept only without a source bitmap.
        if (type == 76 && (size < 100 || Get32(emf, pos + 88) != 0 || Get32(emf, pos + 96) != 0)) return false;
        if (type == 14) return true;
        pos += size;
    }
    return true;
}

} // namespace platform
