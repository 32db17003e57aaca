// Fuzz target: the DOCX reader over a hostile package, and the whole load
// with its fix-ups; afterwards every paragraph's tagged buffer must stand
// for its plain characters and every field mark name a field. Seeds are
// packages, so the fuzzer mutates the archive and the XML inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DocumentChecks.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/read/docx/DocxReader.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    if (size % 2 == 0) {
        TDoc doc(true);
        TDocOpeningOptions options;
        options.Mode = 1;
        options.Format = dfmtDocx;
        options.Buffer = data;
        options.Length = int32_t(size);
        if (LoadDocument(doc, options)) CheckDocumentBuffers(doc);
        return 0;
    }
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    ReadDocx(doc, input);
    return 0;
}
