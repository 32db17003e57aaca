/*
 * Lets the user choose a date or time format by language and letter case, then inserts the current
 * date or time at the caret, either as a field that updates or as plain text.
 * InsertDateTimeByDialog starts from the language at the caret and runs the Date & Time form on a
 * copy of the shared format settings. OK assigns that copy back, and the insertion then reads the
 * confirmed format from the shared settings. Formats are identified by a picture index, with dates
 * numbered before times, and list rows carry that index as their item object. A second small form
 * edits one picture, which is kept as an override of the built-in one.
 */
#include "dialogs/fields/DateTimeDlg.h"

#include <algorithm>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "editing/operations/Typing.h"
#include "foundation/Managers.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/Languages.h"
#include "proofing/AutoCorrect.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Locale.h"
#include "platform/text/Unicode.h"

using namespace platform::ui;

namespace {

// Both hooks run on the finished form just before ShowModal; an empty hook is skipped.
TDateTimeShownHook g_shown;
TEditDateFmtShownHook g_editShown;

// Both tables are indexed by the case option 0 to 4, which is also the row in the case box and the
// case number in ApplyDateTimeCase. Reordering one alone would give a stored option another
// meaning.
constexpr const char* kCaseNames[5] = {"Original case", "Uppercase", "Lowercase", "First capital", "Title case"};
constexpr const char* kCaseSwitches[5] = {"", "Upper", "Lower", "FirstCap", "Caps"};

// The range check must come before the narrowing cast: U+0120 cut to a byte would be looked up as
// 0x20, the space. Characters from 256 up therefore never count as delimiters.
bool IsWordDelimiter(char16_t c) { return c < 256 && CharClassTables[ccWordSeparators][uint8_t(c)] != 0; }

// Each line is a picture element, a tab and its meaning. The edit form joins the date and time
// parts, or takes the time part alone, and appends kLegendEnd, whose leading newline leaves a
// blank line before the note.
constexpr char kDateLegend[] =
    "d\tDay of the month without leading zero (1-31)\n"
    "dd\tDay of the month with leading zero (01-31)\n"
    "ddd\tDay of the week abbreviated to three letters\n"
    "dddd\tFull name of the day of the week\n"
    "M\tMonth as digits without leading zero (1-12)\n"
    "MM\tMonth as digits with leading zero (01-12)\n"
    "MMM\tMonth abbreviated to three letters\n"
    "MMMM\tFull name of the month\n"
    "y\tYear as two digits without leading zero (0-99)\n"
    "yy\tYear as two digits with leading zero (00-99)\n"
    "yyyy\tYear as four digits\n";
constexpr char kTimeLegend[] =
    "h\tHours without leading zero, 12-hour clock\n"
    "hh\tHours with leading zero, 12-hour clock\n"
    "H\tHours without leading zero, 24-hour clock\n"
    "HH\tHours with leading zero, 24-hour clock\n"
    "m\tMinutes without leading zero\n"
    "mm\tMinutes with leading zero\n"
    "s\tSeconds without leading zero\n"
    "ss\tSeconds with leading zero\n"
    "t\tOne-character time marker, such as A or P\n"
    "tt\tMulti-character time marker, such as AM or PM\n";
constexpr char kLegendEnd[] =
    "\nNote that the elements must be in uppercase or lowercase as shown.\n"
    "Characters that are enclosed in single quotation marks will appear in the same location and unchanged in "
    "the final date/time string.";

}  // namespace

// Works on its own copy of the text. Option 0 and values above 4 return it unchanged.
std::u16string ApplyDateTimeCase(std::u16string text, uint8_t caseOption) {
    switch (caseOption) {
    case 1: return platform::MapUpperSimple(text);
    case 2: return platform::MapLowerSimple(text);
    case 3:
        // Only the first character is touched, so "lundi 3 mars" becomes "Lundi 3 mars", and a
        // text that starts with a digit stays as it is.
        if (!text.empty()) text[0] = platform::CharToUpper(text[0]);
        return text;
    case 4: {
        // Lowering everything first lets capitals inside words disappear: with the space as a
        // delimiter, "MONDAY 3 MARCH" becomes "Monday 3 March".
        text = platform::MapLowerSimple(text);
        bool wordStart = true;
        for (char16_t& c : text) {
            if (IsWordDelimiter(c)) {
                wordStart = true;
                continue;
            }
            // The flag is dropped after the first character of a word whatever it is, so a leading
            // digit uses it up and "3rd" stays "3rd".
            if (wordStart) c = platform::CharToUpper(c);
            wordStart = false;
        }
        return text;
    }
    default: return text;
    }
}

