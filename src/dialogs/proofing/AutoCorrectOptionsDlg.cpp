/*
 * Runs the AutoCorrect dialogs and writes their answers into one language's options and the global
 * switches. In the main form ControlChange copies the controls into the options and UpdateControls
 * copies the options back into the controls, with updating_ keeping the two from calling each
 * other in a loop. The replacement list box mirrors Lang.RplcTxt index by index, so code that
 * changes one has to change the other. The main form edits live data and relies on snapshots for
 * Cancel, while the two smaller forms write nothing until Apply runs after OK.
 */
#include "dialogs/proofing/AutoCorrectOptionsDlg.h"

#include <algorithm>

#include "dialogs/proofing/WordListEditor.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "proofing/SpellcheckManager.h"

using namespace platform::ui;

namespace {

std::function<void(TAutocorrectOptionsForm&)> g_optionsShown;
std::function<void(TAutocorrectRulesForm&)> g_rulesShown;
std::function<void(TLangSpecificFlagsForm&)> g_flagsShown;

// Option texts are bytes in the language's code page and the controls take UTF-8, so the
// conversion goes through UTF-16.
std::string ToUi(std::string_view bytes, uint32_t cp) {
    return platform::Utf16ToUtf8(platform::BytesToUtf16(bytes, cp));
}

// Adding 0x400 turns a bare primary language id into a full locale id with the default
// sublanguage: 7 becomes 0x407, German (Germany). Language 0 is shown as 0x409, US English.
std::string LanguageName(int32_t lang) {
    return platform::LocaleLanguageDisplayName(uint16_t(lang ? (lang | 0x400) : 0x409));
}

// Call this after the form's own controls are placed: ScaleToDpi runs here, and the standard
// buttons are created and positioned only after it.
void FinishDialog(TStdDlgForm& form, int width, int height) {
    form.SetClientSize(width, height);
    form.ScaleToDpi();
    form.Buttons->ButtonIndexes = "01";
    form.Buttons->CreateButtons();
    form.Buttons->PlaceButtons();
}

}  // namespace

// --- The main dialog ---------------------------------------------------------------

