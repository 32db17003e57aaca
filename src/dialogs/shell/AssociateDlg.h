#pragma once
// The File Associations dialog: makes the program the desktop's default
// application for an extension's files, lists the extensions it is still
// the default for, and gives one back to the application it had before.
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TAssociateForm : public TFormEx {
public:
    explicit TAssociateForm(platform::ui::Component* owner);
    platform::ui::ComboBox* CmbBx = nullptr;   // the extension to associate
    platform::ui::ListBox* LstBx = nullptr;    // the extensions that are ours
    platform::ui::Button* AssocBtn = nullptr;
    platform::ui::Button* UnAssocBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    // Reads the associations again into both lists.
    void Refresh();
    void AssocBtnClick();
    void UnAssocBtnClick();
};

// The extensions the combo box offers when none of them is associated.
const std::vector<std::string>& OfferedExtensions();

void ShowAssociateDialog();

// Called with the dialog before it shows (tests drive it from here).
using TAssociateShownHook = std::function<void(TAssociateForm& form)>;
TAssociateShownHook SetAssociateShownHook(TAssociateShownHook hook);
