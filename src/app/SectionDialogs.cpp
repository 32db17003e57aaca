#include "app/SectionDialogs.h"

#include "app/CommandDialogs.h"
#include "dialogs/sections/ColumnsDlg.h"

void InstallSectionDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteColumnsDialog = [](TDoc& doc) { return ExecuteColumnsDialog(doc); };
}
