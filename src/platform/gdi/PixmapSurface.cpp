#include "platform/gdi/PixmapSurface.h"

#include <QImage>
#include <QPixmap>

#include "platform/Application.h"
#include "platform/gdi/BitmapNative.h"

namespace platform {

struct PixmapSurface::Impl {
    QPixmap pixmap;
};

PixmapSurface::PixmapSurface(int32_t width, int32_t height, ColorRef fill) : impl_(std::make_unique<Impl>()) {
    EnsureApplication();
    impl_->pixmap = QPixmap(std::max(width, 1), std::max(height, 1));
    impl_->pixmap.fill(QColor(ColorRed(fill), ColorGreen(fill), ColorBlue(fill)));
}

PixmapSurface::~PixmapSurface() = default;

Size PixmapSurface::SurfaceSize() const { return {impl_->pixmap.width(), impl_->pixmap.height()}; }

Bitmap PixmapSurface::ToBitmap() const {
    const QImage img = impl_->pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    Bitmap out(img.width(), img.height(), 32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.SetPixel(x, y, FromQRgb(img.pixel(x, y)));
    return out;
}

QPaintDevice* PixmapSurfaceDevice(PixmapSurface& s) { return &s.impl().pixmap; }

} // namespace platform