// Five and six d's are placeholders for the system's short and long date. They are replaced only
// when they make up the whole picture, so that a field stores the written-out format instead of
// the placeholder.
std::string ExpandLocalePicture(const std::string& picture, uint32_t lang) {
    if (picture == "ddddd") return platform::LocaleShortDateFormat(uint16_t(lang));
    if (picture == "dddddd") return platform::LocaleLongDateFormat(uint16_t(lang));
    return picture;
}

// Builds the field's switches: picture "d MMMM yyyy" with option 1 gives \@ "d MMMM yyyy" \*
// Upper. The placeholder is expanded before escaping, so characters that come from the locale's
// format are escaped too.
std::string DateTimeFieldArgument(const std::string& picture, uint32_t lang, uint8_t caseOption) {
    std::string argument = "\\@ \"" + EscapeFieldArgument(ExpandLocalePicture(picture, lang)) + "\"";
    // The range check keeps the table index in bounds; option 0 adds no case switch.
    if (caseOption >= 1 && caseOption <= 4) argument += std::string(" \\* ") + kCaseSwitches[caseOption];
    return argument;
}

// Returns the store held by the options, or one static fallback shared by all callers, so choices
// made without a store still last while the program runs. The reference is writable and the
// dialog's OK assigns through it.
TDateTimeFormatInfo& DateTimeFormats() {
    static TDateTimeFormatInfo fallback;
    return Options.DateTimeFormats ? *Options.DateTimeFormats : fallback;
}

// ---- Date & Time ----------------------------------------------------------------------

