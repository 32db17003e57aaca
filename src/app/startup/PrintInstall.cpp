/*
 * Wires the print service to the program through callbacks that look up the main window and the
 * document dispatcher when called, so no pointer to either is kept here.
 */
#include "app/startup/PrintInstall.h"

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/documents/DocDispatcher.h"
#include "app/startup/EnvelopeInstall.h"
#include "app/frame/MainForm.h"
#include "dialogs/print/PrintDlg.h"
#include "dialogs/print/TwoSidePrnOptDlg.h"
#include "services/print/PrintDocument.h"

void InstallPrinting() {
    CommandDialogs().PrintDocument = [](TDoc& doc) { return PrintDocument(doc); };
    InstallPrintDialog();
    // This is a reference, so the assignments below need no setter call.
    TPrintHooks& hooks = PrintHooks();
    hooks.EnableMainWindow = [](bool enabled) {
        if (TMainForm* m = GetMainForm()) m->SetEnabled(enabled);
    };
    hooks.RelayoutAll = [] { GetDocDispatcher().RelayoutAll(); };
    hooks.ShowTwoSidePrintPrompt = [](const std::string& printer, int32_t sheets, int32_t pass,
                                      const TDuplexProfile& profile) {
        // The last argument is bit 0 of TrayFlags: 3 gives true, 2 gives false.
        return ExecuteTwoSidePrintPrompt(printer, TwoSidePrintPromptText(sheets, pass, profile), pass,
                                         (profile.TrayFlags & 1) != 0);
    };
    hooks.StartProgress = [](const std::string& text, int32_t maximum) {
        TMainForm* m = GetMainForm();
        if (!m) return;
        // A negative maximum is the signal to end the progress display; 0 still starts one.
        if (maximum < 0) m->ProgressEnd(true);
        else m->ProgressStart(maximum, text);
    };
    hooks.MoveProgress = [](int32_t position) {
        if (TMainForm* m = GetMainForm()) m->ProgressStep(position);
    };
    hooks.ToggleHideWhiteSpace = [] { GetCommandManager().Execute(8110); };
    InstallEnvelopes();
}
