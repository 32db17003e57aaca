#pragma once
// The modifier keys held down right now, asked of the window system (not
// taken from the last key event), for commands that act differently while
// Ctrl is held.
#include <cstdint>
#include <functional>

namespace platform {

enum : uint8_t { mkShiftHeld = 1, mkAltHeld = 2, mkCtrlHeld = 4 };

// The held modifiers; 0 without a GUI application.
uint8_t HeldModifierKeys();
// Replaces the query (tests); returns the previous one. Empty: the real one.
using ModifierKeysProbe = std::function<uint8_t()>;
ModifierKeysProbe SetModifierKeysProbe(ModifierKeysProbe probe);

} // namespace platform
