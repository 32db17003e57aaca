#pragma once
// A picture made of drawing calls. Recorded pictures hold our own record
// list (what a recording DeviceContext was asked to draw) and replay it onto
// any context, scaled into a rectangle. A picture loaded from an EMF or WMF
// file keeps the file's bytes as they are (so they can be written back) and
// its frame size; the common records of an EMF file are turned into our own
// records and play the same way, as do those of a WMF file, whose window
// maps onto the frame (a new frame size maps it anew). A bare WMF file
// (without the placeable preamble) knows no size of its own: it plays once
// it is given one. A picture with nothing we can draw (a damaged one)
// plays as an empty frame, never worse.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {

class DeviceContext;

struct MetafileRecord {
    enum Kind : uint8_t {
        kTextColor, kBkColor, kBkMode, kTextAlign, kPen, kBrush, kFont, kMoveTo, kLineTo, kPolyline,
        kPolygon, kRectangle, kEllipse, kRoundRect, kFillRect, kPixel, kText, kTextW, kBitmap, kPatBlt,
        kIntersectClip, kSaveDC, kRestoreDC, kFillMode,
    };
    Kind kind = kTextColor;
    int32_t v[6] = {0, 0, 0, 0, 0, 0};
    std::vector<Point> points;
    std::string bytes;
    std::u16string text;
    std::vector<int32_t> dx;
    Pen pen;
    Brush brush;
    FontHandle font;
    std::shared_ptr<const Bitmap> bitmap;
};

class Metafile {
public:
    enum class Kind : uint8_t { Empty, Recorded, Enhanced, Windows };

    Metafile();
    ~Metafile();
    Metafile(const Metafile&);
    Metafile& operator=(const Metafile&);

    Kind GetKind() const { return kind_; }
    // Frame size in pixels of the reference device.
    Size FrameSize() const { return frame_; }
    // A WMF file's window is drawn into the new frame (a bare file gets its
    // size this way).
    void SetFrameSize(Size s);
    // Pixels per inch of the reference device (96 unless a file says more).
    int32_t ReferenceDpiX() const { return dpiX_; }
    int32_t ReferenceDpiY() const { return dpiY_; }

    // Keeps the bytes of an EMF or WMF file (placeable or not) and reads
    // the frame from its header; false, and the metafile left empty, when
    // the bytes are not a metafile.
    bool LoadFromBytes(std::string_view bytes);
    const std::string& RawBytes() const { return raw_; }

    // The picture as files for other programs, made for one fixed reference
    // device so the same picture always gives the same bytes. An enhanced
    // metafile: a loaded one keeps its bytes, any other is written from its
    // records (empty for a bare WMF that was never given a size).
    std::string SaveEmf() const;
    // A Windows metafile in the anisotropic mapping mode, whose window the
    // reader stretches to the picture's size; with or without the placeable
    // preamble. A loaded WMF keeps its records (a bare one gains the window
    // its preamble gave); an enhanced one is translated record by record
    // when every record has a Windows form, else it becomes one bitmap
    // stretched over the window.
    std::string SaveWmf(bool placeable) const;
    // An enhanced metafile that draws the bitmap over the whole frame, one
    // reference pixel for each of the bitmap's pixels.
    static Metafile FromBitmap(const Bitmap& bitmap);

    void Clear();
    void AddRecord(MetafileRecord r);
    const std::vector<MetafileRecord>& Records() const { return records_; }

    // Whether Play draws the picture itself (and not just an empty frame).
    bool CanPlay() const { return !records_.empty(); }
    // Replays the picture scaled into dst; a picture that cannot be played
    // draws an empty frame round dst. The context's state is left as found.
    void Play(DeviceContext& dc, const Rect& dst) const;

private:
    // The picture drawn into a bitmap, stretched over the window.
    std::string SaveWmfAsBitmap() const;
    // Reads the records of a WMF file in raw_ into pixels of the frame.
    void TranslateWindowsRecords();

    Kind kind_ = Kind::Empty;
    Size frame_;
    int32_t dpiX_ = 96;
    int32_t dpiY_ = 96;
    std::string raw_;
    std::vector<MetafileRecord> records_;
};

// Converts enhanced-metafile bytes into a Windows metafile without the
// placeable preamble, in the anisotropic mapping mode (the form RTF files
// carry); empty when the bytes are not an enhanced metafile.
std::string EmfToWmf(std::string_view emf);
// The bitmap as an enhanced metafile file.
std::string BitmapToEmf(const Bitmap& bitmap);

} // namespace platform
