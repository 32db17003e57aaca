#include "app/FieldDialogs.h"

#include <utility>

#include "app/CommandDialogs.h"
#include "app/save/SaveCommands.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "dialogs/fields/DocPropertiesDlg.h"
#include "dialogs/fields/FieldDlg.h"
#include "app/CommandEditFields.h"
#include "editing/structure/Sections.h"

void InstallFieldDialogs() {
    SetDocPropertiesDialog(&ExecuteDocPropertiesDialog);
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteDocPropertiesDialog = [](TDoc& doc) { return EditDocumentProperties(doc); };
    d.ExecuteDateTimeDialog = [](TDoc& doc) { return InsertDateTimeByDialog(doc); };
    d.ExecuteFieldDialog = [](TDoc& doc) { return InsertFieldByDialog(doc); };
    // Field properties: the fields under the pointer, else at the caret.
    SetEditCommandService(4930, [](TDoc* doc) {
        if (doc) EditFieldsByDialog(*doc, PointerFields(*doc).Fields);
    });
    // Saving asks for the properties when the options say so; Cancel there
    // cancels the save.
    TSaveCommandHooks save = SetSaveCommandHooks({});
    save.DocPropertiesDialog = [](TDoc& doc) { return EditDocumentProperties(doc); };
    SetSaveCommandHooks(std::move(save));
}