TAutocorrectOptionsForm::TAutocorrectOptionsForm(Component* owner, int32_t language)
    : TStdDlgForm(owner), Lang(AutocorrectManager().GetLangOptions(language)) {
    Name = "AutocorrectOptionsForm";
    SetText("AutoCorrect Options: " + LanguageName(Lang.LangId));
    SetHelpContext(20150);
    SetPosition(poScreenCenter);
    // The snapshots are taken before any control exists, and so before a handler can change the
    // live options. Lang is a reference, which is why it needs a separate copy; RestoreSaved reads
    // all three.
    SavedLang = TAutocorrectLangOptions::CreateCopy(Lang);
    SavedOptions = Options.Autocorrect;
    SavedFileExts = OptionsHolder().FileExts;

    // Every switch shares one handler, because ControlChange reads all the controls again
    // whichever was clicked.
    auto check = [this](int x, int y, int w, const char* caption) {
        CheckBox* c = Place<CheckBox>(this, this, x, y, w, 20);
        c->SetText(caption);
        c->OnClick = [this](Component*) { ControlChange(); };
        return c;
    };
    AsYouTypeChkBx = check(8, 8, 300, "Autocorrect as you &type");
    InitCapsChkBx = check(8, 30, 300, "Correct TWo INitial CApita&ls");
    CapSentChkBx = check(8, 52, 220, "Capitalize first letter of &sentences");
    CapsLockChkBx = check(8, 74, 300, "Correct accidental use of &cAPS LOCK key");
    RmvSpacesChkBx = check(8, 96, 220, "Smart space &management");
    RulesBtn = Place<Button>(this, this, 232, 94, 76, 22);
    RulesBtn->SetText("Rules...");
    RulesBtn->OnClick = [this](Component*) { RulesBtnClick(); };
    RplcQuotesChkBx = check(8, 118, 160, "Replace \"quotes\" with");
    static const char* const quotes[4] = {"\xE2\x80\x9C \xE2\x80\x9D", "\xC2\xAB \xC2\xBB", "\xE2\x80\x9E \xE2\x80\x9C",
                                          "\xC2\xBB \xC2\xAB"};
    // The button's index is the value stored in Lang.Quotes, so the order of the quotes array must
    // not change.
    for (int i = 0; i < 4; ++i) {
        QuoteRadBtns[i] = Place<RadioButton>(this, this, 170 + i * 50, 118, 48, 20);
        QuoteRadBtns[i]->SetText(quotes[i]);
        QuoteRadBtns[i]->OnClick = [this](Component*) { ControlChange(); };
    }
    FmtUrlChkBx = check(8, 140, 360, "Format Internet addresses with &hyperlinks");
    OrdinalChkBx = check(8, 162, 360, "Format ordinals (&1st, 2nd, etc) with superscript");
    FractChkBx = check(8, 184, 400, "Format fractions (1/2) with s&uperscript and subscript (\xC2\xBD)");
    NumberingChkBx = check(8, 206, 400, "Replace manual &bulleting or numbering with automatic");
    RplcChkBx = check(8, 234, 200, "R&eplace text");
    Place<Label>(this, this, 8, 258, 120, 16)->SetText("&Replace:");
    Place<Label>(this, this, 136, 258, 200, 16)->SetText("&With:");
    RplcEdt = Place<Edit>(this, this, 8, 276, 120, 22);
    RplcEdt->SetMaxLength(32);
    RplcEdt->OnChange = [this](Component*) { UpdateControls(); };
    WithEdt = Place<Edit>(this, this, 136, 276, 240, 22);
    WithEdt->OnChange = [this](Component*) { UpdateControls(); };
    RplcLstBx = Place<ListBox>(this, this, 8, 304, 368, 150);
    RplcLstBx->OnClick = [this](Component*) { RplcLstBxClick(); };
    auto button = [this](int y, const char* caption, std::function<void()> click) {
        Button* b = Place<Button>(this, this, 384, y, 100, 22);
        b->SetText(caption);
        b->OnClick = [click = std::move(click)](Component*) { click(); };
        return b;
    };
    AddBtn = button(276, "&Add", [this] { AddBtnClick(); });
    RplcBtn = button(304, "Re&place", [this] { RplcBtnClick(); });
    DelBtn = button(332, "&Delete", [this] { DelBtnClick(); });
    RestoreBtn = button(432, "Restore De&fault...", [this] { RestoreBtnClick(); });
    SplchkChkBx = check(8, 460, 476, "Spellchec&ker's \"Change All\" automatically adds associated words to this list");
    MoreOptBtn = button(8, "More Options...", [this] { MoreOptBtnClick(); });
    CapSentExceptBtn = Place<Button>(this, this, 232, 50, 76, 22);
    CapSentExceptBtn->SetText("Except&ions...");
    CapSentExceptBtn->OnClick = [this](Component*) { CapSentExceptBtnClick(); };
    OrdinalBtn = button(160, "Ordi&nals...", [this] { OrdinalBtnClick(); });
    OrdinalBtn->SetVisible(Lang.OrdinalsFromSettings != 0);
    OtherExBtn = Place<Button>(this, this, 212, 232, 116, 22);
    OtherExBtn->SetText("Other E&xceptions...");
    OtherExBtn->OnClick = [this](Component*) { OtherExBtnClick(); };
    FileExtBtn = Place<Button>(this, this, 334, 232, 150, 22);
    FileExtBtn->SetText("Supp&orted File Extensions...");
    FileExtBtn->OnClick = [this](Component*) { FileExtBtnClick(); };
    MoreOptBtn->SetVisible(Lang.FlagCount() > 0);
    FinishDialog(*this, 492, 520);
    // The list is filled first because UpdateControls reads its selection to enable Delete.
    FillList();
    UpdateControls();
}

// The pairs are looked up by code page bytes, so every search or change of a pair starts from this
// conversion, not from the edit's UTF-8 text.
std::string TAutocorrectOptionsForm::FromText() const {
    return platform::Utf16ToBytes(platform::Utf8ToUtf16(RplcEdt->GetText()), Lang.CodePage());
}

