// Targa decoder: any input decodes to a picture inside the limits or
// fails with a reason; it never reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/TargaCodec.h"
#include "platform/gdi/PictureLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::Bitmap b;
    std::string error;
    if (DecodeTarga(bytes, b, &error)) {
        if (!platform::PictureSizeAllowed(b.Width(), b.Height())) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
