/*
 * Keeps the time of the last user input, reports key presses and releases to an observer, and runs
 * a handler when the event loop is about to wait. An event filter on the application feeds the
 * first two; the dispatcher's aboutToBlock signal drives the third. Both need an application
 * object: a handler or observer set before there is one is stored, and a later call does the
 * hooking up.
 */
#include "platform/ui/Idle.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QStyleHints>
#include <QGuiApplication>
#include <QThread>

#include <chrono>
#include <memory>

#include "platform/ui/UiNative.h"

namespace platform::ui {
namespace {

// Negative until the first input or the first question about it.
int64_t g_lastInput = -1;
KeyObserver g_keyObserver;

int64_t Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sees every event of the application and notes the user's input.
class InputWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            g_lastInput = Now();
            auto* key = static_cast<QKeyEvent*>(e);
            // Once per key: at the widget that has the keyboard (the event
            // then travels up to its parents), or at a window without one.
            QWidget* focus = QApplication::focusWidget();
            // One key press can reach this filter several times, once for each object it is
            // offered to. The isWidgetType test also guards the cast, since objects that are not
            // widgets pass through here too.
            const bool first = o->isWidgetType() &&
                               (o == focus || (!focus && static_cast<QWidget*>(o)->isWindow()));
            // Auto-repeat counts as input for the clock but is not reported.
            if (g_keyObserver && !key->isAutoRepeat() && first) {
                const uint16_t vk = VirtualKeyFromQt(key->key());
                if (vk) g_keyObserver(e->type() == QEvent::KeyPress, vk, ShiftFromQt(key->modifiers()));
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::InputMethod:
            g_lastInput = Now();
            break;
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }
};

struct IdleState {
    std::function<void()> handler;
    bool running = false;
    std::unique_ptr<InputWatch> watch;
    QMetaObject::Connection connection;
    QAbstractEventDispatcher* dispatcher = nullptr;
};

IdleState& State() {
    static IdleState s;
    return s;
}

void EnsureInputWatch() {
    IdleState& s = State();
    if (s.watch || !QCoreApplication::instance()) return;
    s.watch = std::make_unique<InputWatch>();
    QCoreApplication::instance()->installEventFilter(s.watch.get());
    // When the application goes, the filter and the dispatcher pointer are dropped, so that a
    // later application gets both hooked up afresh.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
        State().watch.reset();
        State().dispatcher = nullptr;
    });
}

} // namespace

KeyObserver SetKeyObserver(KeyObserver observer) {
    // After the swap the parameter holds the old observer, which is returned; an empty one turns
    // reporting off.
    std::swap(g_keyObserver, observer);
    EnsureInputWatch();
    return observer;
}

std::function<void()> SetIdleHandler(std::function<void()> handler) {
    IdleState& s = State();
    std::function<void()> previous = std::move(s.handler);
    s.handler = std::move(handler);
    EnsureInputWatch();
    QAbstractEventDispatcher* dispatcher =
        QCoreApplication::instance() ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())
                                     : nullptr;
    // One connection per dispatcher is enough: RunIdleHandler reads the current handler each time,
    // so replacing the handler needs no new one.
    if (dispatcher && s.dispatcher != dispatcher) {
        if (s.dispatcher) QObject::disconnect(s.connection);
        s.dispatcher = dispatcher;
        s.connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { RunIdleHandler(); });
    }
    return previous;
}

void RunIdleHandler() {
    IdleState& s = State();
    // A handler that runs its own event loop would come back here through aboutToBlock; the flag
    // turns that inner call away, and its guard clears it even if the handler throws.
    if (s.running || !s.handler) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(s.running);
    // The handler may replace itself; run a copy.
    std::function<void()> handler = s.handler;
    handler();
}

int64_t TickCountMs() { return Now(); }

int32_t DoubleClickTimeMs() {
    return qGuiApp ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 500;
}

int32_t WheelScrollLines() {
    const int lines = qGuiApp ? QGuiApplication::styleHints()->wheelScrollLines() : 3;
    // Zero or less becomes 1, so the result is always positive.
    return lines > 0 ? lines : 1;
}

int64_t MillisecondsSinceInput() {
    EnsureInputWatch();
    const int64_t now = Now();
    // With no input seen yet, counting starts at this call, which returns 0.
    if (g_lastInput < 0) g_lastInput = now;
    return now - g_lastInput;
}

void MarkInput() { g_lastInput = Now(); }

bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

bool ApplicationActive() { return QApplication::activeWindow() != nullptr; }

} // namespace platform::ui
