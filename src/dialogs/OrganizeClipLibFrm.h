#pragma once
// Clip Library Options: where the clip library lives, a button that opens
// that folder in the desktop's file manager (clips are organised there),
// and the switch of the pop-up that offers clips for "*name" while typing.
// The switch is stored the moment it is clicked; Close only closes.
#include <functional>
#include <string>

#include "foundation/ui/DlgButtons.h"

namespace platform::ui {
class Button;
class CheckBox;
class Edit;
class Label;
}

class TOrganizeClipLibForm : public TStdDlgForm {
public:
    TOrganizeClipLibForm(platform::ui::Component* owner, const std::string& libraryPath);
    platform::ui::Label* LocatLbl = nullptr;
    platform::ui::Edit* LocatEdt = nullptr;
    platform::ui::Button* ViewFldrBtn = nullptr;
    platform::ui::CheckBox* RplcChkBx = nullptr;

    // Makes the library folder (and any missing parent), then opens it.
    void ViewFldrBtnClick();
    void RplcChkBxClick();

private:
    std::string path_;
};

// Opens a folder in the desktop's file manager; false with a reason when
// it cannot. Replaceable for tests; an empty function restores the desktop's.
using TOpenClipFolder = std::function<bool(const std::string& folder, std::string& error)>;
TOpenClipFolder SetOpenClipFolder(TOpenClipFolder open);

// Shows the dialog modally for the library at `libraryPath`.
void ExecuteClipLibraryOptionsDialog(const std::string& libraryPath);

using TOrganizeClipLibShownHook = std::function<void(TOrganizeClipLibForm& form)>;
TOrganizeClipLibShownHook SetOrganizeClipLibShownHook(TOrganizeClipLibShownHook hook);
