/*
 * Loads, replays and writes pictures that are held as one ordered list of drawing records in frame
 * pixels. LoadFromBytes keeps a file's bytes in raw_ and has them translated into records_, except
 * that a bare WMF waits until SetFrameSize gives it a frame. Play walks the list in order, mapping
 * the frame onto the target rectangle, so a pen, font or clip holds for the records after it. The
 * save functions return the kept bytes where they still serve and otherwise encode the records,
 * falling back to a rendered bitmap for WMF. kind_ tells which of these paths applies, so it has
 * to change together with raw_.
 */
#include "platform/gdi/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfReader.h"
#include "platform/gdi/MetafileRecords.h"
#include "platform/gdi/MetafileWriter.h"
#include "platform/gdi/WmfReader.h"

namespace platform {

namespace {

// Little-endian whatever the host. There is no range check: the caller must know that at + 4 bytes
// exist. The cast to uint8_t stops bytes of 0x80 and up from being sign-extended.
uint32_t U32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
int32_t I32(std::string_view b, size_t at) { return static_cast<int32_t>(U32(b, at)); }
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
int16_t I16(std::string_view b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

// Keeps a side at 1 or more, so it can be divided by, and within a signed 16-bit value.
int32_t ClampSide(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, 32767)); }

// a * b / c rounded to nearest, without overflow for pixel-sized values.
int32_t Scale(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    const int64_t n = static_cast<int64_t>(a) * b;
    // Adding half the divisor with the sign of n rounds halves away from zero: 5 * 1 / 2 gives 3
    // and -5 * 1 / 2 gives -3. This expects c to be positive. The clamp below leaves room to add
    // the target's offset afterwards.
    const int64_t q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN / 2, INT32_MAX / 2));
}

} // namespace

Metafile::Metafile() = default;
Metafile::~Metafile() = default;
Metafile::Metafile(const Metafile&) = default;
Metafile& Metafile::operator=(const Metafile&) = default;

void Metafile::Clear() {
    kind_ = Kind::Empty;
    frame_ = {};
    dpiX_ = dpiY_ = 96;
    raw_.clear();
    records_.clear();
}

void Metafile::SetFrameSize(Size s) {
    frame_ = s;
    // A WMF file maps its window onto whatever frame it is given, so its
    // records are read again for the new one.
    if (kind_ == Kind::Windows) TranslateWindowsRecords();
}

void Metafile::TranslateWindowsRecords() {
    // Records are replaced, not appended, so this can run once for every new frame size. It needs
    // raw_ and frame_ set beforehand.
    records_.clear();
    const std::string_view b = raw_;
    // The 22-byte preamble and the 18-byte header are skipped; the preamble's bounds go along as
    // the window. A bare file has none to give and passes empty bounds.
    if (b.size() >= 22 + 18 && U32(b, 0) == 0x9AC6CDD7u)
        TranslateWmfRecords(b.substr(22 + 18), WmfBounds{I16(b, 6), I16(b, 8), I16(b, 10), I16(b, 12)}, frame_, records_);
    else if (b.size() >= 18)
        TranslateWmfRecords(b.substr(18), WmfBounds{}, frame_, records_);
}

void Metafile::AddRecord(MetafileRecord r) {
    // The first record added to a loaded picture turns it into a recorded one. The file's bytes no
    // longer match and are dropped, while the translated records and the frame stay.
    if (kind_ != Kind::Recorded) {
        raw_.clear();
        kind_ = Kind::Recorded;
    }
    records_.push_back(std::move(r));
}

