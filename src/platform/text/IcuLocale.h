#pragma once
// Internal to the text layer: the ICU locale name of a Windows language id.
#include <cstdint>
#include <string>

namespace platform::text_detail {

// "de_DE" for 1031; the default locale's name for 0; empty when ICU does
// not know the id.
std::string IcuLocaleName(uint16_t langId);

} // namespace platform::text_detail
