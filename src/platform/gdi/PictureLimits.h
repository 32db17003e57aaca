#pragma once
// The largest picture any decoder reads. A picture file's header can claim
// any size in a few bytes, so every decoder checks the size it gives against
// these limits before it allocates anything or decodes a single row, and the
// load fails beyond them. Sixteen thousand pixels a side and 64 million in
// all (256 MB at 32 bits) is far past what a page shows.
#include <cstdint>

namespace platform {

inline constexpr int64_t kMaxPictureSide = 16000;
inline constexpr int64_t kMaxPicturePixels = 64'000'000;

// True when a picture of width x height lies inside the limits (and, when
// given, inside a smaller pixel budget the caller sets).
inline bool PictureSizeAllowed(int64_t width, int64_t height, int64_t maxPixels = kMaxPicturePixels) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    const int64_t pixels = width * height;
    return pixels <= kMaxPicturePixels && pixels <= maxPixels;
}

} // namespace platform
