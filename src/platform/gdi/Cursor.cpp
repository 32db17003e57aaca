#include "platform/gdi/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

Point CursorScreenPos() {
    if (!qGuiApp) return {};
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

} // namespace platform