// Items go in the order of RplcTxt, unsorted here, because the handlers use a list index directly
// as a pair index. The list is left with no selection.
void TAutocorrectOptionsForm::FillList() {
    std::vector<std::string> items;
    items.reserve(Lang.RplcTxt.size());
    for (size_t i = 0; i < Lang.RplcTxt.size(); ++i) items.push_back(ToUi(Lang.GetReplacePair(int32_t(i)).From, Lang.CodePage()));
    RplcLstBx->SetItems(items);
    RplcLstBx->SetItemIndex(-1);
}

// Shows the options in the controls and enables the buttons that make sense for the typed text.
// While updating_ is set, both this method and ControlChange return at once, so events raised by
// setting a control can't write half-updated controls back to the options. Pass fromListClick as
// true when the list selection is already right.
void TAutocorrectOptionsForm::UpdateControls(bool fromListClick) {
    if (updating_) return;
    updating_ = true;
    const TAutocorrectOptions& a = Options.Autocorrect;
    AsYouTypeChkBx->SetChecked(a.AsYouType);
    InitCapsChkBx->SetChecked(a.IniCaps);
    CapSentChkBx->SetChecked(a.CapSent);
    CapSentExceptBtn->SetEnabled(a.CapSent);
    CapsLockChkBx->SetChecked(a.CapsLock);
    RmvSpacesChkBx->SetChecked(a.RmvSpcs);
    RulesBtn->SetEnabled(a.RmvSpcs);
    RplcQuotesChkBx->SetChecked(Lang.AllowQuotes != 0);
    // Masking with 3 keeps the value within the four buttons, so exactly one index matches: a
    // stored 6 would check button 2.
    for (int i = 0; i < 4; ++i) {
        QuoteRadBtns[i]->SetEnabled(Lang.AllowQuotes != 0);
        if (i == (Lang.Quotes & 3)) QuoteRadBtns[i]->SetChecked(true);
    }
    FmtUrlChkBx->SetChecked(a.FmtURL);
    OrdinalChkBx->SetChecked(a.SuperscriptOrdinals);
    OrdinalChkBx->SetEnabled(!Lang.Ordinals.empty());
    FractChkBx->SetChecked(a.ScriptFract);
    NumberingChkBx->SetChecked(a.AutoLists);
    RplcChkBx->SetChecked(a.ReplTxt);
    SplchkChkBx->SetChecked(a.SplChkrAdds);
    const std::string from = FromText();
    // An empty text counts as not found, yet it doesn't enable Add either. Add needs a new text;
    // Replace needs an existing one whose replacement differs from the With field. If "teh" is
    // already paired with "the", typing both enables neither button, and changing "the" enables
    // Replace.
    const int32_t found = from.empty() ? -1 : Lang.FindReplacePair(from);
    AddBtn->SetEnabled(!from.empty() && found < 0);
    bool differs = false;
    if (found >= 0) differs = Lang.GetReplacePair(found).ToW != WithEdt->GetTextW();
    RplcBtn->SetEnabled(found >= 0 && differs);
    DelBtn->SetEnabled(RplcLstBx->ItemIndex() >= 0);
    // Typing the text of an existing pair selects it in the list; a text that matches no pair
    // leaves the selection where it was.
    if (!fromListClick && found >= 0) RplcLstBx->SetItemIndex(found);
    updating_ = false;
}

