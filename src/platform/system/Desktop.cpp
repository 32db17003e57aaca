#include "platform/system/Desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

QScreen* PrimaryScreen() {
    if (!QGuiApplication::instance()) return nullptr;
    return QGuiApplication::primaryScreen();
}

}  // namespace

Rect DesktopWorkArea() {
    QScreen* screen = PrimaryScreen();
    if (!screen) return {0, 0, 1024, 768};
    QRect r = screen->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int32_t ScreenPixelsPerInch() {
    QScreen* screen = PrimaryScreen();
    if (!screen) return 96;
    int dpi = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
    return dpi > 0 ? dpi : 96;
}

void SystemBeep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

uint32_t HeldKeysAndButtons() {
    if (!QGuiApplication::instance()) return 0;
    uint32_t state = 0;
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    if (mods & Qt::ShiftModifier) state |= kKeyShift;
    if (mods & Qt::ControlModifier) state |= kKeyControl;
    if (mods & Qt::AltModifier) state |= kKeyAlt;
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (buttons & Qt::LeftButton) state |= kButtonLeft;
    if (buttons & Qt::RightButton) state |= kButtonRight;
    if (buttons & Qt::MiddleButton) state |= kButtonMiddle;
    return state;
}

}  // namespace platform
