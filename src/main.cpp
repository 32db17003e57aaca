// The program's main block. Until the main window is built, a start sets up
// the engine, reports what this build contains and, for each document named
// on the command line, opens it and lays it out into pages.
#include <cstdio>
#include <string>

#include "document/Engine.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "editing/Editing.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "platform/Application.h"
#include "platform/Resources.h"

int main(int argc, char** argv) {
    InitUtils(argc > 0 ? argv[0] : "velmoria");
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    RegisterRtfWriter();

    std::printf("Velmoria Word Processor %s\n", platform::BuildVersion().c_str());
    std::printf("Built-in resources: %zu\n", platform::ListResources().size());
    std::printf("Reads: RTF, plain text, encrypted documents. Writes: RTF, plain text, encrypted documents.\n");
    std::printf("The main window is not part of this build yet.\n");

    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!arg.empty() && (arg[0] == '-')) continue;  // switches belong to the main window
        TDoc doc;
        TDocOpeningOptions options;
        options.FileName = arg;
        if (!LoadDocument(doc, options)) {
            rc = 1;
            continue;
        }
        Paginate(doc, 0, PaginateToEnd, 0);
        std::printf("%s: %s, %d paragraphs, %zu pages\n", arg.c_str(), DocFormatName(options.Format),
                    options.ParCount, doc.Pages.size());
    }
    FreeManagers();
    return rc;
}
