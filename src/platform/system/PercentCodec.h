#pragma once
// The "%XX" escaping that the settings store and the recent-documents list
// write. Each store chooses which bytes it escapes, so the files already on
// disk keep their exact bytes; both read upper- and lower-case hex.
#include <string>

namespace platform {

// The value of one hex digit of either case, or -1.
int HexDigit(char c);

// Escapes every byte below `lowestPlain`, 127 and "%" as "%XX" (upper-case
// hex); all other bytes are copied as they are.
std::string PercentEscape(const std::string& bytes, unsigned char lowestPlain);

// Reverses PercentEscape. False on a "%" without two hex digits after it,
// and, when `lowestPlain` is above zero, on a raw byte that the writer would
// have escaped (below `lowestPlain`, or 127): such a text was not written by
// us and is refused rather than guessed at.
bool PercentUnescape(const std::string& text, std::string& out, unsigned char lowestPlain = 0);

} // namespace platform