bool Metafile::LoadFromBytes(std::string_view b) {
    // Clearing first leaves the object empty on each failing return below. For the same reason `b`
    // must not view this object's own raw_.
    Clear();
    // Enhanced metafile: the header record comes first.
    if (b.size() >= 88 && U32(b, 0) == 1 && U32(b, 40) == 0x464D4520u) {
        const uint32_t headerSize = U32(b, 4);
        if (headerSize < 88 || headerSize > b.size()) return false;
        const int32_t fl = I32(b, 24), ft = I32(b, 28), fr = I32(b, 32), fb = I32(b, 36);
        const int32_t devX = I32(b, 72), devY = I32(b, 76), mmX = I32(b, 80), mmY = I32(b, 84);
        if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
            // Dots per inch from the device's size in pixels and millimetres: 1920 pixels over 508
            // mm gives 1920 * 254 / 5080 = 96. Without usable sizes the 96 from Clear stays.
            dpiX_ = std::clamp(static_cast<int32_t>(static_cast<int64_t>(devX) * 254 / (mmX * 10LL)), 1, 10000);
            dpiY_ = std::clamp(static_cast<int32_t>(static_cast<int64_t>(devY) * 254 / (mmY * 10LL)), 1, 10000);
        }
        // The frame is in hundredths of a millimetre, both edges included.
        const int64_t w = static_cast<int64_t>(fr) - fl, h = static_cast<int64_t>(fb) - ft;
        if (w > 0 && h > 0) frame_ = {ClampSide(w * dpiX_ / 2540), ClampSide(h * dpiY_ / 2540)};
        else {
            // Without a usable frame the bounds give the size. They are device pixels with both
            // edges included, hence the + 1: 0 to 99 is 100 pixels.
            const int64_t bw = static_cast<int64_t>(I32(b, 16)) - I32(b, 8) + 1;
            const int64_t bh = static_cast<int64_t>(I32(b, 20)) - I32(b, 12) + 1;
            frame_ = {ClampSide(bw), ClampSide(bh)};
        }
        raw_.assign(b);
        kind_ = Kind::Enhanced;
        // Reference-device pixels per hundredth of a millimetre, and the
        // frame's corner in those pixels: the records are drawn relative to it.
        const double perX = (devX > 0 && mmX > 0) ? devX / (mmX * 100.0) : 96.0 / 2540.0;
        const double perY = (devY > 0 && mmY > 0) ? devY / (mmY * 100.0) : 96.0 / 2540.0;
        EmfFrame ef;
        if (w > 0 && h > 0) {
            ef.left = fl * perX;
            ef.top = ft * perY;
            // Device pixels per frame pixel, which makes up for the whole-number dpi above. With
            // 1910 pixels over 508 mm the dpi is cut from 95.5 to 95, so a one-inch frame is 95
            // wide while the device has 95.5, a scale of about 1.005.
            ef.scaleX = static_cast<double>(w) * perX / frame_.cx;
            ef.scaleY = static_cast<double>(h) * perY / frame_.cy;
        } else {
            ef.left = I32(b, 8);
            ef.top = I32(b, 12);
        }
        if (ef.scaleX <= 0 || ef.scaleY <= 0) ef.scaleX = ef.scaleY = 1;
        // Loading succeeds even when this yields no records; the bytes are kept and CanPlay tells
        // the difference.
        TranslateEmfRecords(b, ef, records_);
        return true;
    }
    // Placeable Windows metafile: a 22-byte preamble with the bounds.
    if (b.size() >= 22 + 18 && U32(b, 0) == 0x9AC6CDD7u) {
        const int32_t l = I16(b, 6), t = I16(b, 8), r = I16(b, 10), bt = I16(b, 12);
        int32_t inch = U16(b, 14);
        // A zero would divide by zero below, so 1440 units per inch are taken. Bounds 2880 units
        // wide then give 2880 * 96 / 1440 = 192 pixels.
        if (inch == 0) inch = 1440;
        const uint16_t type = U16(b, 22), hsize = U16(b, 24);
        if ((type != 1 && type != 2) || hsize != 9) return false;
        // The bounds may run right to left or bottom to top, so only their distance counts for the
        // frame.
        frame_ = {ClampSide(std::abs(static_cast<int64_t>(r) - l) * 96 / inch),
                  ClampSide(std::abs(static_cast<int64_t>(bt) - t) * 96 / inch)};
        raw_.assign(b);
        kind_ = Kind::Windows;
        TranslateWindowsRecords();
        return true;
    }
    // A bare Windows metafile knows no size of its own.
    if (b.size() >= 18 && (U16(b, 0) == 1 || U16(b, 0) == 2) && U16(b, 2) == 9 &&
        (U16(b, 4) == 0x100 || U16(b, 4) == 0x300)) {
        // With no frame yet nothing is translated, so CanPlay stays false until SetFrameSize is
        // called.
        raw_.assign(b);
        kind_ = Kind::Windows;
        return true;
    }
    return false;
}

