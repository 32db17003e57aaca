/*
 * Registers the print callback, installs the print dialog, then fills the print hooks, which look
 * up the main form, dispatcher and command manager when called; without a main form, enabling does
 * nothing.
 */
#include "app/PrintInstall.h"

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "app/DocDispatcher.h"
#include "app/MainForm.h"
#include "dialogs/print/PrintDlg.h"
#include "services/print/PrintDocument.h"

void InstallPrinting() {
    CommandDialogs().PrintDocument = [](TDoc& doc) { return PrintDocument(doc); };
    InstallPrintDialog();
    TPrintHooks& hooks = PrintHooks();
    hooks.EnableMainWindow = [](bool enabled) {
        if (TMainForm* m = GetMainForm()) m->SetEnabled(enabled);
    };
    hooks.RelayoutAll = [] { GetDocDispatcher().RelayoutAll(); };
    hooks.ToggleHideWhiteSpace = [] { GetCommandManager().Execute(8110); };
}
