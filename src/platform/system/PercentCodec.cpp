#include "platform/system/PercentCodec.h"

namespace platform {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string PercentEscape(const std::string& bytes, unsigned char lowestPlain) {
    static const char* hex = "0123456789ABCDEF";
    std::string r;
    r.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < lowestPlain || c == 0x7f || c == '%') {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

bool PercentUnescape(const std::string& text, std::string& out, unsigned char lowestPlain) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size()) return false;
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (lowestPlain > 0 && (c < lowestPlain || c == 0x7f)) {
            return false;
        } else {
            out += static_cast<char>(c);
        }
    }
    return true;
}

} // namespace platform
