#pragma once
// The standard controls: label, button, check box, radio button, group box,
// edit, memo, combo box, list box (owner-drawn too) and scroll bar. Texts are
// UTF-8; the W accessors take and give UTF-16.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace platform::ui {

class Label : public Control {
public:
    explicit Label(Component* owner);
    void SetText(const std::string& text) override;
    std::u16string GetTextW() const;
    void SetTextW(const std::u16string& text);
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // Alt + the caption's & letter focuses this control.
    Control* FocusControl() const { return focusControl_; }
    void SetFocusControl(Control* c);
    void SetTransparent(bool v);
    bool IsWindowed() const override { return false; }
protected:
    bool Accelerate(char16_t upperChar) override;
private:
    void Fit();
    Alignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
    bool autoSize_ = true;
    Control* focusControl_ = nullptr;
};

class Button : public Control {
public:
    explicit Button(Component* owner);
    void SetText(const std::string& text) override;
    // The default button takes Enter, the cancel button Esc (when the
    // focused control does not want them itself).
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    // Set on the form when the button is clicked (0: nothing).
    ModalResult GetModalResult() const { return modalResult_; }
    void SetModalResult(ModalResult r) { modalResult_ = r; }
    void Click() override;
protected:
    bool WantsKey(uint16_t key, ShiftState shift) const override;
    bool WantsChars() const override { return false; }
    bool Accelerate(char16_t upperChar) override;
private:
    bool default_ = false;
    bool cancel_ = false;
    ModalResult modalResult_ = kModalNone;
};

enum CheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };

class CheckBox : public Control {
public:
    explicit CheckBox(Component* owner);
    void SetText(const std::string& text) override;
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    CheckBoxState State() const { return state_; }
    void SetState(CheckBoxState s);   // fires OnClick when it changes, as a click does
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v);
protected:
    bool WantsChars() const override { return false; }
    bool Accelerate(char16_t upperChar) override;
private:
    friend struct CheckBoxAccess;
    CheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    bool syncing_ = false;
};

class RadioButton : public Control {
public:
    explicit RadioButton(Component* owner);
    void SetText(const std::string& text) override;
    bool Checked() const { return checked_; }
    // Checking one unchecks the other radio buttons of the same parent.
    void SetChecked(bool v);
protected:
    bool WantsChars() const override { return false; }
    bool Accelerate(char16_t upperChar) override;
private:
    friend struct RadioAccess;
    bool checked_ = false;
    bool syncing_ = false;
};

class GroupBox : public Control {
public:
    explicit GroupBox(Component* owner);
    void SetText(const std::string& text) override;
};

class Edit : public Control {
public:
    explicit Edit(Component* owner);
    std::string GetText() const override;
    void SetText(const std::string& text) override; // fires OnChange when the text changes
    std::u16string GetTextW() const;
    void SetTextW(const std::u16string& text);
    int MaxLength() const;
    void SetMaxLength(int n); // 0: unlimited
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    void SetPasswordChar(char16_t c); // 0: plain text
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    void SetSelText(const std::string& text);
    void SelectAll();
    bool Modified = false; // set by typing, cleared by the program
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();
    void DefaultHandler(Message& m) override;
private:
    friend struct EditAccess;
};

enum ScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class Memo : public Control {
public:
    explicit Memo(Component* owner);
    std::string GetText() const override; // lines joined with "\n"
    void SetText(const std::string& text) override;
    std::u16string GetTextW() const;
    void SetTextW(const std::u16string& text);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    bool WantReturns = true;
    bool WantTabs = false;
    void SetWordWrap(bool v);
    void SetScrollBars(ScrollStyle s);
    void SetMaxLength(int n);
    bool Modified = false;
    void DefaultHandler(Message& m) override;
protected:
    bool WantsKey(uint16_t key, ShiftState shift) const override;
private:
    friend struct MemoAccess;
    int maxLength_ = 0;
};

enum ComboStyle : uint8_t { csDropDown, csDropDownList, csOwnerDrawFixed };

// Item painting of owner-drawn lists: the context paints the item only;
// `rect` is the item's rectangle in the context's coordinates.
enum : uint8_t { odSelected = 1, odFocused = 2, odDisabled = 4, odComboBoxEdit = 8 };
class ListBox;
class ComboBox;
using DrawItemEvent =
    std::function<void(Control* sender, int index, platform::DeviceContext& dc, const Rect& rect, uint8_t state)>;

