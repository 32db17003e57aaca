// The Toolbars customisation dialog and the shared command-list row.
#include "app/toolbars/ToolbarCustomizeDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/core/DocWindowLink.h"
#include "app/toolbars/ToolbarManager.h"
#include "foundation/text/Ellipsize.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

// Lets the user arrange the commands of three toolbars in two sets, main and alternative. The
// dialog edits Working, a copy of the manager's settings; Apply writes it to the manager and
// rebuilds the bars, and Finish either applies what is left or restores the settings from the
// start. Buttons and mouse drags end in the same add, remove and move methods, which change the
// active list first and then refill the list boxes from it. Initialised is false during such
// refills, so that the combo box and tab handlers ignore changes made by code. The row drawing at
// the end also serves other command lists.
uint8_t LastCustomizedToolbar = 0;

namespace {

TCustomizeToolbarsHook gHook;

// Each number is a bit position for FillCommandsByCategory, except 8, which FillAvailableCommands
// takes to mean all of them.
const std::pair<const char*, uint8_t> kCategories[] = {
    {"File", 0}, {"Edit", 1}, {"View", 2}, {"Insert", 3}, {"Format", 4},
    {"Tools", 5}, {"Window and Help", 6}, {"All Commands", 8},
};
// Bits 0 to 6 and 8 are set; bit 7 is the one left out.
constexpr uint16_t kAllCategoriesButSpecial = 0x17F;
constexpr const char* kSeparatorText = "Separator";
// How far the pointer moves with the button held before a press becomes a drag.
constexpr int kDragThreshold = 4;

template <class T>
T* Make(pu::Control* parent, int left, int top, int width, int height) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

pu::Button* MakeButton(pu::Control* parent, const std::string& caption, int left, int top, int width) {
    auto* b = Make<pu::Button>(parent, left, top, width, 25);
    b->SetText(caption);
    return b;
}

std::string ItemText(int32_t id) {
    if (id == ToolbarSeparatorId) return kSeparatorText;
    return GetCommandManager().GetCommandHint(id, false, true);
}

// The list box's content when it already holds as many rows: texts and
// values in place, so the selection and the scroll position stay.
void SetListItems(pu::ListBox& list, const std::vector<std::pair<std::string, int32_t>>& items, int32_t select,
                  bool keepSelection) {
    if (keepSelection && list.ItemCount() == int(items.size())) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (list.Item(int(i)) != items[i].first) list.SetItem(int(i), items[i].first);
            list.SetItemObject(int(i), items[i].second);
        }
        return;
    }
    list.ClearItems();
    int selected = items.empty() ? -1 : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        list.AddItem(items[i].first, items[i].second);
        // Stops at the first row with the wanted value. For the rows A, B, C, B and the value B,
        // row 1 is selected; a value that is not found leaves row 0.
        if (items[i].second == select && selected == 0 && select != items[0].second) selected = int(i);
    }
    list.SetItemIndex(selected);
}

} // namespace

// After the swap the parameter holds the previous hook, which goes back to the caller.
TCustomizeToolbarsHook SetCustomizeToolbarsHook(TCustomizeToolbarsHook hook) {
    std::swap(gHook, hook);
    return hook;
}

