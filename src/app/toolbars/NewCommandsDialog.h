#pragma once
// After an update, the first start lists the commands new in this version,
// so that the user can put them on toolbars, into menus or on hot keys.
#include <functional>
#include <vector>

#include "foundation/ui/FormEx.h"
#include "platform/ui/StdCtrls.h"

class TNewCmdFrm : public TFormEx {
public:
    explicit TNewCmdFrm(platform::ui::Component* owner);
    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::Button* CloseBtn = nullptr;
};

// Shows the command manager's new commands, the newest first; nothing when
// there are none.
void ExecuteNewCommandsDialog();
using TNewCommandsShown = std::function<void(TNewCmdFrm& form)>;
TNewCommandsShown SetNewCommandsShownHook(TNewCommandsShown hook);