TDateTimeForm::TDateTimeForm(Component* owner, const TDateTimeFormatInfo& formats, uint32_t lang,
                             const TDateTimeParts& moment)
    : TStdDlgForm(owner), Formats(formats), Moment(moment) {
    Name = "DateTimeForm";
    SetText("Date & Time");
    SetPosition(poScreenCenter);
    HelpContext = 8000;

    auto* listLabel = Place<Label>(this, this, 8, 8, 260, 16);
    listLabel->SetText("Available &formats:");
    FormatsLstBx = new ListBox(this, lbOwnerDrawFixed);
    FormatsLstBx->SetParent(this);
    FormatsLstBx->SetBounds(8, 26, 300, 238);
    FormatsLstBx->SetItemHeight(17);
    FontDesc font = FormatsLstBx->Font();
    font.Name = "Arial";
    FormatsLstBx->SetFont(font);
    listLabel->SetFocusControl(FormatsLstBx);
    FormatsLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& rect,
                                      uint8_t state) { DrawItem(index, dc, rect, state); };
    FormatsLstBx->OnClick = [this](Component*) { UpdateButtons(); };
    // A double-click goes through the OK button, so it stores the choice in DlgButtonClick just as
    // a press would.
    FormatsLstBx->OnDblClick = [this](Component*) {
        if (SelectedIndex() >= 0) Buttons->ButtonsByKind[dbkOK]->Click();
    };
    FormatsLstBx->OnMouseMove = [this](Component*, ShiftState, int x, int y) {
        const std::string hint = HintAt(x, FormatsLstBx->ItemAtPos(platform::Point{x, y}));
        // Mouse moves come in quick succession, so the hint is set only when the pointer reaches a
        // place with a different text.
        if (hint != FormatsLstBx->Hint()) FormatsLstBx->SetHint(hint);
    };

    const char* buttonNames[4] = {"Default &Date", "Default &Time", "&Edit...", "&Restore..."};
    // Must stay in the order of buttonNames, since one loop index pairs them. The buttons land at
    // y 26, 56, 86 and 116.
    Button** buttons[4] = {&DefDateBtn, &DefTimeBtn, &EditBtn, &RestoreBtn};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = Place<Button>(this, this, 318, 26 + i * 30, 110, 23);
        (*buttons[i])->SetText(buttonNames[i]);
    }
    DefDateBtn->OnClick = [this](Component*) { DefaultBtnClick(false); };
    DefTimeBtn->OnClick = [this](Component*) { DefaultBtnClick(true); };
    EditBtn->OnClick = [this](Component*) { EditBtnClick(); };
    RestoreBtn->OnClick = [this](Component*) { RestoreBtnClick(); };

    auto* langLabel = Place<Label>(this, this, 318, 150, 110, 16);
    langLabel->SetText("&Language:");
    LanguageCmbBx = new ComboBox(this, csDropDownList);
    LanguageCmbBx->SetParent(this);
    LanguageCmbBx->SetBounds(318, 168, 180, 21);
    langLabel->SetFocusControl(LanguageCmbBx);
    // The document's language, else the user's own, else the first listed.
    const TLangManager& langs = LangManager();
    int select = -1, userIndex = -1;
    for (const auto& [name, id] : langs.Languages()) {
        // The item count before AddItem is the row this language is about to get.
        if (uint32_t(id) == lang) select = LanguageCmbBx->ItemCount();
        if (uint32_t(id) == DateFormatsUserLang()) userIndex = LanguageCmbBx->ItemCount();
        LanguageCmbBx->AddItem(name, id);
    }
    // The values 0, NotSet and 1024 get no row of their own here; they fall through to the user's
    // language below.
    if (select < 0 && lang != 0 && lang != uint32_t(NotSet) && lang != 1024) {
        // A language the system does not list still gets its pictures.
        select = 0;
        std::string name = langs.LanguageName(int32_t(lang));
        // Without a known name the number itself is shown, so the row is not blank.
        if (name.empty()) name = std::to_string(lang);
        // The extra language goes in row 0, so the present rows are collected behind it and the
        // box is refilled, each name keeping its language id as item object.
        std::vector<std::pair<std::string, intptr_t>> items{{name, intptr_t(lang)}};
        for (int i = 0; i < LanguageCmbBx->ItemCount(); ++i)
            items.emplace_back(LanguageCmbBx->Item(i), LanguageCmbBx->ItemObject(i));
        LanguageCmbBx->ClearItems();
        for (const auto& [n, id] : items) LanguageCmbBx->AddItem(n, id);
        if (userIndex >= 0) ++userIndex;
    }
    if (select < 0) select = userIndex;
    // Reached with an empty box only when no languages were listed and none was added above. The
    // user's language then gives the box one row to select.
    if (select < 0 && LanguageCmbBx->ItemCount() == 0) {
        const uint32_t user = DateFormatsUserLang();
        LanguageCmbBx->AddItem(langs.LanguageName(int32_t(user)), intptr_t(user));
    }
    LanguageCmbBx->SetItemIndex(select < 0 ? 0 : select);
    LanguageCmbBx->OnSelect = [this](Component*) { LanguageChange(); };

    auto* caseLabel = Place<Label>(this, this, 318, 200, 110, 16);
    caseLabel->SetText("F&ormatting:");
    CaseCmbBx = new ComboBox(this, csDropDownList);
    CaseCmbBx->SetParent(this);
    CaseCmbBx->SetBounds(318, 218, 180, 21);
    caseLabel->SetFocusControl(CaseCmbBx);
    for (const char* n : kCaseNames) CaseCmbBx->AddItem(n);
    // A stored option above 4 has no row and falls back to "Original case".
    CaseCmbBx->SetItemIndex(Formats.LastUsedDateTimeCaseFormat <= 4 ? Formats.LastUsedDateTimeCaseFormat : 0);
    CaseCmbBx->OnSelect = [this](Component*) { CaseChange(); };

    UpdateChkBx = Place<CheckBox>(this, this, 318, 248, 180, 20);
    UpdateChkBx->SetText("&Update automatically");
    UpdateChkBx->SetChecked(Formats.UpdDtTm);

    SetClientSize(508, 310);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // Reads the language and case boxes, so both must be filled and selected before this point.
    FillList();
    const int32_t last = LangInfo().LastDateFmt;
    // FillList has already selected a row; the language's last used format replaces it if it is
    // listed, otherwise that row stays.
    for (int i = 0; i < FormatsLstBx->ItemCount(); ++i)
        if (FormatsLstBx->ItemObject(i) == last) FormatsLstBx->SetItemIndex(i);
    UpdateButtons();
    SetActiveControl(FormatsLstBx);
}

