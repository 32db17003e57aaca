/*
 * Edits a list of strings in a modal dialog, entered as free text or picked from fixed choices.
 * The items are held as bytes in the language's code page and become UTF-16 or UTF-8 only for
 * comparing, for the controls and for files. They stay sorted, because Find and ScrollToClosest
 * search by halving. A handler that changes the items calls ShowItems and then StrLstBxClick,
 * which brings the edit and, through UpdateButtons, the buttons into line. EditStringList hands
 * the result back on OK only, and InstallWordListEditor offers it to the user dictionaries.
 */
#include "dialogs/proofing/WordListEditor.h"

#include <algorithm>
#include <utility>

#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/text/CodePages.h"
#include "platform/text/Locale.h"
#include "platform/text/WordCollation.h"
#include "platform/ui/Messages.h"
#include "proofing/UserDictionaries.h"

using namespace platform::ui;

namespace {

TStrLstShownHook g_shown;

// Shared by all the forms and kept until it is set again. The constructor decodes it with the
// list's code page, so it must hold bytes of that page.
std::string& InitialEntry() {
    static std::string entry;
    return entry;
}

// A list file larger than this is refused rather than read into memory.
constexpr size_t kMaxListFileBytes = size_t(64) << 20;

// Tells UTF-8 from code page text. C3 A9 passes: C3 >> 5 is 6, so two bytes are expected, and A9
// is a continuation byte. The single byte E9 followed by a newline fails, since E9 >> 4 is 14 and
// announces three bytes. Empty and plain ASCII input pass.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = uint8_t(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
        // Lead bytes C0 and C1 could only encode values below 0x80: C1 BF would be 0x7F, which has
        // a one-byte form.
        if (n == 2 && c < 0xC2) return false;  // overlong
        i += n;
    }
    return true;
}

}  // namespace

// Copies the list and the choices, so the caller's vectors are not touched while the dialog runs.
// The list may come in any order, as Insert sorts it; repeated entries are kept.
TStrLstEditForm::TStrLstEditForm(Component* owner, const std::vector<std::string>& list,
                                 const std::vector<std::string>* choices, const std::string& caption,
                                 const std::string& label, int32_t lcid, int32_t helpContext, bool showLoadSave,
                                 TStrLstValidate validate, TStrLstCanClose canClose)
    : TStdDlgForm(owner), validate_(std::move(validate)), canClose_(std::move(canClose)), lcid_(lcid) {
    Name = "StrLstEditForm";
    SetText(caption);
    SetHelpContext(helpContext);
    SetPosition(poScreenCenter);
    // A bare primary language gets the default sublanguage for the code page lookup: 0x09 becomes
    // 0x409, while 0x809 stays. Comparisons go on using the lcid as it was given.
    const uint16_t locale = uint16_t(lcid > 0 && lcid < 0x400 ? (lcid | 0x400) : lcid);
    const uint32_t cp = platform::LocaleDefaultAnsiCodePage(locale);
    // Items need a single-byte code page; a language without one, such as one using page 932,
    // falls back to 1252.
    codePage_ = cp && platform::IsSingleByteCodePage(cp) ? cp : 1252;
    if (choices) choices_ = *choices;

    FontDesc arial;
    arial.Name = "Arial";
    MainLbl = Place<Label>(this, this, 8, 8, 190, 16);
    MainLbl->SetText(label);
    StrEdt = Place<Edit>(this, this, 8, 26, 190, 22);
    StrEdt->SetFont(arial);
    StrEdt->OnChange = [this](Component*) { UpdateButtons(); };
    StrEdt->OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if (key != VK_UP && key != VK_DOWN) return;
        const int count = StrLstBx->ItemCount();
        if (count == 0) return;
        int index = StrLstBx->ItemIndex();
        index = index < 0 ? (key == VK_DOWN ? 0 : count - 1) : std::clamp(index + (key == VK_DOWN ? 1 : -1), 0, count - 1);
        StrLstBx->SetItemIndex(index);
        StrLstBxClick();
        key = 0;
    };
    // Takes the same place as the edit; one of the two is hidden below, depending on whether there
    // are choices.
    PredefCmbBx = new ComboBox(this, csDropDownList);
    PredefCmbBx->SetParent(this);
    PredefCmbBx->SetBounds(8, 26, 190, 22);
    PredefCmbBx->SetFont(arial);
    PredefCmbBx->SetDropDownCount(16);
    PredefCmbBx->OnSelect = [this](Component*) { UpdateButtons(); };
    PredefCmbBx->OnChange = [this](Component*) { UpdateButtons(); };
    StrLstBx = Place<ListBox>(this, this, 8, 54, 190, 128);
    StrLstBx->SetFont(arial);
    StrLstBx->OnClick = [this](Component*) { StrLstBxClick(); };
    auto button = [this](int y, const char* text, std::function<void()> click) {
        Button* b = Place<Button>(this, this, 206, y, 100, 22);
        b->SetText(text);
        b->OnClick = [click = std::move(click)](Component*) { click(); };
        return b;
    };
    AddBtn = button(26, "&Add", [this] { AddBtnClick(); });
    DelBtn = button(54, "&Delete", [this] { DelBtnClick(); });
    DelAllBtn = button(82, "D&elete All", [this] { DelAllBtnClick(); });
    LoadBtn = button(128, "Load From File...", [this] { LoadBtnClick(); });
    SaveBtn = button(156, "Save To File...", [this] { SaveBtnClick(); });
    LoadBtn->SetVisible(showLoadSave);
    SaveBtn->SetVisible(showLoadSave);

    OpenDlg = new OpenDialog(this);
    OpenDlg->Title = "Load From File";
    OpenDlg->Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
    OpenDlg->DefaultExt = "txt";
    OpenDlg->Options |= ofPathMustExist | ofFileMustExist;
    SaveDlg = new SaveDialog(this);
    SaveDlg->Title = "Save To File";
    SaveDlg->Filter = "Text files (*.txt)|*.txt";
    SaveDlg->DefaultExt = "txt";
    SaveDlg->Options |= ofHideReadOnly;

    SetClientSize(314, 222);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    if (HasChoices()) {
        std::vector<std::string> shown;
        shown.reserve(choices_.size());
        for (const std::string& c : choices_) shown.push_back(ToUi(c));
        PredefCmbBx->SetItems(shown);
        StrEdt->SetVisible(false);
        MainLbl->SetFocusControl(PredefCmbBx);
    } else {
        PredefCmbBx->SetVisible(false);
        MainLbl->SetFocusControl(StrEdt);
    }
    for (const std::string& s : list) Insert(s);
    ShowItems(-1);
    // Setting the text would fire OnChange, so events are off and UpdateButtons runs once, after
    // everything is in place.
    events_ = false;
    if (!HasChoices()) StrEdt->SetTextW(platform::BytesToUtf16(InitialEntry(), codePage_));
    events_ = true;
    UpdateButtons();
}

