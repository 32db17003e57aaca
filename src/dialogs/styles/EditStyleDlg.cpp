/*
 * Edits one style in place: each control's handler writes straight into the TStyle it was given,
 * and ShowControls copies the style back into the controls, with updating_ set so that their
 * events are not taken for user input. The name and hot key are checked against the style list,
 * and the key against the program's commands, only when OK is clicked. Cancel puts back the
 * document's lists but not the style's fields, so the caller must pass a style whose changes it
 * can discard.
 */
#include "dialogs/styles/EditStyleDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/FontFormatDlg.h"
#include "dialogs/ParFormatDlg.h"
#include "dialogs/TabsDlg.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/styles/StyleDlgSupport.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListPreview.h"
#include "foundation/Managers.h"
#include "foundation/styles/Styles.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;
using style_dlg::NameOf;
using style_dlg::Place;

namespace {

TEditStyleShownHook g_shown;
// Members may be empty, and each use has a fallback: keys show as plain numbers, the key box is a
// read-only edit, and no command is searched for a clash.
TStyleKeyServices g_keys;

constexpr int kMaxStyleNameLength = 255;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 & C0 is C0
// and counts, A9 & C0 is 80 and does not, so the result is 1. The name limit is therefore in
// characters, not bytes.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string KeyText(uint32_t key) {
    if (g_keys.KeyText) return g_keys.KeyText(key);
    return std::to_string(key);
}

// The combo item whose object is the value; -1 when none.
int ItemOfValue(const pu::ComboBox& box, intptr_t value) {
    for (int i = 0; i < box.ItemCount(); ++i)
        if (box.ItemObject(i) == value) return i;
    // Not to be confused with the value -1, which the "(None)" entry carries as its object:
    // looking that up gives its position, 0.
    return -1;
}

}  // namespace

void SetStyleKeyServices(TStyleKeyServices services) { g_keys = std::move(services); }
const TStyleKeyServices& StyleKeyServices() { return g_keys; }

// The virtual key sits in bits 8 to 15 and the modifiers below it. Modifiers other than Alt are
// ignored, so a combination with Escape, Page Up, Page Down, End, Home or an arrow is reserved
// unless Alt is part of it. The range test relies on those eight navigation keys having
// consecutive codes.
bool IsReservedStyleKey(uint32_t key) {
    if (key & 2) return false;  // with Alt every key is free
    const uint8_t vk = uint8_t(key >> 8);
    return vk == pu::VK_ESCAPE || (vk >= pu::VK_PRIOR && vk <= pu::VK_DOWN);
}

