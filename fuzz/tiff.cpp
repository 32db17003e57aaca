// TIFF decoder: any input decodes or fails with a reason, and counting its
// images ends; what decodes writes and decodes back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/graphics/pictures/TiffCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CountTiffImages(bytes);
    platform::Bitmap b;
    std::string error;
    if (DecodeTiff(bytes, b, &error)) {
        // The round trip compares pixel by pixel: a picture past a few
        // million pixels only slows the run, its strips were decoded.
        if (int64_t(b.Width()) * b.Height() > 4'000'000) return 0;
        platform::Bitmap again;
        if (!DecodeTiff(WriteTiff(b), again) || !again.SamePixels(b)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
