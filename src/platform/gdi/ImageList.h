#pragma once
// A list of square pictures of one size, drawn from vector (SVG) sources at
// that size times the screen's device pixel ratio, each with a greyed twin
// for disabled buttons and menu items. A picture may name a desktop theme
// icon: when the running desktop's theme has it, the theme's picture is
// used instead of the built-in one.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {

class DeviceContext;

class ImageList {
public:
    explicit ImageList(int size = 16);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int ImageSize() const;
    int Count() const;
    bool Empty() const { return Count() == 0; }
    void Clear();

    // Adds a picture at the next index. A source that cannot be read still
    // takes its index (an empty picture, so later indexes stay right) and
    // gives false.
    bool AddSvg(std::string_view svg, std::string_view themeName = {});
    // Whether the picture exists and has anything drawn.
    bool HasPicture(int index) const;

    // Draws the picture with its top left at (x, y), in logical pixels.
    void Draw(DeviceContext& dc, int32_t x, int32_t y, int index, bool disabled = false) const;
    // The picture over a background colour, at its logical size (tests, sheets).
    Bitmap ToBitmap(int index, bool disabled, ColorRef background) const;
    // Pixels that are not fully transparent, at device size.
    int CoveredPixels(int index, bool disabled) const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
