#include "dialogs/SmallChoiceDlgs.h"

#include <algorithm>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/FormatCharacter.h"
#include "foundation/Managers.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/Languages.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"

using namespace platform::ui;

namespace {

TScaleFontShownHook g_scaleShown;
TFontSizesShownHook g_sizesShown;
TWindowListShownHook g_windowsShown;
TChooseLangShownHook g_langShown;

// Half-points as the list shows them: "10", "10.5".
std::string PointsText(int32_t halfPoints) {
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
    PercentageUpDnEdt->SetValue(std::clamp(percent, 1, 1000));
    SetClientSize(260, 90);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

void TScaleFontForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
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
    form.PercentageUpDnEdt->ParseText(form.PercentageUpDnEdt->GetText(), v);
    Options.Internal.LastFntScaleFactor = v;
    percent = v;
    return v != 100;
}

// --- Font sizes ---------------------------------------------------------------------------

namespace {
std::vector<int32_t> DefaultSizes() {
    const std::span<const int32_t> d = DefaultFontSizes();
    return std::vector<int32_t>(d.begin(), d.end());
}
}  // namespace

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
    LstBx->SetItemIndex(Sizes.empty() ? -1 : std::clamp(selected, 0, int(Sizes.size()) - 1));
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
    const int32_t size = (tenths + 2) / 5;  // tenths of a point to half-points, rounded
    auto at = std::lower_bound(Sizes.begin(), Sizes.end(), size);
    const int index = int(at - Sizes.begin());
    if (at == Sizes.end() || *at != size) Sizes.insert(at, size);
    ShowSizes(index);
}

void TFontSizesForm::DelBtnClick() {
    if (Sizes.size() <= 1) {
        ShowInfo("Font sizes must include at least one item.");
        return;
    }
    const int i = LstBx->ItemIndex();
    if (i < 0 || i >= int(Sizes.size())) return;
    Sizes.erase(Sizes.begin() + i);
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
    for (const TWindowListItem& item : Items) WndLstBx->AddItem(item.Caption);
    if (!Items.empty()) WndLstBx->SetItemIndex(std::clamp(selected, 0, int(Items.size()) - 1));
    WndLstBx->OnDblClick = [this](Component*) {
        if (WndLstBx->ItemIndex() >= 0) SetModalResult(kModalOk);
    };
    SetClientSize(384, 240);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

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
constexpr int32_t kNoLanguage = 1024;
}

TChooseLangForm::TChooseLangForm(Component* owner, int32_t langId, uint32_t flags, const std::string& caption)
    : TStdDlgForm(owner) {
    Name = "ChooseLangForm";
    SetText(caption);
    SetPosition(poScreenCenter);
    LangLstBx = Place<ListBox>(this, this, 12, 12, 260, 220);
    const TLangManager& langs = LangManager();
    auto add = [this](const std::string& name, int32_t id) {
        LangLstBx->AddItem(name);
        Ids.push_back(id);
    };
    for (int32_t id : langs.History()) add(langs.LanguageName(id), id);
    if (flags & 1) add(langs.LanguageName(kNoLanguage), kNoLanguage);
    for (const auto& [name, id] : langs.Languages()) add(name, id);
    // A language no list holds is still offered, so it can be chosen again.
    if (langId != NotSet && std::find(Ids.begin(), Ids.end(), langId) == Ids.end())
        add(langs.LanguageName(langId), langId);
    const auto at = std::find(Ids.begin(), Ids.end(), langId);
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
    return changed || (flags & 2);
}

bool RunLanguageCommand(TDoc& doc) {
    UpdateSelectionFormat(doc);
    int32_t lang = SelectionStateOf(doc).SelCharFormat[caLanguage];
    if (!ChooseLanguage(lang, 1, "Language", 12440) || lang == NotSet) return false;
    TCharFormat format;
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
