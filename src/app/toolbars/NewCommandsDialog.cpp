// The New Commands dialog.
#include "app/toolbars/NewCommandsDialog.h"

#include "app/core/Command.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "app/toolbars/ToolbarManager.h"

using namespace platform::ui;

namespace {
// Lists the commands new in this version in a modal dialog. ExecuteNewCommandsDialog returns at
// once when the command manager has none; otherwise it fills the list with hints and command ids,
// calls the hook kept here and then shows the form. The rows are painted by the command-list
// drawing shared with the Toolbars dialog, which reads the id from each item.
TNewCommandsShown g_shown;
}

TNewCmdFrm::TNewCmdFrm(Component* owner) : TFormEx(owner) {
    Name = "NewCmdFrm";
    SetText("New Commands");
    SetPosition(poScreenCenter);
    auto* text = new Label(this);
    text->SetParent(this);
    text->SetWordWrap(true);
    // The line breaks leave a gap in the label's text, over which the list box lies.
    text->SetText("This version of Velmoria introduces the following new commands:" + std::string(13, '\n') +
                  "These new commands can be placed on the toolbars or added to the main menus of Velmoria. They "
                  "can also be associated with hot keys.\n\nTo customize the Velmoria main menus, toolbars, or hot "
                  "keys, please choose the \"Menus...\", \"Toolbars...\" or \"Hot Keys...\" command respectively "
                  "from the \"Tools\" menu of Velmoria.");
    text->SetBounds(9, 9, 372, 260);
    LstBx = new ListBox(this, lbOwnerDrawFixed);
    LstBx->SetParent(this);
    LstBx->SetBounds(9, 38, 372, 124);
    LstBx->SetItemHeight(24);
    // Every command listed here is new, so none gets the red "new" frame.
    LstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                               uint8_t state) {
        TToolbarManager* manager = ToolbarManager();
        // Set just around the drawing call, so that other command lists keep their red frames.
        if (manager) manager->Flags |= tfNewCommandsList;
        DrawCommandListItem(*LstBx, index, dc, rect, (state & odSelected) != 0);
        if (manager) manager->Flags &= uint8_t(~tfNewCommandsList);
    };
    CloseBtn = new Button(this);
    CloseBtn->SetParent(this);
    CloseBtn->SetText("Close");
    CloseBtn->SetBounds(306, 284, 75, 23);
    CloseBtn->SetCancel(true);
    CloseBtn->SetDefault(true);
    // As both default and cancel button, it ends the dialog on Enter and on Esc.
    CloseBtn->SetModalResult(kModalCancel);
    SetClientSize(391, 316);
}

void ExecuteNewCommandsDialog() {
    TCommandManager& commands = GetCommandManager();
    if (commands.NewCommands.empty()) return;
    TNewCmdFrm form(nullptr);
    for (auto it = commands.NewCommands.rbegin(); it != commands.NewCommands.rend(); ++it)
        form.LstBx->AddItem(commands.GetCommandHint(*it, false, false, true), *it);
    form.LstBx->SetItemIndex(0);
    // Called after the list is filled, since ShowModal returns only once the dialog closes.
    if (g_shown) g_shown(form);
    form.ShowModal();
}

// Hands back the previous hook so that a caller can restore it; an empty function turns the call
// off.
TNewCommandsShown SetNewCommandsShownHook(TNewCommandsShown hook) {
    TNewCommandsShown old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
