#pragma once
// The "Toolbars" dialog: which commands each of the three user toolbars
// holds, in which order, for the main and the alternative set. It edits a
// working copy of the toolbar settings and applies it to the live toolbars
// on Apply and OK; Cancel after an Apply brings back the state at opening.
// Also the owner-drawn command row that the customisation dialogs share.
#include <cstdint>
#include <functional>
#include <string>

#include "app/toolbars/ToolbarSettings.h"
#include "foundation/ui/FormEx.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}
namespace platform::ui {
class Button;
class CheckBox;
class ComboBox;
class ListBox;
class PageControl;
class Panel;
}

class TCustomizeToolbarForm : public TFormEx {
public:
    TCustomizeToolbarForm();
    ~TCustomizeToolbarForm() override;

    platform::ui::PageControl* CmdSetPgCtrl = nullptr;
    platform::ui::ComboBox* CmdCatCmbBx = nullptr;
    platform::ui::ListBox* AvailCmdLstBx = nullptr;
    platform::ui::Button* AddCmdBtn = nullptr;
    platform::ui::Button* RmvCmdBtn = nullptr;
    platform::ui::ComboBox* PanelCmbBx = nullptr;
    platform::ui::ListBox* PanelCmdLstBx = nullptr;
    platform::ui::Button* UpBtn = nullptr;
    platform::ui::Button* DownBtn = nullptr;
    platform::ui::CheckBox* ShowHotKeyChkBx = nullptr;
    platform::ui::CheckBox* DoubleCtrlChkBx = nullptr;
    platform::ui::Button* ApplyBtn = nullptr;
    platform::ui::Button* ResetBtn = nullptr;
    platform::ui::Button* OkBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    bool Initialised = false;
    bool Applied = false;
    bool Changed = false;
    TToolbarSettings Working;
    TToolbarSettings InitialSettings;
    uint8_t Category = 0;
    uint8_t CurrentToolbar = 0;

    void Apply();
    void FillAvailableCommands(int32_t select);
    void FillInstalledCommands(int32_t select);
    void AddCmdBtnClick();
    void RmvCmdBtnClick();
    void MoveSelected(int delta);
    void ResetBtnClick();
    void CmdSetPgCtrlChange();
    // The edits the buttons and the drags share.
    void AddCommand(int from, int at);
    void RemoveCommand(int index);
    void MoveCommand(int from, int position);

    // Drags between the lists and within the toolbar's list, by mouse: a
    // press on a row, moves past a few pixels start the drag, the release
    // drops. Points are client pixels of the list pressed.
    void ListMouseDown(platform::ui::ListBox& list, int x, int y);
    void ListMouseMove(platform::ui::ListBox& list, int x, int y);
    void ListMouseUp(platform::ui::ListBox& list, int x, int y);
    // Where a drop at a client height of the toolbar's list inserts.
    int DropPosition(int y) const;
    // Runs every 150 ms during a drag: scrolls the toolbar's list when the
    // pointer is just above or below it.
    void AutoScroll();
    bool Dragging() const { return dragging_; }
    // The drop-position marker, shown beside the toolbar's list while a drag is over it.
    platform::ui::Panel* DragDestImg = nullptr;
    // What OK and Cancel do before the dialog goes.
    void Finish(bool ok);

private:
    TCommandList& ActiveList();
    void UpdateButtons();
    // The list under a screen point, or nullptr.
    platform::ui::ListBox* ListAt(platform::Point screen) const;
    void ShowMarker(int position);

    platform::ui::ListBox* dragSource_ = nullptr;
    int dragIndex_ = -1;
    platform::Point down_{};
    bool dragging_ = false;
    platform::Point pointer_{};  // the pointer's last screen point during a drag
};

// The toolbar the dialog opens with (the overflow window's Customize button sets it).
extern uint8_t LastCustomizedToolbar;
// Runs the dialog modally (command 6220).
void ExecuteToolbarsDialog();
// Tests and the screenshot tool look at the dialog while it is open: the
// hook runs once it shows and may close it by setting its modal result.
using TCustomizeToolbarsHook = std::function<void(TCustomizeToolbarForm& form)>;
TCustomizeToolbarsHook SetCustomizeToolbarsHook(TCustomizeToolbarsHook hook);

// One row of a command list: the command's picture in a 23 x 22 cell at
// the left (raised; a red double frame for a command new in this version),
// and its text, shortened with "..." to fit. The item's value is the id.
void DrawCommandListItem(platform::ui::ListBox& list, int index, platform::DeviceContext& dc,
                         const platform::Rect& rect, bool selected);
