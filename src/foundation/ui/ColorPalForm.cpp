#include "foundation/ui/ColorPalForm.h"

#include <algorithm>

#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/PaletteEditor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

bool ColorPaletteOpen = false;

std::vector<uint32_t>& ColorPaletteEntries() {
    auto& p = OptionsHolder().ColorPalette;
    if (p.empty()) p.push_back(kAutomaticColor);
    return p;
}

namespace {

platform::Brush Solid(platform::ColorRef c) { return platform::Brush{platform::BrushStyle::Solid, ResolveColor(c)}; }

// What an automatic colour looks like in a swatch: the palette's text colour.
platform::ColorRef Shown(uint32_t c) {
    if (c == kAutomaticColor) {
        if (TColorManager* m = GetColorManager()) return m->CurrentPalette()[csAutoText].Color & 0xFFFFFF;
        return ResolveColor(clWindowText);
    }
    return c & 0xFFFFFF;
}

platform::Bitmap SpecialGlyph(int w, int h, uint32_t swatch, const std::string& caption) {
    platform::Bitmap bmp(std::max(1, w), std::max(1, h), 32);
    platform::DeviceContext dc(bmp);
    dc.FillRect({0, 0, w, h}, Solid(clBtnFace));
    dc.FrameRect({0, 0, w, h}, Solid(clBtnShadow));
    int textRight = w;
    if (swatch != kNoSwatch) {
        dc.FillRect({4, 3, 16, 15}, Solid(Shown(swatch)));
        dc.FrameRect({4, 3, 16, 15}, Solid(clBtnShadow));
        textRight = w;  // the caption is centred in the width beside the square
    }
    FontDesc f;
    f.Name = "Arial";
    dc.SelectFont(MakeFontHandle(f));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(ResolveColor(clBtnText));
    const int left = swatch != kNoSwatch ? 18 : 0;
    const platform::Size ext = dc.TextExtent(caption);
    dc.TextOut(left + (textRight - left - ext.cx) / 2, (h - ext.cy) / 2, caption);
    return bmp;
}

platform::Bitmap CellGlyph(int size, uint32_t color) {
    platform::Bitmap bmp(size, size, 32);
    platform::DeviceContext dc(bmp);
    dc.FillRect({0, 0, size, size}, Solid(clBtnFace));
    dc.FrameRect({2, 2, size - 2, size - 2}, Solid(clBtnShadow));
    dc.FillRect({3, 3, size - 3, size - 3}, Solid(Shown(color)));
    return bmp;
}

} // namespace

// ---- TColorPalForm ----------------------------------------------------------------------

TColorPalForm::TColorPalForm(Component* owner) : Form(owner, fsStayOnTop, fkPopup) {
    SetBorderStyle(bsNone);
    bevel_ = new Bevel(this);
    bevel_->SetParent(this);
    bevel_->SetStyle(bvRaised);
    bevel_->SetAlign(alClient);
}

void TColorPalForm::FreeButtons() {
    for (SpeedButton*& b : SpecialButtons) {
        delete b;
        b = nullptr;
    }
    for (SpeedButton* b : ColorButtons) delete b;
    ColorButtons.clear();
    delete MoreButton;
    delete CustomizeButton;
    MoreButton = CustomizeButton = nullptr;
}

void TColorPalForm::Build(int32_t /*commandId*/) {
    const std::vector<uint32_t>& palette = ColorPaletteEntries();
    const int cells = static_cast<int>(palette.size()) - 1;
    const int rows = (cells + 7) / 8;
    const int width = 158, height = rows * 18 + ExtraSpecials * 22 + 58;
    SetClientSize(width, height);
    FreeButtons();
    auto pick = [this](Component* sender) {
        if (OnPick) OnPick(sender);
    };
    for (int i = 0; i <= ExtraSpecials && i < 2; ++i) {
        auto* b = new SpeedButton(this);
        b->SetParent(this);
        b->SetFlat(true);
        b->GroupIndex = 1;
        b->AllowAllUp = true;
        b->SetBounds(7, i * 22 + 7, 144, 22);
        b->Tag = static_cast<intptr_t>(SpecialValues[static_cast<size_t>(i)]);
        b->SetGlyph(SpecialGlyph(140, 18, SpecialColors[static_cast<size_t>(i)], SpecialCaptions[static_cast<size_t>(i)]));
        b->SetDown(SpecialValues[static_cast<size_t>(i)] == CurrentColor);
        b->OnClick = pick;
        SpecialButtons[static_cast<size_t>(i)] = b;
    }
    for (int i = 1; i <= cells; ++i) {
        const uint32_t color = palette[static_cast<size_t>(i)];
        auto* b = new SpeedButton(this);
        b->SetParent(this);
        b->SetFlat(true);
        b->GroupIndex = 1;
        b->AllowAllUp = true;
        b->SetBounds(((i - 1) % 8) * 18 + 7, ExtraSpecials * 22 + ((i - 1) / 8) * 18 + 29, 18, 18);
        b->Tag = static_cast<intptr_t>(color);
        b->SetGlyph(CellGlyph(18, color));
        b->SetDown(color == CurrentColor);
        b->SetHint(TColorManager::ColorName(color));
        b->OnClick = pick;
        ColorButtons.push_back(b);
    }
    FontDesc arial;
    arial.Name = "Arial";
    const int half = (width - 14) / 2;
    MoreButton = new Button(this);
    MoreButton->SetParent(this);
    MoreButton->SetFont(arial);
    MoreButton->SetText("More Colors...");
    MoreButton->SetBounds(7, height - 29, half, 22);
    MoreButton->OnClick = [this](Component*) { MoreColorsClick(); };
    CustomizeButton = new Button(this);
    CustomizeButton->SetParent(this);
    CustomizeButton->SetFont(arial);
    CustomizeButton->SetText("Customize...");
    CustomizeButton->SetBounds(half + 7, height - 29, half, 22);
    CustomizeButton->OnClick = [this](Component*) { CustomizeClick(); };
}

