// The program's main block: the main routine installs the engine and the
// services and runs the session (or hands this start's documents to the
// copy that runs already).
#include "app/startup/ProgramMain.h"
#include "foundation/Managers.h"
#include "foundation/UtilsStartup.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    InitUtils(argc > 0 ? argv[0] : "velmoria");

    const int rc = ProgramMain(argc, argv);
    FreeManagers();
    platform::ShutdownApplication();
    return rc;
}
