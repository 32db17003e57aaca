// The editing layer's copies of text travel through RTF: written by the
// writer into memory and read back by the reader.
#include <string>

#include "document/model/Doc.h"
#include "editing/structure/DocCopy.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"

namespace {
bool CopyThroughRtf(TDoc& source, const TFragment& range, TDoc& target) {
    std::string rtf;
    if (!WriteRtfToString(source, range, rtf) || rtf.empty()) return false;
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    return LoadDocument(target, options);
}

bool LoadRtfText(TDoc& target, std::string_view rtf) {
    if (rtf.empty()) return false;
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    return LoadDocument(target, options);
}
}  // namespace

void InstallEditingCopyHooks() {
    RegisterRtfWriter();
    TDocCopyHooks hooks;
    hooks.CopyRange = CopyThroughRtf;
    hooks.LoadRtf = LoadRtfText;
    SetDocCopyHooks(hooks);
}
