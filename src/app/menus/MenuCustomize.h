#pragma once
// The Menus dialog: the user rebuilds the main menu (add, remove, move and
// rename items, new submenus, separators, back to the built-in menu). The
// editing itself is TMenuEditor, over the menu's item tree; the dialog
// shows the menu as boxes, the bar across the top and the open submenus
// leading to the selected item below and beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/graphics/MenuResources.h"
#include "foundation/ui/FormEx.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// While the Menus dialog runs.
extern bool MenuEditorOpen;

inline constexpr size_t kMaxSubmenuItems = 64;
inline constexpr size_t kMaxMenuCaptionBytes = 253;

// A path from the menu bar: index of the bar item, of its child, ...
using TMenuPath = std::vector<size_t>;

class TMenuEditor {
public:
    std::vector<TMenuResourceItem> Items;  // the menu bar
    TMenuPath Current;
    bool Modified = false;
    // Commands marked as duplicates by the last check (paths).
    std::vector<TMenuPath> Duplicates;

    // From the stored data, else the built-in menu.
    void Load(const std::vector<uint8_t>& stored);
    void LoadDefault();
    std::vector<uint8_t> Save() const;

    TMenuResourceItem* Item(const TMenuPath& path);
    std::vector<TMenuResourceItem>* Siblings(const TMenuPath& path);
    // A bar item selects its first child (each has at least the marker).
    void Select(TMenuPath path);

    bool CanAdd();
    bool CanNewSubmenu();
    bool CanRename();
    bool CanDelete();
    bool CanMoveUp();
    bool CanMoveDown();

    // A command (or ToolbarSeparatorId for a line) after the current item.
    void AddCommand(int32_t id);
    // A command (or a line) inserted at a place: the path its new item
    // takes. False where it cannot go (a bar title, a full submenu).
    bool InsertCommand(int32_t id, const TMenuPath& at);
    void Delete();
    void Move(int delta);
    // The caption up to its tab; an empty or over-long caption is refused
    // with its message (empty when accepted).
    std::string Rename(const std::string& utf8Caption);
    std::string NewSubmenu(const std::string& utf8Caption);
    // Where an item dragged onto `target` would go: the submenu (path of its
    // header) and the index in it; false where it cannot go (a bar title,
    // itself or inside itself, its own place, a full submenu).
    bool DropPlace(const TMenuPath& dragged, const TMenuPath& target, bool below, TMenuPath& parent, size_t& index);
    // Moves the item there; it stays selected.
    void MoveItem(const TMenuPath& dragged, const TMenuPath& parent, size_t index);
    // Marks commands that stand twice in the current submenu; the message
    // to show, or empty.
    std::string CheckDuplicates();
    // The keyboard of the picture.
    void Key(uint16_t vk);

    static void NormalizeEmptyMarker(std::vector<TMenuResourceItem>& submenu);
    static void AssignUniqueAccelerator(std::vector<TMenuResourceItem>& siblings, size_t index);
    // Why a typed caption cannot be one (empty text when it can).
    static std::string CaptionProblem(const std::string& utf8Caption);
};

class TCustomizeMenuFrm : public TFormEx {
public:
    explicit TCustomizeMenuFrm(platform::ui::Component* owner);

    TMenuEditor Editor;
    platform::ui::PaintBox* PaintBx = nullptr;
    platform::ui::Button* AddBtn = nullptr;
    platform::ui::Button* DelBtn = nullptr;
    platform::ui::Button* UpBtn = nullptr;
    platform::ui::Button* DownBtn = nullptr;
    platform::ui::ComboBox* CmdCmbBx = nullptr;
    platform::ui::ListBox* CmdLstBx = nullptr;
    platform::ui::Button* RenBtn = nullptr;
    platform::ui::Button* NewSubMenuBtn = nullptr;
    platform::ui::Button* RestoreBtn = nullptr;
    platform::ui::CheckBox* ShowHotKeyChkBx = nullptr;
    platform::ui::Button* OKBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

    struct TBox {
        TMenuPath Path;
        platform::Rect Box;
    };
    // The boxes of the shown items, as the last layout placed them.
    std::vector<TBox> Boxes;
    void LayoutMenu();
    void UpdateButtons();
    // The path of the shown item at a point of the picture (empty: none).
    TMenuPath ItemAt(platform::Point p) const;
    void CmdCmbBxChange();
    void AddClick();
    void DelClick();
    void RenameClick();
    void NewSubmenuClick();
    void RestoreClick();
    void OKClick();

    // A drag of an item of the picture: true while it runs.
    bool Dragging() const { return dragging_; }
    // A drag of a command from the list into the picture; points are the
    // list's client pixels.
    void CommandMouseDown(int x, int y);
    void CommandMouseMove(int x, int y);
    void CommandMouseUp(int x, int y);
    // Where a command dropped at a point of the picture goes (empty: nowhere).
    TMenuPath CommandDropPlace(platform::Point p) const;
    // The place the insertion mark shows while an item or command is dragged over the picture.
    TMenuPath DropMark;

private:
    // What releasing the picture drag at a point does: nothing, move the
    // item to parent/index, or remove it (off the picture).
    enum TPictureDrop { pdNone, pdMove, pdRemove };
    TPictureDrop PictureDropAt(platform::Point p, TMenuPath& parent, size_t& index);
    void ShowDropMark(TMenuPath mark);
    // End a drag without dropping: the pointer and the picture as before.
    void CancelPictureDrag();
    void CancelCommandDrag();
    void Changed();
    bool initialised_ = false;
    TMenuPath dragPath_;
    platform::Point dragFrom_{};
    bool dragging_ = false;
    int commandDrag_ = -1;  // the list row pressed, -1 none
    bool commandDragging_ = false;
    platform::Point commandFrom_{};
    platform::Point PictureOf(int listX, int listY) const;
};

// The Menus command: on OK the main menu is rebuilt from the stored data.
void ExecuteMenusDialog();
// Runs with the dialog once it is shown (tests drive it).
using TMenusDialogShown = std::function<void(TCustomizeMenuFrm& form)>;
TMenusDialogShown SetMenusDialogShownHook(TMenusDialogShown hook);
void InstallMenusDialog();
