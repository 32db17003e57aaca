#pragma once
// The window group's own tiling: the MDI area's tiling only knows a grid.
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

// Where `count` tiled windows go in an area: rows one under another
// (horizontal) or columns side by side (vertical); empty for no windows or
// an empty area.
std::vector<platform::Rect> TileRects(int32_t count, platform::Size area, bool horizontal);
// Some open document window still carries the mark Minimize All gave it
// (what Undo Minimize All has to act on).
bool AnyWindowMinimizedByCommand();