void TColorPalForm::RestoreFocus() {
    if (FocusOwner) {
        FocusOwner->SetFocus();
        return;
    }
    if (Form* main = MainForm()) {
        if (Control* c = main->ActiveControl()) c->SetFocus();
        else main->SetFocus();
    }
}

void TColorPalForm::MoreColorsClick() {
    platform::ColorRef c = static_cast<platform::ColorRef>(Options.ColorScheme.MoreCols) & 0xFFFFFF;
    const bool ok = SelectColor(c);
    RestoreFocus();
    if (!ok) return;
    Options.ColorScheme.MoreCols = static_cast<int32_t>(c & 0xFFFFFF);
    MoreButton->Tag = static_cast<intptr_t>(c & 0xFFFFFF);
    if (OnPick) OnPick(MoreButton);
}

void TColorPalForm::CustomizeClick() {
    HidePopup();
    RunPaletteEditor();
    RestoreFocus();
}

void TColorPalForm::HidePopup() {
    ColorPaletteOpen = false;
    if (Visible()) Close();
}

bool TColorPalForm::DialogKey(uint16_t key, ShiftState shift) {
    if (key == VK_ESCAPE) {
        HidePopup();
        return true;
    }
    return Form::DialogKey(key, shift);
}

void TColorPalForm::WndProc(Message& m) {
    Form::WndProc(m);
    if (m.Msg == WM_CANCELMODE || (m.Msg == WM_ACTIVATE && m.WParam == WA_INACTIVE)) ColorPaletteOpen = false;
}

// ---- TColorPalComboBox -------------------------------------------------------------------

TColorPalComboBox::TColorPalComboBox(Component* owner) : ComboBox(owner, csOwnerDrawFixed) {
    OnDropDown = [this](Component*) {
        OpenPopup();
        // Our own list stays closed: the popup stands in its place.
        PostMessage(this, WM_CANCELMODE);
    };
    OnDrawItem = [this](Control*, int, platform::DeviceContext& dc, const platform::Rect& r, uint8_t) {
        PaintEdit(dc, r);
    };
}

void TColorPalComboBox::SetSelectedColor(uint32_t color) {
    if (color == selected_) return;
    selected_ = color;
    Invalidate();
}

std::string TColorPalComboBox::GetText() const {
    if (selected_ == FirstSpecial) return FirstCaption;
    if (HasSecondSpecial && selected_ == SecondSpecial) return SecondCaption;
    if (selected_ == kNoSelectedColor || selected_ == kNoSwatch) return {};
    return TColorManager::ColorName(selected_);
}

void TColorPalComboBox::OpenPopup() {
    if (!popup_) {
        popup_ = new TColorPalForm(this);
        popup_->OnPick = [this](Component* sender) {
            SetSelectedColor(static_cast<uint32_t>(sender->Tag));
            popup_->HidePopup();
            if (OnChange) OnChange(this);
        };
    }
    ColorPaletteOpen = true;
    popup_->SpecialValues = {FirstSpecial, SecondSpecial};
    popup_->SpecialColors = {FirstSpecialColor, SecondSpecialColor};
    popup_->SpecialCaptions = {FirstCaption, SecondCaption};
    popup_->ExtraSpecials = HasSecondSpecial ? 1 : 0;
    popup_->CurrentColor = selected_;
    popup_->FocusOwner = this;
    popup_->Build(0);
    const platform::Point at = ClientToScreen({0, Height()});
    popup_->SetBounds(at.x, at.y, popup_->Width(), popup_->Height());
    popup_->Show();
}

void TColorPalComboBox::PaintEdit(platform::DeviceContext& dc, const platform::Rect& r) {
    dc.FillRect(r, Solid(clWindow));
    if (selected_ == kNoSelectedColor && selected_ != FirstSpecial) return;
    const int side = std::max(0, r.Height() - 2);
    const bool special = selected_ == FirstSpecial || (HasSecondSpecial && selected_ == SecondSpecial);
    if (special) {
        const uint32_t shown = selected_ == FirstSpecial ? FirstSpecialColor : SecondSpecialColor;
        const std::string& caption = selected_ == FirstSpecial ? FirstCaption : SecondCaption;
        const platform::Rect sq{r.left + 1, r.top + 1, r.left + 1 + side, r.top + 1 + side};
        if (shown != kNoSwatch) {
            dc.FillRect(sq, Solid(Shown(shown)));
            dc.FrameRect(sq, Solid(clBtnShadow));
        }
        dc.SelectFont(MakeFontHandle(Font()));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clWindowText));
        const platform::Size ext = dc.TextExtent(caption);
        dc.TextOut(sq.right + 7, r.top + (r.Height() - ext.cy) / 2, caption);
        return;
    }
    if (selected_ == kNoSwatch) return;
    const platform::Rect sw{r.left + 1, r.top + 1, r.right - 1, r.top + 1 + side};
    dc.FillRect(sw, Solid(Shown(selected_)));
    dc.FrameRect(sw, Solid(clBtnShadow));
}