// Keeps a reference to the style, which must outlive the form. Index is the style's place in its
// owner's list, and the checks use it to skip the style itself.
TEditStyleForm::TEditStyleForm(pu::Component* owner, TStyle& style, int32_t index, uint32_t flags)
    : TStdDlgForm(owner), Style(style), Index(index) {
    Name = "EditStyleForm";
    SetText(flags & esdNewStyle ? "New Style" : "Edit Style");
    SetPosition(pu::poScreenCenter);
    HelpContext = 13000;
    TStyleList* list = Style.Owner;
    // Collected once, on opening; BasedOnCmbBxChange refuses these as a base, because a style
    // derived from its own descendant would form a loop.
    if (list) list->GetDescendants(Index, descendants_, true);
    // The key CheckHotKey goes back to when a new one is refused.
    openedKey_ = uint32_t(Style.HotKey);

    auto* nameLbl = Place<pu::Label>(this, this, 8, 10, 120, 16);
    nameLbl->SetText("&Name:");
    StyleNameEdt = Place<pu::Edit>(this, this, 140, 8, 220, 21);
    StyleNameEdt->Name = "StyleNameEdt";
    nameLbl->SetFocusControl(StyleNameEdt);
    // A built-in style keeps its name unless the caller passes esdNameEditable.
    StyleNameEdt->SetEnabled(Style.BuiltInType == -1 || (flags & esdNameEditable));

    auto* basedLbl = Place<pu::Label>(this, this, 8, 38, 130, 16);
    basedLbl->SetText("&Based on style:");
    BasedOnCmbBx = new pu::ComboBox(this, pu::csDropDownList);
    BasedOnCmbBx->SetParent(this);
    BasedOnCmbBx->SetBounds(140, 36, 220, 21);
    basedLbl->SetFocusControl(BasedOnCmbBx);
    // The style at index 0 cannot be given a base here.
    BasedOnCmbBx->SetEnabled(Index != 0);

    auto* nextLbl = Place<pu::Label>(this, this, 8, 66, 130, 16);
    nextLbl->SetText("Ne&xt paragraph style:");
    NextStyleCmbBx = new pu::ComboBox(this, pu::csDropDownList);
    NextStyleCmbBx->SetParent(this);
    NextStyleCmbBx->SetBounds(140, 64, 220, 21);
    nextLbl->SetFocusControl(NextStyleCmbBx);

    auto* keyLbl = Place<pu::Label>(this, this, 8, 94, 130, 16);
    keyLbl->SetText("&Hot key:");
    if (g_keys.CreateKeyBox) HotKey = g_keys.CreateKeyBox(this);
    // Covers both a missing service and one that returns no box, so HotKey is never null from here
    // on.
    if (!HotKey) {
        auto* plain = new pu::Edit(this);
        plain->SetReadOnly(true);
        HotKey = plain;
    }
    HotKey->Name = "HotKey";
    HotKey->SetParent(this);
    HotKey->SetBounds(140, 92, 220, 21);
    keyLbl->SetFocusControl(HotKey);

    // Captions and button members are matched by position, so the two arrays must keep the same
    // order. The left edge is 8 + i * 90, which puts Tabs (i = 2) at 188.
    const char* captions[4] = {"&Font...", "&Paragraph...", "&Tabs...", "&List..."};
    pu::Button** buttons[4] = {&FntFmtBtn, &ParFmtBtn, &TabsBtn, &ListBtn};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = Place<pu::Button>(this, this, 8 + i * 90, 124, 84, 25);
        (*buttons[i])->SetText(captions[i]);
    }
    TabsBtn->SetEnabled(TabManager != nullptr);
    ListBtn->SetEnabled(list && list->Doc);

    auto* descBox = Place<pu::GroupBox>(this, this, 8, 158, 352, 96);
    descBox->SetText("Description");
    DescStrLbl = Place<pu::Label>(this, descBox, 8, 18, 336, 72);
    DescStrLbl->SetWordWrap(true);

    SetClientSize(368, 300);
    ScaleToDpi();
    Buttons->PlaceButtons();

    // The boxes: "(None)" first, then the other styles by name; the next
    // style may be the style itself, under the name it is being given.
    BasedOnCmbBx->AddItem("(None)", -1);
    // The edited style is named from Style, not from its list entry, which may be a different
    // object with an older name. Each pair carries the list index, which becomes the item's
    // object, so the sorted position in a box says nothing about the style's index.
    std::vector<std::pair<std::string, int32_t>> names;
    if (list)
        for (int i = 0; i < list->Count(); ++i) names.emplace_back(i == Index ? NameOf(Style) : NameOf((*list)[i]), i);
    style_dlg::SortNames(names);
    for (const auto& [name, i] : names) {
        if (i != Index) BasedOnCmbBx->AddItem(name, i);
        NextStyleCmbBx->AddItem(name, i);
    }

    // Handlers are attached only after the boxes are filled, so filling them cannot write into the
    // style.
    StyleNameEdt->OnChange = [this](pu::Component*) { StyleNameEdtChange(); };
    BasedOnCmbBx->OnSelect = [this](pu::Component*) { BasedOnCmbBxChange(); };
    NextStyleCmbBx->OnSelect = [this](pu::Component*) { NextStyleCmbBxChange(); };
    HotKey->OnExit = [this](pu::Component*) { HotKeyExit(); };
    FntFmtBtn->OnClick = [this](pu::Component*) { FntFmtBtnClick(); };
    ParFmtBtn->OnClick = [this](pu::Component*) { ParFmtBtnClick(); };
    TabsBtn->OnClick = [this](pu::Component*) { TabsBtnClick(); };
    ListBtn->OnClick = [this](pu::Component*) { ListBtnClick(); };
    ShowControls();
}

// Without a key box service the control cannot yield a key, so the style's own key is returned and
// storing it back changes nothing.
uint32_t TEditStyleForm::BoxKey() const {
    if (g_keys.BoxKey && g_keys.CreateKeyBox) return g_keys.BoxKey(HotKey);
    return uint32_t(Style.HotKey);
}

