#include "foundation/text/Ellipsize.h"

std::string EllipsizeToWidth(const std::string& text, int room, const std::function<int(const std::string&)>& width) {
    if (width(text) <= room) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // The last whole character: its continuation bytes and its lead byte.
        size_t n = cut.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80) --n;
        cut.resize(n);
        if (width(cut + "...") <= room) return cut + "...";
    }
    return {};
}