void Metafile::Play(DeviceContext& dc, const Rect& dst) const {
    if (dst.IsEmpty()) return;
    const int saved = dc.SaveDC();
    int depth = 0; // the picture's own saves; it may not restore past them
    // Records alone are not enough: a recorded picture whose frame was never set also ends here,
    // as the mapping would have nothing to divide by.
    if (!CanPlay() || frame_.cx <= 0 || frame_.cy <= 0) {
        // Nothing we can draw: show where the picture is, nothing more.
        dc.SelectPen(Pen{PenStyle::Solid, 1, 0x808080});
        dc.SelectBrush(NullBrush());
        dc.Rectangle(dst.left, dst.top, dst.right, dst.bottom);
        dc.RestoreDC(saved);
        return;
    }
    // Records may reach outside the frame; the clip keeps them from painting past dst.
    dc.IntersectClipRect(dst);
    const int32_t fw = frame_.cx, fh = frame_.cy, dw = dst.Width(), dh = dst.Height();
    // Maps frame to target: with a frame 100 wide and a target 250 wide starting at 10, x = 50
    // lands on 10 + 125 = 135.
    auto X = [&](int32_t x) { return dst.left + Scale(x, dw, fw); };
    auto Y = [&](int32_t y) { return dst.top + Scale(y, dh, fh); };
    auto points = [&](const std::vector<Point>& in) {
        std::vector<Point> out(in.size());
        for (size_t i = 0; i < in.size(); ++i) out[i] = {X(in[i].x), Y(in[i].y)};
        return out;
    };
    auto textRect = [&](const MetafileRecord& r, Rect& out) -> const Rect* {
        // For text records v[3] says whether a rectangle was given, and points then holds its two
        // corners.
        if (!r.v[3] || r.points.size() < 2) return nullptr;
        out = {X(r.points[0].x), Y(r.points[0].y), X(r.points[1].x), Y(r.points[1].y)};
        return &out;
    };
    auto scaledDx = [&](const std::vector<int32_t>& dx) {
        // Scale the running positions, not each advance, so rounding never drifts.
        std::vector<int32_t> out(dx.size());
        int64_t pos = 0;
        int32_t prev = 0;
        for (size_t i = 0; i < dx.size(); ++i) {
            pos += dx[i];
            // Advances 3, 3, 3 at half size have running positions 2, 3, 5 and come out as 2, 1,
            // 2. Rounding each alone would give 2, 2, 2, one pixel too long.
            const int32_t next = Scale(static_cast<int32_t>(std::clamp<int64_t>(pos, INT32_MIN / 2, INT32_MAX / 2)), dw, fw);
            out[i] = next - prev;
            prev = next;
        }
        return out;
    };
    for (const MetafileRecord& r : records_) {
        switch (r.kind) {
        case MetafileRecord::kTextColor: dc.SetTextColor(static_cast<ColorRef>(r.v[0])); break;
        case MetafileRecord::kBkColor: dc.SetBkColor(static_cast<ColorRef>(r.v[0])); break;
        case MetafileRecord::kBkMode: dc.SetBkMode(static_cast<BkMode>(r.v[0])); break;
        case MetafileRecord::kTextAlign: dc.SetTextAlign(static_cast<uint32_t>(r.v[0])); break;
        case MetafileRecord::kFillMode: dc.SetPolyFillMode(static_cast<FillMode>(r.v[0])); break;
        case MetafileRecord::kPen: {
            Pen p = r.pen;
            // Widths of 0 and 1 are passed on unscaled, and wider pens never shrink below 1.
            if (p.width > 1) p.width = std::max(1, Scale(p.width, dw, fw));
            dc.SelectPen(p);
            break;
        }
        case MetafileRecord::kBrush: dc.SelectBrush(r.brush); break;
        case MetafileRecord::kFont: {
            if (!r.font) { dc.SelectFont(nullptr); break; }
            LogicalFont lf = r.font->Request();
            if (dw != fw || dh != fh) {
                const int32_t h = Scale(lf.Height, dh, fh);
                // The sign of Height carries meaning and zero asks for a default size in GDI, so a
                // height that rounds to zero becomes 1 with its old sign: -3 at a tenth gives -1,
                // not 0.
                lf.Height = h != 0 ? h : (lf.Height < 0 ? -1 : lf.Height > 0 ? 1 : 0);
                if (lf.Width) lf.Width = std::max(1, Scale(lf.Width, dw, fw));
                dc.SelectFont(Font::Create(lf));
            } else {
                dc.SelectFont(r.font);
            }
            break;
        }
        case MetafileRecord::kMoveTo: dc.MoveTo(X(r.v[0]), Y(r.v[1])); break;
        case MetafileRecord::kLineTo: dc.LineTo(X(r.v[0]), Y(r.v[1])); break;
        case MetafileRecord::kPolyline: { auto p = points(r.points); dc.Polyline(p.data(), p.size()); break; }
        case MetafileRecord::kPolygon: { auto p = points(r.points); dc.Polygon(p.data(), p.size()); break; }
        case MetafileRecord::kRectangle: dc.Rectangle(X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3])); break;
        case MetafileRecord::kEllipse: dc.Ellipse(X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3])); break;
        case MetafileRecord::kRoundRect:
            dc.RoundRect(X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3]), Scale(r.v[4], dw, fw), Scale(r.v[5], dh, fh));
            break;
        case MetafileRecord::kFillRect: dc.FillRect({X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3])}, r.brush); break;
        case MetafileRecord::kPixel:
            // At any other scale a pixel becomes a filled cell at least one pixel wide and high.
            // Tripled, the pixel at 5 covers 15 up to 18, so neighbouring pixels leave no gaps.
            if (dw == fw && dh == fh) dc.SetPixel(X(r.v[0]), Y(r.v[1]), static_cast<ColorRef>(r.v[2]));
            else dc.FillRect({X(r.v[0]), Y(r.v[1]), std::max(X(r.v[0] + 1), X(r.v[0]) + 1), std::max(Y(r.v[1] + 1), Y(r.v[1]) + 1)},
                             SolidBrush(static_cast<ColorRef>(r.v[2])));
            break;
        case MetafileRecord::kText: {
            Rect tr;
            const Rect* rp = textRect(r, tr);
            std::vector<int32_t> dx = scaledDx(r.dx);
            // The advances go as a bare pointer without a count, so they are passed only when
            // there is exactly one for each byte of the text; otherwise the font's own spacing is
            // used.
            dc.ExtTextOut(X(r.v[0]), Y(r.v[1]), static_cast<uint32_t>(r.v[2]), rp, r.bytes,
                          dx.size() == r.bytes.size() && !dx.empty() ? dx.data() : nullptr);
            break;
        }
        case MetafileRecord::kTextW: {
            Rect tr;
            const Rect* rp = textRect(r, tr);
            std::vector<int32_t> dx = scaledDx(r.dx);
            dc.ExtTextOutW(X(r.v[0]), Y(r.v[1]), static_cast<uint32_t>(r.v[2]), rp, r.text,
                           dx.size() == r.text.size() && !dx.empty() ? dx.data() : nullptr);
            break;
        }
        case MetafileRecord::kBitmap:
            if (r.bitmap && r.points.size() >= 2) {
                // points[0] is the source corner and points[1] the source size. Both are in the
                // bitmap's own pixels and so are not scaled.
                const Rect src{r.points[0].x, r.points[0].y, r.points[0].x + r.points[1].x, r.points[0].y + r.points[1].y};
                dc.StretchDrawBitmap({X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3])}, *r.bitmap, src, static_cast<uint32_t>(r.v[4]));
            }
            break;
        case MetafileRecord::kPatBlt: {
            const int32_t x = X(r.v[0]), y = Y(r.v[1]);
            // The size is the distance between mapped edges, not a scaled width. At 1.5 times, x =
            // 1 with width 1 runs from 2 to 3, where scaling the width alone would give 2 and
            // overlap the next cell.
            dc.PatBlt(x, y, X(r.v[0] + r.v[2]) - x, Y(r.v[1] + r.v[3]) - y, static_cast<uint32_t>(r.v[4]));
            break;
        }
        case MetafileRecord::kIntersectClip: dc.IntersectClipRect({X(r.v[0]), Y(r.v[1]), X(r.v[2]), Y(r.v[3])}); break;
        case MetafileRecord::kSaveDC: dc.SaveDC(); ++depth; break;
        case MetafileRecord::kRestoreDC:
            // A restore without a matching save in the picture is ignored; it would otherwise undo
            // the save made at the top and lose the clip to dst.
            if (depth > 0) { dc.RestoreDC(-1); --depth; }
            break;
        }
    }
    // Goes back to the level saved at the start, so saves the picture left open are undone too.
    dc.RestoreDC(saved);
}

