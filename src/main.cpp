// The program's main block: the engine and the services are set up, then
// the main routine runs the session (or hands this start's documents to
// the copy that runs already).
#include "app/core/Command.h"
#include "app/startup/ProgramMain.h"
#include "docwindow/DocWindow.h"
#include "document/Engine.h"
#include "editing/Editing.h"
#include "editing/structure/DocCopy.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    InitUtils(argc > 0 ? argv[0] : "velmoria");
    CreateManagers();
    InstallDocumentEngine();
    InstallEditing();
    RegisterRtfWriter();
    InstallEditingCopyHooks();
    InstallCommandManager();
    InstallDocWindow();

    const int rc = ProgramMain(argc, argv);
    FreeManagers();
    platform::ShutdownApplication();
    return rc;
}
