#pragma once
// The theme picture of a file's type as the toolkit's icon, for the
// platform layer's own use (window icons, pictures in lists).
#include <QIcon>
#include <QString>

namespace platform {

// The icon of the type the name's extension gives, and the theme name it
// was found under; a null icon where no theme has a picture for the type.
QIcon FileTypeThemeIcon(const QString& path, QString* iconName = nullptr);

} // namespace platform
