#pragma once
// Drawing-layer internal: turns the records of an enhanced metafile into
// our own record list, in pixels of the picture's frame, so a loaded picture
// plays like a recorded one. Records we do not know are skipped; a damaged
// record ends the reading with what was read so far.
#include <string_view>
#include <vector>

#include "platform/gdi/Metafile.h"

namespace platform {

struct EmfFrame {
    double left = 0, top = 0;     // frame origin in reference-device pixels
    double scaleX = 1, scaleY = 1; // reference-device pixels per frame pixel
};

void TranslateEmfRecords(std::string_view bytes, const EmfFrame& frame, std::vector<MetafileRecord>& out);

} // namespace platform
