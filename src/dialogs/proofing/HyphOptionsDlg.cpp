/*
 * Runs two modal dialogs that work on copies and hand their values back when accepted. The options
 * dialog collects its controls into its own Options, but its Customize button writes straight to
 * the shared data of the language, so RunHyphenationOptions takes a snapshot first and restores it
 * on Cancel. The customize dialog keeps two parallel lists, the plain words and the patterns in
 * the list box, sorted by plain word; each insertion, replacement and deletion has to touch both
 * at the same index. Programmatic changes of its edit are bracketed by updating_, then UpdateState
 * runs once to bring selection and buttons in line.
 */
#include "dialogs/proofing/HyphOptionsDlg.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "foundation/UtilsStartup.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "proofing/Hyphenation.h"

using namespace platform::ui;

namespace {

// Both hooks start empty and are tested before each call.
THyphOptShownHook g_optShown;
TCustomizeHyphShownHook g_customizeShown;

// The zone limits are in twips, 1440 to the inch: 144 is 0.1 inch and 31680 is 22 inches.
constexpr int32_t kMinZone = 144;
constexpr int32_t kMaxZone = 31680;
constexpr int32_t kMaxLimit = 32767;
constexpr const char* kNoLimit = "No limit";

// Regional variants share one caption because just the primary language is kept: 0x809 is masked
// to 0x009 and looked up as 0x409. Without a name the primary number is shown, here "9".
std::string LanguageCaption(int32_t language) {
    std::string name = LocaleLanguageName(uint16_t((language & 0x3FF) | 0x400));
    return name.empty() ? std::to_string(language & 0x3FF) : name;
}

// Folds ASCII letters only. The bytes of multi-byte UTF-8 characters pass unchanged, so the text
// stays valid, but accented capitals do not match their small forms.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Equality and order both go through Lower, so words that count as equal also sort as equal.
bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }
bool LessNoCase(const std::string& a, const std::string& b) { return Lower(a) < Lower(b); }

std::string WithoutHyphens(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c != '-') r += c;
    return r;
}

// For example " -com--bi na- " loses its spaces to become "-com--bina-", then "-com-bina-", and
// ends as "com-bina". Text made of spaces and hyphens alone yields an empty string, which callers
// treat as no pattern.
std::string Normalize(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    // One hyphen is erased per pass and the search starts again, so longer runs such as "---" also
    // shrink to a single "-".
    size_t at;
    while ((at = s.find("--")) != std::string::npos) s.erase(at, 1);
    while (!s.empty() && s.front() == '-') s.erase(0, 1);
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s;
}

// The dialogs show UTF-8; the engine divides code page 1252 bytes.
std::string ToShown(const std::string& ansi) { return WideToUtf8(CodePageToWide(ansi, 1252)); }
std::string ToAnsi(const std::string& shown) { return WideToCodePage(Utf8ToWide(shown), 1252); }

}  // namespace

// --- Hyphenation options ------------------------------------------------------------------

