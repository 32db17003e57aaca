/*
 * Connects the section commands to their dialogs through lambdas in the shared command-dialog
 * table. Nothing opens at install time: a dialog runs when its table entry is called, and the page
 * number entry also gathers the page parameters and a way back to the numbering command.
 */
#include "app/startup/SectionDialogs.h"

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "dialogs/sections/ColumnsDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "dialogs/sections/PageNumberDlg.h"
#include "document/model/Doc.h"

void InstallSectionDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteColumnsDialog = [](TDoc& doc) { return ExecuteColumnsDialog(doc); };
    d.ExecuteFootnoteDialog = [](TDoc& doc) { return RunInsertNoteCommand(doc); };
    d.ExecutePageNumberFormatDialog = [](TDoc& doc) { return RunPageNumberFormatCommand(doc); };
    d.ExecuteInsertPageNumbersDialog = [](TPageNumOptions& placement) {
        // The defaults go in first, so the dialog has page parameters even when no document is
        // targeted; the caret's page then replaces them.
        TPageParams page;
        SetDefaultPageParams(page);
        TDoc* doc = GetCommandManager().TargetDoc();
        if (doc) doc->GetCaretPageParams(page);
        // "Format..." runs the numbering command on the same document; the
        // numbering changed when it left an undo step.
        auto format = [doc]() {
            if (!doc) return false;
            const int32_t before = doc->UndoIndex;
            GetCommandManager().Execute(15700);
            return doc->UndoIndex != before;
        };
        // Without a document the dialog gets an empty function, not a callback that would do
        // nothing.
        return ExecutePageNumbersDialog(placement, page, doc ? std::function<bool()>(format) : std::function<bool()>());
    };
}
