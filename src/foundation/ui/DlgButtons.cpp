#include "foundation/ui/DlgButtons.h"

#include "foundation/text/SystemUtils.h"

using namespace platform::ui;

// ---- TDlgButton -----------------------------------------------------------------------

TDlgButton::TDlgButton(TDlgButtons& row, Control* parent, uint8_t kind) : Button(&row), Kind(kind) {
    SetParent(parent);
    switch (kind) {
    case dbkOK:
        SetText("OK");
        SetModalResult(kModalOk);
        SetDefault(true);
        break;
    case dbkCancel:
        SetText("Cancel");
        SetModalResult(kModalCancel);
        SetCancel(true);
        break;
    default:
        SetText("Apply");
        SetModalResult(kModalOk);
        break;
    }
    OnClick = [&row, this](Component*) { row.ButtonClick(this); };
}

// ---- TDlgButtons ------------------------------------------------------------------------

TDlgButtons::TDlgButtons(Form* form) : Component(form), form_(form) {}

TDlgButtons::~TDlgButtons() { FreeButtons(); }

void TDlgButtons::FreeButtons() {
    for (TDlgButton*& b : ButtonsByKind) {
        delete b;
        b = nullptr;
    }
}

void TDlgButtons::ScaleAndCreate() {
    ButtonWidth = ScaleToDpi(ButtonWidth);
    ButtonHeight = ScaleToDpi(ButtonHeight);
    HorMargin = ScaleToDpi(HorMargin);
    VerMargin = ScaleToDpi(VerMargin);
    Clearance = ScaleToDpi(Clearance);
    CreateButtons();
}

void TDlgButtons::CreateButtons() {
    FreeButtons();
    if (!form_) return;
    count_ = 0;
    for (char c : ButtonIndexes) count_ += c != ' ';
    for (int j = 0; j < count_; ++j) {
        for (size_t k = 0; k < ButtonIndexes.size() && k < ButtonsByKind.size(); ++k) {
            if (ButtonIndexes[k] != static_cast<char>('0' + j) || ButtonsByKind[k]) continue;
            ButtonsByKind[k] = new TDlgButton(*this, form_, static_cast<uint8_t>(k));
            place_[k] = j;
        }
    }
    PlaceButtons();
}

void TDlgButtons::PlaceButtons() {
    if (!form_) return;
    for (size_t k = 0; k < ButtonsByKind.size(); ++k) {
        TDlgButton* b = ButtonsByKind[k];
        if (!b) continue;
        // Only the right-aligned row is placed: no dialog uses the others.
        if (ButtonAlignment == dbaRight) {
            const int j = place_[k];
            const int left =
                form_->ClientWidth() - (count_ - j) * ButtonWidth - (count_ - j - 1) * Clearance - HorMargin;
            b->SetBounds(left, form_->ClientHeight() - VerMargin - ButtonHeight, ButtonWidth, ButtonHeight);
        } else {
            b->SetBounds(b->Left(), b->Top(), ButtonWidth, ButtonHeight);
        }
    }
}

void TDlgButtons::ButtonClick(TDlgButton* button) {
    LastButton = button->Kind;
    if (OnClick) OnClick(button);
    // A Cancel the dialog refused is no longer the last word: closing later
    // with the close box asks the dialog again instead of slipping past it.
    if (button->Kind == dbkCancel && form_ && form_->GetModalResult() == kModalNone) LastButton = kNoDlgButton;
}

// ---- TStdDlgForm ------------------------------------------------------------------------

TStdDlgForm::TStdDlgForm(Component* owner) : TFormEx(owner) {
    SetBorderStyle(bsDialog);
    Buttons = new TDlgButtons(this);
    Buttons->OnClick = [this](Component* sender) { DlgButtonClick(sender); };
    Buttons->ScaleAndCreate();
}

void TStdDlgForm::WndProc(Message& m) {
    TFormEx::WndProc(m);
    // The row keeps to the bottom right corner as the dialog takes its size.
    if (m.Msg == WM_SIZE && Buttons) Buttons->PlaceButtons();
}

void TStdDlgForm::Notification(Component* component, bool inserted) {
    TFormEx::Notification(component, inserted);
    if (!inserted && component == Buttons) Buttons = nullptr;
}

void TStdDlgForm::DlgButtonClick(Component* sender) {
    if (!dynamic_cast<TDlgButton*>(sender)) SetModalResult(kModalOk);
}
