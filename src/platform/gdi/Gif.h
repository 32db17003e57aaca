#pragma once
// GIF pictures through giflib. Reading gives the first image of the file on
// its logical screen as an 8-bit palette bitmap (interlaced rows put in
// their places, the transparent index as the transparent colour, the rest
// of the screen in the background colour). Input is hostile: the screen and
// the image are checked against the picture limits before anything is
// allocated, and a file that ends inside the image fails.
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

namespace platform {

// False, `out` untouched and a reason in `error`, when the bytes are not a
// GIF picture we read.
bool ReadGif(std::string_view bytes, Bitmap& out, std::string* error = nullptr);

// A palette bitmap (1, 4 or 8 bits) as a GIF file, its transparent colour
// (when it is one of the palette's) as the transparent index; empty for an
// empty bitmap or one with direct colours.
std::string WriteGif(const Bitmap& bitmap);

} // namespace platform
