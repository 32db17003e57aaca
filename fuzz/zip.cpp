// Fuzz target: the ZIP reader over an archive in memory. Every indexed
// entry is read within the limits; names never leave the package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/zip/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TZipLimits limits;
    limits.MaxEntrySize = 4u << 20;
    limits.MaxTotalInflated = 16u << 20;
    TUnpackedZip zip(std::string(reinterpret_cast<const char*>(data), size), limits);
    std::string out;
    for (const std::string& name : zip.Names()) {
        if (name.empty() || name[0] == '/' || name.find("..") == 0) std::abort();
        if (zip.Read(name, out) && out.size() > limits.MaxEntrySize) std::abort();
        const std::string resolved = ResolvePartName("word/document.xml", name);
        if (resolved.find("../") != std::string::npos) std::abort();
    }
    return 0;
}
