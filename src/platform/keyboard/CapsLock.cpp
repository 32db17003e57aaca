#include "platform/keyboard/CapsLock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Last: the X11 headers define macros (None, Bool, Status) that Qt's clash with.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

CapsLockProbe& Probe() {
    static CapsLockProbe probe;
    return probe;
}

Display* X11Display() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool CapsLockOn() {
    if (Probe().IsOn) return Probe().IsOn();
    Display* display = X11Display();
    if (!display) return false;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & LockMask) != 0;
}

void SwitchCapsLockOff() {
    if (Probe().SwitchOff) {
        Probe().SwitchOff();
        return;
    }
    Display* display = X11Display();
    if (!display) return;
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
    XFlush(display);
}

CapsLockProbe SetCapsLockProbe(CapsLockProbe probe) {
    CapsLockProbe previous = Probe();
    Probe() = std::move(probe);
    return previous;
}

} // namespace platform
