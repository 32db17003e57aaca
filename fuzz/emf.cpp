// Enhanced-metafile reader: any input loads or fails, and whatever loads
// plays into a small bitmap without reading outside its records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Metafile mf;
    if (!mf.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    platform::Bitmap b(64, 64, 32);
    platform::DeviceContext dc(b);
    mf.Play(dc, {0, 0, 64, 64});
    return 0;
}
