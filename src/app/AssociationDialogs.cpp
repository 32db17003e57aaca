/*
 * Fills the ShowAssociateDialog member of the command table, which command 650 waits for.
 */
#include "app/AssociationDialogs.h"

#include "app/CommandDialogs.h"
#include "dialogs/shell/AssociateDlg.h"

void InstallAssociationDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ShowAssociateDialog = [] { ShowAssociateDialog(); };
}
