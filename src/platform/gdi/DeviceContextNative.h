#pragma once
// The Qt side of DeviceContext: surfaces over Qt paint devices, for the
// window and printing code of the platform layer.
#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include "platform/gdi/DeviceContext.h"

namespace platform {

class QtPaintSurface : public PaintSurface {
public:
    virtual QPaintDevice* Device() = 0;
    // The part of the device a window's paint event lets through (the
    // toolkit clips to it): text that cannot reach it is not drawn at all.
    void SetExposed(const QRegion& r) {
        exposed_ = r.boundingRect();
        exposedRegion_ = r;
        hasExposed_ = true;
    }
    const QRect* Exposed() const { return hasExposed_ ? &exposed_ : nullptr; }
    const QRegion* ExposedRegion() const { return hasExposed_ ? &exposedRegion_ : nullptr; }
    Size SurfaceSize() const override {
        auto* self = const_cast<QtPaintSurface*>(this);
        QPaintDevice* d = self->Device();
        return d ? Size{d->width(), d->height()} : Size{};
    }

private:
    QRect exposed_;
    QRegion exposedRegion_;
    bool hasExposed_ = false;
};

// A surface over any paint device the caller keeps alive.
class DevicePaintSurface final : public QtPaintSurface {
public:
    explicit DevicePaintSurface(QPaintDevice* device) : device_(device) {}
    QPaintDevice* Device() override { return device_; }
private:
    QPaintDevice* device_;
};

// The painter of a context, begun on its target with the context's clip;
// nullptr when there is nothing to paint on (or the context records).
class DeviceContext;
QPainter* NativePainter(DeviceContext& dc);
// Ends the context's painter and says whether the device took it (a
// printer finishes its job here); true when nothing was painting.
bool EndNativePainter(DeviceContext& dc);

} // namespace platform
