/*
 * Runs a modal picker over a document's bookmarks and hands back the chosen name. FillList is the
 * hub: it rebuilds the document's field table, refills the list and disables OK when there is
 * nothing to pick; the constructor and the sort buttons both go through it. Typing scrolls the
 * list, moving in the list writes the name into the edit, and DlgButtonClick turns the edit's text
 * into Result. The updating_ flag, raised while the list is refilled, makes the handlers ignore
 * changes the code itself causes.
 */
#include "dialogs/BookmarkDlg.h"

#include <algorithm>
#include <cctype>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "editing/fields/FieldTable.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

TBookmarkDlgShownHook g_shown;

// Compares byte by byte. The uint8_t casts matter because std::tolower is undefined for negative
// values, which a plain char above 127 can be. An empty prefix matches every name.
bool StartsNoCase(const std::string& name, const std::string& prefix) {
    if (prefix.size() > name.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(uint8_t(name[i])) != std::tolower(uint8_t(prefix[i]))) return false;
    return true;
}

} // namespace

TBookmarkForm::TBookmarkForm(pu::Component* owner, TDoc& doc) : TStdDlgForm(owner), doc_(doc) {
    Name = "BookmarkForm";
    SetText("Bookmarks");
    SetPosition(pu::poScreenCenter);
    auto* nameLbl = new pu::Label(this);
    nameLbl->SetParent(this);
    nameLbl->SetText("Bookmark &name:");
    nameLbl->SetBounds(8, 8, 200, 13);
    NameEdt = new pu::Edit(this);
    NameEdt->Name = "NameEdt";
    NameEdt->SetParent(this);
    NameEdt->SetBounds(8, 24, 291, 21);
    NameEdt->SetMaxLength(40);
    nameLbl->SetFocusControl(NameEdt);
    NameLstBx = new pu::ListBox(this);
    NameLstBx->Name = "NameLstBx";
    NameLstBx->SetParent(this);
    NameLstBx->SetBounds(8, 48, 291, 86);
    auto* sortLbl = new pu::Label(this);
    sortLbl->SetParent(this);
    sortLbl->SetText("Sort by:");
    sortLbl->SetBounds(8, 142, 50, 13);
    SortByNameRadBtn = new pu::RadioButton(this);
    SortByNameRadBtn->SetParent(this);
    SortByNameRadBtn->SetText("Na&me");
    SortByNameRadBtn->SetBounds(64, 140, 60, 17);
    SortByLocatRadBtn = new pu::RadioButton(this);
    SortByLocatRadBtn->SetParent(this);
    SortByLocatRadBtn->SetText("&Location");
    SortByLocatRadBtn->SetBounds(130, 140, 78, 17);
    SetClientSize(307, 196);
    ScaleToDpi();
    Buttons->PlaceButtons();

    (Options.Internal.BkmkSort == 1 ? SortByLocatRadBtn : SortByNameRadBtn)->SetChecked(true);
    // The handlers are attached after the initial radio button is checked, so setting it cannot
    // reach SortByRadBtnClick and dirty the field table.
    NameEdt->OnChange = [this](pu::Component*) { NameEdtChange(); };
    NameEdt->OnKeyDown = [this](pu::Component*, uint16_t& key, pu::ShiftState) {
        if (key != pu::VK_UP && key != pu::VK_DOWN) return;
        const int index = NameLstBx->ItemIndex() + (key == pu::VK_UP ? -1 : 1);
        if (index >= 0 && index < NameLstBx->ItemCount()) {
            NameLstBx->SetItemIndex(index);
            NameLstBx->Click();
        }
        // The key is swallowed even at either end of the list, so Up and Down do not also move the
        // caret in the edit.
        key = 0;
    };
    NameLstBx->OnClick = [this](pu::Component*) {
        if (updating_) return;
        const int index = NameLstBx->ItemIndex();
        if (index >= 0) NameEdt->SetText(NameLstBx->Item(index));
    };
    NameLstBx->OnDblClick = [this](pu::Component*) { DlgButtonClick(NameLstBx); };
    SortByNameRadBtn->OnClick = [this](pu::Component*) { SortByRadBtnClick(false); };
    SortByLocatRadBtn->OnClick = [this](pu::Component*) { SortByRadBtnClick(true); };
    FillList({});
}