// Copies every switch into the global options and the quote settings into Lang, then refreshes the
// controls that depend on them, such as Exceptions, Rules and the quote buttons.
void TAutocorrectOptionsForm::ControlChange() {
    if (updating_) return;
    TAutocorrectOptions& a = Options.Autocorrect;
    a.AsYouType = AsYouTypeChkBx->Checked();
    a.IniCaps = InitCapsChkBx->Checked();
    a.CapSent = CapSentChkBx->Checked();
    a.CapsLock = CapsLockChkBx->Checked();
    a.RmvSpcs = RmvSpacesChkBx->Checked();
    a.FmtURL = FmtUrlChkBx->Checked();
    a.SuperscriptOrdinals = OrdinalChkBx->Checked();
    a.ScriptFract = FractChkBx->Checked();
    a.AutoLists = NumberingChkBx->Checked();
    a.ReplTxt = RplcChkBx->Checked();
    a.SplChkrAdds = SplchkChkBx->Checked();
    Lang.AllowQuotes = RplcQuotesChkBx->Checked();
    // With no button checked, the stored quote style stays as it is.
    for (int i = 0; i < 4; ++i)
        if (QuoteRadBtns[i]->Checked()) Lang.Quotes = uint8_t(i);
    UpdateControls();
}

// Copies the selected pair into the two edits, or clears both when nothing is selected.
void TAutocorrectOptionsForm::RplcLstBxClick() {
    const int index = RplcLstBx->ItemIndex();
    // Both edits must change as one step. Without the flag, a change event from the first would
    // run UpdateControls on the new text with the old replacement, and it could move the
    // selection.
    updating_ = true;
    if (index >= 0 && size_t(index) < Lang.RplcTxt.size()) {
        const TReplaceText_Pair pair = Lang.GetReplacePair(index);
        RplcEdt->SetText(ToUi(pair.From, Lang.CodePage()));
        WithEdt->SetTextW(pair.ToW);
    } else {
        RplcEdt->SetText("");
        WithEdt->SetText("");
    }
    updating_ = false;
    UpdateControls(true);
}

// Checks again what the button's enabled state already implies, so a direct call can't overwrite
// an existing pair or add an empty text.
void TAutocorrectOptionsForm::AddBtnClick() {
    const std::string from = FromText();
    if (from.empty() || Lang.FindReplacePair(from) >= 0) return;
    Lang.SetReplacePairW(from, WithEdt->GetTextW());
    // The options decide where the new pair goes, so its index is looked up after the insertion.
    // Inserting the list item at that same index keeps the list in step without refilling it.
    const int32_t at = Lang.FindReplacePair(from);
    RplcLstBx->InsertItem(at, ToUi(from, Lang.CodePage()));
    RplcLstBx->SetItemIndex(at);
    UpdateControls(true);
}

// Only the replacement changes. The list shows just the texts to replace, so no item has to be
// rewritten.
void TAutocorrectOptionsForm::RplcBtnClick() {
    const std::string from = FromText();
    const int32_t at = Lang.FindReplacePair(from);
    if (at < 0) return;
    Lang.SetReplacePairW(from, WithEdt->GetTextW());
    RplcLstBx->SetItemIndex(at);
    UpdateControls(true);
}

// Removes the pair and its list item under the same index. The edits are not cleared, so if they
// still hold the deleted text, Add becomes enabled and the pair can be put back.
void TAutocorrectOptionsForm::DelBtnClick() {
    const int index = RplcLstBx->ItemIndex();
    if (index < 0 || size_t(index) >= Lang.RplcTxt.size()) return;
    Lang.DeleteReplacePair(index);
    RplcLstBx->DeleteItem(index);
    const int count = RplcLstBx->ItemCount();
    // Selects the item that moved into the gap, or the new last one: deleting index 4 of five
    // items leaves four and selects 3. An emptied list gets -1.
    RplcLstBx->SetItemIndex(count == 0 ? -1 : std::min(index, count - 1));
    UpdateControls(true);
}

// Replaces the whole pair list after a confirmation; the language's other settings stay.
// Cancelling the main dialog still brings the earlier pairs back from SavedLang.
void TAutocorrectOptionsForm::RestoreBtnClick() {
    if (ShowMessageBox("Do you want to restore the default \"Replace With\" pairs?", mkConfirmation, mbYes | mbNo) !=
        mrYes)
        return;
    // A fresh object without settings holds exactly the built-in pairs.
    TAutocorrectLangOptions builtIn(Lang.LangId, nullptr);
    Lang.RplcTxt = builtIn.RplcTxt;
    // The vector was assigned directly, so the index has to be rebuilt before UpdateControls looks
    // a pair up.
    Lang.RebuildReplaceIndex();
    FillList();
    UpdateControls(true);
}