std::string TStrLstEditForm::ToUi(const std::string& bytes) const {
    return platform::Utf16ToUtf8(platform::BytesToUtf16(bytes, codePage_));
}

std::string TStrLstEditForm::EntryText() const { return platform::Utf16ToBytes(StrEdt->GetTextW(), codePage_); }

// Finds the first item equal without regard to case, then walks the equal run for one with the
// same bytes. With "Polish" and "polish" at 1 and 2, "polish" gives 2 and "POLISH" gives 1. The
// result is -1 only when no case variant exists, so Add refuses a word that differs just in case.
int TStrLstEditForm::Find(const std::string& text) const {
    const std::u16string key = platform::BytesToUtf16(text, codePage_);
    const auto cmp = [&](const std::string& item) {
        return platform::CompareWordsNoCase(platform::BytesToUtf16(item, codePage_), key, uint16_t(lcid_));
    };
    auto it = std::partition_point(items_.begin(), items_.end(), [&](const std::string& item) { return cmp(item) < 0; });
    int found = -1;
    for (; it != items_.end() && cmp(*it) == 0; ++it) {
        if (*it == text) return int(it - items_.begin());
        if (found < 0) found = int(it - items_.begin());
    }
    return found;
}

// Does not look for duplicates: AddBtnClick calls Find first, and LoadFromFile removes repeats
// afterwards.
int TStrLstEditForm::Insert(const std::string& text) {
    // Without regard to case by the language's rules; equal texts of
    // different case then by their bytes, so the order never depends on
    // the order of adding.
    const std::u16string key = platform::BytesToUtf16(text, codePage_);
    auto it = std::partition_point(items_.begin(), items_.end(), [&](const std::string& item) {
        const int c = platform::CompareWordsNoCase(platform::BytesToUtf16(item, codePage_), key, uint16_t(lcid_));
        return c < 0 || (c == 0 && item < text);
    });
    // Taken before the insertion, which may move the vector's storage and invalidate the iterator.
    const auto index = it - items_.begin();
    items_.insert(it, text);
    return int(index);
}

// Shows the items in their own order, so a line's index is also the index in items_; the handlers
// count on that. Passing -1 leaves no line selected.
void TStrLstEditForm::ShowItems(int selected) {
    std::vector<std::string> shown;
    shown.reserve(items_.size());
    for (const std::string& s : items_) shown.push_back(ToUi(s));
    StrLstBx->SetItems(shown);
    StrLstBx->SetItemIndex(selected);
}

