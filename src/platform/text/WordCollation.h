#pragma once
// The one order that word lists are kept in: linguistic comparison without
// case (accents still count) by language. The lexicon tool sorts with the
// sort keys and the spellchecker searches with the comparison, and both
// come from the same collator, so a search always agrees with the order
// the tool wrote.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// < 0, 0 or > 0. langId below 1024 stands for the user's default locale.
int CompareWordsNoCase(std::u16string_view a, std::u16string_view b, uint16_t langId);
// Bytes that compare (as unsigned bytes) exactly as CompareWordsNoCase does.
std::string WordSortKey(std::u16string_view word, uint16_t langId);

} // namespace platform