namespace {

// Overwrites four bytes in place, low byte first; they must already exist in `s`.
void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The largest bitmap a picture is drawn into when it must become one.
constexpr int64_t kMaxRenderSide = 4096;
constexpr int64_t kMaxRenderPixels = 4'000'000;

} // namespace

std::string Metafile::SaveEmf() const {
    // The file's own bytes, so a frame changed through SetFrameSize does not show in them.
    if (kind_ == Kind::Enhanced) return raw_;
    if (kind_ == Kind::Windows && (frame_.cx <= 0 || frame_.cy <= 0)) return {};
    return WriteEmfRecords(records_, frame_);
}

std::string Metafile::SaveWmfAsBitmap() const {
    const Size frame{std::clamp(frame_.cx, 1, 32767), std::clamp(frame_.cy, 1, 32767)};
    // Drawn at the frame's size, or smaller (same shape) past the limits.
    double scale = 1;
    scale = std::min(scale, static_cast<double>(kMaxRenderSide) / frame.cx);
    scale = std::min(scale, static_cast<double>(kMaxRenderSide) / frame.cy);
    const double pixels = static_cast<double>(frame.cx) * frame.cy;
    // A frame of 8192 by 2048 is first halved to 4096 by 1024, still over four million pixels, so
    // the scale becomes 2000 / 4096 and the bitmap 4000 by 1000.
    if (pixels * scale * scale > kMaxRenderPixels) scale = std::sqrt(kMaxRenderPixels / pixels);
    const int32_t w = std::max(1, static_cast<int32_t>(frame.cx * scale)), h = std::max(1, static_cast<int32_t>(frame.cy * scale));
    auto bmp = std::make_shared<Bitmap>(w, h, 32);
    {
        // The inner block ends the context before SetBitCount changes the bitmap it draws on.
        // White is laid down first for the parts the picture leaves bare.
        DeviceContext dc(*bmp);
        dc.FillRect({0, 0, w, h}, SolidBrush(0xFFFFFF));
        // Tested here because Play would draw its grey outline for an unplayable picture; this way
        // the page stays white.
        if (CanPlay()) Play(dc, {0, 0, w, h});
    }
    bmp->SetBitCount(24);
    // The target is the full frame while the source is the possibly smaller bitmap, so the picture
    // keeps its frame size.
    std::vector<MetafileRecord> one{detail::BitmapRecord(0, 0, frame.cx, frame.cy, ropSrcCopy, 0, 0, w, h, bmp)};
    std::string out;
    WriteWmfRecords(one, frame, out);
    return out;
}

