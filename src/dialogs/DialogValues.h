// Reading and showing the values of a dialog's number edits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

// Asks the question about the default template and, on Yes, runs the
// change on that template (saving it); true when it was changed.
using TApplyToDefaultTemplate =
    std::function<bool(const std::string& question, const std::function<void(TDoc& templ)>& change)>;

// The edit's text read as a value (range checked); false when it cannot be.
inline bool Readable(const TDlgFormManager& m, const TValidationEdit* e) { return m.CanReadEdit(e) && e->IsValid(); }

inline int32_t ValueOf(const TValidationEdit* e) {
    int32_t v = 0;
    e->ParseText(e->GetText(), v);
    return v;
}

// Shows a value even when it lies outside the edit's range: such a value
// is reported when the dialog is confirmed, never changed silently.
inline void ShowValue(TValidationEdit* e, int32_t v) {
    const bool check = e->CheckRange;
    e->CheckRange = false;
    e->SetValue(v);
    e->CheckRange = check;
}

// Up, Down, Page Up, Page Down, Ctrl+Home and Ctrl+End in the edit move the
// list's selection as a click on the list would (`clicked` then runs).
inline void LinkEditToList(platform::ui::Edit* edit, platform::ui::ListBox* list, std::function<void()> clicked) {
    using namespace platform::ui;
    edit->OnKeyDown = [list, clicked = std::move(clicked)](Component*, uint16_t& key, ShiftState shift) {
        const int count = list->ItemCount();
        if (count == 0) return;
        const int at = list->ItemIndex();
        const int page = 8;
        int to = -2;
        switch (key) {
        case VK_UP: to = at - 1; break;
        case VK_DOWN: to = at + 1; break;
        case VK_PRIOR: to = at - page; break;
        case VK_NEXT: to = at < 0 ? page - 1 : at + page; break;
        case VK_HOME: if (shift & ssCtrl) to = 0; break;
        case VK_END: if (shift & ssCtrl) to = count - 1; break;
        default: break;
        }
        if (to == -2) return;
        key = 0;
        to = std::clamp(to, 0, count - 1);
        if (to == at) return;
        list->SetItemIndex(to);
        if (clicked) clicked();
    };
}
