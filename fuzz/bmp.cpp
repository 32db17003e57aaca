// BMP reader: any input either reads or fails; what reads writes and reads
// back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gdi/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::Bitmap b;
    if (platform::ReadBmp(bytes, b)) {
        platform::Bitmap again;
        if (!platform::ReadBmp(platform::WriteBmp(b), again) || !again.SamePixels(b)) std::abort();
    }
    platform::Bitmap dib;
    platform::ReadPackedDib(bytes, dib);
    return 0;
}
