// Photo CD decoder: input too short for a base image fails with a reason;
// the same input made up to full length decodes to a picture of one of the
// two shapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/PhotoCdCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kFull = 0x30000 + 256 * 2304;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::Bitmap b;
    std::string error;
    const bool read = DecodePhotoCd(bytes, b, &error);
    if (read != (size >= kFull) || (!read && error.empty())) std::abort();
    if (size < kFull) {
        bytes.resize(kFull, '\x80');
        if (!DecodePhotoCd(bytes, b, &error)) std::abort();
    }
    if (b.Width() * b.Height() != 768 * 512) std::abort();
    return 0;
}
