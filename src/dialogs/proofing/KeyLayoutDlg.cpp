/*
 * Shows one list of keyboard layouts twice, side by side, and hands back a pair of indexes into
 * it. ChooseKeyboardLayouts brings the caller's pair into range, builds the form, runs the hook
 * and then the modal loop, and writes the pair back only on OK. Inside the form Source and
 * Destination hold the choice; each accepted click changes them first, and Reselect then sets both
 * lists from them.
 */
#include "dialogs/proofing/KeyLayoutDlg.h"

#include <algorithm>
#include <utility>

#include "foundation/text/KeyboardLayouts.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;

namespace {
TChooseKeyLayoutShownHook g_shown;
}

TChooseKeyLayoutForm::TChooseKeyLayoutForm(Component* owner, const TLayoutManager& layouts, int32_t source,
                                           int32_t destination)
    : TStdDlgForm(owner), Source(source), Destination(destination), count_(layouts.Count()) {
    Name = "ChooseKeyLayoutForm";
    SetText("Convert Between Keyboard Layouts");
    SetPosition(poScreenCenter);
    auto* wrong = Place<Label>(this, this, 8, 8, 180, 30);
    wrong->SetWordWrap(true);
    wrong->SetText("Keyboard layout &wrongly used to type text:");
    SrcLayoutLstBx = Place<ListBox>(this, this, 8, 40, 180, 80);
    auto* right = Place<Label>(this, this, 197, 8, 180, 30);
    right->SetWordWrap(true);
    right->SetText("Keyboard layout to be u&sed to type text:");
    DestLayoutLstBx = Place<ListBox>(this, this, 197, 40, 180, 80);
    for (ListBox* list : {SrcLayoutLstBx, DestLayoutLstBx}) {
        for (const auto& layout : layouts.Layouts()) list->AddItem(layout->LanguageName);
        list->OnDblClick = [this](Component*) { SetModalResult(kModalOk); };
    }
    SrcLayoutLstBx->OnClick = [this](Component*) { LayoutClick(true); };
    DestLayoutLstBx->OnClick = [this](Component*) { LayoutClick(false); };
    SetClientSize(385, 158);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    Reselect();
}

void TChooseKeyLayoutForm::Reselect() {
    // While this is set LayoutClick returns at once, so a click event raised by setting an index
    // cannot change the pair halfway through.
    selecting_ = true;
    SrcLayoutLstBx->SetItemIndex(Source);
    DestLayoutLstBx->SetItemIndex(Destination);
    selecting_ = false;
}

void TChooseKeyLayoutForm::LayoutClick(bool sourceSide) {
    if (selecting_) return;
    ListBox* list = sourceSide ? SrcLayoutLstBx : DestLayoutLstBx;
    const int32_t chosen = list->ItemIndex();
    if (chosen < 0 || chosen >= count_) return;
    int32_t& mine = sourceSide ? Source : Destination;
    int32_t& other = sourceSide ? Destination : Source;
    // With the pair 0 and 2, choosing 2 as the source gives 2 and 0. With 1 and 0, choosing 0 as
    // the source gives 0 and 1.
    mine = chosen;
    // The same layout on both sides would change nothing: the other side
    // takes the first layout that differs.
    if (other == mine) other = mine == 0 && count_ > 1 ? 1 : 0;
    Reselect();
}

bool ChooseKeyboardLayouts(const TLayoutManager& layouts, int32_t& source, int32_t& destination) {
    const int32_t count = layouts.Count();
    // Two different layouts need at least two entries; the test also keeps the upper bound of the
    // clamps below from going under zero.
    if (count < 2) return false;
    TChooseKeyLayoutForm form(nullptr, layouts, std::clamp(source, 0, count - 1),
                              std::clamp(destination, 0, count - 1));
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    source = form.Source;
    destination = form.Destination;
    return true;
}

TChooseKeyLayoutShownHook SetChooseKeyLayoutShownHook(TChooseKeyLayoutShownHook hook) {
    // The former hook is returned so that the caller can put it back.
    return std::exchange(g_shown, std::move(hook));
}
