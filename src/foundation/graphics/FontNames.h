#pragma once
// Face names compare case-insensitively without the locale: ASCII letters
// fold, every other byte compares as it is (so the order never depends on
// the user's language).
#include <string>
#include <string_view>

int CompareFaceNames(std::string_view a, std::string_view b);
inline bool SameFaceName(std::string_view a, std::string_view b) { return CompareFaceNames(a, b) == 0; }
// The name cut after its last blank (the last word and the blank dropped);
// empty when the name has no blank or nothing would remain.
std::string CutLastWord(std::string_view name);
