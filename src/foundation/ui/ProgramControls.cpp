#include "foundation/ui/ProgramControls.h"

#include <algorithm>

#include "foundation/ui/UiServices.h"
#include "platform/text/CodePages.h"

using namespace platform::ui;

void TEditW::SetSelTextW(const std::u16string& text) { SetSelText(platform::Utf16ToUtf8(text)); }

TWideStringList TComboBoxW::GetItemsW() const {
    TWideStringList list;
    for (int i = 0; i < ItemCount(); ++i) list.Add(platform::Utf8ToUtf16(Item(i)), ItemObject(i));
    return list;
}

void SetComboItemsW(ComboBox& combo, const TWideStringList& list) {
    combo.ClearItems();
    for (size_t i = 0; i < list.Count(); ++i) combo.AddItem(platform::Utf16ToUtf8(list.Strings[i]), list.Object(i));
}

void TListBoxW::SetItemsW(const TWideStringList& list) {
    ClearItems();
    for (size_t i = 0; i < list.Count(); ++i) AddItem(platform::Utf16ToUtf8(list.Strings[i]), list.Object(i));
}

TWideStringList TListBoxW::GetItemsW() const {
    TWideStringList list;
    for (int i = 0; i < ItemCount(); ++i) list.Add(ItemW(i), ItemObject(i));
    return list;
}

// ---- TScrollBar95 ----------------------------------------------------------------------

TScrollBar95::TScrollBar95(Component* owner, ScrollBarKind kind) : ScrollBar(owner, kind) {
    SetPageSize(18);
    OnScroll = [this](Component*, ScrollCode code, int32_t& position) {
        position = ScrollTarget(code, position);
        if (code == scTrack && OnTrackBarDragEvent) OnTrackBarDragEvent(this, position);
    };
}

int32_t TScrollBar95::ScrollTarget(ScrollCode code, int32_t track) const {
    int64_t p = Position();
    switch (code) {
    case scLineUp: p -= SmallChange; break;
    case scLineDown: p += SmallChange; break;
    case scPageUp: p -= LargeChange; break;
    case scPageDown: p += LargeChange; break;
    case scPosition:
    case scTrack: p = track; break;
    case scTop: p = Min(); break;
    case scBottom: p = Max(); break;
    default: break;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(p, Min(), std::max(Min(), Max())));
}

void TScrollBar95::WndProc(Message& m) {
    ScrollBar::WndProc(m);
    if (m.Msg == WM_CANCELMODE && OnCancelMode) OnCancelMode(this);
}

// ---- TAdvComboBox ------------------------------------------------------------------------

TAdvComboBox::TAdvComboBox(Component* owner, ComboStyle style) : TComboBoxW(owner, style) {
    OnDropDown = [this](Component*) {
        SelectionCancelled = false;
        PlayEvent(kComboListDropEvent);
        if (OnListDrop) OnListDrop(this);
    };
}

void TAdvComboBox::WndProc(Message& m) {
    // Up and Down in the closed box open the list rather than step through it.
    if (m.Msg == WM_KEYDOWN && (m.WParam == VK_UP || m.WParam == VK_DOWN) && !DroppedDown() &&
        !(static_cast<ShiftState>(m.LParam) & (ssAlt | ssCtrl))) {
        SetDroppedDown(true);
        return;
    }
    TComboBoxW::WndProc(m);
}
