// File-type pictures through the MIME database and the icon theme.
#include "platform/desktop/FileTypeIcon.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {

Bitmap FileTypeIcon(const std::string& path, int size) {
    Bitmap bitmap;
    if (size <= 0) return bitmap;
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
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