void TEditStyleForm::SetBoxKey(uint32_t key) {
    if (g_keys.SetBoxKey && g_keys.CreateKeyBox) g_keys.SetBoxKey(HotKey, key);
    else HotKey->SetText(key ? KeyText(key) : "(None)");
}

// Run after each change that may affect several controls, and to undo a refused choice, since it
// shows what the style holds. A base or next style that is not in its box gives index -1, which
// leaves nothing selected.
void TEditStyleForm::ShowControls() {
    updating_ = true;
    StyleNameEdt->SetText(NameOf(Style));
    BasedOnCmbBx->SetItemIndex(ItemOfValue(*BasedOnCmbBx, Style.BasedOn));
    NextStyleCmbBx->SetItemIndex(ItemOfValue(*NextStyleCmbBx, Style.Next == Index ? Index : Style.Next));
    SetBoxKey(uint32_t(Style.HotKey));
    DescStrLbl->SetText(Style.Describe(true));
    updating_ = false;
}

void TEditStyleForm::StyleNameEdtChange() {
    if (updating_) return;
    const std::string text = StyleNameEdt->GetText();
    Style.DisplayName = text;
    Style.Name = text;
    // The next-style box names this style as it is being called; the list
    // stays as it is sorted so the user's place in it does not jump.
    const int item = ItemOfValue(*NextStyleCmbBx, Index);
    if (item >= 0) {
        // Clearing the items loses the selection, so its position is saved and set again. Order
        // and objects stay the same, hence the old position still means the same style.
        const int chosen = NextStyleCmbBx->ItemIndex();
        std::vector<std::pair<std::string, intptr_t>> items;
        for (int i = 0; i < NextStyleCmbBx->ItemCount(); ++i)
            items.emplace_back(i == item ? text : NextStyleCmbBx->Item(i), NextStyleCmbBx->ItemObject(i));
        NextStyleCmbBx->ClearItems();
        for (const auto& [t, v] : items) NextStyleCmbBx->AddItem(t, v);
        NextStyleCmbBx->SetItemIndex(chosen);
    }
    updating_ = true;
    DescStrLbl->SetText(Style.Describe(true));
    updating_ = false;
}

void TEditStyleForm::BasedOnCmbBxChange() {
    if (updating_) return;
    const int item = BasedOnCmbBx->ItemIndex();
    if (item < 0) return;
    const int32_t chosen = int32_t(BasedOnCmbBx->ItemObject(item));
    // For example, if style 3 is based on style 2, then editing 2 and choosing 3 is refused.
    // Style.BasedOn has not been touched yet, so ShowControls moves the box back to the former
    // base. "(None)" arrives here as -1.
    if (std::find(descendants_.begin(), descendants_.end(), chosen) != descendants_.end()) {
        const TStyle* base = Style.Owner ? Style.Owner->Style(chosen) : nullptr;
        const std::string own = NameOf(Style);
        ShowMessageBox("Style \"" + (base ? NameOf(*base) : std::string()) + "\" is derived from style \"" + own +
                           "\" and cannot be specified as base style for style \"" + own + "\".",
                       mkInformation, mbOK);
        ShowControls();
        return;
    }
    Style.BasedOn = chosen;
    ShowControls();
}

void TEditStyleForm::NextStyleCmbBxChange() {
    if (updating_) return;
    const int item = NextStyleCmbBx->ItemIndex();
    if (item >= 0) Style.Next = int32_t(NextStyleCmbBx->ItemObject(item));
}

// Takes the key over when the focus leaves the box, without checking it; CheckHotKey does that on
// OK.
void TEditStyleForm::HotKeyExit() {
    if (updating_) return;
    Style.HotKey = int32_t(BoxKey());
    updating_ = true;
    DescStrLbl->SetText(Style.Describe(true));
    updating_ = false;
}

void TEditStyleForm::FntFmtBtnClick() {
    // The dialog works on a copy, so cancelling it leaves the style's format alone.
    TCharFormat format = Style.CharFormat;
    if (!ExecuteFontFormatDialog(format, ffdUndefinedAllowed, 14000)) return;
    // A style names no language: the text's own language stays.
    format[caLanguage] = NotSet;
    Style.CharFormat = format;
    ShowControls();
}

