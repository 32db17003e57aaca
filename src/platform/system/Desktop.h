#pragma once
// What the program asks of the desktop session: the work area of the
// screen, its resolution, the system beep and the state of the modifier
// keys and mouse buttons. Without a display (tests, conversions) the
// answers are fixed: a 1024 × 768 work area at 96 pixels per inch, no keys
// down, no beep.
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace platform {

// The primary screen without panels and docks.
Rect DesktopWorkArea();
// Logical pixels per inch of the primary screen.
int32_t ScreenPixelsPerInch();
void SystemBeep();

// Modifier keys and mouse buttons held now.
enum : uint32_t {
    kKeyShift = 1, kKeyControl = 2, kKeyAlt = 4,
    kButtonLeft = 8, kButtonRight = 16, kButtonMiddle = 32,
};
uint32_t HeldKeysAndButtons();

}  // namespace platform
