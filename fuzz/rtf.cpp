// Fuzz target: the RTF reader over hostile input, read into a fresh document
// as the load entry does, plain and in restricted (insertion) mode.
#include <cstddef>
#include <cstdint>

#include "document/model/Doc.h"
#include "formats/read/rtf/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TRtfReadOptions options;
    options.Restricted = size > 0 && (data[0] & 1);
    TDoc doc(true);
    ReadRtf(doc, reinterpret_cast<const char*>(data), size, options);
    return 0;
}
