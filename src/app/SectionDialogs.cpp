/*
 * Registers the columns and footnote dialogs as callbacks that take the document and return the
 * dialog call's result.
 */
#include "app/SectionDialogs.h"

#include "app/CommandDialogs.h"
#include "dialogs/sections/ColumnsDlg.h"
#include "dialogs/sections/FootnoteDlg.h"

void InstallSectionDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteColumnsDialog = [](TDoc& doc) { return ExecuteColumnsDialog(doc); };
    d.ExecuteFootnoteDialog = [](TDoc& doc) { return RunInsertNoteCommand(doc); };
}
