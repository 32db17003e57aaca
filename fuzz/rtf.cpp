// Fuzz target: the RTF reader over hostile input, read into a fresh document
// as the load entry does, plain and in restricted (insertion) mode, and the
// whole load with its fix-ups (picture bullets, caret and list rebuilding,
// note reference styles), after which every paragraph's tagged buffer must
// still stand for its plain characters and every field mark name a field.
#include <cstddef>
#include <cstdint>

#include "DocumentChecks.h"
#include "LoadAndSave.h"
#include "document/model/Doc.h"
#include "formats/read/rtf/RtfReader.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    // The input's length picks the way in, so every seed reaches all three.
    const size_t mode = size % 3;
    if (mode == 0) {
        TDoc doc(true);
        if (LoadFromBytes(doc, data, size, dfmtRtf)) CheckDocumentBuffers(doc);
        return 0;
    }
    TRtfReadOptions options;
    options.Restricted = mode == 2;
    TDoc doc(true);
    ReadRtf(doc, reinterpret_cast<const char*>(data), size, options);
    return 0;
}
