#pragma once
// The small picture of a file's type, as the desktop's icon theme draws it:
// the type is found from the name's extension, the picture from the theme.
// Without a theme (or a picture for the type) the bitmap is empty.
#include <string>

#include "platform/gdi/Bitmap.h"

namespace platform {

Bitmap FileTypeIcon(const std::string& path, int size = 16);

} // namespace platform
