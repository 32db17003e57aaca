#include "platform/gdi/Region.h"

#include <algorithm>

#include "platform/gdi/RegionNative.h"

namespace platform {

Rect IntersectRects(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
}

Rect UnionRects(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b.IsEmpty() ? Rect{} : b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Region::Region() : impl_(std::make_unique<Impl>()) {}
Region::Region(const Rect& r) : impl_(std::make_unique<Impl>()) {
    if (!r.IsEmpty()) impl_->region = QRegion(ToQRect(r));
}
Region Region::Ellipse(const Rect& bounds) {
    Region out;
    if (!bounds.IsEmpty()) out.impl_->region = QRegion(ToQRect(bounds), QRegion::Ellipse);
    return out;
}
Region::~Region() = default;
Region::Region(const Region& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Region& Region::operator=(const Region& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
// A moved-from region stays usable (empty), so the impl is swapped, not stolen.
Region::Region(Region&& other) noexcept : impl_(std::make_unique<Impl>()) { std::swap(impl_, other.impl_); }
Region& Region::operator=(Region&& other) noexcept {
    std::swap(impl_, other.impl_);
    return *this;
}

bool Region::IsEmpty() const { return impl_->region.isEmpty(); }
Rect Region::Bounds() const { return FromQRect(impl_->region.boundingRect()); }
bool Region::Contains(Point p) const { return impl_->region.contains(QPoint(p.x, p.y)); }
bool Region::Intersects(const Rect& r) const { return !r.IsEmpty() && impl_->region.intersects(ToQRect(r)); }

std::vector<Rect> Region::Rects() const {
    std::vector<Rect> out;
    for (const QRect& q : impl_->region) out.push_back(FromQRect(q));
    return out;
}

void Region::Combine(const Region& other, RegionOp op) {
    QRegion& a = impl_->region;
    const QRegion& b = other.impl_->region;
    switch (op) {
    case RegionOp::And: a = a.intersected(b); break;
    case RegionOp::Or: a = a.united(b); break;
    case RegionOp::Xor: a = a.xored(b); break;
    case RegionOp::Diff: a = a.subtracted(b); break;
    case RegionOp::Copy: a = b; break;
    }
}

void Region::Offset(int32_t dx, int32_t dy) { impl_->region.translate(dx, dy); }

bool operator==(const Region& a, const Region& b) { return a.impl_->region == b.impl_->region; }

} // namespace platform