THyphOptForm::THyphOptForm(Component* owner, const THyphenationOptions& options, int32_t language)
    : TStdDlgForm(owner), Options(options), Language(language) {
    Name = "HyphOptForm";
    SetText("Hyphenation: " + LanguageCaption(language));
    SetPosition(poScreenCenter);
    HelpContext = 37510;

    AutoChkBx = Place<CheckBox>(this, this, 12, 12, 300, 20);
    AutoChkBx->SetText("&Automatically hyphenate document");
    AutoChkBx->SetChecked(options.AutoHyphenate != 0);
    CapsChkBx = Place<CheckBox>(this, this, 12, 36, 300, 20);
    CapsChkBx->SetText("Hyphenate words in &CAPS");
    CapsChkBx->SetChecked(options.HyphenateCaps != 0);

    Place<Label>(this, this, 12, 70, 190, 16)->SetText("Hyphenation &zone:");
    HyphZoneUpDnEdt = Place<TUpDownEdit>(this, this, 210, 67, 90, 21);
    HyphZoneUpDnEdt->PlaceUpDown();
    HyphZoneUpDnEdt->SetTailString(MeasureUnitSuffix());
    HyphZoneUpDnEdt->Min = TwipsToUnits(kMinZone);
    HyphZoneUpDnEdt->Max = TwipsToUnits(kMaxZone);
    HyphZoneUpDnEdt->Increment = 10;
    // The document's own zone is put in with the range check off, and the check then applies to
    // what the user enters. The limit field below is filled the same way.
    HyphZoneUpDnEdt->CheckRange = false;
    HyphZoneUpDnEdt->SetValue(TwipsToUnits(options.Zone));
    HyphZoneUpDnEdt->CheckRange = true;

    Place<Label>(this, this, 12, 100, 190, 16)->SetText("&Limit consecutive hyphens to:");
    ConsecHyphLimitUpDnEdt = Place<TUpDownEdit>(this, this, 210, 97, 90, 21);
    ConsecHyphLimitUpDnEdt->PlaceUpDown();
    ConsecHyphLimitUpDnEdt->NrOfDigitsAfterSeparator = 0;
    ConsecHyphLimitUpDnEdt->Min = 0;
    ConsecHyphLimitUpDnEdt->Max = kMaxLimit;
    ConsecHyphLimitUpDnEdt->Increment = 1;
    // Lets the words "No limit", in either case, stand for 0; false means the text is not handled
    // here.
    ConsecHyphLimitUpDnEdt->OnParseText = [](const std::string& text, int32_t& value) {
        if (!EqualNoCase(text, kNoLimit)) return false;
        value = 0;
        return true;
    };
    ConsecHyphLimitUpDnEdt->OnChange = [this](Component*) {
        // "0" reads as no limit and says so
        if (ConsecHyphLimitUpDnEdt->GetText() == "0") ConsecHyphLimitUpDnEdt->SetText(kNoLimit);
    };
    ConsecHyphLimitUpDnEdt->CheckRange = false;
    ConsecHyphLimitUpDnEdt->SetValue(options.ConsecutiveLimit);
    ConsecHyphLimitUpDnEdt->CheckRange = true;
    if (options.ConsecutiveLimit == 0) ConsecHyphLimitUpDnEdt->SetText(kNoLimit);

    CustomizeBtn = Place<Button>(this, this, 12, 136, 100, 24);
    CustomizeBtn->SetText("C&ustomize...");
    CustomizeBtn->OnClick = [this](Component*) { CustomizeBtnClick(); };
    ManualBtn = Place<Button>(this, this, 120, 136, 100, 24);
    ManualBtn->SetText("&Manual...");
    ManualBtn->OnClick = [this](Component*) { ManualBtnClick(); };

    SetClientSize(330, 206);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

// Works on copies, so cancelling the inner dialog changes nothing. Accepted words go into the
// language data at once, before this dialog is itself accepted.
void THyphOptForm::CustomizeBtnClick() {
    TLangHyphData& data = *GetLangHyphData(Language);
    std::vector<std::string> words = data.UserWords, hyphenated = data.UserWordsHyphenated;
    if (!RunCustomizeHyphenation(words, hyphenated, Language, std::string())) return;
    data.SetUserWords(hyphenated);
    data.Modified = 1;
}

// Stops at the first field that fails, so the user gets one message at a time.
bool THyphOptForm::Validate() {
    for (TUpDownEdit* e : {HyphZoneUpDnEdt, ConsecHyphLimitUpDnEdt}) {
        if (!e->IsValid()) {
            e->ReportInvalid();
            return false;
        }
    }
    return true;
}

// Call this after Validate has succeeded, since the results of ParseText are not looked at.
void THyphOptForm::TakeValues() {
    Options.AutoHyphenate = AutoChkBx->Checked() ? 1 : 0;
    Options.HyphenateCaps = CapsChkBx->Checked() ? 1 : 0;
    int32_t v = 0;
    HyphZoneUpDnEdt->ParseText(HyphZoneUpDnEdt->GetText(), v);
    Options.Zone = UnitsToTwips(v);
    // Cleared so that the zone's number cannot end up as the hyphen limit.
    v = 0;
    ConsecHyphLimitUpDnEdt->ParseText(ConsecHyphLimitUpDnEdt->GetText(), v);
    Options.ConsecutiveLimit = v;
}

void THyphOptForm::ManualBtnClick() {
    // Checked before the question, so the user does not confirm a step that a bad field would then
    // block.
    if (!Validate()) return;
    if (AutoChkBx->Checked()) {
        const uint16_t answer = ShowOptionalMessage(
            "Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off "
            "for this document if you choose to proceed with manual hyphenation.\r\rClick \"Yes\" if you still want "
            "to launch manual hyphenation.\r\rClick \"No\" to return to the hyphenation dialog.",
            mkConfirmation, 28);
        if (answer != mrYes) return;
        // Unchecked before TakeValues reads the box, so the options handed back have automatic
        // hyphenation off.
        AutoChkBx->SetChecked(false);
    }
    TakeValues();
    // Ends ShowModal with a result that RunHyphenationOptions turns into hoManual.
    SetModalResult(kModalYes);  // stands for Manual
}

void THyphOptForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        if (!Validate()) {
            // Clears the modal result so the dialog stays open for the invalid field to be
            // corrected. Other buttons skip the check and go straight to the base class.
            SetModalResult(kModalNone);
            return;
        }
        TakeValues();
    }
    TStdDlgForm::DlgButtonClick(sender);
}

