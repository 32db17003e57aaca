#pragma once
// TToolbarManager: the main window's toolbars. From the command lists of
// its settings it builds, for each toolbar that is to be shown, one row of
// buttons and combo boxes under the menu bar; what does not fit goes into
// rows of a small pop-up window opened from the overflow button at the
// right end of the row. It keeps the buttons' states (enabled, down, mixed,
// hints) in step with the command manager, runs commands on clicks,
// switches between the main and the alternative set (the switch command or
// Ctrl pressed twice) and lets the keyboard open a box or drop-down by
// command.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarSettings.h"
#include "platform/ui/Messages.h"

namespace platform {
class DeviceContext;
}
namespace platform::ui {
class Component;
class ComboBox;
class Control;
class Form;
class Panel;
class PopupMenu;
class SpeedButton;
class ToolBar;
class ToolButton;
}

// What the manager is doing (its Flags).
enum TToolbarFlag : uint8_t {
    tfCustomizing = 1,        // the customisation dialog is open: buttons neutral and enabled
    tfNewCommandsList = 2,    // the New Commands dialog draws its list
    tfDropDownOpened = 4,     // a drop-down or overflow window was just opened (until the next idle pass)
    tfBackForwardShown = 8,   // Back and Forward have been added for the rest of the run
    tfRebuilding = 16,
};

class TOverflowWindow;
class TColorPalForm;
class TComboBoxHint;

// The underline kinds of the Underline drop-down, in menu order, and their names.
extern const int32_t kToolbarUnderlineKinds[18];
const char* UnderlineKindName(int32_t kind);

class TToolbarManager {
public:
    TToolbarManager();
    ~TToolbarManager();
    TToolbarManager(const TToolbarManager&) = delete;
    TToolbarManager& operator=(const TToolbarManager&) = delete;

    // The window the rows go on (the main window; a test's form) and the
    // popup menu of the rows; set before the first rebuild.
    void SetHost(platform::ui::Form* host, platform::ui::PopupMenu* rowMenu);
    platform::ui::Form* Host() const { return host_; }
    // The drop-down menus, owned by the host.
    void CreatePopupMenus();

    TToolbarButtonImages& GetButtonImages();
    bool IsToolbarShown(int index) const;
    int ToolbarsHeight() const;
    void RebuildToolbars();
    // The host changed its size: the first rows are laid out again for a new width.
    void HostResized();
    void UpdateButtons();
    void UpdateToolbar(int index);
    void RepaintToolbars();
    void CloseDropDowns();
    void SwitchToolbars();
    // The options of the toolbars' popup menu (6040-6042, 6250, 6270, 6280).
    bool OptionOn(int32_t id) const;
    void ToggleOption(int32_t id);
    bool ActivateCommandControl(int32_t id);
    void TrackKeyDown(uint16_t key, platform::ui::ShiftState shift);
    void TrackKeyUp(uint16_t key, platform::ui::ShiftState shift);
    bool HasDropDown(int32_t id) const;
    void ButtonClick(platform::ui::Component* sender);
    void ButtonAfterPaint(platform::ui::Control* sender, platform::DeviceContext& dc);
    void ShowOverflowWindow(platform::ui::Component* sender);
    // Hides the overflow window of a toolbar (unless one was just opened).
    void HideOverflowWindow(int index);
    // The overflow window of a toolbar, nullptr while it was never needed.
    platform::ui::Form* OverflowWindow(int index) const;
    bool OverflowWindowShown(int index) const;
    // The control of a command on the shown rows; row -1 when not found.
    platform::ui::Control* FindCommandControl(int32_t id, int* toolbar = nullptr, int* row = nullptr) const;

    // --- State --------------------------------------------------------------------------
    std::unique_ptr<TToolbarButtonImages> Images;
    int FirstGenericImage = -1;
    int NextGenericImage = -1;
    platform::ui::PopupMenu* FormatPaletteMenu = nullptr;
    platform::ui::PopupMenu* ColumnsMenu = nullptr;
    platform::ui::PopupMenu* DropDownMenu = nullptr;
    platform::ui::PopupMenu* LanguageMenu = nullptr;
    platform::ui::PopupMenu* UnderlineMenu = nullptr;
    int32_t DropDownCommand = 0;
    uint8_t CtrlKeyState = 0;
    int64_t CtrlReleaseTime = 0;
    bool HandlersEnabled = true;
    uint8_t ShownToolbars = 0;
    std::vector<int32_t> DropDownCommands;
    std::vector<int32_t> FormatBrushCommands;
    TToolbarSettings Settings;
    std::array<std::vector<platform::ui::ToolBar*>, kToolbarCount> Rows;
    uint8_t Flags = 0;
    bool AlternativeSet = false;
    // Where the double-Ctrl test reads the time and the double-click time
    // (tests give their own); empty: the system's.
    std::function<int64_t()> Clock;
    std::function<int64_t()> DoubleClickTime;
    // The drop-down menus (ToolbarDropDowns.cpp): filled the moment they open.
    void BuildDropDownMenu(platform::ui::PopupMenu& popup);
    // The colour palette below the button of 704, 705 or 12150.
    void ShowColorPalette(int32_t id, platform::ui::Control* opener);
    void PaletteColorChosen(uint32_t color);
    TColorPalForm* ColorPaletteForm = nullptr;  // owned by the host
    int32_t PaletteCommand = 0;
    // The toolbar combo boxes (ToolbarCombos.cpp).
    bool AddToolbarCombo(int32_t id, platform::ui::ToolBar& row, int x, int rowWidth);
    void RefreshCombo(platform::ui::ComboBox& box, int32_t id);
    void ComboClick(platform::ui::ComboBox& box);
    void ComboKeyPress(platform::ui::ComboBox& box, char16_t& key);
    // Paints the preview beside the open list of the style, font or size box.
    void PaintComboPreview(TComboBoxHint& hint, platform::DeviceContext& dc, int32_t id);
    bool StylesChanged = false;

private:
    struct TRowFill;
    bool FillRow(int index, platform::ui::ToolBar& row, int rowWidth, size_t& position, bool overflowRow);
    bool AddToolbarButton(TRowFill& fill, int32_t id, int position);
    void RemoveLastRowControl(TRowFill& fill);
    platform::ui::ToolBar* MakeRow(int index, int row);
    TOverflowWindow& EnsureOverflowWindow(int index, int rowWidth);
    void FreeRows(int index, size_t from);
    int ScaledButtonWidth() const;
    int64_t Now() const;
    platform::ui::Form* host_ = nullptr;
    int builtWidth_ = -1;  // the host's client width of the last rebuild
    platform::ui::PopupMenu* rowMenu_ = nullptr;
    std::array<std::unique_ptr<TOverflowWindow>, kToolbarCount> overflow_;
};

// The one manager of the program; nullptr before it is made (tests and
// tools without toolbars).
TToolbarManager* ToolbarManager();
TToolbarManager* SetToolbarManager(TToolbarManager* manager);  // returns the previous one
// Connects the manager to the command manager's and the dialogs' table.
void InstallToolbarHooks();