class ComboBox : public Control {
public:
    explicit ComboBox(Component* owner, ComboStyle style = csDropDown);
    ComboStyle Style() const { return style_; }
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    std::u16string GetTextW() const;
    void SetTextW(const std::u16string& text);
    // Items (and an object per item).
    int ItemCount() const;
    std::string Item(int index) const;
    intptr_t ItemObject(int index) const;
    void AddItem(const std::string& text, intptr_t object = 0);
    void SetItems(const std::vector<std::string>& items);
    void ClearItems();
    int ItemIndex() const;
    void SetItemIndex(int index); // no OnChange, as when the program sets it
    int DropDownCount() const;
    void SetDropDownCount(int n);
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    void SetMaxLength(int n);
    // The caret of an editable box's text, in UTF-16 units (0 otherwise).
    int SelStart() const;
    void SetSelStart(int pos);
    // The selected part of an editable box's text (UTF-16 units), and
    // selecting the whole text, so that what is typed next replaces it.
    int SelLength() const;
    void SelectAll();
    int ItemHeight = 16;
    void DefaultHandler(Message& m) override;
    NotifyEvent OnDropDown, OnCloseUp, OnSelect;
    DrawItemEvent OnDrawItem; // csOwnerDrawFixed
    // The item under the pointer or the keys in the open list changed.
    std::function<void(Control* sender, int index)> OnHighlight;
    // Where the open list shows, in screen pixels (empty while closed).
    Rect DroppedRect() const;
protected:
    bool WantsKey(uint16_t key, ShiftState shift) const override;
private:
    friend struct ComboAccess;
    ComboStyle style_;
    bool settingText_ = false;
};

// A drop-down list (picked from, never typed in) placed on `parent`, with
// its items: how dialogs lay their lists out.
ComboBox* PlaceDropDownList(Component* owner, Control* parent, int x, int y, int w,
                            std::initializer_list<const char*> items = {});

// lbOwnerDrawVariable: owner-drawn rows, each as high as OnMeasureItem says
// when it is added.
enum ListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class ListBox : public Control {
public:
    explicit ListBox(Component* owner, ListBoxStyle style = lbStandard);
    ListBoxStyle Style() const { return style_; }
    int ItemCount() const;
    std::string Item(int index) const;
    intptr_t ItemObject(int index) const;
    void SetItemObject(int index, intptr_t object);
    void AddItem(const std::string& text, intptr_t object = 0);
    void InsertItem(int index, const std::string& text, intptr_t object = 0);
    void DeleteItem(int index);
    void SetItem(int index, const std::string& text);
    void SetItems(const std::vector<std::string>& items);
    void SetItemsW(const std::vector<std::u16string>& items);
    std::u16string ItemW(int index) const;
    void ClearItems();
    void ExchangeItems(int a, int b);
    int ItemIndex() const;
    void SetItemIndex(int index); // -1: none; no OnClick
    bool MultiSelect() const { return multi_; }
    void SetMultiSelect(bool v);
    bool Selected(int index) const;
    void SetSelected(int index, bool v);
    int SelCount() const;
    int TopIndex() const;
    void SetTopIndex(int index);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h);
    // Item at a client point, or -1.
    int ItemAtPos(Point p) const;
    Rect ItemRect(int index) const;
    DrawItemEvent OnDrawItem; // lbOwnerDrawFixed, lbOwnerDrawVariable
    // lbOwnerDrawVariable: the height of a row as it is added (ItemHeight
    // when unset).
    std::function<void(ListBox* sender, int index, int& height)> OnMeasureItem;
    // A check box before every item (a check list); the user's ticks fire
    // OnItemCheck, the program's SetItemChecked does not.
    void SetCheckable(bool v);
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool v);
    std::function<void(ListBox* sender, int index)> OnItemCheck;
protected:
    bool WantsKey(uint16_t key, ShiftState shift) const override;
private:
    friend struct ListAccess;
    bool checkable_ = false;
    ListBoxStyle style_;
    int itemHeight_ = 16;
    bool multi_ = false;
    bool syncing_ = false;
};

enum ScrollBarKind : uint8_t { sbHorizontal, sbVertical };
enum ScrollCode : uint8_t { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using ScrollEvent = std::function<void(Component* sender, ScrollCode code, int32_t& position)>;

// The breadth of the desktop's scroll bars (a vertical bar's width).
int ScrollBarExtent();

// A scroll bar over the full 32-bit range; PageSize makes the thumb
// proportional (the largest reachable position is Max - PageSize + 1).
class ScrollBar : public Control {
public:
    explicit ScrollBar(Component* owner, ScrollBarKind kind = sbHorizontal);
    ScrollBarKind Kind() const { return kind_; }
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    int32_t Position() const { return position_; }
    int32_t PageSize() const { return page_; }
    void SetParams(int32_t position, int32_t min, int32_t max);
    void SetMin(int32_t v) { SetParams(position_, v, max_); }
    void SetMax(int32_t v) { SetParams(position_, min_, v); }
    void SetPosition(int32_t v); // fires OnChange when it changes
    void SetPageSize(int32_t v);
    int32_t SmallChange = 1;
    int32_t LargeChange = 1;
    // Every user scroll first; the handler may change the position.
    ScrollEvent OnScroll;
    // Runs a scroll action as the user's (arrows, page, thumb).
    void Scroll(ScrollCode code, int32_t trackPosition = 0);
private:
    void Sync();
    friend struct ScrollAccess;
    ScrollBarKind kind_;
    int32_t min_ = 0, max_ = 100, position_ = 0, page_ = 0;
    bool syncing_ = false;
};

} // namespace platform::ui
