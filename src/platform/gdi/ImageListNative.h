#pragma once
// The toolkit side of ImageList, for the window classes.
#include <QIcon>
#include <QPixmap>

#include "platform/gdi/ImageList.h"

namespace platform {

// Normal and disabled pixmaps of a picture; an empty icon for a bad index.
QIcon NativeIcon(const ImageList& list, int index);

} // namespace platform