void TAutocorrectOptionsForm::RulesBtnClick() { RunSmartSpaceRules(Lang); }

// An index outside the table means that there is no row of additional options to show. The flags
// are edited in a local copy and stored only on OK.
void TAutocorrectOptionsForm::MoreOptBtnClick() {
    const auto& rows = AutocorrectLangSpecificFlags();
    if (Lang.LangSpecificIndex < 0 || size_t(Lang.LangSpecificIndex) >= rows.size()) return;
    int32_t flags = Lang.Flags;
    if (EditLangSpecificFlags("AutoCorrect - Additional Options", rows[size_t(Lang.LangSpecificIndex)], flags))
        Lang.Flags = flags;
}

namespace {

// The list as the engine searches it: sorted by its own comparison, each
// entry once without regard to case.
std::vector<std::string> EngineSorted(const std::vector<std::string>& edited, uint16_t locale) {
    std::vector<std::string> list;
    for (const std::string& s : edited) TAutocorrectLangOptions::ListAdd(list, s, locale);
    return list;
}

}  // namespace

// Accepts at least two characters ending in '.', '!' or '?', with no punctuation before the last
// one except '-' and '.'. So "e.g." passes with its inner dot, while "etc" fails for its missing
// end and a lone "." for its length.
bool IsCapSentException(const std::string& text) {
    if (text.size() < 2) return false;
    const char last = text.back();
    if (last != '.' && last != '!' && last != '?') return false;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = uint8_t(text[i]);
        if (c != '-' && c != '.' && IsAutocorrectPunctuation(c)) return false;
    }
    return true;
}

// Only the first character is tested: "tar.gz" passes, ".doc" and an empty text don't.
bool IsFileExtension(const std::string& text) { return !text.empty() && text[0] != '.'; }

// The editor works on a copy, so cancelling it leaves Lang alone. An accepted list goes through
// EngineSorted, because the engine's search depends on that order and on having no duplicates.
void TAutocorrectOptionsForm::CapSentExceptBtnClick() {
    std::vector<std::string> list = Lang.CapSentEx;
    if (EditStringList(list, nullptr, "AutoCorrect Exceptions", "Do&n't capitalize after:", Lang.Locale(), 0, true,
                       IsCapSentException))
        Lang.CapSentEx = EngineSorted(list, Lang.Locale());
}

// Unlike the exception lists, this one is stored in the editor's order, and OrdinalsSorted is
// cleared along with it. The refresh is needed because the ordinals switch is enabled only while
// the list has entries.
void TAutocorrectOptionsForm::OrdinalBtnClick() {
    std::vector<std::string> list = Lang.Ordinals;
    if (EditStringList(list, nullptr, "AutoCorrect Ordinals", "&Superscript ordinals terminated with:", Lang.Locale(),
                       20200, true)) {
        Lang.Ordinals = list;
        Lang.OrdinalsSorted = 0;
        UpdateControls();
    }
}

// The extensions belong to all languages, so they live in OptionsHolder and have their own
// snapshot for Cancel. The sort compares bytes, which puts "TXT" before "doc".
void TAutocorrectOptionsForm::FileExtBtnClick() {
    std::vector<std::string> list = OptionsHolder().FileExts;
    if (EditStringList(list, nullptr, "Supported File Extensions", "File e&xtensions:", 0, 0, true, IsFileExtension)) {
        std::sort(list.begin(), list.end());
        OptionsHolder().FileExts = list;
    }
}

void TAutocorrectOptionsForm::OtherExBtnClick() {
    std::vector<std::string> list = Lang.OtherEx;
    if (EditStringList(list, nullptr, "AutoCorrect Exceptions", "Do&n't correct:", Lang.Locale(), 0, true))
        Lang.OtherEx = EngineSorted(list, Lang.Locale());
}

