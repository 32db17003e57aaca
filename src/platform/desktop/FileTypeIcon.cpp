// File-type pictures through the MIME database and the icon theme.
#include "platform/desktop/FileTypeIcon.h"

#include "platform/desktop/FileTypeIconNative.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {

namespace {

QIcon ThemeIconOf(const QMimeType& type, QString* iconName) {
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name)) continue;
        if (iconName) *iconName = name;
        return QIcon::fromTheme(name);
    }
    return {};
}

} // namespace

QIcon FileTypeThemeIcon(const QString& path, QString* iconName) {
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = ThemeIconOf(type, iconName);
    const QString theme = QIcon::themeName();
    if (!icon.isNull() || !(theme.isEmpty() || theme == QLatin1String("hicolor"))) return icon;
    // Outside a desktop that names its theme (a bare window manager, the
    // offscreen platform) the toolkit looks only in "hicolor", which holds
    // no file-type pictures: the freedesktop theme most systems carry
    // stands in. The pictures are taken while it is the theme, since an
    // icon of the theme looks itself up again once the theme changes.
    // Without a desktop the toolkit does not even search the system's icon
    // folders.
    const QStringList searched = QIcon::themeSearchPaths();
    QStringList paths = searched;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (!paths.contains(folder + QLatin1String("/icons"))) paths << folder + QLatin1String("/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QIcon found = ThemeIconOf(type, iconName);
    QIcon kept;
    if (!found.isNull())
        for (const int size : {16, 22, 24, 32, 48, 64})
            if (const QPixmap p = found.pixmap(size, size); !p.isNull()) kept.addPixmap(p);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searched);
    return kept;
}

Bitmap FileTypeIcon(const std::string& path, int size) {
    Bitmap bitmap;
    if (size <= 0) return bitmap;
    const QIcon icon = FileTypeThemeIcon(QString::fromStdString(path));
    if (icon.isNull()) return bitmap;
    const QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull()) return bitmap;
    // On the face colour of the buttons that show it.
    QImage image(size, size, QImage::Format_RGB32);
    const ColorRef face = SystemColor(kColorBtnFace);
    image.fill(QColor(int(face & 0xFF), int((face >> 8) & 0xFF), int((face >> 16) & 0xFF)));
    QPainter painter(&image);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    NativeImage(bitmap) = image;
    return bitmap;
}

} // namespace platform
