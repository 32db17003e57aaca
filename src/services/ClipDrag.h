#pragma once
// Dragging a clip from the clip library into a document. The drag carries
// no clip: it offers one private format whose data is a token made afresh
// for each run of the program, and the document it lands on inserts the
// clip selected in the library panel. Only this running program knows the
// token, so another running copy (or any other program) sees a format it
// does not take, and a drag of another copy is not taken here. A clip is
// only ever copied: the drag allows no move, so nothing deletes the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Clipboard.h"

namespace platform::ui {
class Control;
}

// The format's name among the drag's MIME types.
inline constexpr char kClipLibraryMime[] = "application/x-velmoria-clip-library";

// This run's token (random, made on first use).
const std::string& ClipDragToken();
// The one item a clip drag offers: the private format with the token.
std::vector<platform::ClipboardItem> ClipDragItems();
// Whether data of the private format came from this run's own drag.
bool IsOwnClipDrag(std::string_view data);
// Drags the clip data from the control (the copy effect only) until the
// button is released; the effect the drop took.
uint32_t StartClipDrag(platform::ui::Control& source);
