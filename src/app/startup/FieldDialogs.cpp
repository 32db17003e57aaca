#include "app/startup/FieldDialogs.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditFields.h"
#include "app/documents/DocDispatcher.h"
#include "app/save/SaveCommands.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "dialogs/fields/DocPropertiesDlg.h"
#include "dialogs/fields/FieldDlg.h"
#include "dialogs/fields/TocDlg.h"
#include "document/model/Doc.h"
#include "editing/fields/TableOfContents.h"
#include "editing/structure/Sections.h"

namespace {

// Template documents read for the table of contents that are not open
// documents, kept until the dialog or the command is done with them. The
// map is never destroyed, so no document is freed after the managers at
// the program's end.
std::map<std::string, std::unique_ptr<TDoc>>& LoadedTemplates() {
    static auto* loaded = new std::map<std::string, std::unique_ptr<TDoc>>;
    return *loaded;
}

TDoc* TocTemplateDoc(const std::string& name) {
    auto& loaded = LoadedTemplates();
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* doc = dispatcher.GetTemplateDoc(name);
    if (!doc) return nullptr;
    if (std::find(dispatcher.Docs.begin(), dispatcher.Docs.end(), doc) != dispatcher.Docs.end()) return doc;
    loaded[name].reset(doc);
    return doc;
}

TDoc* TocDefaultTemplateDoc(TDoc& doc) { return TocTemplateDoc(DefaultTemplateName(doc.Format)); }

// The dispatcher's templates, named relative to the templates folder.
std::vector<std::string> TocTemplateNames() {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    const std::string folder = dispatcher.TemplatesFolder();
    std::vector<std::string> names;
    for (const std::string& path : dispatcher.ListTemplates())
        names.push_back(!folder.empty() && path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path);
    return names;
}

}  // namespace

void InstallFieldDialogs() {
    TTocHooks toc;
    toc.TemplateDoc = &TocTemplateDoc;
    toc.DefaultTemplateDoc = &TocDefaultTemplateDoc;
    SetTocHooks(toc);
    SetTocDialogServices({&TocTemplateNames, &TocTemplateDoc, &TocDefaultTemplateDoc,
                          [] { LoadedTemplates().clear(); }});
    SetDocPropertiesDialog(&ExecuteDocPropertiesDialog);
    TCommandDialogs& d = CommandDialogs();
    d.ExecuteDocPropertiesDialog = [](TDoc& doc) { return EditDocumentProperties(doc); };
    d.ExecuteDateTimeDialog = [](TDoc& doc) { return InsertDateTimeByDialog(doc); };
    d.ExecuteFieldDialog = [](TDoc& doc) { return InsertFieldByDialog(doc); };
    d.ExecuteTOCDialog = [](TDoc& doc) { return InsertTableOfContentsByDialog(doc); };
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
