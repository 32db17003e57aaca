// GIF reader: any input reads or fails with a reason; what reads writes and
// reads back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/Gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::Bitmap b;
    std::string error;
    if (platform::ReadGif(bytes, b, &error)) {
        platform::Bitmap again;
        if (!platform::ReadGif(platform::WriteGif(b), again) || !again.SamePixels(b)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
