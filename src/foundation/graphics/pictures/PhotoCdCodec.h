#pragma once
// Photo CD image packs: the base image (768 x 512, turned upright for
// portrait pictures) from its Photo YCC samples, as a 24-bit bitmap. A file
// too short to hold the whole base image fails the load.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

// One Photo YCC pixel as red, green and blue.
void PhotoYccToRgb(uint8_t y, uint8_t c1, uint8_t c2, uint8_t& red, uint8_t& green, uint8_t& blue);

// False, `out` untouched and a reason in `error`, when the bytes cannot hold
// a base image.
bool DecodePhotoCd(std::string_view bytes, platform::Bitmap& out, std::string* error = nullptr);