// Both settings objects get a callback that reads the manager's current set, so switching sets
// also changes which lists they treat as active. The controls are filled while Initialised is
// still false; it turns true once lists, tabs and check boxes agree.
TCustomizeToolbarForm::TCustomizeToolbarForm()
    : TFormEx(nullptr), Working([] { return ToolbarManager() && ToolbarManager()->AlternativeSet; }),
      InitialSettings([] { return ToolbarManager() && ToolbarManager()->AlternativeSet; }) {
    Name = "CustomizeToolbarForm";
    SetText("Toolbars");
    SetHelpContext(22000);
    SetBorderStyle(pu::bsDialog);
    SetPosition(pu::poScreenCenter);
    SetClientSize(607, 309);
    TToolbarManager* manager = ToolbarManager();

    CmdSetPgCtrl = Make<pu::PageControl>(this, 8, 6, 591, 26);
    for (const char* caption : {"Main toolbars", "Alternative toolbars"}) {
        auto* sheet = new pu::TabSheet(CmdSetPgCtrl);
        sheet->SetPageControl(CmdSetPgCtrl);
        sheet->SetText(caption);
    }
    CmdSetPgCtrl->OnChange = [this](pu::Component*) { CmdSetPgCtrlChange(); };

    auto* available = Make<pu::GroupBox>(this, 8, 38, 262, 226);
    available->SetText("Available commands");
    Make<pu::Label>(available, 8, 20, 70, 16)->SetText("C&ategories:");
    CmdCatCmbBx = new pu::ComboBox(available, pu::csDropDownList);
    CmdCatCmbBx->SetParent(available);
    CmdCatCmbBx->SetBounds(80, 16, 174, 22);
    for (const auto& [name, number] : kCategories) CmdCatCmbBx->AddItem(name, number);
    CmdCatCmbBx->OnChange = [this](pu::Component*) {
        if (!Initialised || CmdCatCmbBx->ItemIndex() < 0) return;
        Category = uint8_t(CmdCatCmbBx->ItemObject(CmdCatCmbBx->ItemIndex()));
        const int sel = AvailCmdLstBx->ItemIndex();
        // The id is passed on so that the same command stays selected if the new category has it
        // too.
        FillAvailableCommands(sel >= 0 ? int32_t(AvailCmdLstBx->ItemObject(sel)) : 0);
    };
    AvailCmdLstBx = new pu::ListBox(available, pu::lbOwnerDrawFixed);
    AvailCmdLstBx->SetParent(available);
    AvailCmdLstBx->SetBounds(8, 44, 246, 174);
    AvailCmdLstBx->SetItemHeight(24);

    AddCmdBtn = MakeButton(this, ">>", 278, 120, 50);
    RmvCmdBtn = MakeButton(this, "<<", 278, 152, 50);
    AddCmdBtn->OnClick = [this](pu::Component*) { AddCmdBtnClick(); };
    RmvCmdBtn->OnClick = [this](pu::Component*) { RmvCmdBtnClick(); };

    auto* installed = Make<pu::GroupBox>(this, 336, 38, 263, 226);
    installed->SetText("Installed commands");
    Make<pu::Label>(installed, 8, 20, 70, 16)->SetText("&Toolbars:");
    PanelCmbBx = new pu::ComboBox(installed, pu::csDropDownList);
    PanelCmbBx->SetParent(installed);
    PanelCmbBx->SetBounds(80, 16, 140, 22);
    for (const char* name : {"Standard", "Formatting", "Extended"}) PanelCmbBx->AddItem(name);
    PanelCmbBx->OnChange = [this](pu::Component*) {
        if (!Initialised || PanelCmbBx->ItemIndex() < 0) return;
        CurrentToolbar = uint8_t(PanelCmbBx->ItemIndex());
        Initialised = false;
        const int sel = AvailCmdLstBx->ItemIndex();
        FillAvailableCommands(sel >= 0 ? int32_t(AvailCmdLstBx->ItemObject(sel)) : 0);
        FillInstalledCommands(0);
        Initialised = true;
    };
    PanelCmdLstBx = new pu::ListBox(installed, pu::lbOwnerDrawFixed);
    PanelCmdLstBx->SetParent(installed);
    PanelCmdLstBx->SetBounds(8, 44, 212, 174);
    PanelCmdLstBx->SetItemHeight(24);
    PanelCmdLstBx->OnClick = [this](pu::Component*) { UpdateButtons(); };
    UpBtn = MakeButton(installed, "\xE2\x96\xB2", 226, 90, 30);
    DownBtn = MakeButton(installed, "\xE2\x96\xBC", 226, 122, 30);
    UpBtn->OnClick = [this](pu::Component*) { MoveSelected(-1); };
    DownBtn->OnClick = [this](pu::Component*) { MoveSelected(1); };

    // The marker is a small square left of the list box, showing the gap where a dragged command
    // would land.
    DragDestImg = Make<pu::Panel>(installed, 1, 0, 6, 6);
    DragDestImg->SetBevelOuter(pu::bvNone);
    DragDestImg->SetColor(pu::clWindowText);
    DragDestImg->Hide();

    // Both lists share the drag handlers, and dragSource_ remembers which one was pressed.
    for (pu::ListBox* list : {AvailCmdLstBx, PanelCmdLstBx}) {
        list->OnMouseDown = [this, list](pu::Component*, pu::MouseButton b, pu::ShiftState, int x, int y) {
            if (b == pu::mbLeft) ListMouseDown(*list, x, y);
        };
        list->OnMouseMove = [this, list](pu::Component*, pu::ShiftState, int x, int y) { ListMouseMove(*list, x, y); };
        list->OnMouseUp = [this, list](pu::Component*, pu::MouseButton b, pu::ShiftState, int x, int y) {
            if (b == pu::mbLeft) ListMouseUp(*list, x, y);
        };
    }
    for (pu::ListBox* list : {AvailCmdLstBx, PanelCmdLstBx})
        list->OnDrawItem = [list](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                  uint8_t state) { DrawCommandListItem(*list, index, dc, rect, (state & pu::odSelected) != 0); };

    ShowHotKeyChkBx = Make<pu::CheckBox>(this, 8, 270, 280, 17);
    ShowHotKeyChkBx->SetText("Show &hot keys in toolbar hints");
    DoubleCtrlChkBx = Make<pu::CheckBox>(this, 8, 288, 280, 17);
    DoubleCtrlChkBx->SetText("Double &Ctrl switches toolbars");

    ApplyBtn = MakeButton(this, "A&pply", 296, 276, 70);
    ResetBtn = MakeButton(this, "&Restore Default", 370, 276, 90);
    OkBtn = MakeButton(this, "OK", 464, 276, 65);
    CancelBtn = MakeButton(this, "Cancel", 534, 276, 65);
    ApplyBtn->OnClick = [this](pu::Component*) { Apply(); };
    ResetBtn->OnClick = [this](pu::Component*) { ResetBtnClick(); };
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(pu::kModalOk);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(pu::kModalCancel);

    if (manager) {
        // Two copies: one to edit and one to go back to when Cancel follows an Apply.
        Working.Assign(manager->Settings);
        InitialSettings.Assign(manager->Settings);
    }
    // Set before Initialised, so the change handler returns early and does not switch the main
    // window's toolbars.
    CmdSetPgCtrl->SetActivePageIndex(manager && manager->AlternativeSet ? 1 : 0);
    CurrentToolbar = std::min<uint8_t>(LastCustomizedToolbar, 2);
    PanelCmbBx->SetItemIndex(CurrentToolbar);
    CmdCatCmbBx->SetItemIndex(0);
    FillAvailableCommands(0);
    FillInstalledCommands(0);
    ShowHotKeyChkBx->SetChecked(Working.ShowHotKeys);
    DoubleCtrlChkBx->SetChecked(Working.DblCtrl);
    Initialised = true;
    // The callback holds this form's address, so the destructor must clear it; a later timer call
    // would otherwise reach a destroyed form.
    Shell().SetTimerCallback([this] { AutoScroll(); });
}

