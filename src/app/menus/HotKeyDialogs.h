#pragma once
// The dialogs that show and change hot keys: the Hot Keys dialog over every
// command and parameter value, the Hot Key dialog for one item (a Format
// Palette item, a symbol), the Choose Hot Key list of unused keys and the
// Assigned Hot Keys list. Keys are entered in the hot-key box, which shows
// the packed key of the strokes pressed in it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/menus/HotKeys.h"
#include "foundation/ui/DlgButtons.h"
#include "platform/ui/StdCtrls.h"

// The box a hot key is pressed into (read-only; Tab can be entered).
class THotKeyBox : public platform::ui::Edit {
public:
    explicit THotKeyBox(platform::ui::Component* owner);
    THotKey Value() const { return value_; }
    // Caps Lock, Esc, NumLock and Scroll Lock can never be a key: they give 0.
    void SetValue(THotKey key);
    // Whether a chord prefix waits for a second stroke.
    bool SupportsComplexHotKeys = true;
    bool Waiting() const { return waiting_; }
    // Shown when the value is 0.
    std::string EmptyText = "(None)";
    platform::ui::NotifyEvent OnValueChange;

    // The key-down of the box (also used with Alt held).
    void KeyDown(uint16_t vk, platform::ui::ShiftState shift);
    void KeyUp(uint16_t vk, platform::ui::ShiftState shift);

protected:
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;

private:
    void ShowText(const std::string& text);
    THotKey value_ = 0;
    bool waiting_ = false;
};

// Who has a key now, in the order the dialogs ask: a command, a parameter
// value, a Format Palette item, a symbol.
struct TKeyOwner {
    enum Kind : uint8_t { None, CommandKey, ParamKey, PaletteItemKey, SymbolKey } What = None;
    int32_t Command = -1;
    int ParamList = -1, Line = -1;
    std::string Name;  // as the question names it
};
TKeyOwner FindKeyOwner(THotKey key);
// Takes the key from its owner (the command loses it, the line goes).
void TakeKeyFromOwner(const TKeyOwner& owner, THotKey key);
// Keys that only work with Alt: Esc and the navigation keys.
bool IsReservedHotKey(THotKey key);

class THotKeysFrm : public TStdDlgForm {
public:
    explicit THotKeysFrm(platform::ui::Component* owner);
    void DlgButtonClick(platform::ui::Component* sender) override;

    platform::ui::ListBox* CategoryLstBx = nullptr;
    platform::ui::ListBox* CmdLstBx = nullptr;
    platform::ui::ListBox* AssignedLstBx = nullptr;
    platform::ui::ListBox* OriginalLstBx = nullptr;
    THotKeyBox* HotKey = nullptr;
    platform::ui::Button* RmvBtn = nullptr;
    platform::ui::Button* ChooseBtn = nullptr;
    platform::ui::Button* AssignBtn = nullptr;
    platform::ui::Button* RestoreBtn = nullptr;
    platform::ui::Button* RestoreAllBtn = nullptr;
    platform::ui::Button* HotKeyListBtn = nullptr;

    // The category list's position of a category (0-7 commands, 8-11 parameter lists).
    void SelectCategory(int index);
    void SelectCommand(int32_t command);
    void CategoryClick();
    void CmdLstBxClick();
    void UpdateAssignButton();
    void AssignBtnClick();
    void RmvBtnClick();
    void RestoreBtnClick();
    void RestoreAllBtnClick();

private:
    bool ParamCategory() const;
    // A row of the command list: a command with its picture, or a parameter value.
    void DrawCommandRow(int index, platform::DeviceContext& dc, const platform::Rect& rect, bool selected);
    int ParamList() const;
    bool SelectedParam(TVarCommand_Param& param) const;
    std::vector<THotKey> AssignedKeys() const;
    std::string TargetName() const;
};

class THotKeyForm : public TStdDlgForm {
public:
    explicit THotKeyForm(platform::ui::Component* owner);
    void DlgButtonClick(platform::ui::Component* sender) override;
    THotKeyBox* HotKey = nullptr;
    platform::ui::Button* ChooseBtn = nullptr;
    platform::ui::Button* ClearBtn = nullptr;
    THotKey OriginalKey = 0;
    std::string ItemText;
};

class TChooseHotKeyFrm : public TStdDlgForm {
public:
    TChooseHotKeyFrm(platform::ui::Component* owner, bool withChords);
    platform::ui::ListBox* LstBx = nullptr;
    std::vector<THotKey> Keys;
};

class TAssignedHotKeysForm : public TFormEx {
public:
    explicit TAssignedHotKeysForm(platform::ui::Component* owner);
    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::Button* CopyBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;
    // Lines "key<Tab>name"; custom ones (not built in) are drawn bold.
    std::vector<std::string> Lines;
    std::vector<bool> Custom;
    void Fill();
};

// The Hot Keys dialog, from its command. Cancel puts the user's keys back.
void ExecuteHotKeysDialog();
// One item's key: the key as it goes in, the item named as the question
// names it; true and the new key on OK (0: the item has no key).
bool ExecuteHotKeyDialog(THotKey& key, const std::string& itemText, bool allowChords);
bool ExecuteChooseHotKeyDialog(THotKey& key, bool withChords);
void ShowAssignedHotKeysDialog();

// Runs with each of these dialogs once it is shown (tests drive them).
using THotKeyDialogShown = std::function<void(platform::ui::Form& form)>;
THotKeyDialogShown SetHotKeyDialogShownHook(THotKeyDialogShown hook);

// The Hot Keys command opens the dialog.
void InstallHotKeyDialogs();
