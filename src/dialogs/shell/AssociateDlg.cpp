/*
 * Shows a modal form that makes the program the default for a file extension or gives one up. Each
 * click handler asks for confirmation, calls the association functions, reports the outcome, and
 * has Refresh derive both lists anew from AssociatedExtensions and ExtensionIsOurs, so the boxes
 * follow what was really achieved, not what was asked for. An extension is thus in the list box or
 * among the combo box's offers, not in both.
 */
#include "dialogs/shell/AssociateDlg.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "foundation/Associations.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

TAssociateShownHook g_shown;

// The bounds are given a second time once auto-size is off, so that the note ends up 396 by 48 and
// wraps inside that, whatever size it took before. The font is a copy: setting Bold on it changes
// nothing until SetFont hands it back.
Label* BoldNote(TAssociateForm* form, int y, const std::string& text) {
    Label* l = Place<Label>(form, form, 12, y, 396, 48);
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->SetBounds(12, y, 396, 48);
    FontDesc bold = l->Font();
    bold.Bold = true;
    l->SetFont(bold);
    l->SetText(text);
    return l;
}

// Strips blanks and tabs at both ends. " txt " gives b = 1 and e = 3, hence substr(1, 3) = "txt";
// a text of blanks alone has no b and returns empty before the subtraction is reached.
std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

// Built at the first call and kept, so the returned reference stays valid between calls. The
// entries carry no dot, which lets Refresh compare them with its own dotless names.
const std::vector<std::string>& OfferedExtensions() {
    static const std::vector<std::string> offered = {"vdpr", "cod", "doc", "docx", "dot", "ini", "rtf", "txt", "wri"};
    return offered;
}

TAssociateForm::TAssociateForm(Component* owner) : TFormEx(owner) {
    Name = "AssociateForm";
    SetText("File Associations");
    SetPosition(poScreenCenter);
    BoldNote(this, 12,
             "Velmoria can be associated with any text file type.\nPlease make a selection in the drop-down list "
             "below or type your choice of file extension, then press \"Associate\".");
    Label* extLbl = Place<Label>(this, this, 12, 66, 200, 16);
    extLbl->SetText("File &extension:");
    CmbBx = Place<ComboBox>(this, this, 12, 84, 200, 21);
    extLbl->SetFocusControl(CmbBx);
    AssocBtn = Place<Button>(this, this, 228, 83, 110, 24);
    AssocBtn->SetText("&Associate...");
    AssocBtn->OnClick = [this](Component*) { AssocBtnClick(); };

    BoldNote(this, 124,
             "Velmoria is currently associated with the following document types.\nTo dissociate Velmoria from any "
             "of these file extensions, please make your choice, then press \"Dissociate\".");
    Label* listLbl = Place<Label>(this, this, 12, 178, 200, 16);
    listLbl->SetText("File e&xtensions:");
    LstBx = Place<ListBox>(this, this, 12, 196, 200, 110);
    listLbl->SetFocusControl(LstBx);
    UnAssocBtn = Place<Button>(this, this, 228, 196, 110, 24);
    UnAssocBtn->SetText("&Dissociate...");
    UnAssocBtn->OnClick = [this](Component*) { UnAssocBtnClick(); };

    // Enter runs the button of the list that has the focus.
    CmbBx->OnEnter = [this](Component*) { AssocBtn->SetDefault(true); };
    CmbBx->OnExit = [this](Component*) { AssocBtn->SetDefault(false); };
    LstBx->OnEnter = [this](Component*) { UnAssocBtn->SetDefault(true); };
    LstBx->OnExit = [this](Component*) { UnAssocBtn->SetDefault(false); };

    CloseBtn = Place<Button>(this, this, 333, 322, 75, 24);
    CloseBtn->SetText("Close");
    CloseBtn->SetCancel(true);
    CloseBtn->SetModalResult(kModalCancel);
    SetClientSize(420, 358);
    ScaleToDpi();
    SetActiveControl(CmbBx);
    // Must come after the controls are created, since Refresh uses both lists and the Dissociate
    // button.
    Refresh();
}

