// The held modifier keys from the window system.
#include "platform/keyboard/KeyState.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

namespace platform {

namespace {
ModifierKeysProbe g_probe;
bool g_altGrHeld = false;
bool g_numLockOn = true;

class KeyStateWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* ke = static_cast<const QKeyEvent*>(e);
            const int key = ke->key();
            if (key == Qt::Key_AltGr) {
                g_altGrHeld = type == QEvent::KeyPress;
            } else if (type == QEvent::KeyPress && (ke->modifiers() & Qt::KeypadModifier)) {
                if (key >= Qt::Key_0 && key <= Qt::Key_9) g_numLockOn = true;
                else if (key == Qt::Key_Clear || (key >= Qt::Key_Home && key <= Qt::Key_PageDown) ||
                         key == Qt::Key_Insert)
                    g_numLockOn = false;
            }
        } else if (type == QEvent::ApplicationDeactivate) {
            // The release of a key held while another program took the
            // keyboard never reaches us.
            g_altGrHeld = false;
        }
        return QObject::eventFilter(watched, e);
    }
};

QPointer<KeyStateWatch> g_watch;
} // namespace

bool AltGrHeld() { return g_altGrHeld; }
bool NumLockOn() { return g_numLockOn; }

void WatchKeyStates() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_watch) return;
    g_watch = new KeyStateWatch;
    g_watch->setParent(app);
    app->installEventFilter(g_watch);
}

void ResetKeyStates() {
    g_altGrHeld = false;
    g_numLockOn = true;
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
