/*
 * Connects the page settings dialog to the program: a callback that runs it on a document, and a
 * hook that passes default template changes to the document dispatcher.
 */
#include "app/PageDialogs.h"

#include <functional>
#include <string>

#include "app/CommandDialogs.h"
#include "app/DocDispatcher.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "document/model/Doc.h"

void InstallPageDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecutePageSettingsDialog = [](TDoc& doc) { return RunPageSettingsCommand(doc); };
    SetPageDefaultTemplateHook([](const std::string& question, const std::function<void(TDoc&)>& change) {
        return GetDocDispatcher().ApplyToDefaultTemplate(question, change);
    });
}
