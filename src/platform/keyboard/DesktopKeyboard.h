#pragma once
// Switching the desktop's keyboard layout: KDE's keyboard service on the
// session bus when it runs, else the XKB group on an X11 display. Outside a
// desktop session (no GUI application, the offscreen platform) nothing is
// asked and the result is false.
#include <string>

namespace platform {

// The layout by its XKB short name ("us", "ru" ...); true when the desktop
// switched to it.
bool SwitchDesktopKeyboardLayout(const std::string& shortName);

} // namespace platform
