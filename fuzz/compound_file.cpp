// Fuzz target: the compound-file layer over bytes in memory, with the
// summary property set. Every storage is walked (depth bounded), every
// stream read to its end with exact reads, and reads past the end refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ole/CompoundFile.h"

namespace {

void Walk(const platform::TCompoundStorage& st, int depth) {
    if (depth > 8) return;
    for (const std::string& name : st.Names()) {
        if (auto sub = st.OpenStorage(name)) {
            Walk(*sub, depth + 1);
            continue;
        }
        auto s = st.OpenStream(name);
        if (!s) continue;
        std::string all;
        if (s->ReadAll(all, 8u << 20) && all.size() != s->Size()) std::abort();
        if (s->Seek(s->Size())) {
            char c;
            if (s->Read(&c, 1)) std::abort();
        }
    }
    platform::TSummaryInfo summary;
    platform::ReadSummaryInfo(st, summary);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto st = platform::OpenCompoundMemory(bytes)) Walk(*st, 0);
    // The property-set parser on its own, as a stream's bytes.
    platform::TSummaryInfo summary;
    platform::ParseSummaryInfo(bytes, summary);
    return 0;
}
