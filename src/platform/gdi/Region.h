#pragma once
// A clipping region: a set of pixels made of rectangles, combined with the
// usual set operations. A value type: copies are independent.
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform {

class Region {
public:
    Region();                       // empty
    explicit Region(const Rect& r); // one rectangle
    static Region Ellipse(const Rect& bounds);
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);
    Region(Region&&) noexcept;
    Region& operator=(Region&&) noexcept;

    bool IsEmpty() const;
    Rect Bounds() const;
    bool Contains(Point p) const;
    bool Intersects(const Rect& r) const;
    std::vector<Rect> Rects() const;

    void Combine(const Region& other, RegionOp op);
    void Unite(const Rect& r) { Combine(Region(r), RegionOp::Or); }
    void Intersect(const Rect& r) { Combine(Region(r), RegionOp::And); }
    void Subtract(const Rect& r) { Combine(Region(r), RegionOp::Diff); }
    void Offset(int32_t dx, int32_t dy);

    friend bool operator==(const Region& a, const Region& b);

    struct Impl;
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
