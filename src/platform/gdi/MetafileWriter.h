#pragma once
// Drawing-layer internal: writes our own record list (in pixels of the
// picture's frame) as an enhanced or a Windows metafile. Both are made for
// one fixed reference device (96 pixels per inch on a 254 mm square of 960
// pixels), whatever screen or printer the program runs on, so the same
// picture always gives the same bytes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Metafile.h"

namespace platform {

inline constexpr int32_t kReferenceDevicePixels = 960;
inline constexpr int32_t kReferenceDeviceMillimetres = 254;

// An enhanced metafile of the records drawn in a frame of the given size
// (the header's bounds and frame say it, in reference pixels).
std::string WriteEmfRecords(const std::vector<MetafileRecord>& records, Size frame);

// A Windows metafile without the placeable preamble, in the anisotropic
// mapping mode with its window the frame. False, and `out` empty, when a
// record has no Windows-metafile form (text beyond 8 bits, coordinates
// past 16 bits, more objects than the format counts).
bool WriteWmfRecords(const std::vector<MetafileRecord>& records, Size frame, std::string& out);

// The 22-byte placeable preamble for a frame of reference pixels.
std::string WmfPlaceableHeader(Size frame);

// Whether every record of an enhanced metafile is one the translation into
// our records keeps (or one that changes nothing drawn).
bool EmfRecordsAllTranslated(std::string_view emf);

} // namespace platform