TCustomizeToolbarForm::~TCustomizeToolbarForm() {
    Shell().SetTimerCallback(nullptr);
}

// A reference straight into Working: changes to it are edits of the settings. It follows
// CurrentToolbar and the active set, so fetch it again after either changes.
TCommandList& TCustomizeToolbarForm::ActiveList() { return Working.Toolbars[CurrentToolbar].ActiveCommands(); }

void TCustomizeToolbarForm::FillAvailableCommands(int32_t select) {
    for (int i = 0; i < CmdCatCmbBx->ItemCount(); ++i)
        if (CmdCatCmbBx->ItemObject(i) == Category && CmdCatCmbBx->ItemIndex() != i) CmdCatCmbBx->SetItemIndex(i);
    std::vector<std::pair<std::string, int32_t>> items;
    const bool all = Category == 8;
    // A single category becomes one bit: Format, number 4, gives 16.
    GetCommandManager().FillCommandsByCategory(items, all ? kAllCategoriesButSpecial : uint16_t(1u << Category));
    // One category keeps the order the manager gives; the mixture of all is sorted by text.
    if (all) std::sort(items.begin(), items.end());
    const TCommandList& installed = ActiveList();
    // A command already on the toolbar is not offered again, which keeps it from being added
    // twice.
    std::erase_if(items, [&installed](const std::pair<std::string, int32_t>& item) {
        return IsPlaceholderCommand(item.second) ||
               std::find(installed.begin(), installed.end(), item.second) != installed.end();
    });
    // Always available, however often it is on the toolbar.
    items.insert(items.begin(), {kSeparatorText, ToolbarSeparatorId});
    SetListItems(*AvailCmdLstBx, items, select, false);
    UpdateButtons();
}

