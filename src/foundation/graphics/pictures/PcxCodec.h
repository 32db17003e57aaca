#pragma once
// PCX pictures (run-length encoded, 1 to 4 planes). Pictures of up to 4 bits
// a pixel take the header's 16 colours, 8-bit pictures the 256 colours at
// the end of the file, 3 or 4 planes of 8 bits become 24-bit (a fourth plane
// is dropped). Input is hostile: runs never pass the picture, and data that
// ends before the last row, or an 8-bit picture without its colours, fails
// the load.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

// False, `out` untouched and a reason in `error`, when the bytes are not a
// PCX picture we read or lie past the picture limits.
bool DecodePcx(std::string_view bytes, platform::Bitmap& out, std::string* error = nullptr);
