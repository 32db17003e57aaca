// Fuzz target: documents read from hostile RTF written as a web page and as
// an e-book. Document text, names and links must stay text: neither holds
// a script element or a link of another scheme than the allowed ones, every
// chapter of the book parses as XML, and the package starts with its
// stored "mimetype".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DocumentChecks.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "formats/write/epub/EpubExport.h"
#include "formats/write/html/HtmlWriter.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/xml/XML.h"
#include "foundation/zip/Zip.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Nothing a reader would run: no script element, no href or src of a
// scheme outside http, https, mailto and (pages only) file.
void CheckMarkup(const std::string& markup, bool page) {
    const std::string m = Lower(markup);
    // Text never holds "<", so every "<" opens a tag of ours, and attribute
    // values never hold ">".
    for (size_t open = m.find('<'); open != std::string::npos; open = m.find('<', open + 1)) {
        const size_t close = m.find('>', open);
        if (close == std::string::npos) std::abort();
        const std::string tag = m.substr(open, close - open);
        if (tag.compare(0, 7, "<script") == 0) std::abort();
        for (const char* attr : {" href=\"", " src=\""}) {
            const size_t at = tag.find(attr);
            if (at == std::string::npos) continue;
            const size_t start = at + std::char_traits<char>::length(attr);
            const std::string value = tag.substr(start, tag.find('"', start) - start);
            const size_t colon = value.find(':');
            const size_t slash = value.find_first_of("/#?");
            if (colon == std::string::npos || (slash != std::string::npos && slash < colon)) continue;
            const std::string scheme = value.substr(0, colon);
            if (scheme != "http" && scheme != "https" && scheme != "mailto" && !(page && scheme == "file")) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    TDoc doc(true);
    TDocOpeningOptions options;
    options.Mode = 1;
    options.Format = dfmtRtf;
    options.Buffer = data;
    options.Length = int32_t(size);
    if (!LoadDocument(doc, options)) return 0;
    CheckDocumentBuffers(doc);
    doc.UpdateSections();

    std::string page;
    TFragment whole{};
    const int32_t last = doc.StoryParCount[stMain] - 1;
    if (last >= 0) {
        MakeFragment(0, 0, last, doc.Par(last)->Text.Size, whole);
        if (WriteHtmlToString(doc, whole, false, page)) CheckMarkup(page, true);
    }

    TSaveDocAsEbook_Options meta;
    meta.Title = u"<t\"&>";
    // The package as the export would write it; the file itself is one
    // atomic write, the same for every input.
    std::string bytes;
    if (!MakeEbookPackage(doc, meta, bytes)) return 0;
    TUnpackedZip zip(bytes);
    if (zip.State() != TZipState::Ok || zip.Names().empty() || zip.Names().front() != "mimetype") std::abort();
    for (const std::string& name : zip.Names()) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".html") != 0) continue;
        std::string chapter;
        if (!zip.Read(name, chapter)) std::abort();
        TXMLRun run;
        if (run.Parse(chapter).Tag != "html") std::abort();
        CheckMarkup(chapter, false);
    }
    return 0;
}
