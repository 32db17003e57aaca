// The editing layer's copies of text travel through RTF: written by the
// writer into memory and read back by the reader.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "editing/structure/DocCopy.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/ui/MessageBox.h"

namespace {
bool LoadRtfText(TDoc& target, std::string_view rtf) {
    if (rtf.empty()) return false;
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = rtf.data();
    options.Length = int32_t(rtf.size());
    return LoadDocument(target, options);
}

bool CopyThroughRtf(TDoc& source, const TFragment& range, TDoc& target) {
    std::string rtf;
    return WriteRtfToString(source, range, rtf) && LoadRtfText(target, rtf);
}

// Whether RTF text closes every group it opens: a file cut short reads
// without complaint but would bring only part of what it holds.
bool RtfIsComplete(std::string_view rtf) {
    int64_t depth = 0;
    bool opened = false;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            // \binN skips N raw bytes; any other escape skips one character.
            if (rtf.compare(i + 1, 3, "bin") == 0) {
                size_t j = i + 4;
                size_t n = 0;
                while (j < rtf.size() && rtf[j] >= '0' && rtf[j] <= '9') {
                    n = std::min(n * 10 + size_t(rtf[j] - '0'), rtf.size());
                    ++j;
                }
                if (j < rtf.size() && rtf[j] == ' ') ++j;
                if (j >= rtf.size() || n >= rtf.size() - j) break;
                i = j + n - 1;
            } else {
                ++i;
            }
        } else if (c == '{') {
            ++depth;
            opened = true;
        } else if (c == '}') {
            if (--depth == 0) return true;  // what follows the closing brace is not read
        }
    }
    return !opened || depth <= 0;
}

bool LoadFileForInsertion(TDoc& target, const std::string& fileName, int32_t format) {
    TDocOpeningOptions options;
    options.Mode = 0;
    options.Format = format;
    options.FileName = fileName;
    if (!LoadDocument(target, options)) return false;
    if (options.Format != dfmtRtf) return true;
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (RtfIsComplete(bytes)) return true;
    ShowMessageBox("Error opening document \"" + fileName + "\". The file ends before its text does: it is damaged.",
                   mkError, mbOK);
    return false;
}

bool WriteWholeDocument(TDoc& source, std::string& rtf) {
    TFragment all;
    MainTextRange(source, all);
    return WriteRtfToString(source, all, rtf) && !rtf.empty();
}

}  // namespace

void InstallEditingCopyHooks() {
    RegisterRtfWriter();
    TDocCopyHooks hooks;
    hooks.CopyRange = CopyThroughRtf;
    hooks.LoadRtf = LoadRtfText;
    hooks.LoadFile = LoadFileForInsertion;
    hooks.WriteWhole = WriteWholeDocument;
    SetDocCopyHooks(hooks);
}
