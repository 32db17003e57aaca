#pragma once
// Records both metafile readers make the same way once their coordinates
// are mapped to the frame.
#include <memory>
#include <utility>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"

namespace platform::detail {

// A block transfer of bitmap rows into the destination rectangle. The files
// count source rows from the bottom of the bitmap.
inline MetafileRecord BitmapRecord(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rop,
                                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, std::shared_ptr<Bitmap> bmp) {
    MetafileRecord rec;
    rec.kind = MetafileRecord::kBitmap;
    rec.v[0] = left;
    rec.v[1] = top;
    rec.v[2] = right;
    rec.v[3] = bottom;
    rec.v[4] = static_cast<int32_t>(rop);
    rec.points = {{sx, bmp->Height() - sy - sh}, {sw, sh}};
    rec.bitmap = std::move(bmp);
    return rec;
}

} // namespace platform::detail
