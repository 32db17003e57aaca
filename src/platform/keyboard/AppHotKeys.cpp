// Application-wide hot keys through an application event filter.
#include "platform/keyboard/AppHotKeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

#include "platform/ui/UiNative.h"

namespace platform {

namespace {

struct Registered {
    int32_t Id;
    uint8_t Modifiers;
    uint16_t Key;
};

std::vector<Registered> g_keys;
AppHotKeyHandler g_handler;

uint8_t ModifiersOf(Qt::KeyboardModifiers mods) {
    uint8_t m = 0;
    if (mods & Qt::ShiftModifier) m |= 1;
    if (mods & Qt::AltModifier) m |= 2;
    if (mods & Qt::ControlModifier) m |= 4;
    return m;
}

class HotKeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && !g_keys.empty() && watched->isWidgetType()) {
            const auto* ke = static_cast<const QKeyEvent*>(e);
            const uint16_t vk = ui::VirtualKeyFromQt(ke->key(), ke->modifiers());
            const uint8_t mods = ModifiersOf(ke->modifiers());
            for (const Registered& r : g_keys) {
                if (r.Key != vk || r.Modifiers != mods) continue;
                const int32_t id = r.Id;
                if (AppHotKeyHandler handler = g_handler) handler(id);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

QPointer<HotKeyFilter> g_filter;

void EnsureFilter() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_filter) return;
    g_filter = new HotKeyFilter;
    g_filter->setParent(app);
    app->installEventFilter(g_filter);
}

} // namespace

bool RegisterAppHotKey(int32_t id, uint8_t modifiers, uint16_t virtualKey) {
    UnregisterAppHotKey(id);
    if (virtualKey == 0) return false;
    for (const Registered& r : g_keys)
        if (r.Key == virtualKey && r.Modifiers == modifiers) return false;
    EnsureFilter();
    g_keys.push_back({id, uint8_t(modifiers & 7), virtualKey});
    return true;
}

void UnregisterAppHotKey(int32_t id) {
    g_keys.erase(std::remove_if(g_keys.begin(), g_keys.end(), [id](const Registered& r) { return r.Id == id; }),
                 g_keys.end());
}

bool AppHotKeyRegistered(int32_t id) {
    return std::any_of(g_keys.begin(), g_keys.end(), [id](const Registered& r) { return r.Id == id; });
}

AppHotKeyHandler SetAppHotKeyHandler(AppHotKeyHandler handler) {
    AppHotKeyHandler old = std::move(g_handler);
    g_handler = std::move(handler);
    return old;
}

void PostKeyToFocus(uint16_t virtualKey) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    const int key = ui::QtKeyFromVirtual(virtualKey);
    if (!target || !key) return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace platform
