#include "foundation/graphics/FontNames.h"

namespace {
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c; }
} // namespace

int CompareFaceNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold((unsigned char)a[i]), y = Fold((unsigned char)b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string CutLastWord(std::string_view name) {
    const size_t blank = name.rfind(' ');
    if (blank == std::string_view::npos || blank == 0) return {};
    return std::string(name.substr(0, blank));
}
