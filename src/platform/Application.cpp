/*
 * Owns the program's QApplication and wraps its life, event loop and two replaceable handlers.
 * EnsureApplication creates the object on demand, RunEventLoop calls it before entering the loop,
 * and ShutdownApplication deletes it. The handlers are kept outside the object, so they can be set
 * before it exists and are looked up when an event or a session end arrives.
 */
#include "platform/Application.h"

#include <QApplication>
#include <QSessionManager>

#include "platform/keyboard/KeyState.h"

#include <cstdlib>
#include <exception>

#ifndef VEL_VERSION
#define VEL_VERSION "0.0.0"
#endif

namespace platform {
namespace {
// QApplication keeps references to argc/argv for its whole life.
int g_argc = 1;
char g_arg0[] = "velmoria";
char* g_argv_default[] = {g_arg0, nullptr};
QApplication* g_app = nullptr;
EventExceptionHandler g_exceptionHandler;

// An error in one event handler must not end the program with the user's
// documents unsaved: it is reported and the loop goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        // Without a handler the exception travels on to the caller. With one, only types derived
        // from std::exception are caught.
        if (!g_exceptionHandler) return QApplication::notify(receiver, event);
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            // Called through a copy, so the handler may replace itself with
            // SetEventExceptionHandler while it runs.
            EventExceptionHandler handler = g_exceptionHandler;
            handler(e.what());
        }
        return true;
    }
};
} // namespace

SessionEndHandler g_sessionEndHandler;

SessionEndHandler SetSessionEndHandler(SessionEndHandler handler) {
    SessionEndHandler previous = std::move(g_sessionEndHandler);
    g_sessionEndHandler = std::move(handler);
#if QT_CONFIG(sessionmanager)
    static QApplication* connectedTo = nullptr;
    // Before the application exists the handler is only stored; the first call that finds g_app
    // connects the signal. Later calls need no new connection, because the lambda reads the
    // current handler.
    if (g_app && connectedTo != g_app) {
        connectedTo = g_app;
        QObject::connect(g_app, &QGuiApplication::commitDataRequest, g_app, [](QSessionManager& manager) {
            if (!g_sessionEndHandler) return;
            SessionEndHandler handler = g_sessionEndHandler;
            if (!handler()) manager.cancel();
        });
    }
#endif
    return previous;
}

EventExceptionHandler SetEventExceptionHandler(EventExceptionHandler handler) {
    EventExceptionHandler previous = std::move(g_exceptionHandler);
    g_exceptionHandler = std::move(handler);
    return previous;
}

void UseOffscreenWithoutDisplay() {
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    // Must run before EnsureApplication, as Qt picks its platform when the application is
    // constructed. A variable set to an empty string counts as unset.
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void EnsureApplication(int argc, char** argv) {
    if (QCoreApplication::instance()) return;
    // Static because QApplication keeps a reference to the count; argv has to outlive the
    // application as well.
    static int s_argc;
    if (argc > 0 && argv) {
        s_argc = argc;
        g_app = new GuardedApplication(s_argc, argv);
    } else {
        g_app = new GuardedApplication(g_argc, g_argv_default);
    }
    QCoreApplication::setApplicationName("Velmoria");
    QCoreApplication::setOrganizationName("Velmoria");
    WatchKeyStates();
}

void ShutdownApplication() {
    // Harmless when none was created here, since g_app is then null.
    delete g_app;
    g_app = nullptr;
}

bool ApplicationExists() { return QCoreApplication::instance() != nullptr; }

int RunEventLoop() {
    EnsureApplication();
    return QApplication::exec();
}

void QuitApplication(int code) {
    if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

void ProcessPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string BuildVersion() { return VEL_VERSION; }

} // namespace platform
