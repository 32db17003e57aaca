#pragma once
// The Caps Lock state, read and switched off through the X keyboard
// extension. Without an X11 display Caps Lock reads as off and switching
// does nothing. Tests replace both through the probe.
#include <functional>

namespace platform {

bool CapsLockOn();
// Releases the Caps Lock modifier lock (as one press and release of the key).
void SwitchCapsLockOff();

struct CapsLockProbe {
    std::function<bool()> IsOn;
    std::function<void()> SwitchOff;
};
// Replaces the real calls (tests); returns the previous probe. Empty: the real ones.
CapsLockProbe SetCapsLockProbe(CapsLockProbe probe);

} // namespace platform
