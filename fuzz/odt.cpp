// Fuzz target: the OpenDocument reader over a hostile package, and the
// whole load with its fix-ups; afterwards every paragraph's tagged buffer
// must stand for its plain characters and every field mark name a field.
// Seeds are packages, so the fuzzer mutates the archive and the XML inside
// it. What loads is saved as DOCX, and that package loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DocumentChecks.h"
#include "LoadAndSave.h"
#include "document/model/Doc.h"
#include "formats/read/odt/OdtReader.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    if (size % 2 == 0) {
        TDoc doc(true);
        if (!LoadFromBytes(doc, data, size, dfmtOdt)) return 0;
        CheckDocumentBuffers(doc);
        TDoc again(true);
        SaveAndReload(doc, dfmtDocx, again);
        CheckDocumentBuffers(again);
        return 0;
    }
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    ReadOdt(doc, input);
    return 0;
}