// An enabled Add button means that a new text was typed but not added, so OK asks first. Answering
// No resets the modal result and skips the base handler, which keeps the dialog open; other
// answers and other buttons go on to the base class.
void TAutocorrectOptionsForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && AddBtn->Enabled()) {
        const std::string text = "Are you sure that you want close this dialog without adding \"" +
                                 RplcEdt->GetText() + "\" to the list?";
        if (ShowOptionalMessage(text, mkConfirmation, 42) == mrNo) {
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// Assigns into the existing object rather than replacing it, since Lang refers to the options that
// the manager handed out. The destructor doesn't do this, so whoever runs the form has to call it
// when the result is not OK.
void TAutocorrectOptionsForm::RestoreSaved() {
    Lang.Assign(*SavedLang);
    Options.Autocorrect = SavedOptions;
    OptionsHolder().FileExts = SavedFileExts;
}

// A given text is put into the Replace field and the focus goes to With, so that the user can type
// the replacement straight away. Every outcome but OK restores the snapshots.
bool RunAutoCorrectOptions(int32_t language, const std::string& replaceText) {
    TAutocorrectOptionsForm form(nullptr, language);
    if (!replaceText.empty()) {
        form.RplcEdt->SetText(replaceText);
        form.SetActiveControl(form.WithEdt);
    }
    if (g_optionsShown) g_optionsShown(form);
    if (form.ShowModal() != kModalOk) {
        form.RestoreSaved();
        return false;
    }
    // The engines take the AutoCorrect lists in when they start.
    GetSpellcheckManager()->RestartEngines();
    return true;
}

// --- Smart Space Management ------------------------------------------------------------

namespace {

// The characters of a set the dialog lists: punctuation above the space
// whose entry is false, the dashes shown as themselves.
std::string SetCharacters(const std::array<uint8_t, 256>& set, uint32_t cp) {
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        if (!IsAutocorrectPunctuation(uint8_t(c)) || set[size_t(c)]) continue;
        uint8_t shown = uint8_t(c);
        // The dashes must be handled before the test for 32, which drops the other low values. 14
        // is shown as 151 and 15 as 150, the em and en dash of the Windows code pages.
        if (c == 14) shown = 151;
        else if (c == 15) shown = 150;
        else if (c <= 32) continue;
        if (!bytes.empty()) bytes += ' ';
        bytes += char(shown);
    }
    return ToUi(bytes, cp);
}

}  // namespace

// Only reads the options; the edits and boxes hold the state until Apply.
TAutocorrectRulesForm::TAutocorrectRulesForm(Component* owner, const TAutocorrectLangOptions& options)
    : TStdDlgForm(owner) {
    Name = "AutocorrectRulesForm";
    SetText("Smart Space Management");
    SetHelpContext(20175);
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 8, 8, 340, 16)->SetText("Space &BEFORE the following punctuation signs:");
    RightAdjEdt = Place<Edit>(this, this, 8, 26, 340, 22);
    Place<Label>(this, this, 8, 56, 340, 16)->SetText("Space &AFTER the following punctuation signs:");
    LeftAdjEdt = Place<Edit>(this, this, 8, 74, 340, 22);
    TwoSpacesChkBx = Place<CheckBox>(this, this, 8, 104, 340, 20);
    TwoSpacesChkBx->SetText("Allow double &space between sentences");
    NonbrSpcsChkBx = Place<CheckBox>(this, this, 8, 126, 340, 20);
    NonbrSpcsChkBx->SetText("Use &nonbreaking spaces when required");
    RightAdjEdt->SetText(SetCharacters(options.SepR, options.CodePage()));
    LeftAdjEdt->SetText(SetCharacters(options.SepL, options.CodePage()));
    TwoSpacesChkBx->SetChecked(options.TwoSentSpcs != 0);
    NonbrSpcsChkBx->SetChecked(options.NonbrSpcs != 0);
    FinishDialog(*this, 356, 186);
}