void TCustomizeToolbarForm::FillInstalledCommands(int32_t select) {
    if (PanelCmbBx->ItemIndex() != CurrentToolbar) PanelCmbBx->SetItemIndex(CurrentToolbar);
    std::vector<std::pair<std::string, int32_t>> items;
    for (int32_t id : ActiveList()) items.emplace_back(ItemText(id), id);
    SetListItems(*PanelCmdLstBx, items, select, false);
    UpdateButtons();
}

// Follows the selection in the installed list, so it has to run after each change to that
// selection made by code.
void TCustomizeToolbarForm::UpdateButtons() {
    const int count = PanelCmdLstBx->ItemCount();
    const int sel = PanelCmdLstBx->ItemIndex();
    RmvCmdBtn->SetEnabled(count > 0);
    UpBtn->SetEnabled(sel > 0);
    DownBtn->SetEnabled(sel >= 0 && sel < count - 1);
}

void TCustomizeToolbarForm::AddCmdBtnClick() {
    // The new command goes in before the selected one, or to the front when nothing is selected.
    AddCommand(AvailCmdLstBx->ItemIndex(), std::max(PanelCmdLstBx->ItemIndex(), 0));
}

// Inserts the available row `from` at place `at` of the toolbar. An invalid row is ignored, and
// the place is clamped to 0 through the list's size, where the size means the end.
void TCustomizeToolbarForm::AddCommand(int from, int at) {
    if (from < 0 || from >= AvailCmdLstBx->ItemCount()) return;
    const int32_t id = int32_t(AvailCmdLstBx->ItemObject(from));
    TCommandList& list = ActiveList();
    at = std::clamp(at, 0, int(list.size()));
    list.insert(list.begin() + at, id);
    Changed = true;
    Initialised = false;
    // Row 0 is the separator, which stays available, so the left list needs no refill.
    if (from != 0) {
        // The entry after the added one, or the one before when it was the last.
        const int next = from + 1 < AvailCmdLstBx->ItemCount() ? from + 1 : from - 1;
        // Read before the refill removes the added command. With row 0 always present, the row
        // before exists even when the added command was the last.
        FillAvailableCommands(int32_t(AvailCmdLstBx->ItemObject(next)));
    }
    FillInstalledCommands(id);
    // Selected by place, because FillInstalledCommands finds the first row with an id, and
    // separators can occur several times.
    PanelCmdLstBx->SetItemIndex(at);
    UpdateButtons();
    Initialised = true;
}

