#pragma once
// The mouse pointer's position on the desktop.
#include "platform/gdi/GdiTypes.h"

namespace platform {

// Screen coordinates; (0, 0) when there is no pointer (headless runs).
Point CursorScreenPos();

} // namespace platform