void TEditStyleForm::ParFmtBtnClick() {
    TPageParams page{};
    // Defaults come first, so the page values are set even for a style without a document; with
    // one, the page at the caret replaces them.
    SetDefaultPageParams(page);
    if (Style.Owner && Style.Owner->Doc) Style.Owner->Doc->GetCaretPageParams(page);
    TParFormat format = Style.ParFormat;
    // The outline level is fixed for heading styles, whose list level ListBtnClick takes from the
    // built-in type.
    const uint8_t flags = pfdUndefinedAllowed | (Style.IsHeading() ? pfdOutlineFixed : 0);
    if (!ExecuteParagraphFormatDialog(format, page, flags, 15000)) return;
    Style.ParFormat = format;
    ShowControls();
}

void TEditStyleForm::TabsBtnClick() {
    if (!TabManager) return;
    TTabParams params;
    params.DefaultTabWidth = Style.Owner && Style.Owner->Doc ? Style.Owner->Doc->DefaultTabWidth : 720;
    const int32_t table = Style.ParFormat[paTabTable];
    // A style marks a missing tab table with NotSet, the dialog with -1; the value is converted
    // here and back again after OK.
    params.TabTable = table == NotSet ? -1 : table;
    if (!ExecuteTabsDialog(params, *TabManager, NotSet, true)) return;
    Style.ParFormat[paTabTable] = params.TabTable == -1 ? NotSet : params.TabTable;
    ShowControls();
}

void TEditStyleForm::ListBtnClick() {
    TDoc* doc = Style.Owner ? Style.Owner->Doc : nullptr;
    if (!doc) return;
    // The starting level is the style's own if set. Otherwise a heading uses its number less one
    // (BuiltInType 3 gives level 2), another style its outline level if that is a valid list
    // level, and failing that 0.
    int32_t level = Style.ParFormat[paListLevel];
    if (level == NotSet) {
        const int32_t outline = Style.ParFormat[paOutlineLevel];
        if (Style.IsHeading()) level = Style.BuiltInType - 1;
        else if (outline != NotSet && outline >= 0 && outline < ListLevelCount) level = outline;
        else level = 0;
    }
    TAutoList* current = Style.HasList() ? ListOfHandle(*doc, Style.ParFormat[paList]) : nullptr;
    TGenerateListPreviewOptions options;
    options.List = current;
    options.Style = &Style;
    options.StyleIndex = Index;
    std::unique_ptr<TAutoList> result;
    TAutoList* associated = nullptr;
    if (!ExecuteListFormatDialog(current, level, *doc, "List", nullptr, &options, 3, result, &associated)) return;
    // OK without a resulting list means the style is to have none: the handle becomes 0 and the
    // level is unset.
    if (!result) {
        Style.ParFormat[paList] = 0;
        Style.ParFormat[paListLevel] = NotSet;
    } else {
        // An existing list picked in the dialog is used as it is. Failing that, the style's
        // current list is overwritten and keeps its handle, so whatever else refers to that handle
        // sees the change too. Only when there is neither does the document receive a new list,
        // which takes over the result.
        TAutoList* target = associated;
        if (!target && current) {
            current->AssignToDoc(*result, *doc);
            target = current;
        }
        if (!target) target = &AddDocList(*doc, std::move(result));
        Style.ParFormat[paList] = target->Handle;
        Style.ParFormat[paListLevel] = level;
    }
    ShowControls();
}

// Blank and overlong names are refused even without an owner list; the search for duplicates needs
// one. A refusal shows its reason and returns the focus to the name box.
bool TEditStyleForm::CheckName() {
    const std::string name = NameOf(Style);
    auto refuse = [this](const std::string& text) {
        ShowMessageBox(text, mkInformation, mbOK);
        StyleNameEdt->SetFocus();
        return false;
    };
    if (name.empty()) return refuse("Style name cannot be blank.");
    if (CodePoints(name) > size_t(kMaxStyleNameLength))
        return refuse("Style name cannot be longer than " + std::to_string(kMaxStyleNameLength) + " characters.");
    const TStyleList* list = Style.Owner;
    if (!list) return true;
    for (int i = 0; i < list->Count(); ++i) {
        if (i == Index) continue;
        // Compares with the name each style is displayed under, falling back to Name where
        // DisplayName is empty.
        if (platform::CompareTextUtf8((*list)[i].DisplayName, name, true) == 0 ||
            ((*list)[i].DisplayName.empty() && platform::CompareTextUtf8((*list)[i].Name, name, true) == 0))
            return refuse("Style \"" + name + "\" is already present in the style list being edited.");
    }
    // A second pass over the internal names. A style with Name "Body" but DisplayName "Main" gets
    // past the first loop when "Body" is typed, and is caught here.
    for (int i = 0; i < list->Count(); ++i) {
        if (i == Index || platform::CompareTextUtf8((*list)[i].Name, Style.Name, true) != 0) continue;
        return refuse("Style \"" + name + "(" + NameOf((*list)[i]) +
                      ")\" is already present in the style list being edited.");
    }
    return true;
}

