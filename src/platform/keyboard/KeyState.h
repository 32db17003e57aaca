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

// AltGr (the right Alt key) held now, and NumLock on, as the application's
// own key events tell: the toolkit does not answer either. An application
// event filter sees AltGr go down and up; NumLock is taken as on after a
// keypad digit and as off after a keypad navigation key or Clear (on until
// the keypad was used). Both are watched once the application exists.
bool AltGrHeld();
bool NumLockOn();
// Installs the watch (again after a new application; harmless twice).
void WatchKeyStates();
// Forgets what was seen (tests).
void ResetKeyStates();

} // namespace platform
