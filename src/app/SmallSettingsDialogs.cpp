/*
 * Gives the document formats dialog its templates folder and file chooser before registering the
 * callback that opens it on the shared Options, so both services are in place by the first call.
 */
#include "app/SmallSettingsDialogs.h"

#include "app/CommandDialogs.h"
#include "app/DocDispatcher.h"
#include "dialogs/options/DocFormatsDlg.h"
#include "foundation/storage/Options.h"

void InstallSmallSettingsDialogs() {
    TDocFormatsServices formats;
    formats.TemplatesFolder = [] { return GetDocDispatcher().TemplatesFolder(); };
    formats.ChooseTemplateFile = [](std::string& name, const std::string& title) {
        return ChooseTemplateFile(name, title);
    };
    SetDocFormatsServices(formats);
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteDocFormatsDialog = [] { return ExecuteDocFormatsDialog(Options); };
}