void TCustomizeToolbarForm::RmvCmdBtnClick() { RemoveCommand(PanelCmdLstBx->ItemIndex()); }

void TCustomizeToolbarForm::RemoveCommand(int sel) {
    TCommandList& list = ActiveList();
    if (sel < 0 || sel >= int(list.size())) return;
    const int32_t id = list[size_t(sel)];
    list.erase(list.begin() + sel);
    Changed = true;
    Initialised = false;
    // The removed command is available again and gets selected there if the category shown
    // contains it.
    FillAvailableCommands(id);
    FillInstalledCommands(0);
    // The selection stays at the same place, or moves to the new end: removing row 4 of five rows
    // selects row 3.
    if (!list.empty()) PanelCmdLstBx->SetItemIndex(std::min(sel, int(list.size()) - 1));
    UpdateButtons();
    Initialised = true;
}

// Swaps the selected command with its neighbour, where delta is -1 for up and 1 for down. Nothing
// happens without a selection or at either end.
void TCustomizeToolbarForm::MoveSelected(int delta) {
    const int sel = PanelCmdLstBx->ItemIndex();
    TCommandList& list = ActiveList();
    const int to = sel + delta;
    if (sel < 0 || to < 0 || to >= int(list.size())) return;
    std::swap(list[size_t(sel)], list[size_t(to)]);
    Changed = true;
    Initialised = false;
    FillInstalledCommands(0);
    PanelCmdLstBx->SetItemIndex(to);
    UpdateButtons();
    Initialised = true;
}

// Moves an entry to a gap between rows, where 0 is before the first row and the list's size is
// after the last.
void TCustomizeToolbarForm::MoveCommand(int from, int position) {
    TCommandList& list = ActiveList();
    // The position counts before the entry leaves; onto itself or just
    // below itself would leave it where it is.
    if (from < 0 || from >= int(list.size()) || position < 0 || position > int(list.size())) return;
    if (position == from || position == from + 1) return;
    const int32_t id = list[size_t(from)];
    list.erase(list.begin() + from);
    // Taking the entry out shifts later gaps down by one. In A B C D E, moving B from 1 to gap 4
    // inserts it at 3 and gives A C D B E.
    const int to = position > from ? position - 1 : position;
    list.insert(list.begin() + to, id);
    Changed = true;
    Initialised = false;
    FillInstalledCommands(0);
    PanelCmdLstBx->SetItemIndex(to);
    UpdateButtons();
    Initialised = true;
}

int TCustomizeToolbarForm::DropPosition(int y) const {
    const int height = std::max(1, PanelCmdLstBx->ItemHeight());
    // Rounding picks the nearest gap, not the row under the pointer. With rows 24 high and row 3
    // on top, y = 40 gives 40 / 24 = 1.67, so 2 rows and gap 5; y = 30 gives gap 4.
    const int rows = int(std::lround(double(y) / height));
    return std::clamp(PanelCmdLstBx->TopIndex() + rows, 0, PanelCmdLstBx->ItemCount());
}

// Works from screen coordinates, so that it does not matter which list sent the event. Null means
// that the point is over neither list.
pu::ListBox* TCustomizeToolbarForm::ListAt(platform::Point screen) const {
    for (pu::ListBox* list : {AvailCmdLstBx, PanelCmdLstBx}) {
        const platform::Point p = list->ScreenToClient(screen);
        if (p.x >= 0 && p.y >= 0 && p.x < list->Width() && p.y < list->Height()) return list;
    }
    return nullptr;
}

void TCustomizeToolbarForm::ShowMarker(int position) {
    if (position < 0) {
        DragDestImg->Hide();
        return;
    }
    // Less 3, half the marker's height, to centre it on the gap. For gap 5 with row 3 on top, rows
    // 24 high and the list at 44, that is 48 + 44 - 3 = 89.
    const int top = (position - PanelCmdLstBx->TopIndex()) * PanelCmdLstBx->ItemHeight() + PanelCmdLstBx->Top() - 3;
    DragDestImg->SetTop(top);
    DragDestImg->Show();
}

