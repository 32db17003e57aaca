// Fuzz target: the ZIP reader over an archive in memory. Every indexed
// entry is read within the limits; names never leave the package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/zip/Zip.h"

namespace {

// A name that climbs out of the package: absolute, or with a ".." step.
// Dots inside a step ("toc..", "..&") are part of an ordinary name.
bool Escapes(std::string_view name) {
    if (!name.empty() && name[0] == '/') return true;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string_view::npos) j = name.size();
        if (name.substr(i, j - i) == "..") return true;
        i = j + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TZipLimits limits;
    limits.MaxEntrySize = 4u << 20;
    limits.MaxTotalInflated = 16u << 20;
    TUnpackedZip zip(std::string(reinterpret_cast<const char*>(data), size), limits);
    std::string out;
    for (const std::string& name : zip.Names()) {
        if (name.empty() || Escapes(name)) std::abort();
        if (zip.Read(name, out) && out.size() > limits.MaxEntrySize) std::abort();
        if (Escapes(ResolvePartName("word/document.xml", name))) std::abort();
    }
    return 0;
}