int RunHyphenationOptions(THyphenationOptions& options, int32_t language) {
    TLangHyphData& data = *GetLangHyphData(language);
    // Customize edits the language's words directly; Cancel takes that back.
    const std::vector<std::string> savedWords = data.UserWordsHyphenated;
    // The flag is saved with the words, because Customize sets it and a cancelled dialog must not
    // leave the data marked as changed.
    const uint8_t savedModified = data.Modified;
    THyphOptForm form(nullptr, options, language);
    if (g_optShown) g_optShown(form);
    const ModalResult r = form.ShowModal();
    if (r == kModalOk || r == kModalYes) {
        // Manual hands the options back just as OK does, so the caller has to apply them in both
        // cases.
        options = form.Options;
        return r == kModalOk ? hoOk : hoManual;
    }
    data.SetUserWords(savedWords);
    // Set after the words, so the flag ends at its old value whatever SetUserWords does to it.
    data.Modified = savedModified;
    return hoCancel;
}

// --- Customize hyphenation ----------------------------------------------------------------

TCustomizeHyphForm::TCustomizeHyphForm(Component* owner, const std::vector<std::string>& userWords,
                                       const std::vector<std::string>& hyphenated, int32_t language,
                                       const std::string& initial)
    : TStdDlgForm(owner), Language(language) {
    Name = "CustomizeHyphForm";
    SetText("Customize Hyphenation: " + LanguageCaption(language));
    SetPosition(poScreenCenter);
    HelpContext = 37500;

    auto* help = Place<Label>(this, this, 12, 8, 396, 48);
    help->SetAutoSize(false);
    help->SetWordWrap(true);
    help->SetText("Use this dialog to create custom lists of hyphenation patterns for specific words. The custom "
                  "patterns found in the current list will substitute for the default patterns normally used or "
                  "suggested by Automatic Hyphenation.");
    Place<Label>(this, this, 12, 60, 396, 16)->SetText("Examples: com-bi-na-tion, draught.");
    Place<Label>(this, this, 12, 84, 200, 16)->SetText("Hyphenation &pattern:");
    PatternEdt = Place<Edit>(this, this, 12, 102, 280, 21);
    FontDesc font = PatternEdt->Font();
    font.Name = "Arial";
    PatternEdt->SetFont(font);
    PatternEdt->OnChange = [this](Component*) { PatternEdtChange(); };
    AddBtn = Place<Button>(this, this, 300, 101, 108, 24);
    AddBtn->SetText("&Add");
    AddBtn->OnClick = [this](Component*) { AddBtnClick(); };
    PatternLstBx = Place<ListBox>(this, this, 12, 130, 280, 180);
    PatternLstBx->OnClick = [this](Component*) { PatternLstBxClick(); };
    DelBtn = Place<Button>(this, this, 300, 130, 108, 24);
    DelBtn->SetText("&Delete");
    DelBtn->OnClick = [this](Component*) { DelBtnClick(); };
    LoadBtn = Place<Button>(this, this, 300, 230, 108, 24);
    LoadBtn->SetText("&Load from File...");
    LoadBtn->OnClick = [this](Component*) { LoadBtnClick(); };
    SaveBtn = Place<Button>(this, this, 300, 260, 108, 24);
    SaveBtn->SetText("&Save to File...");
    SaveBtn->OnClick = [this](Component*) { SaveBtnClick(); };

    // The working list in its order, the list box beside it.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i < hyphenated.size(); ++i) {
        const std::string shown = ToShown(hyphenated[i]);
        // The plain list may be shorter than the hyphenated one; a missing word is derived from
        // its pattern, "com-bi" giving "combi".
        pairs.emplace_back(i < userWords.size() ? ToShown(userWords[i]) : WithoutHyphens(shown), shown);
    }
    // InsertIndex searches by halving and needs this order. The sort is stable, so words that
    // differ in case alone keep their given order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
    for (const auto& [word, shown] : pairs) {
        Words.push_back(word);
        PatternLstBx->AddItem(shown);
    }

    SetClientSize(420, 360);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Keeps OnChange from running UpdateState while the text is being set; the explicit call below
    // does it once, when the controls are ready.
    updating_ = true;
    PatternEdt->SetText(ToShown(initial));
    updating_ = false;
    UpdateState(false);
}

