// The held modifier keys from the window system.
#include "platform/keyboard/KeyState.h"

#include <QGuiApplication>

namespace platform {

namespace {
ModifierKeysProbe g_probe;
}

ModifierKeysProbe SetModifierKeysProbe(ModifierKeysProbe probe) {
    ModifierKeysProbe old = std::move(g_probe);
    g_probe = std::move(probe);
    return old;
}

uint8_t HeldModifierKeys() {
    if (g_probe) return g_probe();
    if (!qGuiApp) return 0;
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    uint8_t keys = 0;
    if (mods & Qt::ShiftModifier) keys |= mkShiftHeld;
    if (mods & Qt::AltModifier) keys |= mkAltHeld;
    if (mods & Qt::ControlModifier) keys |= mkCtrlHeld;
    return keys;
}

} // namespace platform
