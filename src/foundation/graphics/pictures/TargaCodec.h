#pragma once
// Targa pictures: colour-mapped, true-colour and grey, uncompressed or run-
// length encoded, in any row order. Colour-mapped and grey pictures become
// 8-bit palette bitmaps with their colours as stored, true-colour pictures
// 24-bit (an alpha byte is dropped), 1-bit pictures black and white. Input is
// hostile: colour maps keep to 256 entries and skip entries of any size,
// runs never pass the picture, and data that ends early fails the load.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

// False, `out` untouched and a reason in `error`, when the bytes are not a
// Targa picture we read or lie past the picture limits.
bool DecodeTarga(std::string_view bytes, platform::Bitmap& out, std::string* error = nullptr);
