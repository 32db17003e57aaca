/*
 * Edits a caller's 16-bit panel set through a checkable list whose row i stands for bit i. Each
 * tick rewrites the caller's set at once and asks for an interface refresh, so there is nothing
 * left to apply on OK. The value copied at construction is what Cancel writes back. The modal
 * result only tells the caller which way the dialog ended.
 */
#include "dialogs/options/StatusBarDlg.h"

#include <utility>

#include "document/model/DocHost.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {
TStatusBarDlgShownHook g_shown;
}  // namespace

const char* const kStatusPanelNames[kStatusPanelKinds] = {
    "Caret position (page and section)", "Caret position (line and column)", "Modified",
    "Insert/Overwrite mode", "Status icons", "Current language", "Spellcheck status",
    "Characters without spaces", "Characters with spaces", "Words", "File size", "Writing time",
    "Writing speed",
};

// Opened copies the value while panels_ refers to the caller's variable, which must therefore
// outlive the form.
TCustomizeStatusBar::TCustomizeStatusBar(Component* owner, uint16_t& panels)
    : TStdDlgForm(owner), Opened(panels), panels_(panels) {
    Name = "CustomizeStatusBar";
    SetText("Status Bar");
    SetPosition(poScreenCenter);
    auto* text = Place<Label>(this, this, 12, 10, 300, 32);
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetText("&Check the items that you would like to be displayed on the status bar:");
    ChkLstBx = Place<ListBox>(this, this, 12, 46, 300, 230);
    ChkLstBx->SetCheckable(true);
    text->SetFocusControl(ChkLstBx);
    for (int i = 0; i < kStatusPanelKinds; ++i) {
        ChkLstBx->AddItem(kStatusPanelNames[i]);
        // A set of 5 (binary 101) ticks rows 0 and 2, the page-and-section caret position and
        // "Modified".
        ChkLstBx->SetItemChecked(i, (panels & (1u << i)) != 0);
    }
    ChkLstBx->SetItemIndex(0);
    ChkLstBx->OnItemCheck = [this](ListBox*, int) { ChkLstBxClickCheck(); };
    SetClientSize(324, 320);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

void TCustomizeStatusBar::ChkLstBxClickCheck() {
    // Built from the boxes alone: bits past the known panels are cleared.
    uint16_t set = 0;
    for (int i = 0; i < kStatusPanelKinds; ++i)
        if (ChkLstBx->ItemChecked(i)) set |= uint16_t(1u << i);
    panels_ = set;
    GetDocHost().RequestUpdateUI();
}

void TCustomizeStatusBar::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // An unchanged set skips the write and the refresh. The restore runs before the base class
    // handles the button.
    if (b && b->Kind == dbkCancel && panels_ != Opened) {
        panels_ = Opened;
        GetDocHost().RequestUpdateUI();
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteStatusBarDialog(uint16_t& panels) {
    TCustomizeStatusBar form(nullptr, panels);
    // The hook gets the fully built form before the modal loop starts.
    if (g_shown) g_shown(form);
    return form.ShowModal() == kModalOk;
}

TStatusBarDlgShownHook SetStatusBarDlgShownHook(TStatusBarDlgShownHook hook) {
    TStatusBarDlgShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
