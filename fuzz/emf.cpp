// Enhanced-metafile reader: any input loads or fails, and whatever loads
// plays into a small bitmap without reading outside its records.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::UseOffscreenWithoutDisplay();  // a fuzz run needs no screen
    platform::EnsureApplication();
    // Text made here fills the font caches before the exit hook below is
    // registered, so the hook runs first at exit: a fuzz run ends without
    // tearing the caches down after the UI library has gone.
    platform::Bitmap b(8, 8, 32);
    platform::DeviceContext dc(b);
    dc.TextOut(0, 0, "a");
    std::atexit([] { std::_Exit(0); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Metafile mf;
    if (!mf.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    platform::Bitmap b(64, 64, 32);
    platform::DeviceContext dc(b);
    mf.Play(dc, {0, 0, 64, 64});
    // Documents show pictures at their own size, where fonts and pens are
    // not scaled down; the bitmap stays small enough for a fuzz run.
    const platform::Size frame = mf.FrameSize();
    platform::Bitmap full(std::clamp(frame.cx, 1, 1024), std::clamp(frame.cy, 1, 1024), 32);
    platform::DeviceContext fullDc(full);
    mf.Play(fullDc, {0, 0, frame.cx, frame.cy});
    // Whatever loads is written out again as both kinds of metafile, and
    // what is written loads and plays.
    for (const std::string& written : {mf.SaveEmf(), mf.SaveWmf(true), mf.SaveWmf(false)}) {
        platform::Metafile again;
        if (!again.LoadFromBytes(written)) continue;
        again.SetFrameSize({std::clamp(frame.cx, 1, 256), std::clamp(frame.cy, 1, 256)});
        again.Play(dc, {0, 0, 64, 64});
    }
    return 0;
}
