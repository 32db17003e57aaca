/*
 * Lets the user pick a template for each of five document formats and the default format for new
 * documents. The form works on its own copy of the template settings, which
 * ExecuteDocFormatsDialog writes back only on OK. Choosing a format shows its template and checks
 * that the file exists. The services for the templates folder and the file chooser come from
 * outside and must be set before the form is built, because the constructor already uses them.
 */
#include "dialogs/options/DocFormatsDlg.h"

#include <utility>

#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {

TDocFormatsServices g_services;
TDocFmtShownHook g_shown;

// The list's formats, in the record's order.
constexpr int32_t kListFormats[] = {dfmtRtf, dfmtDoc, dfmtDocx, dfmtEncrypted, dfmtText};
// The names run parallel to kListFormats, so index i means the same format in all three tables. A
// new format needs an entry in each, and the loops and checks that use 5 must follow.
constexpr const char* kListNames[] = {"RTF Documents", "MS Word DOC Documents", "MS Word DOCX Documents",
                                      "Encrypted COD Documents", "Plain Text Documents"};
constexpr const char* kDefaultNames[] = {"Rich Text Format", "MS Word DOC", "MS Word DOCX", "Encrypted Document",
                                         "Plain Text"};

}  // namespace

void SetDocFormatsServices(TDocFormatsServices services) { g_services = std::move(services); }

// The pointer leads into the given record, so writing through it edits that record, and it lasts
// only as long as the record does. Other formats give null.
std::string* DocTemplateOfFormat(TDefDocTemplates& t, int32_t format) {
    switch (format) {
    case dfmtRtf: return &t.Template_RTF;
    case dfmtDoc: return &t.Template_DOC;
    case dfmtDocx: return &t.Template_DOCX;
    case dfmtEncrypted: return &t.Template_COD;
    case dfmtText: return &t.Template_TXT;
    default: return nullptr;
    }
}

TDocFmtAssocForm::TDocFmtAssocForm(Component* owner, const TDefDocTemplates& templates, TOptions& options)
    : TStdDlgForm(owner), Templates(templates), options_(options) {
    Name = "DocFmtAssocForm";
    SetText("Document Formats & Templates");
    SetPosition(poScreenCenter);
    HelpContext = 2500;
    auto* fmtLbl = Place<Label>(this, this, 12, 10, 200, 16);
    fmtLbl->SetText("Document &formats:");
    DocFmtLstBx = Place<ListBox>(this, this, 12, 30, 200, 100);
    fmtLbl->SetFocusControl(DocFmtLstBx);
    for (int i = 0; i < 5; ++i) DocFmtLstBx->AddItem(kListNames[i], kListFormats[i]);
    auto* tplLbl = Place<Label>(this, this, 224, 10, 220, 16);
    tplLbl->SetText("&Template:");
    TemplateEdt = Place<Edit>(this, this, 224, 30, 220, 21);
    TemplateEdt->SetReadOnly(true);
    tplLbl->SetFocusControl(TemplateEdt);
    ChangeTemplateBtn = Place<Button>(this, this, 224, 60, 150, 24);
    ChangeTemplateBtn->SetText("&Change Template...");
    ChangeTemplateBtn->SetEnabled(bool(g_services.ChooseTemplateFile));
    auto* defLbl = Place<Label>(this, this, 12, 142, 300, 16);
    defLbl->SetText("&Default format for new documents:");
    DocFmtCmbBx = new ComboBox(this, csDropDownList);
    DocFmtCmbBx->SetParent(this);
    DocFmtCmbBx->SetBounds(12, 162, 200, 21);
    defLbl->SetFocusControl(DocFmtCmbBx);
    int selected = 0;
    for (int i = 0; i < 5; ++i) {
        // If the stored default is not one of the five, the first item (RTF) is shown, but the
        // stored value stays until the user picks an item.
        if (kListFormats[i] == Templates.DefDocFmt) selected = i;
        DocFmtCmbBx->AddItem(kDefaultNames[i], kListFormats[i]);
    }
    DocFmtCmbBx->SetItemIndex(selected);
    SetClientSize(456, 230);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    DocFmtLstBx->OnClick = [this](Component*) { DocFmtLstBxClick(); };
    ChangeTemplateBtn->OnClick = [this](Component*) { ChangeTemplateBtnClick(); };
    DocFmtCmbBx->OnSelect = [this](Component*) { DocFmtCmbBxChange(); };
    DocFmtLstBx->SetItemIndex(0);
    // Called directly to fill the template box for the first item, so a missing file is reported
    // while the form is still being built.
    DocFmtLstBxClick();
}

int32_t TDocFmtAssocForm::SelectedFormat() const {
    const int i = DocFmtLstBx->ItemIndex();
    // With no item selected, RTF stands in, so callers get a format that has a template.
    return i >= 0 && i < 5 ? kListFormats[i] : dfmtRtf;
}

void TDocFmtAssocForm::DocFmtLstBxClick() {
    const std::string* name = DocTemplateOfFormat(Templates, SelectedFormat());
    TemplateEdt->SetText(name ? *name : std::string());
    // Without a templates folder the name is shown but its file cannot be checked.
    if (!name || !g_services.TemplatesFolder) return;
    const std::string path = g_services.TemplatesFolder() + *name;
    // The name stays until the user changes it: the file may come back.
    if (!platform::FileExists(path)) ShowError("Cannot open file \"" + path + "\".");
}

void TDocFmtAssocForm::ChangeTemplateBtnClick() {
    std::string* name = DocTemplateOfFormat(Templates, SelectedFormat());
    if (!name || !g_services.ChooseTemplateFile) return;
    options_.Internal.LastUsedDocTemplate = *name;
    // The chooser works on a copy, so a cancelled or empty choice leaves the template as it was.
    std::string chosen = *name;
    if (!g_services.ChooseTemplateFile(chosen, "Choose Document Template") || chosen.empty()) return;
    *name = chosen;
    // Shows the new name and checks its file the same way as a click in the list.
    DocFmtLstBxClick();
}

void TDocFmtAssocForm::DocFmtCmbBxChange() {
    const int i = DocFmtCmbBx->ItemIndex();
    // The format number comes from the item's object, so it does not depend on the item's
    // position.
    if (i >= 0) Templates.DefDocFmt = int32_t(DocFmtCmbBx->ItemObject(i));
}

bool ExecuteDocFormatsDialog(TOptions& options) {
    TDocFmtAssocForm form(nullptr, options.General.DefDocTemplates, options);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    options.General.DefDocTemplates = form.Templates;
    return true;
}

// Returns the previous hook so that the caller can put it back.
TDocFmtShownHook SetDocFmtShownHook(TDocFmtShownHook hook) {
    TDocFmtShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
