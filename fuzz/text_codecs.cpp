// Text decoders on hostile bytes: UTF-8, every code page and mountinfo text
// decode without fault; UTF-8 written back and decoded again is stable, no
// unpaired surrogate is ever produced, and Windows-1252 bytes round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files/Files.h"
#include "platform/text/CodePages.h"

namespace {

void CheckPairs(const std::u16string& w) {
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] >= 0xD800 && w[i] <= 0xDBFF) {
            if (i + 1 >= w.size() || w[i + 1] < 0xDC00 || w[i + 1] > 0xDFFF) std::abort();
            ++i;
        } else if (w[i] >= 0xDC00 && w[i] <= 0xDFFF) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string wide = platform::Utf8ToUtf16(bytes);
    CheckPairs(wide);
    const std::string utf8 = platform::Utf16ToUtf8(wide);
    if (platform::Utf8ToUtf16(utf8) != wide) std::abort();

    for (uint32_t page : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 932u, 936u,
                          949u, 950u, platform::kCodePageMacRoman}) {
        const std::u16string w = platform::BytesToUtf16(bytes, page);
        CheckPairs(w);
        platform::Utf16ToBytes(w, page);
    }
    if (platform::Utf16ToBytes(platform::BytesToUtf16(bytes, 1252), 1252) != bytes) std::abort();

    const auto mounts = platform::ParseMountInfo(bytes);
    platform::FindMountOf(mounts, "/media/user/stick/file");
    return 0;
}
