#pragma once
// Case mapping and letter tests of single document bytes in a code page,
// with the rules of one language (Turkish dotted and dotless i ...). Each
// byte maps to one byte, so text keeps its length: a byte whose character
// has no one-character counterpart in the same page stays as it is.
#include <array>
#include <cstdint>

namespace platform {

struct ByteCaseTable {
    std::array<uint8_t, 256> Upper{};
    std::array<uint8_t, 256> Lower{};
    std::array<bool, 256> AlphaNumeric{};
    std::array<bool, 256> IsUpper{};
    std::array<bool, 256> IsLower{};
};

// The table of a code page and language id (0: the user's default
// locale); built once per pair and kept for the program's life. Double-byte
// pages and unknown pages are read as the system's single-byte page.
const ByteCaseTable& ByteCaseTableFor(uint32_t codePage, uint16_t langId);

} // namespace platform