// Tests in order: reserved keys, the other styles of the list, then the program's commands. Key 0
// means no hot key and passes at once.
bool TEditStyleForm::CheckHotKey() {
    const uint32_t key = BoxKey();
    if (key == 0) return true;
    // Brings back the key the dialog opened with, not the last one tried. The text is empty when
    // the user has just answered No, so no second message appears.
    auto restore = [this](const std::string& text) {
        if (!text.empty()) ShowMessageBox(text, mkInformation, mbOK);
        Style.HotKey = int32_t(openedKey_);
        SetBoxKey(openedKey_);
        HotKey->SetFocus();
        return false;
    };
    if (IsReservedStyleKey(key))
        return restore("The \"" + KeyText(key) + "\" hot key is reserved. Please choose another hot key.");
    if (const TStyleList* list = Style.Owner) {
        for (int i = 0; i < list->Count(); ++i) {
            if (i == Index || uint32_t((*list)[i].HotKey) != key) continue;
            return restore("The \"" + KeyText(key) + "\" hot key is already assigned to style \"" +
                           NameOf((*list)[i]) + "\" in the style list being edited.");
        }
    }
    if (!g_keys.FindOwner) return true;
    TStyleKeyOwner owner = g_keys.FindOwner(key);
    if (!owner.Found) return true;
    const std::string question = "The \"" + KeyText(key) + "\" hot key is already assigned to the \"" + owner.Name +
                                 "\" command.\rWould you like to reassign this hot key to style \"" + NameOf(Style) +
                                 "\"?";
    if (ShowMessageBox(question, mkConfirmation, mbYes | mbNo) != mrYes) return restore("");
    // The command loses its key only after a Yes, and KeysChanged follows so that it reports the
    // new state. This is the last check before the dialog closes, so no later refusal can leave
    // the command without its key.
    if (owner.Take) owner.Take();
    if (g_keys.KeysChanged) g_keys.KeysChanged();
    return true;
}

void TEditStyleForm::DlgButtonClick(pu::Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // CheckName goes first because CheckHotKey may take a key away from a command, which must
        // not happen for a dialog that then stays open.
        if (!CheckName() || !CheckHotKey()) {
            // Keeps the dialog open; the return skips the base handler, which is left to deal with
            // the accepted OK and the other buttons.
            SetModalResult(pu::kModalNone);
            return;
        }
        // Read from the box once more, because OK can be triggered from the keyboard while the key
        // box still has the focus and HotKeyExit has not run.
        Style.HotKey = int32_t(BoxKey());
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteEditStyleDialog(TStyle& style, int32_t index, uint32_t flags) {
    // "List..." edits the document's list definitions in place; Cancel
    // puts them back and drops the ones it added.
    TDoc* doc = style.Owner ? style.Owner->Doc : nullptr;
    // Has to be taken before the form runs, while the lists are still unchanged. It covers only
    // the lists.
    style_dlg::TSavedLists saved(doc);
    TEditStyleForm form(nullptr, style, index, flags);
    // Starts in the name box, or in the base box when the name is locked. The cast gives both
    // branches of the conditional a common type.
    form.SetActiveControl(form.StyleNameEdt->Enabled() ? static_cast<pu::Control*>(form.StyleNameEdt)
                                                       : form.BasedOnCmbBx);
    if (g_shown) g_shown(form);
    if (form.ShowModal() == pu::kModalOk) return true;
    saved.Restore();
    return false;
}

TEditStyleShownHook SetEditStyleShownHook(TEditStyleShownHook hook) {
    TEditStyleShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
