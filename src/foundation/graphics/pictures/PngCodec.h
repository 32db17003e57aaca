#pragma once
// PNG images for the picture store: the packed form of bitmap pictures and
// the PNG copies the writers ask for. The encoder writes what our bitmaps
// hold (palette bitmaps as palette images, others as 8-bit RGB, a
// transparent colour as a tRNS chunk) so a bitmap comes back pixel for
// pixel. The decoder reads every colour type at every depth the format
// allows, interlaced or not: palette and grey images of up to 8 bits keep
// their indexes, 16-bit grey becomes 256 levels, colour becomes 24-bit with
// 16-bit samples rounded to 8 and translucent pixels laid on white. Input is
// hostile: the size is checked against the picture limits, every chunk is
// bounded and CRC-checked and the image data may not inflate past the
// image's size.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PictureLimits.h"

// The bitmap as a PNG file; empty for an empty bitmap.
std::string EncodePng(const platform::Bitmap& bitmap);

// False, and `out` untouched, when the bytes are not a PNG this decoder
// reads or the image has more than maxPixels pixels.
bool DecodePng(std::string_view bytes, platform::Bitmap& out, int64_t maxPixels = platform::kMaxPicturePixels);

// The image size from the header alone; false when there is no valid header.
bool ReadPngSize(std::string_view bytes, platform::Size& size);

inline bool IsPngSignature(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}