// Just notes a possible drag; ListMouseMove decides whether it becomes one. A press below the last
// row clears the source, so that later moves are ignored.
void TCustomizeToolbarForm::ListMouseDown(pu::ListBox& list, int x, int y) {
    dragging_ = false;
    dragSource_ = nullptr;
    const int index = list.ItemAtPos({x, y});
    if (index < 0) return;
    dragSource_ = &list;
    dragIndex_ = index;
    // Kept in screen coordinates, since the moves may arrive from the other list with a different
    // origin.
    down_ = list.ClientToScreen({x, y});
}

// The moves and the release come from the list pressed, or from the list
// under the pointer where the desktop does not hold the mouse for the press.
void TCustomizeToolbarForm::ListMouseMove(pu::ListBox& list, int x, int y) {
    if (!dragSource_) return;
    const platform::Point screen = list.ClientToScreen({x, y});
    // Up to 4 pixels on both axes still counts as a click. Once dragging, the test is skipped, so
    // returning to the start does not end the drag.
    if (!dragging_ && std::abs(screen.x - down_.x) <= kDragThreshold && std::abs(screen.y - down_.y) <= kDragThreshold)
        return;
    dragging_ = true;
    // AutoScroll reads this between mouse moves, when no event brings a position.
    pointer_ = screen;
    if (ListAt(pointer_) == PanelCmdLstBx)
        ShowMarker(DropPosition(PanelCmdLstBx->ScreenToClient(pointer_).y));
    else
        ShowMarker(-1);
}

// Copies the drag state and clears it before acting, so that the refills below run with no drag in
// progress. A release without a drag changes nothing, and neither does a drop outside both lists.
void TCustomizeToolbarForm::ListMouseUp(pu::ListBox& list, int x, int y) {
    if (!dragSource_) return;
    const bool dragged = dragging_;
    pu::ListBox* source = dragSource_;
    const int index = dragIndex_;
    dragSource_ = nullptr;
    dragging_ = false;
    ShowMarker(-1);
    if (!dragged) return;
    const platform::Point screen = list.ClientToScreen({x, y});
    pu::ListBox* target = ListAt(screen);
    if (target == PanelCmdLstBx) {
        const int position = DropPosition(PanelCmdLstBx->ScreenToClient(screen).y);
        if (source == AvailCmdLstBx)
            AddCommand(index, position);
        else
            MoveCommand(index, position);
    } else if (target == AvailCmdLstBx && source == PanelCmdLstBx) {
        // Dragging a command back to the available list takes it off the toolbar.
        RemoveCommand(index);
    }
}

// Called by the timer, so the installed list goes on scrolling while the pointer rests above or
// below it. It scrolls faster further out: with rows 24 high, 60 pixels above gives 60 / 24 = 2
// rows a call, and 10 pixels gives the minimum of 1.
void TCustomizeToolbarForm::AutoScroll() {
    if (!dragging_) return;
    const platform::Point p = PanelCmdLstBx->ScreenToClient(pointer_);
    if (p.x < 0 || p.x >= PanelCmdLstBx->Width()) return;
    const int height = std::max(1, PanelCmdLstBx->ItemHeight());
    const int visible = std::max(1, PanelCmdLstBx->ClientHeight() / height);
    // The highest top row that still fills the list: 20 items with 7 visible give 13.
    const int lastTop = std::max(0, PanelCmdLstBx->ItemCount() - visible);
    int top = PanelCmdLstBx->TopIndex();
    if (p.y < -2)
        top = std::max(0, top - std::max(1, -p.y / height));
    else if (p.y > PanelCmdLstBx->Height() + 2)
        top = std::min(lastTop, top + std::max(1, (p.y - PanelCmdLstBx->Height()) / height));
    else
        return;
    if (top != PanelCmdLstBx->TopIndex()) PanelCmdLstBx->SetTopIndex(top);
}

