#include "platform/ui/Busy.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

namespace {
bool g_shown = false;
uint32_t g_count = 0;
}  // namespace

void ShowBusyCursor() {
    if (g_shown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    g_shown = true;
    ++g_count;
}

void EndBusyCursor() {
    if (!g_shown) return;
    g_shown = false;
    QGuiApplication::restoreOverrideCursor();
}

bool BusyCursorShown() { return g_shown; }

uint32_t BusyCursorCount() { return g_count; }

} // namespace platform::ui
