#include "platform/keyboard/DesktopKeyboard.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>

#include <vector>

// Last: the X11 headers define macros (None, Bool, Status) that Qt's clash with.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

bool InDesktopSession() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

bool SwitchKde(const std::string& shortName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.kde.keyboard"))) return false;
    QDBusInterface layouts(QStringLiteral("org.kde.keyboard"), QStringLiteral("/Layouts"),
                           QStringLiteral("org.kde.KeyboardLayouts"), bus);
    QDBusMessage reply = layouts.call(QStringLiteral("getLayoutsList"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    int found = -1, index = 0;
    list.beginArray();
    while (!list.atEnd()) {
        QString name, variant, longName;
        list.beginStructure();
        list >> name >> variant >> longName;
        list.endStructure();
        if (found < 0 && name.toStdString() == shortName) found = index;
        ++index;
    }
    list.endArray();
    if (found < 0) return false;
    QDBusMessage set = layouts.call(QStringLiteral("setLayout"), uint(found));
    if (set.type() != QDBusMessage::ReplyMessage) return false;
    return set.arguments().isEmpty() || set.arguments().at(0).toBool();
}

// The XKB layouts of the display, in group order ("us,ru" of _XKB_RULES_NAMES).
std::vector<std::string> XkbLayouts(Display* display) {
    std::vector<std::string> layouts;
    Atom rules = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (rules == 0) return layouts;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), rules, 0, 1024, False, XA_STRING, &type, &format,
                           &count, &after, &data) != Success ||
        !data) {
        return layouts;
    }
    // rules, model, layout, variant, options: NUL-separated.
    std::vector<std::string> parts(1);
    for (unsigned long i = 0; i < count; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += char(data[i]);
    }
    XFree(data);
    if (parts.size() < 3) return layouts;
    for (const QString& name : QString::fromStdString(parts[2]).split(QLatin1Char(',')))
        layouts.push_back(name.trimmed().toStdString());
    return layouts;
}

bool SwitchX11(const std::string& shortName) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    const std::vector<std::string> layouts = XkbLayouts(display);
    for (size_t group = 0; group < layouts.size() && group < 4; ++group) {
        if (layouts[group] != shortName) continue;
        const bool ok = XkbLockGroup(display, XkbUseCoreKbd, unsigned(group)) != 0;
        XFlush(display);
        return ok;
    }
    return false;
}

} // namespace

bool SwitchDesktopKeyboardLayout(const std::string& shortName) {
    if (shortName.empty() || !InDesktopSession()) return false;
    if (SwitchKde(shortName)) return true;
    return SwitchX11(shortName);
}

} // namespace platform
