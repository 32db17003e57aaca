/*
 * Makes one random token per run, sends it as the data of a clip drag, and recognises the drag at
 * the drop by comparing its data with that token.
 */
#include "services/ClipDrag.h"

#include "platform/system/Random.h"
#include "platform/ui/DragDrop.h"

namespace {

std::string MakeToken() {
    unsigned char bytes[16] = {};
    if (!platform::FillRandomBytes(bytes, sizeof bytes)) return {};
    static const char digits[] = "0123456789abcdef";
    std::string token = "clip:";
    for (unsigned char b : bytes) {
        // Two hex digits a byte, high half first: 0xA7 adds "a7", so a full token has 5 + 32 = 37
        // characters.
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

} // namespace

const std::string& ClipDragToken() {
    static const std::string token = MakeToken();
    return token;
}

std::vector<platform::ClipboardItem> ClipDragItems() { return {{kClipLibraryMime, ClipDragToken()}}; }

bool IsOwnClipDrag(std::string_view data) {
    // Without randomness there is no token, and no drag can be told for ours.
    const std::string& token = ClipDragToken();
    return !token.empty() && data == token;
}

uint32_t StartClipDrag(platform::ui::Control& source) {
    return platform::ui::DoDragDrop(source, ClipDragItems(), platform::ui::deCopy);
}