std::string TCustomizeHyphForm::NormalizedText() const { return Normalize(PatternEdt->GetText()); }

// Needs Words sorted with case ignored. Equal words go after the existing ones: "cat" into {"bat",
// "Cat", "dog"} gives 2.
int32_t TCustomizeHyphForm::InsertIndex(const std::string& word) const {
    return int32_t(std::upper_bound(Words.begin(), Words.end(), word, LessNoCase) - Words.begin());
}

// Selects the first word that begins with the typed one, then sets the buttons from that
// selection. Typing "com-b" looks for "comb" and can land on "combination". If nothing matches, or
// the edit is empty, the earlier selection stays.
void TCustomizeHyphForm::UpdateState(bool fromList) {
    const std::string text = NormalizedText();
    const std::string word = Lower(WithoutHyphens(text));
    if (!word.empty()) {
        for (size_t i = 0; i < Words.size(); ++i) {
            // A word sorts before its longer forms, so a listed "comb" is found ahead of
            // "combination".
            if (Lower(Words[i]).compare(0, word.size(), word) == 0) {
                // After a click in the list the row is already in view, and scrolling would move
                // it from under the mouse.
                if (!fromList) PatternLstBx->SetTopIndex(int(i));
                PatternLstBx->SetItemIndex(int(i));
                break;
            }
        }
    }
    bool listed = false;
    // Whole patterns are compared with case, so a new division or a change of case still counts as
    // not listed.
    for (int i = 0; i < PatternLstBx->ItemCount() && !listed; ++i) listed = PatternLstBx->Item(i) == text;
    AddBtn->SetEnabled(!text.empty() && !listed);
    const int sel = PatternLstBx->ItemIndex();
    // With "com-bination" selected and "com-bi-na-tion" typed, both reduce to "combination" and
    // the button reads Replace. AddBtnClick decides by the same test, and the two must agree.
    const bool replace = sel >= 0 && !word.empty() && EqualNoCase(WithoutHyphens(PatternLstBx->Item(sel)), word);
    AddBtn->SetText(replace ? "&Replace" : "&Add");
    DelBtn->SetEnabled(sel >= 0);
}

void TCustomizeHyphForm::PatternEdtChange() {
    if (!updating_) UpdateState(false);
}

void TCustomizeHyphForm::PatternLstBxClick() {
    const int sel = PatternLstBx->ItemIndex();
    if (sel >= 0) {
        updating_ = true;
        PatternEdt->SetText(PatternLstBx->Item(sel));
        updating_ = false;
    }
    UpdateState(true);
}

void TCustomizeHyphForm::AddBtnClick() {
    const std::string text = NormalizedText();
    if (text.empty()) return;
    const std::string word = WithoutHyphens(text);
    const int sel = PatternLstBx->ItemIndex();
    if (sel >= 0 && EqualNoCase(WithoutHyphens(PatternLstBx->Item(sel)), word)) {
        // The old and new words are equal apart from case, so the row can stay where it is without
        // breaking the order.
        PatternLstBx->SetItem(sel, text);
        Words[size_t(sel)] = word;
    } else {
        const int32_t at = InsertIndex(word);
        Words.insert(Words.begin() + at, word);
        PatternLstBx->InsertItem(at, text);
        PatternLstBx->SetItemIndex(at);
    }
    updating_ = true;
    PatternEdt->SetText(text);
    updating_ = false;
    // The pattern is now listed, which disables Add and also spares the user the question on OK.
    UpdateState(false);
}

void TCustomizeHyphForm::DelBtnClick() {
    const int sel = PatternLstBx->ItemIndex();
    if (sel < 0 || sel >= int(Words.size())) return;
    Words.erase(Words.begin() + sel);
    PatternLstBx->DeleteItem(sel);
    // Selects the row that moved up, or the new last one: deleting index 4 of 5 gives min(4, 3) =
    // 3. Deleting the sole row gives -1, which clears the selection and the edit.
    const int next = std::min(sel, PatternLstBx->ItemCount() - 1);
    PatternLstBx->SetItemIndex(next);
    updating_ = true;
    PatternEdt->SetText(next >= 0 ? PatternLstBx->Item(next) : std::string());
    updating_ = false;
    UpdateState(true);
}

std::string TCustomizeHyphForm::FileFolder() {
    const std::string& docs = OptionsHolder().Startup.ProgramDocumentsFolder;
    return docs.empty() ? ProgramFolder() : docs;
}