void TStrLstEditForm::ScrollToClosest(const std::string& text) {
    if (items_.empty()) return;
    // The items starting with a text follow one another from the first
    // item not before it, so each shortening needs one search only.
    std::u16string prefix = platform::BytesToUtf16(text, codePage_);
    const uint16_t lang = uint16_t(lcid_);
    while (!prefix.empty()) {
        const auto it = std::partition_point(items_.begin(), items_.end(), [&](const std::string& item) {
            return platform::CompareWordsNoCase(platform::BytesToUtf16(item, codePage_), prefix, lang) < 0;
        });
        if (it != items_.end()) {
            const std::u16string item = platform::BytesToUtf16(*it, codePage_);
            if (item.size() >= prefix.size() &&
                platform::CompareWordsNoCase(std::u16string_view(item).substr(0, prefix.size()), prefix, lang) == 0) {
                StrLstBx->SetTopIndex(int(it - items_.begin()));
                return;
            }
        }
        prefix.pop_back();
    }
}

void TStrLstEditForm::UpdateButtons() {
    // Guards against re-entry: events are off for the whole update, so a change event raised
    // meanwhile returns here.
    if (!events_) return;
    events_ = false;
    if (HasChoices()) {
        const int choice = PredefCmbBx->ItemIndex();
        const bool picked = choice >= 0 && size_t(choice) < choices_.size();
        if (picked && !fillingFromList_) ScrollToClosest(choices_[size_t(choice)]);
        AddBtn->SetEnabled(picked && Find(choices_[size_t(choice)]) < 0);
        // With choices, Delete acts on the selected line; with free text it acts on the item that
        // matches the edit. DelBtnClick makes the same distinction.
        DelBtn->SetEnabled(StrLstBx->ItemIndex() >= 0);
    } else {
        const std::string text = EntryText();
        // When the text came from a click in the list, scrolling would move the lines under the
        // user.
        if (!fillingFromList_) ScrollToClosest(text);
        if (text.empty()) {
            AddBtn->SetEnabled(false);
            DelBtn->SetEnabled(false);
        } else if (Find(text) < 0) {
            // Only new text is validated, and typed text alone: the choices are taken as given.
            AddBtn->SetEnabled(!validate_ || validate_(text));
            DelBtn->SetEnabled(false);
        } else {
            AddBtn->SetEnabled(false);
            DelBtn->SetEnabled(true);
        }
    }
    DelAllBtn->SetEnabled(!items_.empty());
    events_ = true;
}

void TStrLstEditForm::StrLstBxClick() {
    if (!HasChoices()) {
        const int index = StrLstBx->ItemIndex();
        fillingFromList_ = true;
        // The edit is filled with events off, so the buttons are updated once, by the call at the
        // end, while fillingFromList_ is still set. No selection empties the edit.
        events_ = false;
        StrEdt->SetTextW(index >= 0 && size_t(index) < items_.size()
                             ? platform::BytesToUtf16(items_[size_t(index)], codePage_)
                             : std::u16string());
        events_ = true;
        // All the text is selected, so that typing straight away replaces it.
        if (StrEdt->CanFocus()) StrEdt->SetFocus();
        StrEdt->SelectAll();
    }
    UpdateButtons();
    fillingFromList_ = false;
}

void TStrLstEditForm::AddBtnClick() {
    std::string text;
    if (HasChoices()) {
        const int choice = PredefCmbBx->ItemIndex();
        if (choice < 0 || size_t(choice) >= choices_.size()) return;
        text = choices_[size_t(choice)];
    } else {
        text = EntryText();
        // The conditions of UpdateButtons are tested again, so the list's rules do not hang on the
        // button's state.
        if (text.empty() || (validate_ && !validate_(text))) return;
    }
    if (Find(text) >= 0) return;
    // Selects the new item where sorting put it. The click that follows finds it in the list,
    // which turns Add off and Delete on.
    ShowItems(Insert(text));
    StrLstBxClick();
}

void TStrLstEditForm::DelBtnClick() {
    const int index = HasChoices() ? StrLstBx->ItemIndex() : Find(EntryText());
    if (index < 0 || size_t(index) >= items_.size()) return;
    items_.erase(items_.begin() + index);
    // The selection stays at the same place, so Delete can be pressed repeatedly. Removing index 4
    // of five items gives min(4, 3), the new last line; an emptied list gives -1.
    ShowItems(items_.empty() ? -1 : std::min(index, int(items_.size()) - 1));
    StrLstBxClick();
}

