// The toolbar combo boxes: zoom, style, outline level, font, font size and
// underline style, following the caret and running their parameter commands.
#include <algorithm>

#include "app/Command.h"
#include "app/ToolbarManager.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

// One combo box: its command id, its style and its width in units of 96 dpi, scaled when the box
// is built.
struct TComboKind {
    int32_t Id;
    pu::ComboStyle Style;
    int Width;
};

constexpr TComboKind kCombos[] = {
    {206100, pu::csDropDown, 55},  {209050, pu::csDropDown, 110},       {209150, pu::csDropDownList, 80},
    {212100, pu::csDropDown, 120}, {212200, pu::csDropDown, 48},        {212400, pu::csOwnerDrawFixed, 85},
};

const TComboKind* KindOf(int32_t id) {
    for (const TComboKind& k : kCombos)
        if (k.Id == id) return &k;
    return nullptr;
}

} // namespace

// Returns false both for an id that is not in kCombos and for a combo that does not fit in the
// row.
bool TToolbarManager::AddToolbarCombo(int32_t id, pu::ToolBar& row, int x, int rowWidth) {
    const TComboKind* kind = KindOf(id);
    if (!kind) return false;
    const int width = pu::ScaleFrom96(kind->Width);
    // The first control of a row is accepted however narrow the row is. Later ones must fit with
    // their margin: unscaled, x 140 and width 55 need 205, so a row of 200 refuses.
    if (row.ControlCount() > 0 && x + width + 10 > rowWidth) return false;
    auto* panel = new pu::Panel(&row);
    panel->SetBevelOuter(pu::bvNone);
    panel->SetBevelInner(pu::bvNone);
    panel->Tag = id;
    panel->SetBounds(0, 0, width + 10, row.ButtonHeight());
    row.Append(panel);
    auto* box = new pu::ComboBox(panel, kind->Style);
    box->SetParent(panel);
    box->Tag = id;
    box->SetDropDownCount(25);
    box->SetHint(GetCommandManager().GetCommandHint(id, Settings.ShowHotKeys));
    const int height = std::min(box->Height(), row.ButtonHeight());
    // Centres the box vertically: a height of 22 in a row of 30 starts at 4, and a box as tall as
    // the row starts at 0.
    box->SetBounds(pu::ScaleFrom96(5), std::max(0, (row.ButtonHeight() - height) / 2), width, height);
    // The handlers keep plain pointers to the manager and the box, so the manager must outlive the
    // combo.
    box->OnSelect = [this, box](pu::Component*) { ComboClick(*box); };
    box->OnKeyPress = [this, box](pu::Component*, char16_t& key) { ComboKeyPress(*box, key); };
    return true;
}

void TToolbarManager::RefreshCombo(pu::ComboBox&, int32_t) {}

void TToolbarManager::ComboClick(pu::ComboBox&) {}

void TToolbarManager::ComboKeyPress(pu::ComboBox&, char16_t&) {}