void TCustomizeHyphForm::LoadBtnClick() {
    OpenDialog dialog(this);
    dialog.Title = "Load Hyphenation Patterns";
    dialog.InitialDir = FileFolder();
    dialog.DefaultExt = "txt";
    dialog.Filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    dialog.Options |= ofFileMustExist;
    if (!dialog.Execute()) return;
    // Opened in binary, so a CR before the line feed may remain and is cut off below. The lines
    // are used as UTF-8, the form SaveBtnClick writes.
    std::ifstream in(dialog.FileName, std::ios::binary);
    if (!in) {
        ShowError("Cannot open file \"" + dialog.FileName + "\".");
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = Normalize(line);
        const std::string word = WithoutHyphens(text);
        // Blank lines and lines of hyphens alone are passed over.
        if (word.empty()) continue;
        // a word already listed takes the file's division
        auto same = std::find_if(Words.begin(), Words.end(), [&](const std::string& w) { return EqualNoCase(w, word); });
        if (same != Words.end()) {
            // The position in Words is also the row in the list box, because both are kept
            // aligned.
            PatternLstBx->SetItem(int(same - Words.begin()), text);
            *same = word;
            continue;
        }
        const int32_t at = InsertIndex(word);
        Words.insert(Words.begin() + at, word);
        PatternLstBx->InsertItem(at, text);
    }
    // Loading discards whatever was typed in the edit, so no pending pattern is left for OK to ask
    // about.
    updating_ = true;
    PatternEdt->SetText(std::string());
    updating_ = false;
    UpdateState(false);
}

void TCustomizeHyphForm::SaveBtnClick() {
    SaveDialog dialog(this);
    dialog.Title = "Save Hyphenation Patterns";
    dialog.InitialDir = FileFolder();
    dialog.DefaultExt = "txt";
    dialog.Filter = "Text Files (*.txt)|*.txt";
    std::error_code ec;
    // Proposes the first free number: if 1 and 2 exist, the name ends in 3. With the error code
    // overload, a folder that cannot be read makes exists return false, which ends the loop
    // instead of throwing.
    for (int n = 1;; ++n) {
        const std::string name = "Hyphenation Patterns " + std::to_string(n) + ".txt";
        if (!std::filesystem::exists(std::filesystem::path(dialog.InitialDir) / name, ec)) {
            dialog.FileName = name;
            break;
        }
    }
    if (!dialog.Execute()) return;
    std::string path = dialog.FileName;
    // A bare name is resolved against the folder the dialog opened in, not the current directory
    // of the process.
    if (std::filesystem::path(path).is_relative()) path = (std::filesystem::path(dialog.InitialDir) / path).string();
    std::string text;
    for (int i = 0; i < PatternLstBx->ItemCount(); ++i) text += PatternLstBx->Item(i) + "\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered output may fail only when it is flushed, so this comes before the test. A failed
    // open leaves the stream in error too, and the one test covers both.
    out.flush();
    if (!out) ShowError("Cannot write file \"" + path + "\".");
}

void TCustomizeHyphForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // An enabled Add button means the edit holds a pattern that is not listed and would be lost on
    // OK. An answer other than Yes keeps the dialog open; Cancel closes without asking.
    if (b && b->Kind == dbkOK && AddBtn->Enabled()) {
        if (ShowMessageBox("Are you sure that you want to close this dialog without adding the \"" + NormalizedText() +
                               "\" pattern?",
                           mkConfirmation, mbYes | mbNo) != mrYes) {
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool RunCustomizeHyphenation(std::vector<std::string>& userWords, std::vector<std::string>& hyphenated,
                             int32_t language, const std::string& initial) {
    TCustomizeHyphForm form(nullptr, userWords, hyphenated, language, initial);
    if (g_customizeShown) g_customizeShown(form);
    if (form.ShowModal() != kModalOk) return false;
    // Reached on OK alone, so a cancelled dialog leaves the caller's lists untouched. Both are
    // rebuilt together, entry i of one belonging to entry i of the other.
    userWords.clear();
    hyphenated.clear();
    for (size_t i = 0; i < form.Words.size(); ++i) {
        userWords.push_back(ToAnsi(form.Words[i]));
        hyphenated.push_back(ToAnsi(form.PatternLstBx->Item(int(i))));
    }
    return true;
}

// Returns the previous hook, so a caller can put it back when done.
THyphOptShownHook SetHyphOptShownHook(THyphOptShownHook hook) {
    THyphOptShownHook old = std::move(g_optShown);
    g_optShown = std::move(hook);
    return old;
}

TCustomizeHyphShownHook SetCustomizeHyphShownHook(TCustomizeHyphShownHook hook) {
    TCustomizeHyphShownHook old = std::move(g_customizeShown);
    g_customizeShown = std::move(hook);
    return old;
}
