#pragma once
// TIFF pictures: the first image of a file, uncompressed or packed with
// LZW, PackBits or fax coding (modified Huffman, Group 3 in one or two
// dimensions, Group 4), in strips, bilevel, grey, palette or RGB with 1 to
// 16 bits a sample. Grey images of up to 8 bits and palette images of 2 to 8
// bits become palette bitmaps of their own depth, 16-bit grey 256 levels;
// two-colour palette images and colour become 24-bit, alpha laid on white.
// Input is hostile: the size is checked against the picture limits, every
// strip must lie in the file, and no decoder writes past its strip or row;
// rows a damaged strip does not reach stay blank.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"

// False, `out` untouched and a reason in `error`, when the bytes are not a
// TIFF picture we read.
bool DecodeTiff(std::string_view bytes, platform::Bitmap& out, std::string* error = nullptr);

// The number of images in the file; a chain of directories that loops back
// ends where it meets itself. 0 when there is no valid header.
int CountTiffImages(std::string_view bytes);

// The bitmap as a little-endian TIFF file, PackBits packed: palette bitmaps
// as palette images of their depth, others as 8-bit RGB. Empty for an
// empty bitmap.
std::string WriteTiff(const platform::Bitmap& bitmap);
