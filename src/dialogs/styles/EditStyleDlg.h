#pragma once
// The Edit Style / New Style dialog: one style of a style list being
// edited (its name, based-on and next style, hot key, and through the Font,
// Paragraph, Tabs and List dialogs its formats). It works on a copy the
// caller owns and keeps the list consistent: names are unique (letter case
// does not count), a style is never based on one of its own descendants,
// and a hot key clashes with nothing else in the program unless the user
// agrees to take it away from its owner.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

class TStyle;
class TStyleList;
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Label;
}

enum : uint32_t {
    esdNewStyle = 1,       // caption "New Style"
    esdNameEditable = 2,   // the name may be edited even for a built-in style
};

// Who else has a key: its name as the reassign question shows it and how
// to take the key away. Found false: nobody.
struct TStyleKeyOwner {
    bool Found = false;
    std::string Name;
    std::function<void()> Take;
};

// The hot-key services the program provides (they live above the dialogs):
// the key box, the texts of keys and the owners of keys. Empty members: a
// read-only box that keeps the style's key, keys shown as numbers, and no
// owner outside the style list.
struct TStyleKeyServices {
    std::function<platform::ui::Control*(platform::ui::Component* owner)> CreateKeyBox;
    std::function<uint32_t(platform::ui::Control* box)> BoxKey;
    std::function<void(platform::ui::Control* box, uint32_t key)> SetBoxKey;
    std::function<std::string(uint32_t key)> KeyText;
    std::function<TStyleKeyOwner(uint32_t key)> FindOwner;
    // After a key was taken from a command: toolbars and menus show the change.
    std::function<void()> KeysChanged;
};
void SetStyleKeyServices(TStyleKeyServices services);
const TStyleKeyServices& StyleKeyServices();

// Esc, Page Up, Page Down, End, Home and the arrows without Alt: the
// editing keys no style may take.
bool IsReservedStyleKey(uint32_t key);

class TEditStyleForm : public TStdDlgForm {
public:
    // style: the working copy (its owner is the list being edited); index:
    // its place in that list.
    TEditStyleForm(platform::ui::Component* owner, TStyle& style, int32_t index, uint32_t flags);

    platform::ui::Edit* StyleNameEdt = nullptr;
    platform::ui::ComboBox* BasedOnCmbBx = nullptr;
    platform::ui::ComboBox* NextStyleCmbBx = nullptr;
    platform::ui::Control* HotKey = nullptr;
    platform::ui::Button* FntFmtBtn = nullptr;
    platform::ui::Button* ParFmtBtn = nullptr;
    platform::ui::Button* TabsBtn = nullptr;
    platform::ui::Button* ListBtn = nullptr;
    platform::ui::Label* DescStrLbl = nullptr;

    TStyle& Style;
    int32_t Index;

    void StyleNameEdtChange();
    void BasedOnCmbBxChange();
    void NextStyleCmbBxChange();
    void HotKeyExit();
    void FntFmtBtnClick();
    void ParFmtBtnClick();
    void TabsBtnClick();
    void ListBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

    // The key the box shows now.
    uint32_t BoxKey() const;

private:
    void ShowControls();
    void SetBoxKey(uint32_t key);
    bool CheckName();
    bool CheckHotKey();
    std::vector<int32_t> descendants_;
    uint32_t openedKey_ = 0;
    bool updating_ = false;
};

// Runs the dialog on the copy; Cancel puts back every list definition of
// the list's document ("List..." edits them in place). True on OK.
bool ExecuteEditStyleDialog(TStyle& style, int32_t index, uint32_t flags);

// Called with the dialog before it shows (tests drive it from here).
using TEditStyleShownHook = std::function<void(TEditStyleForm& form)>;
TEditStyleShownHook SetEditStyleShownHook(TEditStyleShownHook hook);