// Writes Working to the live settings and shows the result. The images are loaded before the bars
// are rebuilt, so that the new buttons find their pictures. Without a manager nothing happens.
void TCustomizeToolbarForm::Apply() {
    TToolbarManager* manager = ToolbarManager();
    if (!manager) return;
    manager->Settings.Assign(Working);
    Applied = true;
    Changed = false;
    manager->GetButtonImages().LoadImages(manager->Settings);
    manager->RebuildToolbars();
    manager->UpdateButtons();
    manager->RepaintToolbars();
    // Takes the settings back as they stand after the rebuild, so that dialog and manager start
    // level again.
    Working.Assign(manager->Settings);
    // The old value is put back and not simply true, because ResetBtnClick calls this with it
    // already false.
    const bool was = Initialised;
    Initialised = false;
    const int avail = AvailCmdLstBx->ItemIndex();
    FillAvailableCommands(avail >= 0 ? int32_t(AvailCmdLstBx->ItemObject(avail)) : 0);
    const int sel = PanelCmdLstBx->ItemIndex();
    FillInstalledCommands(sel >= 0 ? int32_t(PanelCmdLstBx->ItemObject(sel)) : 0);
    Initialised = was;
    // The document windows' button hints show hot keys as ShowHotKeys says.
    for (TDoc* doc : Shell().Docs())
        if (TDocWindowLink* form = DocWindowOf(*doc)) form->UpdateButtonHints();
}

// The defaults take effect at once, not on OK. Cancel still undoes them, since Apply sets Applied.
void TCustomizeToolbarForm::ResetBtnClick() {
    Working.SetDefaults();
    const bool was = Initialised;
    Initialised = false;
    Apply();
    Initialised = was;
}

void TCustomizeToolbarForm::CmdSetPgCtrlChange() {
    TToolbarManager* manager = ToolbarManager();
    if (!Initialised || !manager) return;
    const bool alternative = CmdSetPgCtrl->ActivePageIndex() == 1;
    // Setting the tab that is already in force must not switch the sets again.
    if (alternative == manager->AlternativeSet) return;
    // The lists the dialog edits are always those the main window shows.
    manager->SwitchToolbars();
    Initialised = false;
    FillAvailableCommands(0);
    FillInstalledCommands(0);
    Initialised = true;
}

// Call it once after the dialog closes. OK takes over the check boxes and applies if anything
// changed since the last Apply. Cancel has work to do only after an Apply, because before that all
// edits were in Working alone.
void TCustomizeToolbarForm::Finish(bool ok) {
    if (ok) {
        if (ShowHotKeyChkBx->Checked() != Working.ShowHotKeys || DoubleCtrlChkBx->Checked() != Working.DblCtrl)
            Changed = true;
        Working.ShowHotKeys = ShowHotKeyChkBx->Checked();
        Working.DblCtrl = DoubleCtrlChkBx->Checked();
        if (Changed) Apply();
        // Remembers the toolbar for the next opening; no selection counts as the first.
        LastCustomizedToolbar = uint8_t(std::max(0, PanelCmbBx->ItemIndex()));
    } else if (Applied) {
        Working.Assign(InitialSettings);
        Apply();
    }
}

// Keeps tfCustomizing set for as long as the dialog exists and refreshes the buttons after setting
// and after clearing it. The inner block destroys the form before the flag goes.
void ExecuteToolbarsDialog() {
    TToolbarManager* manager = ToolbarManager();
    if (!manager) return;
    manager->Flags |= tfCustomizing;
    manager->UpdateButtons();
    {
        TCustomizeToolbarForm form;
        if (gHook) {
            // The show handler holds its own copy, so replacing the global hook meanwhile does not
            // affect this dialog.
            TCustomizeToolbarsHook hook = gHook;
            form.OnShow = [&form, hook](pu::Component*) { hook(form); };
        }
        const pu::ModalResult result = form.ShowModal();
        form.Finish(result == pu::kModalOk);
    }
    manager->Flags &= uint8_t(~tfCustomizing);
    manager->UpdateButtons();
}

