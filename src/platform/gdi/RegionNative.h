#pragma once
// The Qt side of Region, for the drawing layer's own files.
#include <QRegion>

#include "platform/gdi/Region.h"

namespace platform {

struct Region::Impl {
    QRegion region;
};

inline const QRegion& NativeRegion(const Region& r) { return r.impl().region; }
inline QRegion& NativeRegion(Region& r) { return r.impl().region; }

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline Rect FromQRect(const QRect& q) {
    if (q.isEmpty()) return Rect{};
    return Rect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
}

} // namespace platform
