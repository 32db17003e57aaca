/*
 * Runs a set of small modal dialogs: font scaling, the font size list, the window list, language
 * choice, Paste Special, the default language and a style by name. For each, a form fills its
 * controls in the constructor, and a function beside it builds the form, calls the shown hook if
 * one is set, runs ShowModal and reads the controls after OK. Forms with lists keep a vector
 * parallel to the rows, so the row index leads to the value. Choices that outlast a dialog go to
 * Options, the language history, the predefined font sizes or, through ExecuteOperation, the
 * document.
 */
#include "dialogs/SmallChoiceDlgs.h"

#include <algorithm>
#include <utility>

#include "dialogs/DialogValues.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/TextTools.h"
#include "foundation/Managers.h"
#include "foundation/styles/Formats.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/Languages.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Locale.h"

using namespace platform::ui;

namespace {

// The hooks start out empty, and the dialog functions test them before the call.
TScaleFontShownHook g_scaleShown;
TFontSizesShownHook g_sizesShown;
TWindowListShownHook g_windowsShown;
TChooseLangShownHook g_langShown;

// Folds A to Z alone and leaves other bytes as they are, so accented letters that differ in case
// still compare as different.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Half-points as the list shows them: "10", "10.5".
std::string PointsText(int32_t halfPoints) {
    // The odd half-point becomes the decimal: 21 gives 10 and ".5", 20 gives just "10".
    return std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5" : "");
}

}  // namespace

// --- Proportional font scaling ------------------------------------------------------------

TScaleFontForm::TScaleFontForm(Component* owner, int32_t percent) : TStdDlgForm(owner) {
    Name = "ScaleFontForm";
    SetText("Proportional Font Scaling");
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 12, 15, 70, 16)->SetText("&Scale by");
    PercentageUpDnEdt = Place<TUpDownEdit>(this, this, 90, 12, 80, 21);
    PercentageUpDnEdt->PlaceUpDown();
    PercentageUpDnEdt->NrOfDigitsAfterSeparator = 0;
    PercentageUpDnEdt->SetTailString("%");
    PercentageUpDnEdt->Min = 1;
    PercentageUpDnEdt->Max = 1000;
    PercentageUpDnEdt->Increment = 10;
    // The percentage comes from the stored options, so it is brought into the edit's range first;
    // a stored 0 would show as 1.
    PercentageUpDnEdt->SetValue(std::clamp(percent, 1, 1000));
    SetClientSize(260, 90);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

void TScaleFontForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // The cast gives null for a sender that is not a dialog button. An invalid percentage stops OK
    // alone; other buttons go on to the base class.
    if (b && b->Kind == dbkOK && !PercentageUpDnEdt->IsValid()) {
        PercentageUpDnEdt->ReportInvalid();
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteScaleFontDialog(int32_t& percent) {
    TScaleFontForm form(nullptr, Options.Internal.LastFntScaleFactor);
    if (g_scaleShown) g_scaleShown(form);
    if (form.ShowModal() != kModalOk) return false;
    int32_t v = 0;
    // DlgButtonClick has already refused text that IsValid rejects, so OK gets here with a
    // percentage the edit accepts.
    form.PercentageUpDnEdt->ParseText(form.PercentageUpDnEdt->GetText(), v);
    Options.Internal.LastFntScaleFactor = v;
    percent = v;
    // False means there is nothing to scale: the dialog was cancelled or the user chose 100
    // percent. In the second case percent and the remembered factor have still been updated.
    return v != 100;
}

// --- Font sizes ---------------------------------------------------------------------------

namespace {
// Copies the span into a vector so that it can be compared with Sizes and assigned to it.
std::vector<int32_t> DefaultSizes() {
    const std::span<const int32_t> d = DefaultFontSizes();
    return std::vector<int32_t>(d.begin(), d.end());
}
}  // namespace

// Works on its own copy of the sizes, in half-points and ascending order. The program's list
// changes when ExecuteFontSizesDialog stores the copy after OK, so Cancel drops additions and
// removals alike.
TFontSizesForm::TFontSizesForm(Component* owner, const std::vector<int32_t>& sizes)
    : TStdDlgForm(owner), Sizes(sizes) {
    Name = "FontSizesForm";
    SetText("Font Sizes");
    SetPosition(poScreenCenter);
    UpDnEdt = Place<TUpDownEdit>(this, this, 12, 12, 90, 21);
    UpDnEdt->PlaceUpDown();
    UpDnEdt->NrOfDigitsAfterSeparator = 1;
    UpDnEdt->SetTailString(" pt");
    // The stored list keeps 1 to 1000 points, as the Font dialog edits them:
    // a larger size would be dropped at the next start.
    UpDnEdt->Min = 10;
    UpDnEdt->Max = 10000;
    UpDnEdt->Increment = 5;
    // With one decimal the edit counts tenths of a point: 100 shows as 10 points, and the
    // increment of 5 is half a point.
    UpDnEdt->SetValue(100);
    LstBx = Place<ListBox>(this, this, 12, 40, 110, 160);
    AddBtn = Place<Button>(this, this, 134, 10, 120, 24);
    AddBtn->SetText("&Add");
    AddBtn->OnClick = [this](Component*) { AddBtnClick(); };
    DelBtn = Place<Button>(this, this, 134, 40, 120, 24);
    DelBtn->SetText("&Remove");
    DelBtn->OnClick = [this](Component*) { DelBtnClick(); };
    RestoreBtn = Place<Button>(this, this, 134, 70, 120, 24);
    RestoreBtn->SetText("Restore &Default");
    RestoreBtn->OnClick = [this](Component*) { RestoreBtnClick(); };
    // Has to follow the creation of the list box and RestoreBtn, since ShowSizes uses both.
    ShowSizes(0);
    SetClientSize(266, 250);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

void TFontSizesForm::ShowSizes(int selected) {
    LstBx->ClearItems();
    for (int32_t s : Sizes) LstBx->AddItem(PointsText(s));
    // Clamping lets callers pass an index that has just gone out of range; an empty list gets no
    // selection.
    LstBx->SetItemIndex(Sizes.empty() ? -1 : std::clamp(selected, 0, int(Sizes.size()) - 1));
    // Restoring is offered while the list differs from the defaults, in content or in order.
    RestoreBtn->SetEnabled(Sizes != DefaultSizes());
}

void TFontSizesForm::AddBtnClick() {
    if (!UpDnEdt->IsValid()) {
        UpDnEdt->ReportInvalid();
        if (UpDnEdt->CanFocus()) UpDnEdt->SetFocus();
        return;
    }
    int32_t tenths = 0;
    UpDnEdt->ParseText(UpDnEdt->GetText(), tenths);
    // 10.4 points are 104 tenths, and (104 + 2) / 5 = 21 half-points, or 10.5 points; 10.2 gives
    // 104 / 5 = 20, which is 10 points.
    const int32_t size = (tenths + 2) / 5;  // tenths of a point to half-points, rounded
    // The binary search relies on Sizes being sorted, and inserting at its result keeps it so.
    // Adding 22 to 20, 24 puts it at index 1. A size already there is not added twice, but its row
    // is selected.
    auto at = std::lower_bound(Sizes.begin(), Sizes.end(), size);
    const int index = int(at - Sizes.begin());
    if (at == Sizes.end() || *at != size) Sizes.insert(at, size);
    ShowSizes(index);
}

void TFontSizesForm::DelBtnClick() {
    // The last size can't be removed, so the list the dialog hands back does not become empty this
    // way.
    if (Sizes.size() <= 1) {
        ShowInfo("Font sizes must include at least one item.");
        return;
    }
    const int i = LstBx->ItemIndex();
    if (i < 0 || i >= int(Sizes.size())) return;
    Sizes.erase(Sizes.begin() + i);
    // The same index now selects the size that followed the removed one, or the new last row if
    // the end was removed.
    ShowSizes(i);
}

void TFontSizesForm::RestoreBtnClick() {
    Sizes = DefaultSizes();
    ShowSizes(0);
}

bool ExecuteFontSizesDialog() {
    const std::span<const int32_t> current = PredefinedFontSizes();
    TFontSizesForm form(nullptr, std::vector<int32_t>(current.begin(), current.end()));
    if (g_sizesShown) g_sizesShown(form);
    if (form.ShowModal() != kModalOk) return false;
    SetPredefinedFontSizes(form.Sizes);
    return true;
}

// Returns the hook that was set before, so a caller can put it back; passing an empty one switches
// the call off.
TScaleFontShownHook SetScaleFontShownHook(TScaleFontShownHook hook) {
    TScaleFontShownHook old = std::move(g_scaleShown);
    g_scaleShown = std::move(hook);
    return old;
}

TFontSizesShownHook SetFontSizesShownHook(TFontSizesShownHook hook) {
    TFontSizesShownHook old = std::move(g_sizesShown);
    g_sizesShown = std::move(hook);
    return old;
}

// --- Document windows ---------------------------------------------------------------------

TWindowListForm::TWindowListForm(Component* owner, const std::string& caption, std::vector<TWindowListItem> items,
                                 int selected)
    : TStdDlgForm(owner), Items(std::move(items)) {
    Name = "WindowListForm";
    SetText(caption);
    SetPosition(poScreenCenter);
    WndLstBx = Place<ListBox>(this, this, 12, 12, 360, 180);
    // Rows go in in the order of Items, which is how ChooseDocumentWindow gets from the selected
    // row to the document.
    for (const TWindowListItem& item : Items) WndLstBx->AddItem(item.Caption);
    if (!Items.empty()) WndLstBx->SetItemIndex(std::clamp(selected, 0, int(Items.size()) - 1));
    WndLstBx->OnDblClick = [this](Component*) {
        // The check keeps a double click from closing the dialog while no row is selected.
        if (WndLstBx->ItemIndex() >= 0) SetModalResult(kModalOk);
    };
    SetClientSize(384, 240);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// Null stands for no choice: an empty list, in which case no dialog appears, a cancelled dialog,
// or OK without a selected row.
TDoc* ChooseDocumentWindow(const std::string& caption, int32_t helpContext, std::vector<TWindowListItem> items,
                           int selected) {
    if (items.empty()) return nullptr;
    TWindowListForm form(nullptr, caption, std::move(items), selected);
    form.HelpContext = helpContext;
    if (g_windowsShown) g_windowsShown(form);
    if (form.ShowModal() != kModalOk) return nullptr;
    const int i = form.WndLstBx->ItemIndex();
    return i >= 0 && i < int(form.Items.size()) ? form.Items[size_t(i)].Doc : nullptr;
}

TWindowListShownHook SetWindowListShownHook(TWindowListShownHook hook) {
    TWindowListShownHook old = std::move(g_windowsShown);
    g_windowsShown = std::move(hook);
    return old;
}

// --- Language -----------------------------------------------------------------------------

namespace {
// Language items with the spelling icon where a spellchecker exists, and the
// line that closes the recently used languages; the closed box of a combo
// shows the choice alone.
DrawItemEvent LanguageItemDrawer(const std::vector<int32_t>& ids, const int& recentCount) {
    // Both captures are references to members of the form, so the drawer can be installed while
    // the list is still empty and sees what is added later. The vector and the count must outlive
    // the control that draws with them.
    return [&ids, &recentCount](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                uint8_t state) {
        if (index < 0 || index >= int(ids.size())) return;
        dc.SelectBrush(platform::SolidBrush(ResolveColor(state & odSelected ? clHighlight : clWindow)));
        // With three recent languages the line goes under index 2. With none, index + 1 is at
        // least 1 and no row matches.
        const bool separator = !(state & odComboBoxEdit) && index + 1 == recentCount;
        LangManager().DrawLanguageItem(ids[size_t(index)], dc, separator, rect);
    };
}

// Room for the spelling icon and the closing line.
int LanguageItemHeight() { return ScaleFrom96(19); }
}

// Lists the recent languages first, then "no proofing" if asked for, then the full list, with Ids
// holding the id of each row. A recent language therefore appears twice.
TChooseLangForm::TChooseLangForm(Component* owner, int32_t langId, uint32_t flags, const std::string& caption)
    : TStdDlgForm(owner) {
    Name = "ChooseLangForm";
    SetText(caption);
    SetPosition(poScreenCenter);
    LangLstBx = Place<ListBox>(this, this, 12, 12, 260, 220, lbOwnerDrawFixed);
    // The larger height wins, so a big font is not cut off by the room planned for the icon.
    LangLstBx->SetItemHeight(std::max(LangLstBx->ItemHeight(), LanguageItemHeight()));
    LangLstBx->OnDrawItem = LanguageItemDrawer(Ids, RecentCount);
    const TLangManager& langs = LangManager();
    auto add = [this](const std::string& name, int32_t id) {
        LangLstBx->AddItem(name);
        Ids.push_back(id);
    };
    for (int32_t id : langs.History()) add(langs.LanguageName(id), id);
    // Must be taken here, before other languages are added, because the separator is drawn after
    // this many rows.
    RecentCount = int(Ids.size());
    // Bit 1 of the flags adds the "no proofing" entry; bit 2 is read in ChooseLanguage.
    if (flags & 1) add(langs.LanguageName(NoProofingLanguage), NoProofingLanguage);
    for (const auto& [name, id] : langs.Languages()) add(name, id);
    // A language no list holds is still offered, so it can be chosen again.
    if (langId != NotSet && std::find(Ids.begin(), Ids.end(), langId) == Ids.end())
        add(langs.LanguageName(langId), langId);
    const auto at = std::find(Ids.begin(), Ids.end(), langId);
    // The search finds the first match, so a recent language is selected in the upper part of the
    // list. NotSet leaves the list without a selection.
    LangLstBx->SetItemIndex(at == Ids.end() ? -1 : int(at - Ids.begin()));
    LangLstBx->OnDblClick = [this](Component*) {
        if (LangLstBx->ItemIndex() >= 0) SetModalResult(kModalOk);
    };
    SetClientSize(284, 280);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// After OK, langId holds the selected language, or NotSet if no row was selected, even when the
// result is false. Callers that need a language have to test for NotSet themselves.
bool ChooseLanguage(int32_t& langId, uint32_t flags, const std::string& caption, int32_t helpContext) {
    TChooseLangForm form(nullptr, langId, flags, caption);
    form.HelpContext = helpContext;
    if (g_langShown) g_langShown(form);
    if (form.ShowModal() != kModalOk) return false;
    const int i = form.LangLstBx->ItemIndex();
    const int32_t chosen = i >= 0 && i < int(form.Ids.size()) ? form.Ids[size_t(i)] : NotSet;
    if (chosen != NotSet) LangManager().AddToHistory(chosen);
    const bool changed = chosen != langId;
    langId = chosen;
    // Confirming the language that was already set counts as no change, unless bit 2 of the flags
    // asks for true on OK in any case.
    return changed || (flags & 2);
}

bool RunLanguageCommand(TDoc& doc) {
    // Brings the selection's format up to date before its language is read on the next line.
    UpdateSelectionFormat(doc);
    int32_t lang = SelectionStateOf(doc).SelCharFormat[caLanguage];
    // Stops on Cancel, on OK with the same language, and on OK with no row selected. For a
    // selection with mixed languages lang goes in as NotSet, so picking any language counts as a
    // change.
    if (!ChooseLanguage(lang, 1, "Language", 12440) || lang == NotSet) return false;
    TCharFormat format;
    // The other words are set to NotSet so that the operation receives a value for the language
    // and for nothing else.
    for (int32_t& v : format.Values) v = NotSet;
    format[caLanguage] = lang;
    uint8_t flags = 0;
    void* args[] = {nullptr, nullptr, &format, &flags};
    ExecuteOperation(doc, okFormatFont, args);
    return true;
}

TChooseLangShownHook SetChooseLangShownHook(TChooseLangShownHook hook) {
    TChooseLangShownHook old = std::move(g_langShown);
    g_langShown = std::move(hook);
    return old;
}

// --- Paste Special ------------------------------------------------------------------------

namespace {
TPasteSpecialShownHook g_pasteShown;
TDefLangShownHook g_defLangShown;
TStyleNameShownHook g_styleNameShown;
}  // namespace

TPasteSpecialForm::TPasteSpecialForm(Component* owner, TPasteSpecialSource source, int32_t lastFormat)
    : TStdDlgForm(owner), LastFormat(lastFormat), source_(std::move(source)) {
    Name = "PasteSpecialForm";
    SetText("Paste Special");
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 12, 10, 260, 16)->SetText("Paste contents of clipboard &as:");
    FmtLstBx = Place<ListBox>(this, this, 12, 30, 260, 130);
    FmtLstBx->OnDblClick = [this](Component*) {
        // Goes through the OK button instead of setting the modal result, so a double click can't
        // get past a disabled OK.
        TDlgButton* ok = Buttons->ButtonsByKind[dbkOK];
        if (FmtLstBx->ItemIndex() >= 0 && ok && ok->Enabled()) ok->Click();
    };
    // A copy elsewhere while the dialog is open changes what it offers.
    auto* timer = new Timer(this);
    timer->SetInterval(250);
    timer->OnTimer = [this](Component*) { ClipboardCheck(); };
    SetClientSize(284, 210);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Comes after CreateButtons, because FillList looks up the OK button to enable or disable it.
    FillList();
}

void TPasteSpecialForm::FillList() {
    // The format chosen last time leads whenever the clipboard has it.
    const int32_t wanted = LastFormat;
    // The count is taken before the formats are listed. If the clipboard changes in between, the
    // next timer tick sees a different count and fills the list again; the other way round that
    // change would be missed.
    seen_ = source_.ChangeCount ? source_.ChangeCount() : 0;
    bool pasteable = false;
    const std::vector<std::pair<std::string, int32_t>> items =
        source_.ListFormats ? source_.ListFormats(pasteable) : std::vector<std::pair<std::string, int32_t>>();
    FmtLstBx->ClearItems();
    Formats.clear();
    // The first row is the fallback if the wanted format is not on the clipboard; -1 marks an
    // empty list.
    int pick = items.empty() ? -1 : 0;
    for (const auto& [name, format] : items) {
        if (format == wanted) pick = int(Formats.size());
        FmtLstBx->AddItem(name);
        Formats.push_back(format);
    }
    FmtLstBx->SetItemIndex(pick);
    // OK needs both a selected row and a source that reports its contents as pasteable. Without a
    // ListFormats function neither holds, and the button stays disabled.
    if (TDlgButton* ok = Buttons->ButtonsByKind[dbkOK]) ok->SetEnabled(pasteable && pick >= 0);
}

void TPasteSpecialForm::ClipboardCheck() {
    // Without a ChangeCount function the list stays as it was first filled.
    if (source_.ChangeCount && source_.ChangeCount() != seen_) FillList();
}

bool ExecutePasteSpecialDialog(int32_t& format, TPasteSpecialSource source) {
    TPasteSpecialForm form(nullptr, std::move(source), Options.Internal.PasteSpec_Fmt);
    if (g_pasteShown) g_pasteShown(form);
    if (form.ShowModal() != kModalOk) return false;
    const int i = form.FmtLstBx->ItemIndex();
    // An OK without a valid row is treated like Cancel: neither format nor the remembered choice
    // is touched.
    if (i < 0 || i >= int(form.Formats.size())) return false;
    format = form.Formats[size_t(i)];
    Options.Internal.PasteSpec_Fmt = format;
    return true;
}

TPasteSpecialShownHook SetPasteSpecialShownHook(TPasteSpecialShownHook hook) {
    TPasteSpecialShownHook old = std::move(g_pasteShown);
    g_pasteShown = std::move(hook);
    return old;
}

// --- Default language ---------------------------------------------------------------------

TDefLangForm::TDefLangForm(Component* owner, int32_t docLanguage) : TStdDlgForm(owner) {
    Name = "DefLangForm";
    SetText("Default Language");
    SetPosition(poScreenCenter);
    DefLangChkBx = Place<CheckBox>(this, this, 12, 12, 330, 20);
    DefLangChkBx->SetText("Associate all new text with the following &language:");
    LangCmbBx = Place<ComboBox>(this, this, 30, 38, 260, 21, csOwnerDrawFixed);
    LangCmbBx->SetDropDownCount(16);
    LangCmbBx->ItemHeight = std::max(LangCmbBx->ItemHeight, LanguageItemHeight());
    LangCmbBx->OnDrawItem = LanguageItemDrawer(Ids, RecentCount);
    DefBtn = Place<Button>(this, this, 12, 78, 96, 26);
    DefBtn->SetText("&Default...");
    DefBtn->OnClick = [this](Component*) {
        if (ApplyToDefault) ApplyToDefault(Chosen());
    };
    const TLangManager& langs = LangManager();
    auto add = [this](const std::string& name, int32_t id) {
        LangCmbBx->AddItem(name);
        Ids.push_back(id);
    };
    for (int32_t id : langs.History()) add(langs.LanguageName(id), id);
    RecentCount = int(Ids.size());
    add(langs.LanguageName(NoProofingLanguage), NoProofingLanguage);
    for (const auto& [name, id] : langs.Languages()) add(name, id);
    const int32_t shown = docLanguage ? docLanguage : int32_t(platform::UserDefaultLangId());
    // Adding a missing language makes sure that the search on the next line finds a row, so the
    // index it yields is a real one.
    if (std::find(Ids.begin(), Ids.end(), shown) == Ids.end()) add(langs.LanguageName(shown), shown);
    LangCmbBx->SetItemIndex(int(std::find(Ids.begin(), Ids.end(), shown) - Ids.begin()));
    DefLangChkBx->SetChecked(docLanguage != 0);
    DefLangChkBx->OnClick = [this](Component*) { DefLangChkBxClick(); };
    // Called by hand once, since the box was checked before its handler was attached and the combo
    // still has to follow its state.
    DefLangChkBxClick();
    SetClientSize(354, 150);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

int32_t TDefLangForm::Chosen() const {
    const int i = LangCmbBx->ItemIndex();
    // An unchecked box gives 0 even though the combo still shows a language; 0 is the value for no
    // default language.
    return DefLangChkBx->Checked() && i >= 0 && i < int(Ids.size()) ? Ids[size_t(i)] : 0;
}

void TDefLangForm::DefLangChkBxClick() { LangCmbBx->SetEnabled(DefLangChkBx->Checked()); }

bool RunDefaultLanguageCommand(TDoc& doc, const TApplyToDefaultTemplate& applyToDefault) {
    TDefLangForm form(nullptr, doc.DefaultLanguage);
    form.HelpContext = 12445;
    // The reference to the parameter holds for as long as the form can call it, as the form is a
    // local of this function. Without a service the callback stays empty and the button is
    // disabled below.
    if (applyToDefault)
        form.ApplyToDefault = [&applyToDefault](int32_t language) {
            applyToDefault("Do you want the current default language to become that of your default document template?",
                           [language](TDoc& templ) {
                               // A captured value is const in this lambda, while the argument
                               // array takes plain void pointers; hence the local copy.
                               int32_t lang = language;
                               void* args[] = {&lang};
                               ExecuteOperation(templ, okChangeDefaultLanguage, args);
                           });
        };
    form.DefBtn->SetEnabled(bool(applyToDefault));
    if (g_defLangShown) g_defLangShown(form);
    if (form.ShowModal() != kModalOk) return false;
    int32_t language = form.Chosen();
    // A confirmed language enters the history even if the document already has it; 0 is no
    // language and is kept out.
    if (language) LangManager().AddToHistory(language);
    // Choosing the current value again returns false and runs no operation, so true means that the
    // document was changed.
    if (language == doc.DefaultLanguage) return false;
    void* args[] = {&language};
    ExecuteOperation(doc, okChangeDefaultLanguage, args);
    return true;
}

TDefLangShownHook SetDefLangShownHook(TDefLangShownHook hook) {
    TDefLangShownHook old = std::move(g_defLangShown);
    g_defLangShown = std::move(hook);
    return old;
}

// --- Style by name ------------------------------------------------------------------------

TStyleNameForm::TStyleNameForm(Component* owner, const TDoc* doc, const std::string& name)
    : TStdDlgForm(owner), doc_(doc) {
    Name = "StyleNameForm";
    SetText("Style");
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 12, 10, 200, 16)->SetText("&Style:");
    Edt = Place<Edit>(this, this, 12, 28, 240, 21);
    LstBx = Place<ListBox>(this, this, 12, 52, 240, 170);
    Place<Label>(this, this, 264, 10, 200, 16)->SetText("&Description:");
    DescMemo = Place<Memo>(this, this, 264, 28, 220, 194);
    DescMemo->SetReadOnly(true);
    DescMemo->SetColor(clBtnFace);
    std::vector<std::pair<std::string, int32_t>> names;
    // Without a document or its styles the list stays empty, and the rest of the form copes with
    // that.
    if (doc_ && doc_->Styles) doc_->Styles->GetDisplayNames(names);
    // Sorting comes before filling, so row i of the list box and StyleIndexes[i] belong to the
    // same style. The order ignores the case of A to Z.
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return Lower(a.first) < Lower(b.first); });
    for (const auto& [display, index] : names) {
        LstBx->AddItem(display);
        StyleIndexes.push_back(index);
    }
    Edt->OnChange = [this](Component*) { EdtChange(); };
    LstBx->OnClick = [this](Component*) { LstBxClick(); };
    LstBx->OnDblClick = [this](Component*) {
        // Clicking OK, instead of closing directly, sends the double click through the check in
        // DlgButtonClick.
        if (LstBx->ItemIndex() >= 0) Buttons->ButtonsByKind[dbkOK]->Click();
    };
    LinkEditToList(Edt, LstBx, [this] { LstBxClick(); });
    SetClientSize(496, 270);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    Edt->SetText(name);
    // Selects the row and shows the description for the starting name, whether or not setting the
    // text has raised OnChange. The list must be filled by now.
    EdtChange();
}

// Follows the typing: the row whose whole name equals the text, apart from the case of A to Z, is
// selected and described. While no name matches, as with "Head" for "Heading 1", selection and
// description are cleared.
void TStyleNameForm::EdtChange() {
    if (writing_) return;
    const std::string typed = Lower(Edt->GetText());
    int pick = -1;
    for (int i = 0; i < LstBx->ItemCount() && pick < 0; ++i)
        if (Lower(LstBx->Item(i)) == typed) pick = i;
    LstBx->SetItemIndex(pick);
    const TStyle* style = pick >= 0 && doc_ && doc_->Styles ? doc_->Styles->Style(StyleIndexes[size_t(pick)]) : nullptr;
    DescMemo->SetText(style ? style->Describe(true) : std::string());
}

void TStyleNameForm::LstBxClick() {
    const int i = LstBx->ItemIndex();
    if (i < 0) return;
    // Without the flag, setting the text could run EdtChange, which selects the first row that
    // matches without regard to case. With styles "Note" and "note" that may not be the row just
    // clicked.
    writing_ = true;
    Edt->SetText(LstBx->Item(i));
    writing_ = false;
    const TStyle* style = doc_ && doc_->Styles ? doc_->Styles->Style(StyleIndexes[size_t(i)]) : nullptr;
    DescMemo->SetText(style ? style->Describe(true) : std::string());
}

void TStyleNameForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    const std::string typed = Edt->GetText();
    // An empty box is accepted and comes back as an empty name. Other text must be a display name
    // the document knows, so without a document or styles any typed name is refused. The test uses
    // the typed text, not the selected row.
    if (b && b->Kind == dbkOK && !typed.empty() && (!doc_ || !doc_->Styles || doc_->Styles->FindByDisplayName(typed) < 0)) {
        ShowInfo("The \"" + typed +
                 "\" style is not present in the active document.\r\rPlease choose a style from the list, or clear "
                 "the \"Style\" box.");
        if (Edt->CanFocus()) Edt->SetFocus();
        // Keeps the dialog open with the typed text still in place, so the user can correct it.
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ChooseStyleName(const TDoc* doc, std::string& name) {
    TStyleNameForm form(nullptr, doc, name);
    if (g_styleNameShown) g_styleNameShown(form);
    if (form.ShowModal() != kModalOk) return false;
    // The name is returned as typed, so its case may differ from the style's own spelling, and it
    // may be empty.
    name = form.Edt->GetText();
    return true;
}

TStyleNameShownHook SetStyleNameShownHook(TStyleNameShownHook hook) {
    TStyleNameShownHook old = std::move(g_styleNameShown);
    g_styleNameShown = std::move(hook);
    return old;
}
