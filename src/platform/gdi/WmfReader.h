#pragma once
// Drawing-layer internal: turns the records of a Windows metafile into our
// own record list, in pixels of the picture's frame. Logical coordinates map
// to the frame through the window the file sets (or, before it sets one,
// through the bounds of its placeable header). Unknown records are skipped;
// a damaged record ends the reading with what was read so far.
#include <string_view>
#include <vector>

#include "platform/gdi/Metafile.h"

namespace platform {

struct WmfBounds {
    int32_t left = 0, top = 0, right = 0, bottom = 0; // logical units; empty when unknown
};

// bytes: the records after the 18-byte header; frame: the picture's size in pixels.
void TranslateWmfRecords(std::string_view records, const WmfBounds& bounds, Size frame, std::vector<MetafileRecord>& out);

} // namespace platform
