/*
 * Turns a character code typed as text into a UTF-16 character, and maps single OEM bytes to the
 * glyphs the screen shows. The parser strips the prefixes first, which choose the number base and
 * the code set, then reads the number, checks its range and converts it through the table for that
 * set. It keeps no state and fills its result only on success.
 */
#include "docwindow/CharCodes.h"

#include <cstdint>

#include "foundation/text/CodePages.h"
#include "foundation/text/TextUtils.h"
#include "platform/text/CodePages.h"

namespace {

// Code page 437 as the screen shows it: the glyphs of the bytes 1 to 31 and
// 127; the upper half is the code-page helpers'.
constexpr char16_t kOemLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char16_t kOptionalHyphen = 16;

}  // namespace

char16_t OemCharToUnicode(uint8_t b) {
    if (b < 32) return kOemLow[b];
    if (b == 127) return 0x2302;
    if (b >= 128) return OemUpperHalfToUnicode(b);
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
    // "65" is an OEM code, "065" ANSI, "0065" Unicode, and "x41" the OEM code 65 in hex. A lone
    // "0" leaves no digits and fails below.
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
    // Codes under 32 are accepted only as OEM, where they have glyphs.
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
    // Kept without prefixes: "x00E9" gives "E9".
    out.Digits = std::string(text);
    return true;
}