// Reverses SetCharacters: a punctuation sign found in an edit gets false, one left out gets true,
// and anything that isn't punctuation gets false. A comma typed only into the AFTER edit thus sets
// SepL[44] to false and SepR[44] to true. The loop starts at 33, so the spaces between the signs
// have no effect.
void TAutocorrectRulesForm::Apply(TAutocorrectLangOptions& options) const {
    const uint32_t cp = options.CodePage();
    const std::string right = platform::Utf16ToBytes(RightAdjEdt->GetTextW(), cp);
    const std::string left = platform::Utf16ToBytes(LeftAdjEdt->GetTextW(), cp);
    for (int c = 33; c < 256; ++c) {
        uint8_t code = uint8_t(c);
        // The edits contain the displayed dashes while the tables hold them under 15 and 14, so
        // the search uses c and the store uses code.
        if (c == 150) code = 15;
        else if (c == 151) code = 14;
        const bool punctuation = IsAutocorrectPunctuation(code);
        options.SepR[code] = punctuation && right.find(char(c)) == std::string::npos;
        options.SepL[code] = punctuation && left.find(char(c)) == std::string::npos;
    }
    options.TwoSentSpcs = TwoSpacesChkBx->Checked();
    options.NonbrSpcs = NonbrSpcsChkBx->Checked();
}

// Changes the options only after OK, so a cancelled dialog needs no restoring.
bool RunSmartSpaceRules(TAutocorrectLangOptions& options) {
    TAutocorrectRulesForm form(nullptr, options);
    if (g_rulesShown) g_rulesShown(form);
    if (form.ShowModal() != kModalOk) return false;
    form.Apply(options);
    return true;
}

// --- Additional options -----------------------------------------------------------------------

TLangSpecificFlagsForm::TLangSpecificFlagsForm(Component* owner, const std::string& caption,
                                               const TLangSpecificFlags& row, int32_t flags)
    : TStdDlgForm(owner) {
    Name = "LangSpecificFlagsForm";
    SetText(caption);
    SetPosition(poScreenCenter);
    // Items has three slots, so a larger count in the row is cut to 3 and a negative one becomes
    // 0.
    Count = std::clamp(row.Count, 0, 3);
    for (int32_t k = 0; k < Count; ++k) {
        Items[k] = Place<CheckBox>(this, this, 8, 8 + 24 * k, 420, 20);
        Items[k]->SetText(row.Captions[k] ? row.Captions[k] : "");
        // Box k stands for bit k: flags of 5 check the first and third boxes.
        Items[k]->SetChecked((flags >> k & 1) != 0);
    }
    // The height follows the number of boxes: two of them give 16 + 48 + 40 = 104.
    FinishDialog(*this, 436, 16 + 24 * Count + 40);
}

// Changes only the bits that have a box and passes the others through. With two boxes and only the
// first checked, 12 becomes 13: bit 0 is set, bit 1 cleared, bits 2 and 3 kept.
int32_t TLangSpecificFlagsForm::Apply(int32_t flags) const {
    for (int32_t k = 0; k < Count; ++k) {
        if (Items[k]->Checked()) flags |= 1 << k;
        else flags &= ~(1 << k);
    }
    return flags;
}

// The flags parameter is both the starting state and the result; it keeps its value unless the
// dialog ends with OK.
bool EditLangSpecificFlags(const std::string& caption, const TLangSpecificFlags& row, int32_t& flags) {
    TLangSpecificFlagsForm form(nullptr, caption, row, flags);
    if (g_flagsShown) g_flagsShown(form);
    if (form.ShowModal() != kModalOk) return false;
    flags = form.Apply(flags);
    return true;
}

// These setters replace the earlier hook without returning it; passing an empty function turns the
// hook off.
void SetAutoCorrectOptionsShownHook(std::function<void(TAutocorrectOptionsForm&)> hook) { g_optionsShown = std::move(hook); }
void SetSmartSpaceRulesShownHook(std::function<void(TAutocorrectRulesForm&)> hook) { g_rulesShown = std::move(hook); }
void SetLangSpecificFlagsShownHook(std::function<void(TLangSpecificFlagsForm&)> hook) { g_flagsShown = std::move(hook); }
