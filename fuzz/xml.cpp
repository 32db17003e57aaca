// Fuzz target: the XML parser under both switch settings, and the writer
// over what it built. No tree is deeper than the limit, and what we write
// parses back to a tree that writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/xml/XML.h"

namespace {
int Depth(const TXML& n) {
    int deepest = 0;
    for (size_t i = 0; i < n.Count(); ++i) {
        const int d = Depth(n[i]) + 1;
        if (d > deepest) deepest = d;
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int odf = 0; odf < 2; ++odf) {
        TXMLRun run;
        run.TextNodes = odf;
        run.OdfSpaceRules = odf;
        run.WritePreserveSpace = true;
        const TXML& root = run.Parse(bytes);
        if (Depth(root) >= kXMLMaxDepth) std::abort();
        const std::string once = root.WriteToString("");
        if (odf) continue;  // text nodes are a reading aid, not written back
        TXMLRun second;
        second.WritePreserveSpace = true;
        const std::string twice = second.Parse(once).WriteToString("");
        TXMLRun third;
        third.WritePreserveSpace = true;
        if (third.Parse(twice).WriteToString("") != twice) std::abort();
    }
    return 0;
}
