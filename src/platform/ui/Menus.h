#pragma once
// Menus: a main menu (the form's menu bar) and pop-up menus, made of items
// with a caption ("&" marks the access key, "-" makes a separator), a
// shortcut, a check mark, an enabled state, a command tag and OnClick.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace platform {
class ImageList;
}

namespace platform::ui {

class Form;
class MenuItem;
struct MenuNative;

// Owner-drawn items. Measure gives the item's size (it comes in with the
// size of its caption); Draw paints the item into rect, which the menu has
// already filled with the plain or highlighted background and whose text
// colour it has set.
using MenuMeasureEvent = std::function<void(MenuItem* item, DeviceContext& dc, int& width, int& height)>;
using MenuDrawEvent = std::function<void(MenuItem* item, DeviceContext& dc, const Rect& rect, bool highlighted)>;

class MenuItem : public Component {
public:
    explicit MenuItem(Component* owner);
    ~MenuItem() override;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool IsSeparator() const { return caption_ == "-"; }
    ShortCut GetShortCut() const { return shortCut_; }
    void SetShortCut(ShortCut s);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    // Checked radio items of one parent are exclusive by the program's own
    // setting; the mark is drawn as a bullet.
    bool RadioItem = false;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // The default item of its menu, drawn in bold; one per menu.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    std::string Hint;
    int32_t Command = 0; // the command the item runs (the program's tag)
    // The picture beside the caption, with its greyed twin for a disabled
    // item (no list, or an index without a picture, takes it away).
    void SetImage(const ImageList* list, int index);
    bool HasImage() const { return hasImage_; }

    // Sub-items. An added item is owned (and freed) by this item.
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem* Items(int index) const;
    MenuItem* Parent() const { return parent_; }
    void Add(MenuItem* item);
    void Insert(int index, MenuItem* item);
    void Remove(MenuItem* item); // detaches without freeing (the caller owns it then)
    void Delete(int index);      // frees
    void Clear();                // frees every sub-item
    int IndexOf(const MenuItem* item) const;
    MenuItem* FindByCommand(int32_t command);

    // Runs OnClick (the toolkit's trigger comes here too).
    virtual void Click();
    NotifyEvent OnClick;
    // Runs just before the item's submenu shows.
    NotifyEvent OnPopup;

    // An item with OnDrawItem is owner-drawn. A menu holding one is drawn
    // by the program as a whole: its other items as plain text rows and
    // separators as etched lines; Break starts a new column at the item.
    MenuMeasureEvent OnMeasureItem;
    MenuDrawEvent OnDrawItem;
    bool Break = false;
    bool OwnerDrawn() const { return static_cast<bool>(OnDrawItem); }

    MenuNative* Native() const { return native_.get(); }

private:
    void Rebuild();
    // Shows the sub-items through the program's drawing when one of them is
    // owner-drawn, else as the toolkit's own rows; as the menu opens.
    void PrepareShow();
    std::unique_ptr<MenuNative> native_;
    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
    std::string caption_;
    ShortCut shortCut_ = 0;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    bool hasImage_ = false;
    friend struct MenuNative;
    friend class PopupMenu;
};

// The menu bar of a form: the items of Root are its titles.
class MainMenu : public Component {
public:
    explicit MainMenu(Component* owner);
    ~MainMenu() override;
    MenuItem* Items() const { return root_; }
    struct Bar;
    Bar* NativeBar() const { return bar_.get(); }
private:
    friend class Form;
    MenuItem* root_;
    std::unique_ptr<Bar> bar_;
    Form* form_ = nullptr; // the form whose menu bar this is
};

class PopupMenu : public Component {
public:
    explicit PopupMenu(Component* owner);
    ~PopupMenu() override;
    MenuItem* Items() const { return root_; }
    // Shows the menu at a screen point and returns when it closes (an item's
    // OnClick has run by then). OnPopup runs first.
    void Popup(int x, int y);
    // Closes the menu while it is shown.
    void CloseMenu();
    bool IsShown() const;
    Component* PopupComponent = nullptr;
    NotifyEvent OnPopup;
    // The item highlighted as the menu opens, so Enter takes it (a spelling
    // menu's first suggestion); none: no item is.
    MenuItem* ActiveItem = nullptr;
private:
    MenuItem* root_;
};

// The display text of a shortcut ("Ctrl+Shift+F5"); empty for 0.
std::string ShortCutToText(ShortCut s);
ShortCut MakeShortCut(uint16_t virtualKey, ShiftState shift);

} // namespace platform::ui