std::string Metafile::SaveWmf(bool placeable) const {
    const bool rawPlaceable = raw_.size() >= 22 + 18 && U32(raw_, 0) == 0x9AC6CDD7u;
    std::string bare;
    if (kind_ == Kind::Windows) {
        if (placeable && rawPlaceable) return raw_;
        if (!rawPlaceable) {
            if (!placeable) return raw_;
            // The preamble has to state a size, and a bare file that was given none cannot supply
            // it.
            if (frame_.cx <= 0 || frame_.cy <= 0) return {};
            return WmfPlaceableHeader(frame_) + raw_;
        }
        // Without its preamble a file needs a window of its own: the one
        // the preamble's bounds gave, unless the file sets one.
        bare = raw_.substr(22);
        bool hasWindow = false;
        // Walks the records after the 18-byte header; each begins with its size in 16-bit words
        // and then its function number. A size under 6 bytes would not move past the record's own
        // head, and one beyond the data would leave the string, so both end the search.
        for (size_t pos = 18, count = 0; pos + 6 <= bare.size() && count < 1'000'000; ++count) {
            const uint64_t size = static_cast<uint64_t>(U32(bare, pos)) * 2;
            if (size < 6 || size > bare.size() - pos) break;
            // 0x020C sets the window extent; a file that has one keeps its own window. Function 0
            // ends the file.
            if (U16(bare, pos + 4) == 0x020C) { hasWindow = true; break; }
            if (U16(bare, pos + 4) == 0) break;
            pos += static_cast<size_t>(size);
        }
        if (!hasWindow) {
            std::string window;
            auto rec = [&](uint16_t fn, std::initializer_list<int16_t> v) {
                // Size and function take three words and each parameter one more, so a record with
                // two parameters is 5 words long.
                const uint32_t words = 3 + static_cast<uint32_t>(v.size());
                for (int i = 0; i < 4; ++i) window += static_cast<char>((words >> (8 * i)) & 0xFF);
                window += static_cast<char>(fn & 0xFF);
                window += static_cast<char>(fn >> 8);
                for (int16_t x : v) { window += static_cast<char>(x & 0xFF); window += static_cast<char>((x >> 8) & 0xFF); }
            };
            const int16_t l = I16(raw_, 6), t = I16(raw_, 8), r = I16(raw_, 10), b = I16(raw_, 12);
            // Mapping mode 8 is anisotropic. Window origin and extent follow, y before x as WMF
            // stores them. The extent keeps its sign, so flipped bounds stay flipped.
            rec(0x0103, {8});
            rec(0x020B, {t, l});
            rec(0x020C, {static_cast<int16_t>(b - t), static_cast<int16_t>(r - l)});
            bare.insert(18, window);
            // The header holds the file's size in words at offset 6, and the inserted records made
            // it 14 words longer.
            Set32(bare, 6, static_cast<uint32_t>(bare.size() / 2));
        }
        return bare;
    }
    if (kind_ == Kind::Enhanced) {
        // The check comes first because records_ lacks whatever could not be translated; writing
        // it alone would silently lose parts of the picture.
        if (!EmfRecordsAllTranslated(raw_) || !WriteWmfRecords(records_, frame_, bare)) bare = SaveWmfAsBitmap();
    } else if (!WriteWmfRecords(records_, frame_, bare)) {
        bare = SaveWmfAsBitmap();
    }
    if (bare.empty() || !placeable) return bare;
    // The same clamp as in SaveWmfAsBitmap, so preamble and bitmap window agree.
    return WmfPlaceableHeader({std::clamp(frame_.cx, 1, 32767), std::clamp(frame_.cy, 1, 32767)}) + bare;
}

Metafile Metafile::FromBitmap(const Bitmap& bitmap) {
    Metafile m;
    // Going through file bytes makes the result an enhanced picture with raw_ filled, just like a
    // loaded one. An empty bitmap gives an empty metafile.
    if (!bitmap.IsEmpty()) m.LoadFromBytes(BitmapToEmf(bitmap));
    return m;
}

std::string BitmapToEmf(const Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    // The record shares ownership of its bitmap, so it gets a copy instead of a pointer to the
    // caller's object.
    auto copy = std::make_shared<Bitmap>(bitmap);
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    std::vector<MetafileRecord> one{detail::BitmapRecord(0, 0, w, h, ropSrcCopy, 0, 0, w, h, std::move(copy))};
    return WriteEmfRecords(one, {w, h});
}

std::string EmfToWmf(std::string_view emf) {
    Metafile m;
    // LoadFromBytes accepts WMF files too, so the kind is checked to turn those away.
    if (!m.LoadFromBytes(emf) || m.GetKind() != Metafile::Kind::Enhanced) return {};
    return m.SaveWmf(false);
}

} // namespace platform
