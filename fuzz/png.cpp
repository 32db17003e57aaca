// PNG decoder: any input decodes or fails; what decodes encodes and decodes
// back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::Size frame;
    ReadPngSize(bytes, frame);
    platform::Bitmap b;
    // A small pixel limit keeps the fuzzer's memory within bounds.
    if (DecodePng(bytes, b, 4'000'000)) {
        platform::Bitmap again;
        if (!DecodePng(EncodePng(b), again) || !again.SamePixels(b)) std::abort();
    }
    return 0;
}
