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
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/write/DocSave.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    if (size % 2 == 0) {
        TDoc doc(true);
        TDocOpeningOptions options;
        options.Mode = 1;
        options.Format = dfmtOdt;
        options.Buffer = data;
        options.Length = int32_t(size);
        if (!LoadDocument(doc, options)) return 0;
        CheckDocumentBuffers(doc);
        TMemory saved;
        TDocSavingOptions save;
        save.ToMemory = 1;
        save.Format = dfmtDocx;
        save.Target = &saved;
        const int32_t last = doc.StoryParCount[stMain] - 1;
        MakeFragment(0, 0, last, doc.Par(last)->Text.Size, save.Range);
        if (SaveDocToFile(doc, save) != srSaved) std::abort();
        TDoc again(true);
        TDocOpeningOptions reopen;
        reopen.Mode = 1;
        reopen.Format = dfmtDocx;
        reopen.Buffer = saved.Data;
        reopen.Length = saved.Size;
        if (!LoadDocument(again, reopen)) std::abort();
        CheckDocumentBuffers(again);
        return 0;
    }
    TDoc doc(true);
    TReaderInput input;
    input.Bytes = std::string_view(reinterpret_cast<const char*>(data), size);
    ReadOdt(doc, input);
    return 0;
}
