#include "app/FieldDialogs.h"

#include <utility>

#include "app/CommandDialogs.h"
#include "app/save/SaveCommands.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "dialogs/fields/DocPropertiesDlg.h"
#include "editing/structure/Sections.h"

void InstallFieldDialogs() {
    SetDocPropertiesDialog(&ExecuteDocPropertiesDialog);
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteDocPropertiesDialog = [](TDoc& doc) { return EditDocumentProperties(doc); };
    d.ExecuteDateTimeDialog = [](TDoc& doc) { return InsertDateTimeByDialog(doc); };
    // Saving asks for the properties when the options say so; Cancel there
    // cancels the save.
    TSaveCommandHooks save = SetSaveCommandHooks({});
    save.DocPropertiesDialog = [](TDoc& doc) { return EditDocumentProperties(doc); };
    SetSaveCommandHooks(std::move(save));
}