// The leading character of each extension is cut off, so ".txt" is listed as "txt".
void TAssociateForm::Refresh() {
    std::vector<std::string> ours;
    for (const std::string& ext : AssociatedExtensions())
        if (ExtensionIsOurs(ext)) ours.push_back(ext.substr(1));
    std::sort(ours.begin(), ours.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it.
    ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
    LstBx->SetItems(ours);
    LstBx->SetItemIndex(ours.empty() ? -1 : 0);
    LstBx->SetEnabled(!ours.empty());
    UnAssocBtn->SetEnabled(!ours.empty());
    // The typed text is saved across the rebuilding of the items, so an extension the user has
    // entered survives a Refresh. With "txt" already ours, the other eight offers are added again.
    const std::string typed = CmbBx->GetText();
    CmbBx->ClearItems();
    for (const std::string& ext : OfferedExtensions())
        if (std::find(ours.begin(), ours.end(), Lower(ext)) == ours.end()) CmbBx->AddItem(ext);
    CmbBx->SetText(typed);
}

void TAssociateForm::AssocBtnClick() {
    const std::string ext = Trimmed(CmbBx->GetText());
    if (ext.empty()) {
        ShowInfo("Please specify file extension.");
    } else if (ShowMessageBox("Are you sure that you want Velmoria to be the default application for files with the \"" +
                                  ext + "\" extension?",
                              mkConfirmation, mbYes | mbNo) == mrYes) {
        // Both steps run: the program's types are described even when the
        // extension then fails, and the first failure is the one reported.
        const bool registered = RegisterProgIds();
        // Read before the next call, which may leave a problem text of its own. If registering
        // fails and associating succeeds, this saved text is the one shown.
        const std::string registerProblem = AssociationProblem();
        const bool associated = AssociateFileExtension(ext, true);
        Refresh();
        if (registered && associated) {
            ShowInfo("File association complete. Velmoria is now the default application for files with \"" + ext +
                     "\" extension.");
            // Cleared only on success; after a failure the extension stays in the box for another
            // try.
            CmbBx->SetText("");
        } else {
            ShowError("Velmoria could not be made the default application for files with \"" + ext +
                      "\" extension.\r\r" + (registered ? AssociationProblem() : registerProblem));
        }
    }
    if (CmbBx->CanFocus()) CmbBx->SetFocus();
}

void TAssociateForm::UnAssocBtnClick() {
    const int i = LstBx->ItemIndex();
    // Without a selected item there is nothing to name in the question, so the click does nothing.
    if (i < 0 || i >= LstBx->ItemCount()) return;
    const std::string ext = LstBx->Item(i);
    if (ShowMessageBox("Are you sure that you want Velmoria to dissociate itself from files with \"" + ext +
                           "\" extension?",
                       mkConfirmation, mbYes | mbNo) == mrYes) {
        if (DissociateFileExtension(ext))
            ShowInfo("Operation complete. Velmoria is no longer associated with \"" + ext + "\" files.");
        else
            ShowError("Velmoria could not dissociate itself from files with \"" + ext + "\" extension.\r\r" +
                      AssociationProblem());
        // Runs after a failure too, and selects the first remaining extension. When none remains,
        // the list and its button are disabled, which is why the focus is tested below.
        Refresh();
    }
    if (LstBx->CanFocus()) LstBx->SetFocus();
}

// The form lives on the stack, so a hook must not keep the reference it gets. It runs after the
// constructor has filled the lists and before the modal loop starts.
void ShowAssociateDialog() {
    TAssociateForm form(nullptr);
    if (g_shown) g_shown(form);
    form.ShowModal();
}

// Hands back the hook it replaces, so that a caller can restore it afterwards.
TAssociateShownHook SetAssociateShownHook(TAssociateShownHook hook) {
    TAssociateShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