void TStrLstEditForm::DelAllBtnClick() {
    if (items_.empty()) return;
    if (ShowMessageBox("Are you sure that you want to delete all items in this list?", mkConfirmation,
                       mbYes | mbNo) != mrYes)
        return;
    items_.clear();
    ShowItems(-1);
    StrLstBxClick();
}

// Replaces the list rather than adding to it. A file that cannot be read leaves the items as they
// were, since they are cleared only after the lines have been split. Empty lines and those the
// validator refuses are dropped without a message.
bool TStrLstEditForm::LoadFromFile(const std::string& path) {
    std::string bytes, error;
    if (!platform::ReadRegularFile(path, bytes, kMaxListFileBytes, &error)) {
        ShowError("Cannot read the file \"" + path + "\":\r" + error);
        return false;
    }
    // Lists saved here are UTF-8; older ones are in the language's code page.
    const bool utf8 = IsUtf8(bytes);
    std::vector<std::string> lines;
    // Skips the three bytes of a UTF-8 byte order mark, which would otherwise become part of the
    // first word.
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a newline ends at the file's end; start then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (utf8) line = platform::Utf16ToBytes(platform::Utf8ToUtf16(line), codePage_);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    items_.clear();
    for (const std::string& line : lines)
        if (!line.empty() && (!validate_ || validate_(line))) Insert(line);
    // std::unique drops only neighbours, which is enough because Insert orders equal words by
    // their bytes. "Polish" and "polish" both remain.
    items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
    ShowItems(-1);
    StrLstBxClick();
    return true;
}

// Writes each item as UTF-8 with a newline after it, the form LoadFromFile reads back.
bool TStrLstEditForm::SaveToFile(const std::string& path) {
    std::string bytes;
    for (const std::string& s : items_) bytes += ToUi(s) + "\n";
    const platform::AtomicWriteResult r = platform::WriteFileAtomically(path, bytes);
    if (!r.Ok) ShowError("Cannot write the file \"" + path + "\":\r" + r.Error);
    return r.Ok;
}

void TStrLstEditForm::LoadBtnClick() {
    OpenDlg->InitialDir = GetDefaultDocFolder();
    OpenDlg->FileName.clear();
    if (OpenDlg->Execute()) LoadFromFile(OpenDlg->FileName);
}

void TStrLstEditForm::SaveBtnClick() {
    std::string name;
    // The caption serves as the suggested file name without the characters that would not do in
    // one: "User: a/b" becomes "User ab.txt".
    for (char c : GetText())
        if (c != ':' && c != '/') name += c;
    SaveDlg->InitialDir = GetDefaultDocFolder();
    SaveDlg->FileName = name + ".txt";
    if (SaveDlg->Execute()) SaveToFile(SaveDlg->FileName);
}

void TStrLstEditForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // An enabled Add button means that the entry is acceptable but not in the list yet, so
        // closing would lose it. Answering No resets the modal result, which keeps the dialog
        // open.
        if (AddBtn->Enabled()) {
            const std::string typed = HasChoices() ? PredefCmbBx->GetText() : StrEdt->GetText();
            if (ShowOptionalMessage("Are you sure that you want close this dialog without adding \"" + typed +
                                        "\" to the list?",
                                    mkConfirmation, 42) == mrNo) {
                SetModalResult(kModalNone);
                return;
            }
        }
        // Asked after the entry question and for OK only; any other button goes straight to the
        // base class.
        if (canClose_ && !canClose_()) {
            SetModalResult(kModalNone);
            return;
        }
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// The list is written only on OK and comes back in the dialog's sorted order. An empty set of
// choices counts as none and gives the free text edit. The init callback runs before the shown
// hook, so the hook sees the form as init left it.
bool EditStringList(std::vector<std::string>& list, const std::vector<std::string>* choices,
                    const std::string& caption, const std::string& label, int32_t lcid, int32_t helpContext,
                    bool showLoadSave, TStrLstValidate validate, TStrLstCanClose canClose, TStrLstInit init) {
    TStrLstEditForm form(nullptr, list, choices && !choices->empty() ? choices : nullptr, caption, label, lcid,
                         helpContext, showLoadSave, std::move(validate), std::move(canClose));
    if (init) init(form);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    list = form.Items();
    return true;
}

void SetStrLstInitialEntry(const std::string& text) { InitialEntry() = text; }
const std::string& StrLstInitialEntry() { return InitialEntry(); }

TStrLstShownHook SetStrLstShownHook(TStrLstShownHook hook) {
    TStrLstShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

// User dictionaries are edited as free text, without choices and with the load and save buttons
// hidden.
void InstallWordListEditor() {
    SetEditWordList([](std::vector<std::string>& words, const std::string& caption, const std::string& label,
                       int32_t lcid) { return EditStringList(words, nullptr, caption, label, lcid, 0, false); });
}
