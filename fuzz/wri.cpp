// Fuzz target: the Write reader over a hostile file, through the load entry
// with its fix-ups and on its own; afterwards every paragraph's tagged
// buffer must stand for its plain characters. Seeds are Write files, so the
// fuzzer mutates the header, the property pages, the font table and the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DocumentChecks.h"
#include "LoadAndSave.h"
#include "document/model/Doc.h"
#include "formats/read/wri/WriReader.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    if (size % 2 == 0) {
        TDoc doc(true);
        if (LoadFromBytes(doc, data, size, dfmtWrite)) CheckDocumentBuffers(doc);
        return 0;
    }
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    if (ReadWri(doc, input)) CheckDocumentBuffers(doc);
    return 0;
}
