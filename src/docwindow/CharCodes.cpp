#include "docwindow/CharCodes.h"

#include <cstdint>

#include "foundation/text/TextUtils.h"
#include "platform/text/CodePages.h"

namespace {

// Code page 437: what the bytes 1 to 31 show, then 127, then 128 to 255.
constexpr char16_t kOemLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char16_t kOptionalHyphen = 16;

}  // namespace

char16_t OemCharToUnicode(uint8_t b) {
    if (b < 32) return kOemLow[b];
    if (b == 127) return 0x2302;
    if (b >= 128) return kOemHigh[b - 128];
    return char16_t(b);
}

bool CharFromCodeText(std::string_view text, TCharCode& out) {
    if (text.empty()) return false;
    bool hex = false;
    if (text.front() == 'X' || text.front() == 'x') {
        hex = true;
        text.remove_prefix(1);
    }
    TCharCodeKind kind = cckOem;
    if (text.size() >= 2 && text[0] == '0' && text[1] == '0') {
        kind = cckUnicode;
        text.remove_prefix(2);
    } else if (!text.empty() && text[0] == '0') {
        kind = cckAnsi;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 9) return false;
    int64_t value = 0;
    if (hex) {
        const int32_t v = HexToInt(text);
        if (v == kTextNotSet) return false;
        value = v;
    } else {
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
    }
    // Codes past the one-byte range can only mean Unicode.
    if (value >= 256 && value <= 0xFFFD) kind = cckUnicode;
    if (value <= 0 || (value < 32 && kind != cckOem)) return false;
    if (kind != cckUnicode && value >= 256) return false;
    if (value >= 0xFFFE) return false;

    char16_t c = 0;
    switch (kind) {
    case cckOem: c = OemCharToUnicode(uint8_t(value)); break;
    case cckAnsi: c = platform::ByteToUtf16(platform::SystemAnsiCodePage(), uint8_t(value)); break;
    case cckUnicode: c = char16_t(value); break;
    }
    if (c == 0 || c == 0xFFFD) return false;
    if (c == 0x00AD) c = kOptionalHyphen;
    out.Char = c;
    out.Kind = kind;
    out.Digits = std::string(text);
    return true;
}
