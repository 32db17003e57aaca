#include "platform/Application.h"

#include <QApplication>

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
} // namespace

void EnsureApplication(int argc, char** argv) {
    if (QCoreApplication::instance()) return;
    static int s_argc;
    if (argc > 0 && argv) {
        s_argc = argc;
        g_app = new QApplication(s_argc, argv);
    } else {
        g_app = new QApplication(g_argc, g_argv_default);
    }
    QCoreApplication::setApplicationName("Velmoria");
    QCoreApplication::setOrganizationName("Velmoria");
}

void ShutdownApplication() {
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
