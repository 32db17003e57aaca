#pragma once
// A device-independent bitmap: 1, 4, 8, 24 or 32 bits per pixel, rows top
// to bottom, with a palette for the first three. 24-bit rows hold blue,
// green, red bytes; 32-bit rows blue, green, red and an unused byte (the
// layout of a Windows DIB section, so pixel loops read the same). 4-bit
// bitmaps keep one byte per pixel in memory; only the file form packs them.
//
// A bitmap can be selected into a memory device context and painted on; a
// palette bitmap becomes 32-bit when that happens, since painting needs
// direct colours.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform {

class Bitmap {
public:
    Bitmap();
    Bitmap(int32_t width, int32_t height, int bitCount = 32);
    ~Bitmap();
    Bitmap(const Bitmap& other); // deep copy
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    // Largest side and pixel count a bitmap may have; larger requests fail.
    static constexpr int32_t kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = 100'000'000;

    int32_t Width() const;
    int32_t Height() const;
    int BitCount() const;
    bool IsEmpty() const;

    // Changes the size; pixels inside both sizes are kept, new ones are 0.
    // Returns false (and changes nothing) for sizes past the limits.
    bool SetSize(int32_t width, int32_t height);
    // Converts the pixels: to a palette format through the nearest palette
    // entry (the palette is set first, or black and white / a grey ramp).
    void SetBitCount(int bitCount);

    // Palette formats only; entries beyond 2^bits are dropped.
    std::vector<ColorRef> Palette() const;
    void SetPalette(const std::vector<ColorRef>& colors);

    ColorRef Pixel(int32_t x, int32_t y) const; // 0 outside
    void SetPixel(int32_t x, int32_t y, ColorRef c);
    int PixelIndex(int32_t x, int32_t y) const; // palette formats; -1 otherwise or outside
    void SetPixelIndex(int32_t x, int32_t y, int index);

    uint8_t* ScanLine(int32_t y);
    const uint8_t* ScanLine(int32_t y) const;
    int32_t BytesPerLine() const;

    void Fill(ColorRef c);

    // Transparency for drawing: with no colour set, the bottom-left pixel is
    // the transparent colour.
    bool Transparent() const;
    void SetTransparent(bool on);
    ColorRef TransparentColor() const;
    void SetTransparentColor(ColorRef c);
    void ClearTransparentColor();

    bool SamePixels(const Bitmap& other) const;

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
