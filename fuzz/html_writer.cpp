// Fuzz target: hostile RTF read into a document and written as a web page
// (a whole page, or a clipboard fragment for inputs of odd length). The
// page must hold no script element, no event attribute and no link of
// another scheme than http, https, mailto and file, whatever the text,
// names and link targets were.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LoadAndSave.h"
#include "document/model/Doc.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/ui/MessageBox.h"

namespace {

void Check(const std::string& page) {
    std::string lower = page;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    if (lower.find("<script") != std::string::npos) std::abort();
    // Inside a tag, an attribute name starting with "on" would run code.
    bool inTag = false, inValue = false;
    for (size_t i = 0; i < lower.size(); ++i) {
        const char c = lower[i];
        if (!inTag) {
            inTag = c == '<';
            continue;
        }
        if (inValue) {
            inValue = c != '"';
            continue;
        }
        if (c == '"') inValue = true;
        else if (c == '>') inTag = false;
        else if (c == ' ' && lower.compare(i + 1, 2, "on") == 0) std::abort();
    }
    for (size_t at = 0; (at = lower.find(" href=\"", at)) != std::string::npos; ++at) {
        const size_t start = at + 7, end = lower.find('"', start);
        const std::string href = lower.substr(start, end - start);
        const size_t colon = href.find(':'), slash = href.find('/');
        if (colon == std::string::npos || (slash != std::string::npos && slash < colon)) continue;
        const std::string scheme = href.substr(0, colon);
        if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    TDoc doc(true);
    if (!LoadFromBytes(doc, data, size, dfmtRtf) || doc.StoryParCount[stMain] <= 0) return 0;
    const int32_t last = doc.StoryParCount[stMain] - 1;
    TFragment range{};
    MakeFragment(0, 0, last, doc.Par(last)->Text.Size, range);
    std::string page;
    if (WriteHtmlToString(doc, range, size % 2 == 1, page)) Check(page);
    return 0;
}
