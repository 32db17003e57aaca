#pragma once
// "Edit Folder History List": the folders of a file dialog's history,
// sorted, to add to, remove from and lock. OK stores them in the list;
// Cancel leaves it as it was.
#include <functional>
#include <string>

#include "dialogs/files/FolderHistory.h"
#include "foundation/ui/DlgButtons.h"

class TFileList;
namespace platform::ui {
class Button;
class CheckBox;
class ListBox;
}

class TEdtFldrHistoryLstFrm : public TStdDlgForm {
public:
    TEdtFldrHistoryLstFrm(platform::ui::Component* owner, const TFileList& list);
    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::CheckBox* LockChkBx = nullptr;
    // Asks for a folder (the desktop's folder chooser unless replaced).
    std::function<bool(const std::string& title, std::string& folder)> ChooseFolder;

    void AddBtnClick();
    void DelBtnClick();
    // The form's folders and Locked box as the list takes them on OK.
    TFolderHistoryEdit Result() const;

private:
    void ShowItems();
    TFolderHistoryEdit edit_;
};

// Shows the dialog for the list; true (and the list changed) on OK.
bool EditFolderHistory(TFileList& list);

// Called with the dialog before it shows (tests drive it from here).
using TFolderHistoryShownHook = std::function<void(TEdtFldrHistoryLstFrm& form)>;
TFolderHistoryShownHook SetFolderHistoryShownHook(TFolderHistoryShownHook hook);