uint32_t TDateTimeForm::Lang() const {
    const int i = LanguageCmbBx->ItemIndex();
    return i >= 0 ? uint32_t(LanguageCmbBx->ItemObject(i)) : DateFormatsUserLang();
}

// Translates the selected row into its picture index, or -1 when nothing is selected. The handlers
// must use this number for LangInfo, not the row.
int TDateTimeForm::SelectedIndex() const {
    const int i = FormatsLstBx->ItemIndex();
    return i >= 0 && i < FormatsLstBx->ItemCount() ? int(FormatsLstBx->ItemObject(i)) : -1;
}

bool TDateTimeForm::SelectedIsTime() const {
    const int index = SelectedIndex();
    // Dates are numbered first, so with 12 date pictures index 11 is a date and index 12 a time.
    // No selection gives -1, which does not count as a time.
    return index >= DateFormatDateCount(Lang());
}

// The x limits follow the columns DrawItem paints: the D or T marker starts at 2, the calendar
// sheet covers 13 to 22 and the text starts at 27. Moving a column there means changing the limits
// here.
std::string TDateTimeForm::HintAt(int x, int item) {
    if (item < 0 || item >= FormatsLstBx->ItemCount()) return {};
    const int index = int(FormatsLstBx->ItemObject(item));
    const TLangDateTimeFormatInfo& info = LangInfo();
    if (x < 13) {
        if (index == info.DefDateFmt) return "Default date format for the selected language";
        if (index == info.DefTimeFmt) return "Default time format for the selected language";
    } else if (x <= 24) {
        if (index == 0) return "\"Short Date\" format from the regional settings of the desktop";
        if (index == 1) return "\"Long Date\" format from the regional settings of the desktop";
    }
    return {};
}

// Rebuilds the rows for the current language and case option while holding on to the selected
// picture. It runs after each change that can alter a row's text.
void TDateTimeForm::FillList() {
    const uint32_t lang = Lang();
    const TLangDateTimeFormatInfo& info = LangInfo();
    // Must be read before the rows are rewritten, because their item objects change below.
    const int selected = SelectedIndex();
    const uint8_t caseOption = uint8_t(CaseCmbBx->ItemIndex() < 0 ? 0 : CaseCmbBx->ItemIndex());
    const auto pictures = GetDateTimePictureList(info, dtkDates | dtkTimes, false, Moment);
    int count = 0;
    for (const auto& [picture, index] : pictures) {
        const std::string text =
            WideToUtf8(ApplyDateTimeCase(Utf8ToWide(FormatDateTimePicture(picture, lang, Moment)), caseOption));
        // Only changed items are replaced, so the list does not flicker.
        if (count < FormatsLstBx->ItemCount()) {
            if (FormatsLstBx->Item(count) != text || FormatsLstBx->ItemObject(count) != index) {
                FormatsLstBx->SetItem(count, text);
                FormatsLstBx->SetItemObject(count, index);
            }
        } else {
            FormatsLstBx->AddItem(text, index);
        }
        ++count;
    }
    while (FormatsLstBx->ItemCount() > count) FormatsLstBx->DeleteItem(FormatsLstBx->ItemCount() - 1);
    // Selects the row that now holds the same picture. If it is gone, the current row number is
    // kept when still in range, else the first row is taken; an empty list ends with -1.
    int keep = -1;
    for (int i = 0; i < count; ++i)
        if (FormatsLstBx->ItemObject(i) == selected) keep = i;
    if (keep < 0 && count > 0) keep = FormatsLstBx->ItemIndex() >= 0 && FormatsLstBx->ItemIndex() < count
                                          ? FormatsLstBx->ItemIndex()
                                          : 0;
    FormatsLstBx->SetItemIndex(keep);
    // The markers are painted from the settings and not from the item text, so rows whose text did
    // not change may still need painting.
    FormatsLstBx->Invalidate();
    UpdateButtons();
}

