#include "app/startup/OptionsDialogs.h"

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFile.h"
#include "app/core/Shell.h"
#include "app/frame/MainForm.h"
#include "dialogs/options/BackupFilesDlg.h"
#include "dialogs/options/DocFormatsDlg.h"
#include "dialogs/options/OptionalMessagesDlg.h"
#include "dialogs/options/OptionsDlg.h"
#include "dialogs/proofing/SpellcheckersDlg.h"
#include "dialogs/proofing/WordListEditor.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "document/model/Doc.h"
#include "services/envelopes/AddressBookDialogs.h"

namespace {

// Whether the main window closed (the user may refuse, keeping documents).
bool CloseMainWindowForRestart() {
    if (const auto& close = CommandDialogs().CloseMainWindow) return close();
    if (CommandHooks().CloseMainForm) CommandHooks().CloseMainForm();
    TMainForm* form = GetMainForm();
    return form && form->CloseApproved;
}

}  // namespace

void InstallOptionsDialogs() {
    CommandDialogs().ExecuteOptionsDialog = [](int32_t page) { ExecuteOptionsDialog(page); };
    TOptionsDialogHooks& h = OptionsDialogHooks();
    h.ShowAddressBooksDialog = [] { ShowAddressBooksDialog(); };
    h.EditStringList = [](std::vector<std::string>& list, const std::vector<std::string>& offered,
                          const std::string& caption, const std::string& label) {
        return EditStringList(list, &offered, caption, label, 0, 0, false);
    };
    h.ExecuteSpellcheckersDialog = [] { ExecuteSpellcheckersDialog(); };
    h.RestoreSpellcheckFiles = [] { CancelSpellcheckersChanges(); };
    h.EndSpellcheckFilesBackup = [] { EndSpellcheckersChanges(); };
    h.ExecuteBackupFilesDialog = [](TLoadSaveOptions& options) { return ExecuteBackupFilesDialog(options); };
    h.ExecuteOptionalMessagesDialog = [](std::vector<uint8_t>& answers) {
        return ExecuteOptionalMessagesDialog(answers);
    };
    h.ExecuteDocFormatsDialog = [](TOptions& copy) { return ExecuteDocFormatsDialog(copy); };
    h.ScreenColorsChanged = [] {
        if (const auto& repaint = CommandDialogs().RepaintToolbars) repaint();
        Shell().RequestUpdateUI();
    };
    h.RefreshToolbars = [](bool rebuild) {
        const TCommandDialogs& d = CommandDialogs();
        if (rebuild && d.RebuildToolbars) d.RebuildToolbars();
        else if (d.RepaintToolbars) d.RepaintToolbars();
        if (TInsertSymbolForm* symbols = InsertSymbolFormIfExists()) symbols->RefreshFontList();
        Shell().RequestUpdateUI();
    };
    h.FullScreenOn = [] {
        const auto& on = CommandDialogs().FullScreenOn;
        return on && on();
    };
    h.ReenterFullScreen = [] {
        GetCommandManager().Execute(7000);
        GetCommandManager().Execute(7000);
    };
    h.AcceptDroppedFiles = [](bool accept) {
        TMainForm* form = GetMainForm();
        if (!form) return;
        if (accept) InstallMainFormDropTarget(*form);
        else RemoveMainFormDropTarget(*form);
    };
    h.RewrapDraftDocuments = [] {
        for (TDoc* doc : Shell().Docs()) {
            if (!doc || doc->ViewMode != vmDraft) continue;
            doc->SetViewMode(vmPrintLayout);
            doc->SetViewMode(vmDraft);
        }
    };
    h.UpdateDocCaptions = [] { Shell().UpdateDocCaptions(); };
    // The close comes first: a refused close queues nothing.
    h.RestartProgram = [](const std::vector<std::string>& argv) {
        if (argv.empty() || !CloseMainWindowForRestart()) return false;
        ProgramToStartAtExit() = argv;
        return true;
    };
}