void TBookmarkForm::FillList(const std::string& select) {
    updating_ = true;
    RebuildFieldTable(doc_);
    NameLstBx->ClearItems();
    int index = 0;
    for (const TField* f : ShownBookmarks(doc_)) {
        // The count before AddItem is the row the name is about to get: for the third bookmark it
        // is 2. With equal names the last one wins, and without a match row 0 stays selected.
        if (f->Instruction == select) index = NameLstBx->ItemCount();
        NameLstBx->AddItem(f->Instruction);
    }
    NameLstBx->SetItemIndex(NameLstBx->ItemCount() > 0 ? index : -1);
    if (TDlgButton* ok = Buttons->ButtonsByKind[dbkOK]) ok->SetEnabled(NameLstBx->ItemCount() > 0);
    updating_ = false;
}

// Scrolls only; the selection and Result stay as they are, so OK still looks up the typed text.
void TBookmarkForm::NameEdtChange() {
    if (updating_) return;
    const std::string typed = NameEdt->GetText();
    for (int i = 0; i < NameLstBx->ItemCount(); ++i)
        if (StartsNoCase(NameLstBx->Item(i), typed)) {
            NameLstBx->SetTopIndex(i);
            return;
        }
}

void TBookmarkForm::SortByRadBtnClick(bool byLocation) {
    if (updating_) return;
    // What the sort commands do: the setting, and every list sorted again.
    Options.Internal.BkmkSort = byLocation ? 1 : 0;
    // Both flags must be set before FillList, which rebuilds the field table and then reads the
    // bookmarks in their new order.
    doc_.SetFlag(dfFieldTableNeedsSort, true);
    doc_.SetFlag(dfFieldTableDirty, true);
    const int index = NameLstBx->ItemIndex();
    // The conditional yields a string of its own, so the name outlives ClearItems inside FillList.
    // Selecting by name rather than by row keeps the same bookmark selected after the order
    // changes.
    FillList(index >= 0 ? NameLstBx->Item(index) : std::string());
    NameEdtChange();
}

void TBookmarkForm::DlgButtonClick(pu::Component* sender) {
    // A double-click arrives with the list as sender and closes the dialog with the edit's text,
    // bypassing the lookup below.
    if (sender == NameLstBx) {
        Result = NameEdt->GetText();
        SetModalResult(pu::kModalOk);
        return;
    }
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        const std::string name = NameEdt->GetText();
        std::string found;
        for (int i = 0; i < NameLstBx->ItemCount() && found.empty(); ++i) {
            const std::string& item = NameLstBx->Item(i);
            // Equal length plus a matching prefix means equality without regard to case. Typing
            // "intro" finds "Intro", and Result then gets the list's spelling.
            if (item.size() == name.size() && StartsNoCase(item, name)) found = item;
        }
        if (name.empty() || found.empty()) {
            ShowInfo(name.empty() ? std::string("Please specify a name for the bookmark.")
                                  : "The \"" + name + "\" bookmark could not be found in this document.");
            NameEdt->SetFocus();
            // Clearing the modal result and returning before the base class keeps the dialog open
            // for another try.
            SetModalResult(pu::kModalNone);
            return;
        }
        Result = found;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// The caller's name is written only on OK; after a cancel it keeps its old value.
bool ExecuteBookmarkDialog(TDoc& doc, std::string& name) {
    TBookmarkForm form(nullptr, doc);
    form.SetActiveControl(form.NameEdt);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != pu::kModalOk) return false;
    name = form.Result;
    return true;
}

// Hands back the previous hook so that a caller can put it back afterwards.
TBookmarkDlgShownHook SetBookmarkDlgShownHook(TBookmarkDlgShownHook hook) {
    TBookmarkDlgShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