void TDateTimeForm::UpdateButtons() {
    const int index = SelectedIndex();
    const bool time = SelectedIsTime();
    DefDateBtn->SetEnabled(index >= 0 && !time);
    DefTimeBtn->SetEnabled(index >= 0 && time);
    // Pictures 0 and 1 are the desktop's own formats and cannot be edited here; -1 is shut out by
    // the same test.
    EditBtn->SetEnabled(index > 1);
    bool overridden = false;
    // An empty entry means no override, so the size of the vector alone does not show whether
    // there is something to restore.
    for (const std::string& o : LangInfo().Overrides) overridden = overridden || !o.empty();
    RestoreBtn->SetEnabled(overridden);
}

void TDateTimeForm::DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& rect, uint8_t state) {
    const bool selected = (state & odSelected) != 0;
    const platform::ColorRef back = ResolveColor(selected ? clHighlight : clWindow);
    const platform::ColorRef fore = ResolveColor(selected ? clHighlightText : clWindowText);
    // The background is filled before the index check, so a call without a valid row still leaves
    // a painted rectangle.
    dc.FillRect(rect, platform::SolidBrush(back));
    if (index < 0 || index >= FormatsLstBx->ItemCount()) return;
    const int picture = int(FormatsLstBx->ItemObject(index));
    const TLangDateTimeFormatInfo& info = LangInfo();
    // Paired with RestoreDC at the end, which undoes the clipping, font and colours for the next
    // row.
    dc.SaveDC();
    dc.IntersectClipRect(rect);
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(fore);
    FontDesc font = FormatsLstBx->Font();
    // Measuring also leaves the normal font selected, which the row text relies on when no marker
    // is drawn.
    const int textHeight = [&] {
        dc.SelectFont(MakeFontHandle(font));
        return dc.TextExtent("Ag").cy;
    }();
    // Centres the text: a row 17 high with text 15 high starts 1 below the top.
    const int y = rect.top + (rect.bottom - rect.top - textHeight) / 2;
    if (picture == info.DefDateFmt || picture == info.DefTimeFmt) {
        FontDesc bold = font;
        bold.Bold = true;
        dc.SelectFont(MakeFontHandle(bold));
        dc.TextOut(rect.left + 2, y, picture == info.DefDateFmt ? "D" : "T");
        // Back to the normal font, or the format text of a default row would come out bold.
        dc.SelectFont(MakeFontHandle(font));
    }
    if (picture == 0 || picture == 1) {
        // The desktop's own formats: a small calendar sheet.
        const int top = rect.top + (rect.bottom - rect.top - 10) / 2;
        const int left = rect.left + 13;
        // A 10 by 10 block in the text colour with an 8 by 6 hole in the background colour leaves
        // a thin frame and a band 3 high as the sheet's header. Using the row's own colours keeps
        // it visible when selected.
        dc.FillRect(platform::Rect{left, top, left + 10, top + 10}, platform::SolidBrush(fore));
        dc.FillRect(platform::Rect{left + 1, top + 3, left + 9, top + 9}, platform::SolidBrush(back));
    }
    dc.TextOutW(rect.left + 27, y, FormatsLstBx->ItemW(index));
    dc.RestoreDC();
}

