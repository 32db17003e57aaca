#include "foundation/ui/PaletteEditor.h"

#include <algorithm>

#include "foundation/graphics/Colors.h"
#include "foundation/ui/ColorPalForm.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

TPaletteEditorShownHook g_shown;

Button* MakeButton(TEditColPalFrm* f, const char* caption, int x, int y, int w, int h) {
    auto* b = new Button(f);
    b->SetParent(f);
    b->SetText(caption);
    b->SetBounds(x, y, w, h);
    return b;
}

} // namespace

TEditColPalFrm::TEditColPalFrm(Component* owner) : TStdDlgForm(owner) {
    SetText("Customize Colors");
    SetPosition(poScreenCenter);
    auto* label = new Label(this);
    label->SetParent(this);
    label->SetBounds(8, 8, 161, 16);
    LstBx = new ListBox(this, lbOwnerDrawFixed);
    LstBx->SetParent(this);
    LstBx->SetItemHeight(18);
    LstBx->SetBounds(8, 27, 161, 184);
    label->SetFocusControl(LstBx);
    label->SetText("&Colors:");
    LstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t state) {
        if (index < 0 || index >= static_cast<int>(colors_.size())) return;
        const bool sel = state & odSelected;
        dc.FillRect(r, platform::Brush{platform::BrushStyle::Solid, ResolveColor(sel ? clHighlight : clWindow)});
        const int side = std::max(0, r.Height() - 2);
        const platform::Rect sq{r.left + 1, r.top + 1, r.left + 1 + side, r.top + 1 + side};
        uint32_t c = colors_[static_cast<size_t>(index)];
        if (c == kAutomaticColor) c = ColorPaletteEntries().size() > 1 ? ColorPaletteEntries()[1] : 0;
        dc.FillRect(sq, platform::Brush{platform::BrushStyle::Solid, c & 0xFFFFFF});
        dc.FrameRect(sq, platform::Brush{platform::BrushStyle::Solid, 0});
        dc.SelectFont(MakeFontHandle(LstBx->Font()));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(sel ? clHighlightText : clWindowText));
        const std::string name = TColorManager::ColorName(colors_[static_cast<size_t>(index)]);
        const platform::Size ext = dc.TextExtent(name);
        dc.TextOut(sq.right + 7, r.top + (r.Height() - ext.cy) / 2, name);
    };
    LstBx->OnClick = [this](Component*) { UpdateButtons(); };
    NewBtn = MakeButton(this, "&New...", 178, 27, 87, 22);
    EditBtn = MakeButton(this, "C&hange...", 178, 54, 87, 22);
    DelBtn = MakeButton(this, "&Delete", 178, 81, 87, 22);
    UpBtn = MakeButton(this, "\u2191", 178, 115, 21, 22);
    DownBtn = MakeButton(this, "\u2193", 178, 139, 21, 22);
    RestoreBtn = MakeButton(this, "&Restore Default", 178, 173, 87, 22);
    NewBtn->OnClick = [this](Component*) {
        platform::ColorRef c = 0;
        if (SelectColor(c)) AddColor(c & 0xFFFFFF);
    };
    auto change = [this](Component*) {
        const int i = LstBx->ItemIndex();
        if (i < 0) return;
        platform::ColorRef c = colors_[static_cast<size_t>(i)] & 0xFFFFFF;
        if (SelectColor(c)) ChangeSelected(c & 0xFFFFFF);
    };
    EditBtn->OnClick = change;
    LstBx->OnDblClick = change;
    DelBtn->OnClick = [this](Component*) { DeleteSelected(); };
    UpBtn->OnClick = [this](Component*) { MoveSelected(-1); };
    DownBtn->OnClick = [this](Component*) { MoveSelected(1); };
    RestoreBtn->OnClick = [this](Component*) { RestoreDefault(); };
    SetClientSize(272, 250);
    ScaleToDpi();
    Buttons->PlaceButtons();
    const std::vector<uint32_t>& p = ColorPaletteEntries();
    SetColors(std::vector<uint32_t>(p.begin() + 1, p.end()), 0);
}

std::vector<uint32_t> TEditColPalFrm::Colors() const { return colors_; }

void TEditColPalFrm::SetColors(const std::vector<uint32_t>& colors, int selected) {
    colors_ = colors;
    std::vector<std::string> names;
    for (uint32_t c : colors_) names.push_back(TColorManager::ColorName(c));
    LstBx->SetItems(names);
    LstBx->SetItemIndex(colors_.empty() ? -1 : std::clamp(selected, -1, static_cast<int>(colors_.size()) - 1));
    UpdateButtons();
}

void TEditColPalFrm::AddColor(uint32_t color) {
    const auto it = std::find(colors_.begin(), colors_.end(), color);
    if (it != colors_.end()) {
        LstBx->SetItemIndex(static_cast<int>(it - colors_.begin()));
        UpdateButtons();
        return;
    }
    std::vector<uint32_t> next = colors_;
    next.push_back(color);
    SetColors(next, static_cast<int>(next.size()) - 1);
}

void TEditColPalFrm::ChangeSelected(uint32_t color) {
    const int i = LstBx->ItemIndex();
    if (i < 0 || i >= static_cast<int>(colors_.size())) return;
    std::vector<uint32_t> next = colors_;
    next[static_cast<size_t>(i)] = color;
    SetColors(next, i);
}

void TEditColPalFrm::DeleteSelected() {
    const int i = LstBx->ItemIndex();
    if (i < 0 || i >= static_cast<int>(colors_.size())) return;
    std::vector<uint32_t> next = colors_;
    next.erase(next.begin() + i);
    // The same place stays selected; after the last, the one before it.
    SetColors(next, next.empty() ? -1 : std::min(i, static_cast<int>(next.size()) - 1));
}

void TEditColPalFrm::MoveSelected(int direction) {
    const int i = LstBx->ItemIndex(), j = i + direction;
    if (i < 0 || j < 0 || j >= static_cast<int>(colors_.size())) return;
    std::vector<uint32_t> next = colors_;
    std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(j)]);
    SetColors(next, j);
}

void TEditColPalFrm::RestoreDefault() {
    std::vector<uint32_t> next;
    for (const TStandardColor& s : kStandardColors) next.push_back(s.Color);
    SetColors(next, 0);
}

void TEditColPalFrm::UpdateButtons() {
    const bool any = !colors_.empty();
    const int i = LstBx->ItemIndex();
    EditBtn->SetEnabled(any);
    DelBtn->SetEnabled(any);
    UpBtn->SetEnabled(any && i > 0);
    DownBtn->SetEnabled(any && i >= 0 && i < static_cast<int>(colors_.size()) - 1);
}

void TEditColPalFrm::ApplyToPalette() const {
    std::vector<uint32_t>& p = ColorPaletteEntries();
    p.resize(1);
    p.insert(p.end(), colors_.begin(), colors_.end());
}

void TEditColPalFrm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) ApplyToPalette();
    TStdDlgForm::DlgButtonClick(sender);
}

bool RunPaletteEditor() {
    TEditColPalFrm form(nullptr);
    if (g_shown) g_shown(form);
    return form.ShowModal() == kModalOk;
}

TPaletteEditorShownHook SetPaletteEditorShownHook(TPaletteEditorShownHook hook) {
    TPaletteEditorShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
