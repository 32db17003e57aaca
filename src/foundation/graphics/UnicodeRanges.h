#pragma once
// The Unicode blocks the symbol dialog and the mark fonts name: 120 ranges
// sorted by code point.
#include <cstdint>

struct TUnicodeRange {
    uint32_t First;
    uint32_t Last;
    const char* Name;
};

inline constexpr int UnicodeRangeCount = 120;
extern const TUnicodeRange UnicodeRanges[UnicodeRangeCount];

// The index of the range holding a code point; NotSet (0x80000000) when none.
int32_t FindUnicodeRange(uint32_t codePoint);
// U+E000..U+F8FF.
bool IsPrivateUseChar(uint32_t codePoint);
