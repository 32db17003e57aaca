#pragma once
// The program's own variants of the standard controls: Unicode text access
// for the edit, memo, combo box, list box and label (our controls are
// Unicode throughout, so these are the names the dialogs use), a scroll bar
// with a proportional thumb and 32-bit positions that reports thumb drags,
// and a combo box that opens with the arrow keys.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/StdCtrls.h"

// UTF-16 texts with an object per item.
struct TWideStringList {
    std::vector<std::u16string> Strings;
    std::vector<intptr_t> Objects;  // kept in step with Strings (missing ones are 0)
    void Add(const std::u16string& s, intptr_t object = 0) {
        Strings.push_back(s);
        Objects.resize(Strings.size() - 1);
        Objects.push_back(object);
    }
    size_t Count() const { return Strings.size(); }
    intptr_t Object(size_t i) const { return i < Objects.size() ? Objects[i] : 0; }
};

class TEditW : public platform::ui::Edit {
public:
    using platform::ui::Edit::Edit;
    // Replaces the selection (a paste, an inserted symbol).
    void SetSelTextW(const std::u16string& text);
};

class TMemoW : public platform::ui::Memo {
public:
    using platform::ui::Memo::Memo;
};

class TComboBoxW : public platform::ui::ComboBox {
public:
    using platform::ui::ComboBox::ComboBox;
    TWideStringList GetItemsW() const;
};
void SetComboItemsW(platform::ui::ComboBox& combo, const TWideStringList& list);

class TListBoxW : public platform::ui::ListBox {
public:
    using platform::ui::ListBox::ListBox;
    void SetItemsW(const TWideStringList& list);
    TWideStringList GetItemsW() const;
};

class TLabelW : public platform::ui::Label {
public:
    using platform::ui::Label::Label;
};

class TScrollBar95 : public platform::ui::ScrollBar {
public:
    explicit TScrollBar95(platform::ui::Component* owner,
                          platform::ui::ScrollBarKind kind = platform::ui::sbHorizontal);
    // Called while the thumb is dragged, with the position it is at.
    std::function<void(platform::ui::Component* sender, int32_t position)> OnTrackBarDragEvent;
    platform::ui::NotifyEvent OnCancelMode;
    // The position a scroll action leads to, clamped to [Min, Max].
    int32_t ScrollTarget(platform::ui::ScrollCode code, int32_t trackPosition) const;
    void WndProc(platform::ui::Message& m) override;
};

inline constexpr int32_t kComboListDropEvent = 410;  // the sound of an opening list

class TAdvComboBox : public TComboBoxW {
public:
    explicit TAdvComboBox(platform::ui::Component* owner, platform::ui::ComboStyle style = platform::ui::csDropDown);
    bool SelectionCancelled = false;
    platform::ui::NotifyEvent OnListDrop;  // after the list opened
    void WndProc(platform::ui::Message& m) override;
};
