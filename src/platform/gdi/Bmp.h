#pragma once
// BMP files and packed DIBs (a bitmap header, its colour table and pixels,
// as held in clipboard data and in documents). Readers treat their input as
// hostile: every offset and size is checked, and a damaged file fails
// cleanly instead of being read past its end.
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

namespace platform {

// A whole .bmp file ("BM" header first). 1, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed, RLE4, RLE8 or with bit-field masks; 16-bit pixels
// become 24-bit. False (and `out` untouched) when the bytes are not a
// readable bitmap.
bool ReadBmp(std::string_view bytes, Bitmap& out);
// A packed DIB: the bitmap header first, no file header.
bool ReadPackedDib(std::string_view bytes, Bitmap& out);

// The bitmap as a .bmp file in its own bit count (uncompressed, bottom-up,
// a full colour table for palette formats); empty for an empty bitmap.
std::string WriteBmp(const Bitmap& bitmap);
// The same without the 14-byte file header.
std::string WritePackedDib(const Bitmap& bitmap);

} // namespace platform
