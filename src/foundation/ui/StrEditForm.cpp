#include "foundation/ui/StrEditForm.h"

using namespace platform::ui;

int32_t StrEditMaxLength = 0;

namespace {
TStrEditShownHook g_shown;
}

TStrEditForm::TStrEditForm(Component* owner) : TStdDlgForm(owner) {
    Name = "StrEditForm";
    SetPosition(poScreenCenter);
    StrEdt = new Edit(this);
    StrEdt->Name = "StrEdt";
    StrEdt->SetParent(this);
    StrEdt->SetBounds(7, 7, 310, 21);
    SetClientSize(325, 65);
    ScaleToDpi();
    Buttons->PlaceButtons();
}

void TStrEditForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && Validator && !Validator(StrEdt->GetText())) {
        StrEdt->SetFocus();
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool EditString(std::string& text, const std::string& caption, TStrValidator validator) {
    TStrEditForm form(nullptr);
    form.SetText(caption);
    form.StrEdt->SetMaxLength(StrEditMaxLength);
    form.StrEdt->SetText(text);
    form.StrEdt->SelectAll();
    form.Validator = std::move(validator);
    form.SetActiveControl(form.StrEdt);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    text = form.StrEdt->GetText();
    return true;
}

TStrEditShownHook SetStrEditShownHook(TStrEditShownHook hook) {
    TStrEditShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
