#pragma once
// The Bookmarks dialog: picks one of the document's bookmarks by name, for
// the dialogs and commands that need one (a hyperlink's target, say). The
// name typed scrolls the list to the first name it begins; Up and Down move
// through the list; the list sorts by name or by place.
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"

class TDoc;
namespace platform::ui {
class Edit;
class ListBox;
class RadioButton;
}

class TBookmarkForm : public TStdDlgForm {
public:
    TBookmarkForm(platform::ui::Component* owner, TDoc& doc);
    platform::ui::Edit* NameEdt = nullptr;
    platform::ui::ListBox* NameLstBx = nullptr;
    platform::ui::RadioButton* SortByNameRadBtn = nullptr;
    platform::ui::RadioButton* SortByLocatRadBtn = nullptr;
    std::string Result;

    void FillList(const std::string& select);
    void NameEdtChange();
    void SortByRadBtnClick(bool byLocation);
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    TDoc& doc_;
    bool updating_ = false;
};

// Shows the dialog; true and the chosen name on OK.
bool ExecuteBookmarkDialog(TDoc& doc, std::string& name);

// Called with the dialog before it shows (tests drive it from here).
using TBookmarkDlgShownHook = std::function<void(TBookmarkForm& form)>;
TBookmarkDlgShownHook SetBookmarkDlgShownHook(TBookmarkDlgShownHook hook);
