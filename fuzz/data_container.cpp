// Data container reader: any file opens or is refused, and every element it
// lists lies inside the file, nested or not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzMessages.h"
#include "services/DataPlugin.h"

namespace {
void Walk(const TDPElementList& list, TDataPlugin& p, int depth) {
    for (const TDPElement& e : list.Elements()) {
        if (e.DataStart > e.DataEnd || e.DataEnd > p.FileSize()) std::abort();
        if (e.ReadAsString().size() != e.DataSize()) std::abort();
        if (depth < 4) {
            try {
                TDPElementList inner(e.DataStart, e.DataEnd, p);
                Walk(inner, p, depth + 1);
            } catch (const EDataPluginError&) {
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnswerMessagesAtOnce();
    TDataPlugin p;
    if (p.OpenBytes(std::vector<uint8_t>(data, data + size), 0xAFE54C04u, "fuzz")) Walk(*p.Elements(), p, 0);
    else if (p.Elements()) std::abort();
    return 0;
}