void TDateTimeForm::LanguageChange() {
    // Picture numbers belong to one language. Clearing the selection keeps FillList from carrying
    // the old language's number over to an unrelated format.
    FormatsLstBx->SetItemIndex(-1);
    FillList();
    const int32_t last = LangInfo().LastDateFmt;
    for (int i = 0; i < FormatsLstBx->ItemCount(); ++i)
        if (FormatsLstBx->ItemObject(i) == last) FormatsLstBx->SetItemIndex(i);
    // The selection may have moved since FillList updated the buttons.
    UpdateButtons();
}

void TDateTimeForm::CaseChange() { FillList(); }

void TDateTimeForm::DefaultBtnClick(bool time) {
    const int index = SelectedIndex();
    // Repeats the condition that enables the buttons, so a direct call cannot make a time the
    // default date or the reverse.
    if (index < 0 || SelectedIsTime() != time) return;
    TLangDateTimeFormatInfo& info = LangInfo();
    (time ? info.DefTimeFmt : info.DefDateFmt) = index;
    info.Stored = true;
    // Only the D and T markers move, so a repaint is enough and the list is not refilled.
    FormatsLstBx->Invalidate();
}

void TDateTimeForm::EditBtnClick() {
    const int index = SelectedIndex();
    if (index <= 1) return;
    TLangDateTimeFormatInfo& info = LangInfo();
    std::string picture = info.Picture(index);
    if (!ExecuteEditDateFormatDialog(picture, SelectedIsTime(), Lang())) return;
    // OK without a change leaves the entry alone, so no override is made and Stored is not set.
    if (picture == info.Picture(index)) return;
    // Overrides may be shorter than the picture list. With 3 entries and index 5 it grows to 6,
    // and the new entries stay empty, meaning no override.
    if (size_t(index) >= info.Overrides.size()) info.Overrides.resize(size_t(index) + 1);
    // A picture edited back to the built-in one is no override.
    info.Overrides[size_t(index)] = picture == BuiltInDateTimePicture(Lang(), index) ? std::string() : picture;
    info.Stored = true;
    FillList();
}

