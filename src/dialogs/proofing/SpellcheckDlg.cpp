#include "dialogs/proofing/SpellcheckDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "dialogs/SmallChoiceDlgs.h"
#include "dialogs/proofing/WordListEditor.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/ui/Messages.h"
#include "proofing/AutoCorrect.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/UserDictionaries.h"

using namespace platform::ui;

namespace {

std::unique_ptr<TSpellcheckForm>& TheForm() {
    static std::unique_ptr<TSpellcheckForm> form;
    return form;
}

TSpellcheckShownHook g_shown;

constexpr int kMaxWordLength = 63;

std::string LanguageName(int32_t lcid) { return platform::LocaleLanguageDisplayName(uint16_t(lcid)); }

// A dictionary as the list names it: its file name without folder and extension.
std::string DictionaryName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

TSpellcheckForm::TSpellcheckForm(Component* owner) : TFormEx(owner) {
    Name = "SpellcheckForm";
    SetBorderStyle(bsDialog);
    SetHelpContext(20000);
    FontDesc arial;
    arial.Name = "Arial";

    MisspeltWordLbl = Place<Label>(this, this, 8, 6, 190, 16);
    MisspeltWordLbl->SetText("&Missing from the dictionary:");
    MisspeltWordEdt = Place<Edit>(this, this, 8, 22, 190, 22);
    MisspeltWordEdt->SetReadOnly(true);
    MisspeltWordEdt->SetFont(arial);
    MisspeltWordEdt->SetMaxLength(kMaxWordLength);
    MisspeltWordLbl->SetFocusControl(MisspeltWordEdt);
    auto* rplcLbl = Place<Label>(this, this, 8, 48, 190, 16);
    rplcLbl->SetText("Suggested &replacement:");
    RplcWithEdt = Place<Edit>(this, this, 8, 64, 190, 22);
    RplcWithEdt->SetFont(arial);
    RplcWithEdt->SetMaxLength(kMaxWordLength);
    rplcLbl->SetFocusControl(RplcWithEdt);
    RplcWithEdt->OnChange = [this](Component*) { UpdateHints(); };
    RplcWithEdt->OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if ((key != VK_UP && key != VK_DOWN) || !SuggestLstBx->Enabled()) return;
        const int count = SuggestLstBx->ItemCount();
        if (count == 0) return;
        const int index = std::clamp(SuggestLstBx->ItemIndex() + (key == VK_DOWN ? 1 : -1), 0, count - 1);
        SuggestLstBx->SetItemIndex(index);
        RplcWithEdt->SetText(SuggestLstBx->Item(index));
        RplcWithEdt->SelectAll();
        key = 0;
    };
    SuggestLstBx = Place<ListBox>(this, this, 8, 90, 190, 80);
    SuggestLstBx->SetFont(arial);
    SuggestLstBx->OnClick = [this](Component*) {
        const int index = SuggestLstBx->ItemIndex();
        if (SuggestLstBx->Enabled() && index >= 0) RplcWithEdt->SetText(SuggestLstBx->Item(index));
    };
    SuggestLstBx->OnDblClick = [this](Component*) {
        if (SuggestLstBx->Enabled() && SuggestLstBx->ItemIndex() >= 0) Act(saChange);
    };

    auto button = [this](int x, int y, int w, const char* text, int32_t action) {
        Button* b = Place<Button>(this, this, x, y, w, 22);
        b->SetText(text);
        b->Tag = action;
        b->OnClick = [this, action](Component*) { Act(action); };
        return b;
    };
    ChangeBtn = button(206, 8, 100, "&Change", saChange);
    ChangeBtn->SetDefault(true);
    ChangeAllBtn = button(310, 8, 100, "C&hange All", saChangeAll);
    IgnoreBtn = button(206, 34, 100, "&Ignore", saIgnore);
    IgnoreAllBtn = button(310, 34, 100, "Ignore A&ll", saIgnoreAll);
    AddToLexBtn = button(206, 60, 204, "&Add Document Word to Dictionary", saAddWord);
    AddReplacementToLexBtn = button(206, 86, 204, "Add Sugg. R&eplacement to Dictionary", saAddReplacement);
    LexCmbBx = new ComboBox(this, csDropDownList);
    LexCmbBx->SetParent(this);
    LexCmbBx->SetBounds(206, 114, 128, 22);
    LexCmbBx->OnSelect = [this](Component*) { UpdateHints(); };
    EditLexBtn = button(338, 113, 72, "E&dit...", saEditDictionary);
    CancelBtn = button(310, 148, 100, "Cancel", saCancel);
    CancelBtn->SetCancel(true);
    SetClientSize(418, 178);
    ScaleToDpi();
}

