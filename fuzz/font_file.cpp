// Font files are outside input: the face listing, the character-map reader
// and the kerning tables must take any bytes without reading past them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/graphics/FontFiles.h"
#include "platform/fonts/SfntKerning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ReadFontFileFaces(bytes);
    std::vector<uint16_t> codes;
    (void)ReadFontCharCodes(bytes, codes);
    platform::SfntKerning gpos;
    gpos.Load(std::string(bytes), {});
    platform::SfntKerning kern;
    kern.Load({}, std::string(bytes));
    for (uint16_t a = 0; a < 64; ++a) {
        if (!gpos.HasFirst(a) && !kern.HasFirst(a)) continue;
        for (uint16_t b = 0; b < 64; ++b) {
            (void)gpos.Amount(a, b);
            (void)kern.Amount(a, b);
        }
    }
    return 0;
}
