// Photo CD decoder: input too short for a base image fails with a reason;
// the same input made up to full length decodes to a picture of one of the
// two shapes.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/PhotoCdCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kFull = 0x30000 + 256 * 2304;
    constexpr size_t kOrientationAt = 72;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::Bitmap b;
    std::string error;
    const bool read = DecodePhotoCd(bytes, b, &error);
    if (read != (size >= kFull) || (!read && error.empty())) std::abort();
    if (size < kFull) {
        // Made up to full length, a short input is its header and the same
        // padding every time: of the header the decoder reads whether the
        // orientation byte says landscape alone, so one padded decode of
        // each kind says it all.
        static std::bitset<3> decoded;  // portrait, landscape, ends before the byte
        const size_t key = size <= kOrientationAt ? 2 : (data[kOrientationAt] & 63) == 8 ? 1 : 0;
        if (decoded[key]) return 0;
        decoded[key] = true;
        bytes.resize(kFull, '\x80');
        if (!DecodePhotoCd(bytes, b, &error)) std::abort();
    }
    if (b.Width() * b.Height() != 768 * 512) std::abort();
    return 0;
}