std::string TSpellcheckForm::WordText() const {
    return Engine ? Engine->WideToEngineText(MisspeltWordEdt->GetTextW()) : MisspeltWordEdt->GetText();
}

std::string TSpellcheckForm::ReplacementText() const {
    return Engine ? Engine->WideToEngineText(RplcWithEdt->GetTextW()) : RplcWithEdt->GetText();
}

void TSpellcheckForm::FillDictionaries() {
    std::vector<std::string> names;
    if (Engine)
        for (const TLexiconEntry& e : Engine->EditableLexiconPaths) names.push_back(DictionaryName(e.Path));
    LexCmbBx->SetItems(names);
    const bool any = !names.empty();
    LexCmbBx->SetEnabled(any);
    EditLexBtn->SetEnabled(any);
    LexCmbBx->SetItemIndex(any ? std::clamp(Engine->LastUserDictionary, 0, int32_t(names.size()) - 1) : -1);
}

void TSpellcheckForm::Fill(const TSpellcheckQuestion& q) {
    Engine = q.Engine;
    SingleWord = q.SingleWord;
    Verdict = svIgnore;
    SetText("Spellcheck - " + (Engine ? LanguageName(Engine->Lcid) : std::string()));
    MisspeltWordLbl->SetText(q.Doubled ? "&Doubled words:" : "&Missing from the dictionary:");
    auto wide = [this](const std::string& s) {
        return Engine ? Engine->EngineTextToWide(s) : platform::Utf8ToUtf16(s);
    };
    MisspeltWordEdt->SetTextW(wide(q.Word));
    RplcWithEdt->SetTextW(wide(q.Replacement));
    RplcWithEdt->SelectAll();
    std::vector<std::u16string> items;
    if (q.Doubled)
        items.push_back(wide(q.Replacement));
    else
        for (const std::string& s : q.Suggestions) items.push_back(wide(s));
    if (items.empty()) {
        SuggestLstBx->SetItems({"(no suggestions)"});
        SuggestLstBx->SetEnabled(false);
    } else {
        SuggestLstBx->SetItemsW(items);
        SuggestLstBx->SetEnabled(true);
        const auto it = std::find(items.begin(), items.end(), wide(q.Replacement));
        SuggestLstBx->SetItemIndex(it == items.end() ? -1 : int(it - items.begin()));
    }
    IgnoreBtn->SetEnabled(!SingleWord);
    FillDictionaries();
    SetActiveControl(RplcWithEdt);
    UpdateHints();
}

void TSpellcheckForm::UpdateHints() {
    const std::string word = MisspeltWordEdt->GetText(), repl = RplcWithEdt->GetText();
    ChangeBtn->SetHint("Replace current document occurrence of \"" + word + "\" with \"" + repl + "\"");
    ChangeAllBtn->SetHint("Replace all document occurrences of \"" + word + "\" with \"" + repl + "\"");
    IgnoreBtn->SetHint("Ignore current document occurrence of \"" + word + "\"");
    IgnoreAllBtn->SetHint("Ignore all document occurrences of \"" + word + "\"");
    const bool dictionary = LexCmbBx->ItemIndex() >= 0;
    AddToLexBtn->SetHint(dictionary ? "Add document word \"" + word + "\" to current user dictionary" : std::string());
    AddReplacementToLexBtn->SetHint(dictionary && !repl.empty()
                                        ? "Suggested replacement \"" + repl +
                                              "\"\nis added to the current user dictionary\nand substitutes for the "
                                              "document word"
                                        : std::string());
}

void TSpellcheckForm::Finish(int32_t verdict) {
    Verdict = verdict;
    SetModalResult(verdict == svCancel ? kModalCancel : kModalOk);
}