void TDateTimeForm::RestoreBtnClick() {
    if (ShowMessageBox("Do you want to restore the original date/time formats for the selected language?",
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return;
    TLangDateTimeFormatInfo& info = LangInfo();
    // Only the edited pictures of this language are dropped; its default and last used formats
    // stay as they are.
    for (std::string& o : info.Overrides) o.clear();
    info.Stored = true;
    FillList();
}

// On OK the choices are written into the form's settings before the base class handles the button.
// Other buttons go straight to the base class.
void TDateTimeForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        const int index = SelectedIndex();
        if (index < 0) {
            // OK with nothing selected leaves the form open.
            SetModalResult(kModalNone);
            return;
        }
        TLangDateTimeFormatInfo& info = LangInfo();
        // InsertDateTimeByDialog finds the chosen format through this value, so it has to be set
        // before the form closes.
        info.LastDateFmt = index;
        info.Stored = true;
        Formats.LastUsedDateTimeCaseFormat = uint8_t(CaseCmbBx->ItemIndex() < 0 ? 0 : CaseCmbBx->ItemIndex());
        Formats.UpdDtTm = UpdateChkBx->Checked();
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// ---- Edit Date/Time Format -------------------------------------------------------------

TEditDateFmtForm::TEditDateFmtForm(Component* owner, const std::string& picture, bool timeOnly, uint32_t lang,
                                   const TDateTimeParts& moment)
    : TStdDlgForm(owner), Lang(lang), Moment(moment) {
    Name = "EditDateFmtForm";
    SetText("Edit Date/Time Format");
    SetPosition(poScreenCenter);
    auto* formatLabel = Place<Label>(this, this, 8, 11, 70, 16);
    formatLabel->SetText("&Format:");
    FormatEdt = Place<Edit>(this, this, 80, 8, 330, 21);
    FormatEdt->SetMaxLength(100);
    formatLabel->SetFocusControl(FormatEdt);
    Place<Label>(this, this, 8, 41, 70, 16)->SetText("Preview:");
    PreviewEdt = Place<Edit>(this, this, 80, 38, 330, 21);
    PreviewEdt->SetReadOnly(true);
    PreviewEdt->SetTabStop(false);
    FontDesc font = PreviewEdt->Font();
    font.Name = "Arial";
    PreviewEdt->SetFont(font);
    Place<Label>(this, this, 8, 70, 400, 16)->SetText("Use the following &elements to construct a date/time format:");
    // timeOnly selects the shorter legend, and the form height follows: 90 + 230 + 44 = 364 for
    // times, 464 for the full legend.
    const int legendHeight = timeOnly ? 230 : 330;
    LegendLbl = Place<Label>(this, this, 16, 90, 394, legendHeight);
    LegendLbl->SetText(std::string(timeOnly ? kTimeLegend : std::string(kDateLegend) + kTimeLegend) + kLegendEnd);
    FormatEdt->OnChange = [this](Component*) { FormatChange(); };
    FormatEdt->SetText(picture);
    // Fills the preview at once, whether or not setting the text raised a change event.
    FormatChange();
    SetClientSize(420, 90 + legendHeight + 44);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    SetActiveControl(FormatEdt);
}

void TEditDateFmtForm::FormatChange() {
    const std::string picture = FormatEdt->GetText();
    // The preview uses the moment taken when the form was opened, so it changes with the format
    // and not with the clock. An empty picture gives an empty preview and never reaches the
    // formatter.
    PreviewEdt->SetText(picture.empty() ? std::string() : FormatDateTimePicture(picture, Lang, Moment));
}

void TEditDateFmtForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // An empty format is refused: the focus returns to the box, and clearing the modal result
    // keeps the form open for another try.
    if (b && b->Kind == dbkOK && FormatEdt->GetText().empty()) {
        FormatEdt->SetFocus();
        ShowInfo("Please specify a non-blank format.");
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// picture goes in as the starting text and is overwritten only on OK; after a cancel the caller
// still has its old value.
bool ExecuteEditDateFormatDialog(std::string& picture, bool timeOnly, uint32_t lang) {
    TEditDateFmtForm form(nullptr, picture, timeOnly, lang, CurrentDateTimeParts());
    if (g_editShown) g_editShown(form);
    if (form.ShowModal() != kModalOk) return false;
    picture = form.FormatEdt->GetText();
    return true;
}

bool ExecuteDateTimeDialog(uint32_t& lang) {
    TDateTimeFormatInfo& global = DateTimeFormats();
    // The form changes its own copy of the settings, so edits, restores and new defaults made
    // before a cancel are dropped with it.
    TDateTimeForm form(nullptr, global, lang, CurrentDateTimeParts());
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    // lang carries the chosen language back to the caller and is left alone on a cancel.
    lang = form.Lang();
    global.Assign(form.Formats);
    return true;
}

namespace {

// The low ten bits of a Windows language id hold the primary language: 1036 (France) and 3084
// (Canada) both give 12 under the mask 0x3FF.
constexpr uint32_t kFrenchPrimaryLanguage = 12;

// French dates have ordinals ("1er"): the ordinal rule of AutoCorrect runs
// over the date just typed. A correction leaves the caret where the typing
// put it, and its undo step puts it back there too.
void AutoCorrectInsertedDate(TDoc& doc, int32_t length) {
    const TDocPos caret = doc.Caret;
    // The caret stands at the end of the inserted text, so the range runs back from it: caret
    // offset 20 and length 12 give 8 to 20. The lower bound keeps the start inside the paragraph.
    const TFragment range{TDocPos{caret.Par, std::max(caret.Offset - length, 0), 0, 0}, caret};
    const int32_t before = doc.UndoIndex;
    AutoCorrectInserted(doc, range, 1 << acrOrdinals);
    // An unchanged undo index means that no correction was recorded. Going on would alter the undo
    // step of the insertion itself.
    if (doc.UndoIndex == before) return;
    doc.Caret = caret;
    doc.Selection->Reset();
    doc.Selection->SetSingle(caret.Par, caret.Offset, caret.Par, caret.Offset);
    if (TOperation* last = OperationAt(doc, doc.UndoIndex)) {
        last->SelectionAfter->Reset();
        last->CaretAfter = caret;
    }
}

}  // namespace

// Inserts the current date or time in the form the settings ask for. index only decides between a
// date and a time field; the content comes from picture, which the caller has checked not to be
// empty.
void InsertDateTimeValue(TDoc& doc, uint32_t lang, int32_t index, const std::string& picture, uint8_t caseOption) {
    const TDateTimeFormatInfo& formats = DateTimeFormats();
    // What is inserted takes the chosen language.
    const int32_t insertionLanguage = doc.DefaultLanguage;
    doc.DefaultLanguage = int32_t(lang);
    if (formats.UpdDtTm) {
        uint8_t type = index < DateFormatDateCount(lang) ? uint8_t(ftDate) : uint8_t(ftTime);
        std::string argument = DateTimeFieldArgument(picture, lang, caseOption);
        // The operation receives pointers to these locals by position, so their order and types
        // matter.
        void* args[] = {&type, &argument, nullptr};
        ExecuteOperation(doc, okInsertField, args);
    } else {
        std::u16string formatted = Utf8ToWide(FormatDateTimePicture(picture, lang, CurrentDateTimeParts()));
        // A date is not broken across lines where the language keeps its
        // words together.
        if (AutocorrectManager().GetLangOptions(int32_t(lang)).NonbrSpcs)
            for (char16_t& c : formatted)
                if (c == u' ') c = u'\u00A0';
        // The case is applied after the spaces were replaced, so title case then looks up 0xA0
        // instead of 0x20 in the separator table.
        const std::u16string text = ApplyDateTimeCase(formatted, caseOption);
        TMemory buffer;
        for (char16_t c : text) {
            // Each UTF-16 unit is stored low byte first, so U+00A0 becomes A0 00. ifWideText below
            // marks the buffer as such text.
            buffer.AppendByte(uint8_t(c & 0xFF));
            buffer.AppendByte(uint8_t(c >> 8));
        }
        uint16_t flags = ifWideText;
        if (Options.Edit.WiseCutPaste) flags |= ifSmartSpaces;
        void* args[] = {&buffer, &flags};
        // An empty result runs no operation, and the ordinal rule below is skipped as well.
        if (buffer.Size) ExecuteOperation(doc, okInsertChar, args);
        // The rule looks at text already in the document, so it has to follow the insertion. The
        // length passed on counts UTF-16 units, not buffer bytes.
        if (buffer.Size && doc.Flag(dfCommitted) && (lang & 0x3FF) == kFrenchPrimaryLanguage)
            AutoCorrectInsertedDate(doc, int32_t(text.size()));
    }
    doc.DefaultLanguage = insertionLanguage;
}

// Returns false only when the dialog was cancelled. True means it was confirmed, even if the
// chosen format has an empty picture and nothing was inserted.
bool InsertDateTimeByDialog(TDoc& doc) {
    uint32_t lang = uint32_t(LanguageAt(doc, doc.Caret.Par, doc.Caret.Offset));
    if (!ExecuteDateTimeDialog(lang)) return false;
    TDateTimeFormatInfo& formats = DateTimeFormats();
    const TLangDateTimeFormatInfo& info = formats.LangInfo(lang);
    // OK has just stored the selected format here, so the last used format is the one to insert.
    const int32_t index = info.LastDateFmt;
    const std::string picture = info.Picture(index);
    if (picture.empty()) return true;
    const uint8_t caseOption = formats.LastUsedDateTimeCaseFormat <= 4 ? formats.LastUsedDateTimeCaseFormat : 0;
    InsertDateTimeValue(doc, lang, index, picture, caseOption);
    return true;
}

// Hands back the previous hook so that the caller can reinstate it afterwards.
TDateTimeShownHook SetDateTimeShownHook(TDateTimeShownHook hook) {
    TDateTimeShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

TEditDateFmtShownHook SetEditDateFmtShownHook(TEditDateFmtShownHook hook) {
    TEditDateFmtShownHook old = std::move(g_editShown);
    g_editShown = std::move(hook);
    return old;
}
