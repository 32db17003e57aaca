#include "app/SymbolDialogs.h"

#include "app/CommandDialogs.h"
#include "dialogs/PictureFormatDlg.h"
#include "document/model/Doc.h"

void InstallSymbolDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecutePictureFormatDialog = [](TDoc& doc) { return RunPictureFormatCommand(doc); };
}
