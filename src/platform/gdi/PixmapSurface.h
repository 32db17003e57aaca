#pragma once
// An off-screen surface in the display's own pixel format, painted the way
// a window is (through the painter, not through direct pixel access).
// Windows use it for double buffering; tests use it to see that painting on
// a window surface gives the same pixels as painting on a bitmap.
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace platform {

class PixmapSurface final : public PaintSurface {
public:
    PixmapSurface(int32_t width, int32_t height, ColorRef fill = 0xFFFFFF);
    ~PixmapSurface() override;
    PixmapSurface(const PixmapSurface&) = delete;
    PixmapSurface& operator=(const PixmapSurface&) = delete;
    Size SurfaceSize() const override;
    // The pixels as a 32-bit bitmap (no context may be painting on it).
    Bitmap ToBitmap() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
