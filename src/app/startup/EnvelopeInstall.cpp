#include "app/startup/EnvelopeInstall.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "dialogs/files/PreviewWindows.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/envelopes/EnvelopesDlg.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "editing/operations/SpecialContent.h"
#include "platform/print/Printer.h"
#include "services/envelopes/Envelopes.h"
#include "services/print/PrintDocument.h"

namespace {

// The paragraph of the first line on a page; -1 for a page without lines.
int32_t FirstParOfPage(const TDoc& doc, size_t page) {
    for (const TLine* line : doc.Pages[page]->BodyLines)
        if (line && line->Par) return line->Par->Index;
    return -1;
}

}  // namespace

void PrintAttachedEnvelopes(TDoc& doc) {
    const int32_t envelopes = CountEnvelopePages(doc);
    const size_t pages = doc.Pages.size();
    if (envelopes <= 0 || size_t(envelopes) >= pages) return;
    const int32_t first = FirstParOfPage(doc, pages - size_t(envelopes));
    const int32_t last = doc.StoryEnd(stMain);
    if (first < 0 || last < first) return;
    const int32_t end = std::max(0, ParLength(doc, last) - 1);
    doc.Selection->Reset();
    doc.Selection->SetSingle(first, 0, last, end);
    doc.Caret = TDocPos{last, end, 0, 0};
    GetCommandManager().Execute(1200);
    const TDocPos caret{last, std::max(0, end - 1), 0, 0};
    doc.Selection->Reset();
    doc.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    doc.Caret = caret;
}

void InstallEnvelopes() {
    CommandDialogs().ExecuteEnvelopesDialog = [] { ShowEnvelopesDialog(Shell().ActiveDoc()); };
    TPrintHooks& print = PrintHooks();
    print.CountEnvelopePages = [](TDoc& doc) { return CountEnvelopePages(doc); };
    print.PrintAttachedEnvelopes = PrintAttachedEnvelopes;

    TEnvelopePrintHooks& hooks = EnvelopePrintHooks();
    hooks.RunPrintDialog = [](TEnvelopePrintSetup& setup) {
        platform::print::CopiesDialogSetup s{setup.PrinterName, setup.OutputFile, 1, setup.Collate};
        if (!platform::print::ShowPrinterCopiesDialog(s, "Print Envelopes")) return false;
        setup.PrinterName = s.Printer;
        setup.OutputFile = s.OutputFile;
        setup.Copies = s.Copies;
        setup.Collate = s.Collate;
        return true;
    };
    // the snapshot the windows paint from while the printer has the document
    hooks.TakeScreenSnapshot = [] {
        if (PrintHooks().TakeScreenSnapshot) PrintHooks().TakeScreenSnapshot();
    };
    hooks.FreeScreenSnapshot = [] {
        if (PrintHooks().FreeScreenSnapshot) PrintHooks().FreeScreenSnapshot();
    };
    hooks.EnableMainWindow = [](bool enabled) {
        if (TMainForm* m = GetMainForm()) m->SetEnabled(enabled);
    };
    hooks.RelayoutAll = [] { GetDocDispatcher().RelayoutAll(); };

    TEnvelopeDialogHooks& dialog = EnvelopeDialogHooks();
    dialog.ShowPreview = [](TDoc& doc) { ShowDocumentPreview(doc); };
    dialog.FontDialog = [](TCharFormat& format) { return ExecuteFontFormatDialog(format, ffdUndefinedAllowed, 9000); };
    dialog.NewDocument = [] {
        GetCommandManager().Execute(100);
        return Shell().ActiveDoc();
    };
}