void DrawCommandListItem(pu::ListBox& list, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                         bool selected) {
    const platform::ColorRef back = pu::ResolveColor(selected ? pu::clHighlight : pu::clWindow);
    const platform::ColorRef text = pu::ResolveColor(selected ? pu::clHighlightText : pu::clWindowText);
    // Done before the index test, so that a row without an item is still cleared.
    dc.FillRect(rect, platform::SolidBrush(back));
    if (index < 0 || index >= list.ItemCount()) return;
    const int32_t id = int32_t(list.ItemObject(index));
    // The picture cell is 23 x 22 pixels and starts 2 pixels from the left.
    const platform::Rect cell{2, rect.top + 1, 2 + 23, rect.top + 1 + 22};
    dc.SaveDC();
    dc.IntersectClipRect(rect);
    dc.SelectFont(pu::MakeFontHandle(list.Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(text);
    // The text, shortened with "..." to the room right of the cell.
    std::string caption = list.Item(index);
    // For a row ending at 246 the cell ends at 25, which leaves 246 - 28 - 2 = 216 pixels for the
    // text.
    const int room = rect.right - (cell.right + 3) - 2;
    if (dc.TextExtent(caption).cx > room) {
        caption = EllipsizeToWidth(caption, room, [&dc](const std::string& t) { return dc.TextExtent(t).cx; });
        // Takes the dots off, drops blanks and punctuation at the cut and puts the dots back, so
        // that "Save, ..." becomes "Save...".
        if (caption.size() >= 3) caption.resize(caption.size() - 3);
        while (!caption.empty() && std::string(" \t.,;:!?-_/\\()[]{}\"'").find(caption.back()) != std::string::npos)
            caption.pop_back();
        caption += "...";
    }
    const int textHeight = dc.TextExtent("Ag").cy;
    dc.TextOut(cell.right + 3, cell.top + (cell.Height() - textHeight) / 2, caption);
    if (id != ToolbarSeparatorId) {
        TToolbarManager* manager = ToolbarManager();
        TToolbarButtonImages* images = manager ? &manager->GetButtonImages() : nullptr;
        // Ids above 199999 share one picture; the others look up their own, and -1 means that
        // there is none.
        int picture = id > 199999 && images ? images->GetCommandImageIndex(kParameterCommandPictureId)
                                            : (images ? images->GetCommandImageIndex(id) : -1);
        TCommandManager& commands = GetCommandManager();
        if (picture < 0 && commands.GetCommandHint(id, false, true).empty()) picture = 0;
        dc.FillRect(cell, platform::SolidBrush(back));
        if (picture >= 0 && images) {
            pu::DrawFrame3D(dc, cell, true);
            images->Normal16.Draw(dc, cell.left + (cell.Width() - 16) / 2, cell.top + (cell.Height() - 16) / 2,
                                  picture);
            DrawColorBar(dc, cell, id);
        }
        // A command new in this version, unless every listed command is.
        const bool newCommand = std::find(commands.NewCommands.begin(), commands.NewCommands.end(), id) !=
                                commands.NewCommands.end();
        // Two nested one-pixel frames make a red border two pixels thick. The flag suppresses it
        // in the New Commands dialog, where it would mark every row.
        if (newCommand && !(manager && (manager->Flags & tfNewCommandsList))) {
            const platform::Brush red = platform::SolidBrush(0x000000FF);
            dc.FrameRect(cell, red);
            dc.FrameRect({cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, red);
        }
    }
    // Brings back the state saved last, which undoes the clipping, font and text colour for the
    // next row.
    dc.RestoreDC(-1);
}
