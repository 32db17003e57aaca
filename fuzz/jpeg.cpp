// JPEG decoder: any input decodes or fails with a reason; it never ends the
// process or reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TJpegInfo info;
    std::string error;
    ReadJpegInfo(bytes, info, &error);
    platform::Bitmap b;
    error.clear();
    // A small pixel limit keeps the fuzzer's memory within bounds.
    if (DecodeJpeg(bytes, b, &error, 4'000'000)) {
        if (b.IsEmpty() || b.BitCount() != 24) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
