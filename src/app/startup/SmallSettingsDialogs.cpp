/*
 * Hands the template dialogs their access to the document dispatcher and the shell, then enters
 * the dialogs in the command table. The two service structures are filled completely before they
 * are set. Their lambdas ask the dispatcher or shell at each call, so a changed folder or list of
 * documents is seen at the next use.
 */
#include "app/startup/SmallSettingsDialogs.h"

#include <algorithm>

#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "dialogs/options/ApplyTemplateDlg.h"
#include "dialogs/options/DocFormatsDlg.h"
#include "dialogs/options/FactorySettingsDlg.h"
#include "dialogs/options/StatusBarDlg.h"
#include "foundation/storage/Options.h"

void InstallSmallSettingsDialogs() {
    TDocFormatsServices formats;
    formats.TemplatesFolder = [] { return GetDocDispatcher().TemplatesFolder(); };
    formats.ChooseTemplateFile = [](std::string& name, const std::string& title) {
        return ChooseTemplateFile(name, title);
    };
    SetDocFormatsServices(formats);

    TApplyTemplateSources sources;
    sources.List = [] { return GetDocDispatcher().ListTemplatesAndDocuments(); };
    sources.TemplatesFolder = [] { return GetDocDispatcher().TemplatesFolder(); };
    sources.Load = [](const std::string& name) { return GetDocDispatcher().GetTemplateDoc(name); };
    // Compares by pointer identity through the shell; the dialog can so tell a document open in
    // the program from one loaded just as a source.
    sources.IsOpen = [](const TDoc* doc) { return Shell().HasDoc(doc); };
    SetApplyTemplateSources(sources);

    TCommandDialogs& d = CommandDialogs();
    d.ExecuteDocFormatsDialog = [] { return ExecuteDocFormatsDialog(Options); };
    d.ExecuteApplyTemplateDialog = [](TDoc& doc) { return ExecuteApplyTemplateDialog(doc); };
    d.ShowStatusBarDialog = [] { ExecuteStatusBarDialog(Options.View.SBarPanels); };
    d.ExecuteFactorySettingsDialog = [] { return ExecuteFactorySettingsDialog(); };
}