bool TSpellcheckForm::EnsureUserDictionary() {
    if (!Engine) return false;
    if (!Engine->EditableLexiconPaths.empty()) return true;
    if (!ConfirmNewUserDictionary(Engine->Lcid)) return false;
    const std::string& folder = GetSpellcheckManager()->Folder;
    const std::string path = NewUserDictionaryName(folder.empty() ? FolderOf(Engine->DescriptionPath) : folder);
    if (!AddLexicon(*Engine, path, 2)) {
        ShowError("The user dictionary \"" + path + "\" could not be created.");
        return false;
    }
    Engine->SaveSettings();
    FillDictionaries();
    LexCmbBx->SetItemIndex(int(Engine->EditableLexiconPaths.size()) - 1);
    UpdateHints();
    return !Engine->EditableLexiconPaths.empty();
}

void TSpellcheckForm::Act(int32_t action) {
    switch (action) {
    case saChange:
        Finish(svChange);
        return;
    case saChangeAll: {
        if (SingleWord) {
            if (ShowMessageBox("This function requires spellchecking of the entire document.\r\rDo you want Velmoria "
                               "to start spellchecking the whole document?",
                               mkConfirmation, mbYes | mbNo) == mrYes) {
                GetSpellcheckManager()->Flags |= kSpellcheckWholeDocument;
                Finish(svCancel);
            }
            return;
        }
        if (!Engine) return;
        std::string word = WordText();
        const std::string repl = ReplacementText();
        const int32_t primary = PrimaryLanguage(Engine->Lcid);
        if (primary == 9 || primary == 12) ApplyAutoCorrectTransform(word, Engine->Lcid, false);
        TSpellcheckLexicon& list = *Engine->ChangeAllLexicon;
        list.Replacements.push_back(repl);
        const int64_t index = int64_t(list.Replacements.size() - 1);
        if (const long known = list.Words.IndexOfExact(word); known >= 0)
            list.Words.SetObject(size_t(known), index);
        else
            list.Words.Add(word, index);
        AutocorrectChangeAllPair(primary, word, repl);
        Finish(svChange);
        return;
    }
    case saIgnore:
        Finish(svIgnore);
        return;
    case saIgnoreAll:
        if (Engine) Engine->IgnoreAll(WordText());
        Finish(svIgnore);
        return;
    case saAddWord:
        if (EnsureUserDictionary() && AddWordToUserDictionary(*Engine, WordText(), std::max(0, LexCmbBx->ItemIndex())))
            Finish(svIgnore);
        return;
    case saAddReplacement: {
        const std::string repl = ReplacementText();
        if (repl.empty()) {
            if (RplcWithEdt->CanFocus()) RplcWithEdt->SetFocus();
            ShowInfo("Please specify the word you want added to the dictionary.");
            return;
        }
        if (EnsureUserDictionary() && AddWordToUserDictionary(*Engine, repl, std::max(0, LexCmbBx->ItemIndex())))
            Act(saChange);
        return;
    }
    case saEditDictionary:
        if (!Engine || Engine->EditableLexiconPaths.empty()) return;
        SetStrLstInitialEntry(WordText());
        EditUserDictionary(*Engine, std::max(0, LexCmbBx->ItemIndex()));
        return;
    case saCancel:
        Finish(svCancel);
        return;
    default:
        return;
    }
}

int32_t ShowSpellcheckDialog(TSpellcheckQuestion& question) {
    if (!question.Engine) return svCancel;
    std::unique_ptr<TSpellcheckForm>& form = TheForm();
    if (!form) form = std::make_unique<TSpellcheckForm>(nullptr);
    TSpellcheckForm& f = *form;
    f.Fill(question);
    PlaceFormAtBottom(f, true);
    if (g_shown) g_shown(f);
    const ModalResult r = f.ShowModal();
    TSpellchecker* engine = f.Engine;
    if (engine && !engine->EditableLexiconPaths.empty() && f.LexCmbBx->ItemIndex() >= 0)
        engine->LastUserDictionary = f.LexCmbBx->ItemIndex();
    if (r != kModalOk) return svCancel;
    if (f.Verdict == svChange) question.Replacement = f.ReplacementText();
    return f.Verdict;
}

void InstallSpellcheckDialog() {
    SetSpellcheckAsk(ShowSpellcheckDialog);
    SetSpellcheckChooseLanguage([](int32_t& lcid) { return ChooseLanguage(lcid, 2, "Language", 16000); });
}

void FreeSpellcheckDialog() { TheForm().reset(); }

TSpellcheckShownHook SetSpellcheckShownHook(TSpellcheckShownHook hook) {
    TSpellcheckShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
