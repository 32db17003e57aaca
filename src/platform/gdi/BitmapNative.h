#pragma once
// The Qt side of Bitmap, for the drawing layer's own files.
#include <QImage>

#include "platform/gdi/Bitmap.h"

namespace platform {

class DeviceContextListener {
public:
    virtual void BitmapChanging() = 0;  // the image is about to be replaced
    virtual void BitmapDestroyed() = 0; // the bitmap goes away
protected:
    ~DeviceContextListener() = default;
};

struct Bitmap::Impl {
    QImage image;   // Mono, Indexed8, BGR888 or RGB32
    int bitCount = 0;
    bool transparent = false;
    bool hasTransparentColor = false;
    ColorRef transparentColor = 0;
    DeviceContextListener* dc = nullptr; // the DC the bitmap is selected into
    void Changing() { if (dc) dc->BitmapChanging(); }
};

inline QImage& NativeImage(Bitmap& b) { return b.impl().image; }
inline const QImage& NativeImage(const Bitmap& b) { return b.impl().image; }

inline QRgb ToQRgb(ColorRef c) { return qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c)); }
inline ColorRef FromQRgb(QRgb q) { return MakeColor(static_cast<uint8_t>(qRed(q)), static_cast<uint8_t>(qGreen(q)), static_cast<uint8_t>(qBlue(q))); }

// Makes the bitmap paintable (24 or 32 bits) and returns its image.
QImage& PaintableImage(Bitmap& b);

} // namespace platform
