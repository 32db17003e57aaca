#pragma once
// A device context: the drawing state (selected font, pen and brush, text
// colour, background mode and colour, text alignment, current position,
// clipping) and the drawing calls of the program, in device pixels.
//
// A context paints on a bitmap (a memory context: the service bitmaps, a
// DIB section), on a surface that a window or printer hands over, or into a
// metafile (each call is recorded instead). It does not own what it paints
// on; the painted object must outlive the context or be deselected.
//
// Coordinates and sizes follow the usual raster rules: rectangles exclude
// their right and bottom edges, lines exclude their end point.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

namespace platform {

class Metafile;

// Something a context can paint on besides a bitmap (a window's paint
// event, a printer page). Implemented on the native side.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;
    virtual Size SurfaceSize() const = 0;
};

class DeviceContext {
public:
    // A memory context with no bitmap: it measures text and draws nothing
    // until a bitmap is selected.
    DeviceContext();
    explicit DeviceContext(Bitmap& bitmap);
    explicit DeviceContext(PaintSurface& surface);
    // Records into the metafile; size is its frame in pixels.
    DeviceContext(Metafile& metafile, Size size);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Selects a bitmap (nullptr: none); returns the previous one.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    Bitmap* SelectedBitmap() const;
    bool IsRecording() const;
    // Pixel size of what is painted on (bitmap, surface or metafile frame).
    Size TargetSize() const;
    // Turns all later painting a quarter turn counter-clockwise: a page of
    // `width` pixels painted at (0, 0) lands with its top-left corner's
    // image at (x, y + width) and its top edge along the left. Used to put
    // a landscape page on a portrait sheet without an intermediate bitmap
    // (which at printer resolution would take hundreds of megabytes).
    // Painting then always goes through the painter, never pixel by pixel.
    void RotateQuarterLeft(int32_t x, int32_t y, int32_t width);
    void ClearRotation();
    bool IsRotated() const;

    // ---- State ----------------------------------------------------------
    Pen SelectPen(const Pen& pen);       // returns the previous pen
    Brush SelectBrush(const Brush& brush);
    FontHandle SelectFont(FontHandle font);
    const Pen& CurrentPen() const;
    const Brush& CurrentBrush() const;
    const FontHandle& CurrentFont() const;
    ColorRef SetTextColor(ColorRef c);   // return the previous value
    ColorRef TextColor() const;
    ColorRef SetBkColor(ColorRef c);
    ColorRef BkColor() const;
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const;
    uint32_t SetTextAlign(uint32_t flags);
    uint32_t TextAlign() const;
    FillMode SetPolyFillMode(FillMode mode);
    // Extra pixels after every character of TextOut/ExtTextOut without dx.
    int32_t SetTextCharacterExtra(int32_t extra);

    // Saves the whole state on a stack; RestoreDC(-1) restores the newest,
    // RestoreDC(n) the state the n-th SaveDC returned. False when none.
    int SaveDC();
    bool RestoreDC(int saved = -1);

    // ---- Clipping -------------------------------------------------------
    // No clip region means the whole target.
    bool HasClipRegion() const;
    Region ClipRegion() const;                       // empty when none
    void SelectClipRegion(const Region* region);     // nullptr removes it
    void CombineClipRegion(const Region& region, RegionOp op);
    void IntersectClipRect(const Rect& r);
    void ExcludeClipRect(const Rect& r);
    Rect ClipBox() const;                            // what can be painted
    // The rectangles of `within` that can be painted: the clip and the
    // part of a window its paint event exposes. None when nothing can.
    std::vector<Rect> VisibleParts(const Rect& within) const;
    // Whether any of r can be painted: a paint of several bands lets
    // through none of what lies between them.
    bool RectVisible(const Rect& r) const;
    bool IsVisible(Point p) const;

    // ---- Text -----------------------------------------------------------
    // 8-bit text is in the selected font's character set; UTF-16 text is
    // Unicode. dx (optional) holds one advance per byte / code unit: each
    // glyph is placed exactly there. Without dx the font's own widths are used.
    void TextOut(int32_t x, int32_t y, std::string_view bytes);
    void TextOutW(int32_t x, int32_t y, std::u16string_view text);
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::string_view bytes,
                    const int32_t* dx = nullptr);
    void ExtTextOutW(int32_t x, int32_t y, uint32_t options, const Rect* rect, std::u16string_view text,
                     const int32_t* dx = nullptr);
    Size TextExtent(std::string_view bytes) const;
    Size TextExtentW(std::u16string_view text) const;
    // How high the ink of text drawn with the selected font stands, as the
    // row where its topmost glyph begins relative to the top of the text's
    // cell (the y of TextOut with top alignment): negative where marks stand
    // above the font's ascent. kNoInk: nothing in it is drawn; kInkUnknown:
    // a glyph's ink cannot be told (a face of pictures, a recording).
    static constexpr int32_t kNoInk = INT32_MAX;
    static constexpr int32_t kInkUnknown = INT32_MIN;
    int32_t TextInkTop(std::string_view bytes) const;
    int32_t TextInkTopW(std::u16string_view text) const;
    // The selected font's metrics (a default font's when none is selected).
    TextMetrics GetTextMetrics() const;

    // ---- Lines and shapes -----------------------------------------------
    Point MoveTo(int32_t x, int32_t y); // returns the previous position
    Point CurrentPosition() const;
    void LineTo(int32_t x, int32_t y);
    void Polyline(const Point* points, size_t count);
    void Polygon(const Point* points, size_t count);
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t rx, int32_t ry);
    void FillRect(const Rect& r, const Brush& brush);
    void FillRegion(const Region& region, const Brush& brush);
    void FrameRect(const Rect& r, const Brush& brush);
    void InvertRect(const Rect& r);
    // Draws the focus rectangle (a dotted frame XORed onto the target).
    void DrawFocusRect(const Rect& r);

    // ---- Pixels and block transfers ---------------------------------------
    ColorRef GetPixel(int32_t x, int32_t y) const; // 0xFFFFFFFF outside or without pixels
    void SetPixel(int32_t x, int32_t y, ColorRef c);
    // The source is what the source context paints on (its bitmap); the
    // pattern of the PAT operations is this context's brush.
    bool BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DeviceContext* source, int32_t sx, int32_t sy,
                uint32_t rop);
    bool StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const DeviceContext* source, int32_t sx, int32_t sy,
                    int32_t sw, int32_t sh, uint32_t rop);
    // The same from a bitmap directly; with a transparent bitmap the
    // transparent colour is left out.
    bool DrawBitmap(int32_t x, int32_t y, const Bitmap& bitmap, uint32_t rop = ropSrcCopy);
    bool StretchDrawBitmap(const Rect& dst, const Bitmap& bitmap, const Rect& src, uint32_t rop = ropSrcCopy);
    bool PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop);

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
