#pragma once
// Off-screen drawing surfaces. The two service bitmaps are made with the
// Foundation managers: the first one's memory DC is the drawing DC in which
// the layout measures and paints lines before they are copied to a window.
// The windows raise the maxima to their own size when they move or resize;
// the surface grows up to them on demand and never shrinks.
#include <cstdint>
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

class TServiceBitmap {
public:
    TServiceBitmap();
    ~TServiceBitmap();
    TServiceBitmap(const TServiceBitmap&) = delete;
    TServiceBitmap& operator=(const TServiceBitmap&) = delete;

    // Fields in this order. The memory DC comes without a bitmap of its own.
    platform::Bitmap* OriginalBitmap = nullptr;
    std::unique_ptr<platform::Bitmap> Bitmap;
    std::unique_ptr<platform::DeviceContext> DC;   // transparent background mode
    int32_t MaxWidth = 0;
    int32_t MaxHeight = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    // Grows the surface toward (width, height), never past the maxima and
    // never below its current size.
    void EnsureSize(int32_t width, int32_t height);
    // A window of this size wants to be drawn through the surface (at least 100 x 100).
    void RaiseMaximum(int32_t width, int32_t height);
};

// The two instances (nullptr outside the managers' lifetime); the first
// one's DC is the drawing DC.
extern TServiceBitmap* ServiceBitmap;
extern TServiceBitmap* ServiceBitmap2;
// The drawing DC the layout measures in: the first service bitmap's, or a
// measuring context of its own when the managers are not made (tests,
// documents without a window).
platform::DeviceContext* DrawingDC();

// A device-independent bitmap to draw into: a memory DC with a bitmap of
// the header's size and bit count (16 and 32 are kept as 24). Palette
// sections (1 to 8 bits) are filled through Bits only.
class TDIBBitmap {
public:
    TDIBBitmap(platform::DeviceContext* compatibleWith, int bitCount);
    ~TDIBBitmap();
    TDIBBitmap(const TDIBBitmap&) = delete;
    TDIBBitmap& operator=(const TDIBBitmap&) = delete;

    std::unique_ptr<platform::DeviceContext> DC;
    std::unique_ptr<platform::Bitmap> Section;
    struct THeader {
        uint32_t Size = 40;
        int32_t Width = 0;
        int32_t Height = 0;
        uint16_t Planes = 1;
        uint16_t BitCount = 24;
        uint32_t Compression = 0;
        platform::ColorRef Palette[256] = {};
    } Header;
    int32_t Width = 0;
    int32_t Height = 0;
    int BitCount = 24;
    uint8_t* Bits = nullptr;    // the first scan line of the section

    // Makes a section of Width x Height when the header differs.
    void UpdateSize();
};
