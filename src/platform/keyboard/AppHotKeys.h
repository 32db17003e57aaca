#pragma once
// Keys the program takes before any of its windows sees them, whichever has
// the focus: a key registered here runs its handler with the key's id and
// goes no further. They work while the program is active (an application
// event filter sees every key event), which is all the program asks of a
// system-wide key.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Modifiers: bit 0 Shift, bit 1 Alt, bit 2 Ctrl (the hot keys' bits); the
// virtual key as the key messages give it.
// False when another id has that key already (the id is not registered).
bool RegisterAppHotKey(int32_t id, uint8_t modifiers, uint16_t virtualKey);
void UnregisterAppHotKey(int32_t id);
bool AppHotKeyRegistered(int32_t id);
using AppHotKeyHandler = std::function<void(int32_t id)>;
// Returns the previous handler.
AppHotKeyHandler SetAppHotKeyHandler(AppHotKeyHandler handler);
// A press and release of the key, queued for the control with the keyboard
// focus (or the active window): a taken key handed on after all.
void PostKeyToFocus(uint16_t virtualKey);

} // namespace platform
