// Fuzz target: the plain-text reader and the load entry's format tests
// (the ZIP and compound-file probes parse the input too). Every paragraph's
// tagged buffer must stand for exactly its plain characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "DocumentChecks.h"
#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "formats/read/DocLoad.h"
#include "formats/read/TextReader.h"
#include "foundation/ui/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const TFormatProbe probe{bytes.substr(0, 65536), size, bytes};
    const int32_t format = DetectDocFormat(probe);
    if (format < 0 || format > dfmtText) std::abort();
    for (int32_t f = 0; f <= kDetectDocFormat; ++f) IsDocFormatValid(f, probe);
    LooksBinary(probe.Start);

    TDoc doc(true);
    if (!ReadPlainText(doc, bytes)) std::abort();
    CheckDocumentBuffers(doc);
    return 0;
}
