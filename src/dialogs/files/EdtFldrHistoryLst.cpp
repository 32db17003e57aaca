/*
 * Lets the user add, remove and lock the folders of a file dialog's history. The form works on
 * edit_, a separate edit state made from the list, and the buttons change that and redraw from it.
 * EditFolderHistory applies the result to the real list only after OK.
 */
#include "dialogs/files/EdtFldrHistoryLst.h"

#include "foundation/storage/FileList.h"
#include "foundation/text/ShellOpen.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

TFolderHistoryShownHook g_shown;

}  // namespace

TEdtFldrHistoryLstFrm::TEdtFldrHistoryLstFrm(pu::Component* owner, const TFileList& list)
    : TStdDlgForm(owner), edit_(list) {
    Name = "EdtFldrHistoryLstFrm";
    SetText("Edit Folder History List");
    SetPosition(pu::poScreenCenter);
    SetHelpContext(37400);
    LstBx = new pu::ListBox(this);
    LstBx->Name = "LstBx";
    LstBx->SetParent(this);
    LstBx->SetBounds(9, 9, 470, 186);
    AddBtn = new pu::Button(this);
    AddBtn->Name = "AddBtn";
    AddBtn->SetParent(this);
    AddBtn->SetText("&Add...");
    AddBtn->SetBounds(9, 204, 75, 25);
    DelBtn = new pu::Button(this);
    DelBtn->Name = "DelBtn";
    DelBtn->SetParent(this);
    DelBtn->SetText("&Remove");
    DelBtn->SetBounds(90, 204, 75, 25);
    LockChkBx = new pu::CheckBox(this);
    LockChkBx->Name = "LockChkBx";
    LockChkBx->SetParent(this);
    LockChkBx->SetText("&Locked");
    LockChkBx->SetBounds(176, 208, 90, 17);
    SetClientSize(488, 239);
    ScaleToDpi();
    Buttons->PlaceButtons();

    // Replaceable once the form exists, for instance from the shown hook, so Add can run without
    // the desktop's chooser.
    ChooseFolder = [](const std::string& title, std::string& folder) { return BrowseForFolder(title, folder); };
    AddBtn->OnClick = [this](pu::Component*) { AddBtnClick(); };
    DelBtn->OnClick = [this](pu::Component*) { DelBtnClick(); };
    LstBx->OnClick = [this](pu::Component*) { edit_.Selected = LstBx->ItemIndex(); };
    LockChkBx->SetChecked(edit_.Locked);
    ShowItems();
}

// Redraws from edit_ after each change; the row is set after the items because it refers to the
// new list.
void TEdtFldrHistoryLstFrm::ShowItems() {
    LstBx->SetItems(edit_.Items);
    LstBx->SetItemIndex(edit_.Selected);
    DelBtn->SetEnabled(edit_.RemoveEnabled());
}

void TEdtFldrHistoryLstFrm::AddBtnClick() {
    std::string folder;
    // A cancelled chooser and an empty folder name both leave the list as it is.
    if (!ChooseFolder || !ChooseFolder("Choose a folder to add to the history list:", folder) || folder.empty())
        return;
    edit_.Add(folder);
    ShowItems();
}

void TEdtFldrHistoryLstFrm::DelBtnClick() {
    // The row is read from the list box again, so removal acts on what is selected now, not on the
    // last click.
    edit_.Selected = LstBx->ItemIndex();
    edit_.Remove();
    ShowItems();
}

// The Locked box has no handler of its own; its state is picked up here.
TFolderHistoryEdit TEdtFldrHistoryLstFrm::Result() const {
    TFolderHistoryEdit result = edit_;
    result.Locked = LockChkBx->Checked();
    return result;
}

bool EditFolderHistory(TFileList& list) {
    TEdtFldrHistoryLstFrm form(nullptr, list);
    form.SetActiveControl(form.LstBx);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != pu::kModalOk) return false;
    form.Result().Apply(list);
    return true;
}

TFolderHistoryShownHook SetFolderHistoryShownHook(TFolderHistoryShownHook hook) {
    TFolderHistoryShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
