#pragma once
// The toolkit side of our controls, for the files of platform/ui only.
// Every control's native window is a toolkit widget subclassed with Hooked<>,
// whose event() turns toolkit events into our messages (TranslateEvent).
#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/Controls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

class QTimer;
class QScreen;
class QAbstractScrollArea;

namespace platform::ui {

struct NativeWidget {
    Control* control = nullptr;
    QPointer<QWidget> widget; // the control's own window (geometry, visibility)
    QPointer<QWidget> client; // where children's windows go (usually the same)
    // Set while a toolkit event is being translated: runs the toolkit's own
    // handling of it (what DefaultHandler calls).
    std::function<void()> callDefault;
    bool defaultReached = false;
    std::map<uintptr_t, QTimer*> timers;
    // Forms paint and take the mouse in a client window of their own (below
    // the menu bar); the outer window passes those events on untranslated.
    bool hasClientArea = false;
    // The part of the client window asked to be painted since it was last
    // painted: pixels moved out of it are stale where they land too.
    QRegion asked;
    // The control's own painting runs: what it asks now goes to a paint after this one.
    bool painting = false;
    // The control takes input-method text (SetInputMethodEnabled); the
    // pre-edit text shows in `composition` while the user composes.
    bool inputMethod = false;
    QPointer<QWidget> composition;
    // A left press landed on the control and was not released yet (painted
    // controls click on the release that follows it).
    bool leftPressed = false;
    virtual ~NativeWidget();
    QWidget* Client() const { return client ? client.data() : widget.data(); }
};

// Our own event carrying a posted message.
inline const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::User + 0x2A5);
class PostedMessageEvent : public QEvent {
public:
    explicit PostedMessageEvent(const Message& m) : QEvent(kPostedMessageEvent), message(m) {}
    Message message;
};

// Translates one toolkit event for the control behind `native`. `base` runs
// the widget class's own event handling. Returns what event() returns.
bool TranslateEvent(NativeWidget* native, QWidget* widget, QEvent* e, const std::function<bool(QEvent*)>& base,
                    bool clientArea);

// A list or tree view gets its pointer's rest at its viewport; this passes
// it on to the view itself, so that CM_HINTSHOW reaches the control.
void RouteViewportHints(QAbstractScrollArea* view);

// Input-method events and queries for a control that takes them
// (InputMethod.cpp); false when it does not.
bool TranslateInputMethodEvent(NativeWidget* native, QWidget* widget, QEvent* e);
// The pre-edit text shown at the control's caret; empty when none shows.
QString ShownComposition(const NativeWidget* native);

// The screen the program's windows open on (the main window's), and a
// window's outer rectangle moved, and cut where it is larger, to lie
// whole inside a work area.
QScreen* ProgramScreen();
QRect FitInside(const QRect& frame, const QRect& work);

// Drag events for the control's drop target (DragDrop.cpp); false when it has none.
bool TranslateDragEvent(NativeWidget* native, QEvent* e);

template <class Base>
class Hooked : public Base {
public:
    template <class... A>
    explicit Hooked(NativeWidget* n, A&&... a) : Base(std::forward<A>(a)...), native_(n) {}
    NativeWidget* native_;
    bool clientArea_ = false;
    // The widget class's own handling, without our translation.
    bool BaseEvent(QEvent* e) { return Base::event(e); }
protected:
    bool event(QEvent* e) override {
        if (!native_ || !native_->control) return Base::event(e);
        return TranslateEvent(native_, this, e, [this](QEvent* ev) { return Base::event(ev); }, clientArea_);
    }
};

// Makes the native side of a control whose window is a Hooked<W>.
template <class W, class... A>
std::unique_ptr<NativeWidget> MakeNative(A&&... a) {
    auto n = std::make_unique<NativeWidget>();
    n->widget = new Hooked<W>(n.get(), std::forward<A>(a)...);
    return n;
}

template <class W>
W* NativeAs(const Control* c) {
    return (c && c->Native()) ? qobject_cast<W*>(c->Native()->widget.data()) : nullptr;
}

QString ToQ(const std::string& utf8);
std::string FromQ(const QString& s);
QColor ToQColor(ColorRef c);
// The virtual key of a toolkit key: keypad keys by the keypad modifier,
// punctuation by the key that types it on the active keyboard layout.
uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
int QtKeyFromVirtual(uint16_t vk);
ShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
// "&Open" stays "&Open" (both use &); "&&" is a literal ampersand in both.
QString CaptionToQ(const std::string& caption);
Control* ControlOfWidget(QWidget* w); // walks up to the nearest hooked widget
class MainMenu;
QMenuBar* MenuBarOf(MainMenu* menu);

// WithoutAccelerator as the toolkit's string.
QString WithoutAccel(const std::string& caption);

class MenuItem;
// Chooses an item of a shown owner-drawn menu with a click on its row;
// false when its menu is not one or is not shown.
bool OwnerMenuChoose(MenuItem& item);

struct MenuNative {
    QAction* action = nullptr;   // the item as it shows in its parent's menu
    QPointer<QMenu> menu;        // its sub-items (made when it has any)
    QPointer<QMenuBar> bar;      // the root of a main menu shows here
    ~MenuNative();
};

} // namespace platform::ui
