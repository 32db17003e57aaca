/*
 * Lets the user choose a field kind and its options, and turns the choice into instruction text
 * for a new field or for several existing ones. A fixed table of kinds drives the form: the
 * selected row decides which controls are visible and which switches are written. For existing
 * fields the instructions are first read into the controls, and what the fields do not share is
 * kept per field. On OK the instructions are built, which may itself put a bookmark into the
 * document, and then an undoable operation applies them. Everything recorded from the opening of
 * the dialog on is linked into one undo step.
 */
#include "dialogs/fields/FieldDlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dialogs/fields/DateTimeDlg.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "platform/text/Unicode.h"

using namespace platform::ui;

// Each row gives the field type, the switch that tells variants of one type apart, the option
// flags, the list name and the description. The row number is the kind used throughout, equal to
// the index in the fields list, so the order here is also the order on screen. Types 29, 69 and 10
// have two rows each, which differ in their switch.
const TFieldKind kFieldKinds[kFieldKindCount] = {
    {15, "", 0, "Document Title", "The document title as found in the \"File | Properties...\" dialog"},
    {16, "", 0, "Document Subject", "The document subject as found in the \"File | Properties...\" dialog"},
    {19, "", 0, "Document Comments", "The comments found in the \"File | Properties...\" dialog"},
    {18, "", 0, "Document Keywords", "The keywords found in the \"File | Properties...\" dialog"},
    {17, "", 0, "Document Author", "The author's name as found in the \"File | Properties...\" dialog"},
    {20, "", 0, "Last Saved By", "The name of the user who last saved the document"},
    {29, "", 0, "Document Filename", "The document filename (not including path)"},
    {29, "\\p", 0, "Document Filename (including path)", "The document filename (including path)"},
    {69, "", fkoNumber, "Document File Size (in bytes)", "The document size in bytes"},
    {69, "\\k", fkoNumber, "Document File Size (in kilobytes)", "The document size in kilobytes"},
    {21, "", fkoDate, "Creation Date",
     "The date and time when the document was first saved (\"Created\" item in the \"Tools | Word Count...\" "
     "dialog)"},
    {22, "", fkoDate, "Last Save Date",
     "The date and time when the document was last saved (\"Modified\" item in the \"Tools | Word Count...\" "
     "dialog)"},
    {23, "", fkoDate, "Print Date",
     "The date and time when the document was last printed (\"Last printed\" item in the \"Tools | Word "
     "Count...\" dialog)"},
    {31, "", fkoDate, "Current Date", "The system current date"},
    {32, "", fkoTime, "Current Time", "The system current time"},
    {26, "", fkoNumber, "Page Count",
     "The document total number of pages (as found in the \"Tools | Word Count...\" dialog)"},
    {27, "", fkoNumber, "Word Count",
     "The document total number of words (as found in the \"Tools | Word Count...\" dialog)"},
    {28, "", fkoNumber, "Character Count",
     "The document total number of characters (as found in the \"Tools | Word Count...\" dialog)"},
    {33, "", fkoNumber, "Current Page Number", "The number of the corresponding page"},
    {65, "", fkoNumber, "Number of Current Section", "The number of the corresponding section"},
    {66, "", fkoNumber, "Section Page Count", "The total number of pages in the current section"},
    {37, "", fkoNoCase | fkoNumber | fkoBookmark, "Page Reference",
     "Number of the page containing the bookmark specified below"},
    {10, "", fkoStyle | fkoSearch, "Style Reference (without numbering)",
     "Contents of the closest paragraph with style as specified below (without its automatic number, if any)"},
    {10, "\\n", fkoStyle | fkoSearch, "Style Reference (numbering only)",
     "Number of the closest paragraph with style as specified below (without its trailing periods, if any)"},
    {72, "", fkoNoCase, "Note Reference", "Number of a footnote or endnote"},
};

namespace {

TFieldShownHook g_shown;
// A row of kFieldKinds; it is updated only when the dialog is confirmed.
int g_lastKind = 0;       // remembered while the program runs
int g_lastRefKind = 0;    // footnote or endnote

constexpr const char* kCaseNames[5] = {"Original case", "Uppercase", "Lowercase", "First capital", "Title case"};
// Runs parallel to kCaseNames; entry 0 is empty because the original case is expressed by writing
// no switch.
constexpr const char* kCaseSwitches[5] = {"", "Upper", "Lower", "FirstCap", "Caps"};
constexpr const char* kNumberNames[6] = {"1, 2, 3, 4, 5, ...", "a, b, c, d, e, ...", "A, B, C, D, E, ...",
                                         "i, ii, iii, iv, v, ...", "I, II, III, IV, V, ...",
                                         "Use Default Numbering"};
// One entry shorter than kNumberNames: the sixth name, default numbering, has no switch. The
// spelling carries meaning, as "roman" and "ROMAN" are different formats, so searches for these
// words must respect case.
constexpr const char* kNumberSwitches[5] = {"Arabic", "alphabetic", "ALPHABETIC", "roman", "ROMAN"};
constexpr int kUseDefaultNumbering = 5;

// The test for a negative kind comes first because it guards the table access.
bool OffersDefaultNumbering(int kind) { return kind >= 0 && (kFieldKinds[kind].Type == ftPage || kFieldKinds[kind].Type == ftPageRef); }

std::string Quoted(const std::string& text) { return "\"" + EscapeFieldArgument(text) + "\""; }

// The instruction with its keyword in front, as the readers take it.
std::string Whole(uint8_t type, const std::string& argument) {
    return std::string(FieldTypeNameOf(type)) + " " + argument;
}

bool HasWord(const std::string& argument, const char* word) {
    // The "X" stands in for the keyword, so that the argument is split like a whole instruction.
    // Whole words are compared, so a "\p" inside a longer word does not count.
    for (const std::string& w : SplitFieldInstruction("X " + argument))
        if (w == word) return true;
    return false;
}

// Days since 1899-12-30 as calendar parts; false for no date.
bool PartsOfDays(double value, TDateTimeParts& parts) {
    // Zero means that no date was set. The other limits admit the years 1 to 9999, which also
    // keeps the conversions to integer below within range.
    if (value == 0 || !std::isfinite(value) || value < -693593.0 || value >= 2958466.0) return false;
    const double whole = std::floor(value);
    // Sunday is 0. Day 0 was a Saturday and gives 6; day 45292, which is 2024-01-01, gives (2 + 7
    // + 6) % 7 = 1, a Monday. The first + 7 lifts the negative remainder of days before
    // 1899-12-30.
    parts.DayOfWeek = int(((long long)whole % 7 + 7 + 6) % 7);
    // Civil date from days since 1970-01-01.
    long long z = (long long)whole - 25569 + 719468;
    // Days are now counted from 1 March of year 0 and split into spans of 400 years, each 146097
    // days long. Starting the year in March puts the leap day at its very end, so the month
    // arithmetic needs no leap year case.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 45351 gives doe 8765, yoe 23, doy 365 and mp 11, hence day
    // 29, month 2 and, with the 1 added for January and February, the year 2024.
    const long long mp = (5 * doy + 2) / 153;
    parts.Day = int(doy - (153 * mp + 2) / 5 + 1);
    parts.Month = int(mp < 10 ? mp + 3 : mp - 9);
    parts.Year = int(yoe + era * 400 + (parts.Month <= 2 ? 1 : 0));
    int seconds = int(std::lround((value - whole) * 86400.0));
    // Rounding can reach 86400 in the last half second of a day; the time then stops at 23:59:59,
    // since the date parts are already fixed.
    if (seconds >= 86400) seconds = 86399;
    parts.Hour = seconds / 3600;
    parts.Minute = seconds / 60 % 60;
    parts.Second = seconds % 60;
    return true;
}

// The list line of a note: its text's first paragraph, the custom mark in
// front, cut to 24 characters, and the page its text begins on.
std::u16string NoteLine(TDoc& doc, TField& reference) {
    std::u16string text;
    TField* note = reference.NoteText;
    TFragment range{};
    if (note && GetFieldRange(doc, *note, range)) {
        TFragment first = range;
        // Only the first paragraph is wanted, so a range over several ends in its first one, at an
        // offset meant to lie beyond any text.
        if (first.End.Par != first.Start.Par) first.End = TDocPos{first.Start.Par, 0x3FFFFFFF, 0, 0};
        text = GetRangeWideText(doc, first, true);
    }
    while (!text.empty() && (text.front() < 32 || text.front() == 0xFFFC)) text.erase(text.begin());
    // The mark is added after leading control and object characters are stripped, and before the
    // cut, so it uses up part of the 24 characters.
    if (!reference.AutoNumber && !reference.NumberText.empty())
        text = u"[" + Utf8ToWide(reference.NumberText) + u"] " + text;
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0 || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    while (!text.empty() && blank(text.front())) text.erase(text.begin());
    if (text.size() > 24) text = text.substr(0, 24) + u"...";
    // Pages count from 0 here, with -1 for unknown. When the note's text has no known page, the
    // page of its reference is used, and when that is unknown too the line carries no page at all.
    int32_t page = note && range.Start.Par >= 0 ? PageOfPosition(doc, range.Start) : -1;
    TFragment ref{};
    if (page < 0 && GetFieldRange(doc, reference, ref)) page = PageOfPosition(doc, ref.Start);
    if (page >= 0) text += Utf8ToWide(" (page " + std::to_string(page + 1) + ")");
    return text;
}

}  // namespace

// Returns the name of a bookmark that starts exactly at the note reference, making one if there is
// none. Making one changes the document and records an operation, so callers must be ready for
// both. The result is empty when the reference has no range or the bookmark could not be made.
std::string GetNoteBookmark(TDoc& doc, TField& noteReference) {
    RebuildFieldTable(doc);
    TFragment ref{};
    if (!GetFieldRange(doc, noteReference, ref)) return {};
    // Only the start positions are compared, so a bookmark that begins here and reaches further is
    // reused as well. A bookmark's Instruction holds its name.
    for (TField* f : FieldsByPosition(doc))
        if (f->Kind == fkBookmark && CompareDocPos(f->Range.Start, ref.Start) == 0) return f->Instruction;
    std::string name;
    // Takes the first free number: with _Ref1 and _Ref2 present the new name is _Ref3.
    for (int n = 1;; ++n) {
        name = "_Ref" + std::to_string(n);
        if (!BookmarkExists(doc, name)) break;
    }
    // The bookmark goes round the reference; caret and selection stay.
    TCompoundFragment saved;
    // The operation receives no range among its arguments, so the selection has to be set to the
    // reference for the call. Selection, caret and the scroll flag are saved first and put back
    // afterwards, so the user's place is not lost.
    saved.Assign(*doc.Selection);
    const TDocPos caret = doc.Caret;
    doc.Selection->Reset();
    doc.Selection->SetSingle(ref.Start.Par, ref.Start.Offset, ref.End.Par, ref.End.Offset);
    const bool noScroll = doc.Flag(dfNoCaretScroll);
    doc.SetFlag(dfNoCaretScroll, true);
    TField* made = nullptr;
    void* args[] = {&name, &made};
    ExecuteOperation(doc, okInsertBookmark, args);
    doc.SetFlag(dfNoCaretScroll, noScroll);
    doc.Selection->Assign(saved);
    doc.Caret = caret;
    // The new bookmark has to be in the table before anyone looks fields up again.
    RebuildFieldTable(doc);
    return made ? name : std::string();
}

TFieldForm::TFieldForm(Component* owner, TDoc& doc, uint8_t type, const std::vector<std::string>& instructions)
    : TStdDlgForm(owner), doc_(doc) {
    Name = "FieldForm";
    SetText("Field");
    SetPosition(poScreenCenter);
    HelpContext = 8050;
    lang_ = uint32_t(LanguageAt(doc, doc.Caret.Par, doc.Caret.Offset));
    // Text without a usable language falls back on the user's, because lang_ selects the picture
    // lists and formats every sample.
    if (lang_ == 0 || lang_ == uint32_t(NotSet) || lang_ == 1024) lang_ = DateFormatsUserLang();

    auto* fieldsLabel = Place<Label>(this, this, 8, 8, 220, 16);
    fieldsLabel->SetText("&Fields:");
    FieldsLstBx = Place<ListBox>(this, this, 8, 26, 220, 330);
    fieldsLabel->SetFocusControl(FieldsLstBx);
    // Added in table order without sorting, which is what lets Kind use the item index as the
    // table row.
    for (const TFieldKind& k : kFieldKinds) FieldsLstBx->AddItem(k.Name);
    FieldsLstBx->OnClick = [this](Component*) { KindChange(); };

    auto* descGrp = Place<GroupBox>(this, this, 238, 8, 330, 70);
    descGrp->SetText("Description");
    DescriptionLbl = Place<Label>(this, descGrp, 8, 18, 314, 46);
    DescriptionLbl->SetWordWrap(true);

    auto* fmtGrp = Place<GroupBox>(this, this, 238, 86, 330, 270);
    fmtGrp->SetText("Formatting");
    const int x = 8, w = 314;
    // Several groups of controls below share the same space: number format and styles, the date,
    // time and bookmark lists, and the case box and the note choice. KindChange shows the ones
    // that belong to the selected kind, so a new control needs its line there too.
    CaseLbl = Place<Label>(this, fmtGrp, x, 20, w, 16);
    CaseLbl->SetText("Formatting:");
    CaseCmbBx = new ComboBox(this, csDropDownList);
    CaseCmbBx->SetParent(fmtGrp);
    CaseCmbBx->SetBounds(x, 38, 200, 21);
    for (const char* n : kCaseNames) CaseCmbBx->AddItem(n);
    CaseCmbBx->SetItemIndex(0);

    NumberLbl = Place<Label>(this, fmtGrp, x, 68, w, 16);
    NumberLbl->SetText("&Number format:");
    NumberCmbBx = new ComboBox(this, csDropDownList);
    NumberCmbBx->SetParent(fmtGrp);
    NumberCmbBx->SetBounds(x, 86, 200, 21);
    NumberLbl->SetFocusControl(NumberCmbBx);
    // From here on KindChange carries the picked format over to other kinds instead of returning
    // to default numbering.
    NumberCmbBx->OnSelect = [this](Component*) { numberChosen_ = true; };

    DateLbl = Place<Label>(this, fmtGrp, x, 116, w, 16);
    DateLbl->SetText("&Date format:");
    DateLstBx = Place<ListBox>(this, fmtGrp, x, 134, w, 126);
    DateLbl->SetFocusControl(DateLstBx);
    TimeLbl = Place<Label>(this, fmtGrp, x, 116, w, 16);
    TimeLbl->SetText("&Time format:");
    TimeLstBx = Place<ListBox>(this, fmtGrp, x, 134, w, 126);
    TimeLbl->SetFocusControl(TimeLstBx);

    StyleLbl = Place<Label>(this, fmtGrp, x, 68, w, 16);
    StyleLbl->SetText("&Style:");
    StyleLstBx = Place<ListBox>(this, fmtGrp, x, 86, w, 110);
    StyleLbl->SetFocusControl(StyleLstBx);
    SearchGrp = Place<GroupBox>(this, fmtGrp, x, 202, w, 60);
    SearchGrp->SetText("Search the page from");
    SearchTopRb = Place<RadioButton>(this, SearchGrp, 8, 20, 120, 20);
    SearchTopRb->SetText("&top");
    SearchTopRb->SetChecked(true);
    SearchBottomRb = Place<RadioButton>(this, SearchGrp, 140, 20, 120, 20);
    SearchBottomRb->SetText("&bottom");

    BookmarkLbl = Place<Label>(this, fmtGrp, x, 116, w, 16);
    BookmarkLbl->SetText("&Bookmarks:");
    BookmarkLstBx = Place<ListBox>(this, fmtGrp, x, 134, w, 84);
    BookmarkLbl->SetFocusControl(BookmarkLstBx);
    HyperlinkChkBx = Place<CheckBox>(this, fmtGrp, x, 222, 150, 20);
    HyperlinkChkBx->SetText("Insert as &hyperlink");
    RelativeChkBx = Place<CheckBox>(this, fmtGrp, x + 156, 222, 158, 20);
    RelativeChkBx->SetText("Display &relative position");
    // Relative position is not offered while a header or footer is being edited.
    RelativeChkBx->SetEnabled(doc.EditedHeaderFooter == nullptr);

    RefToLbl = Place<Label>(this, fmtGrp, x, 20, 90, 16);
    RefToLbl->SetText("&Reference to:");
    RefToCmbBx = new ComboBox(this, csDropDownList);
    RefToCmbBx->SetParent(fmtGrp);
    RefToCmbBx->SetBounds(x + 96, 17, 120, 21);
    RefToLbl->SetFocusControl(RefToCmbBx);
    RefToCmbBx->AddItem("footnote");
    RefToCmbBx->AddItem("endnote");
    RefToCmbBx->SetItemIndex(0);
    RefToCmbBx->OnSelect = [this](Component*) { KindChange(); };
    FormattedChkBx = Place<CheckBox>(this, fmtGrp, x, 46, 150, 20);
    FormattedChkBx->SetText("Insert for&matted");
    FormattedChkBx->SetChecked(true);
    NoteHyperlinkChkBx = Place<CheckBox>(this, fmtGrp, x + 156, 46, 150, 20);
    NoteHyperlinkChkBx->SetText("Insert as &hyperlink");
    NoteLbl = Place<Label>(this, fmtGrp, x, 74, w, 16);
    // List 0 holds footnotes and list 1 endnotes, the same order as in RefToCmbBx. A click runs
    // KindChange because selecting a note can enable OK.
    for (int k = 0; k < 2; ++k) {
        NoteLstBx[k] = Place<ListBox>(this, fmtGrp, x, 92, w, 168);
        NoteLstBx[k]->OnClick = [this](Component*) { KindChange(); };
    }

    // A double click on any list acts as OK.
    for (ListBox* list : {FieldsLstBx, DateLstBx, TimeLstBx, StyleLstBx, BookmarkLstBx, NoteLstBx[0], NoteLstBx[1]})
        list->OnDblClick = [this](Component*) {
            if (Buttons->ButtonsByKind[dbkOK]->Enabled()) Buttons->ButtonsByKind[dbkOK]->Click();
        };

    SetClientSize(576, 400);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    // The buttons must exist before the KindChange at the end of the constructor, since it goes on
    // to UpdateOk, which sets the state of the OK button.
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // The lists the kinds draw on.
    FillDates(nullptr);
    const TLangDateTimeFormatInfo& info = DateTimeFormats().LangInfo(lang_);
    // Taken once, so that all the time samples show the same moment.
    const TDateTimeParts now = CurrentDateTimeParts();
    for (const auto& [picture, index] : GetDateTimePictureList(info, dtkTimes, false, now)) {
        TimeLstBx->AddItem(FormatDateTimePicture(picture, lang_, now), index);
        // timePictures_ grows in step with the list; BuildInstructions uses the selected row as an
        // index into it. The samples themselves cannot serve, as the picture cannot be read back
        // from them.
        timePictures_.push_back(picture);
        if (index == info.DefTimeFmt) TimeLstBx->SetItemIndex(TimeLstBx->ItemCount() - 1);
    }
    if (TimeLstBx->ItemIndex() < 0 && TimeLstBx->ItemCount() > 0) TimeLstBx->SetItemIndex(0);

    if (doc.Styles) {
        std::vector<std::pair<std::string, int>> styles;
        for (int i = 0; i < doc.Styles->Count(); ++i)
            if (const TStyle* s = doc.Styles->Style(i)) styles.emplace_back(s->Name, s->BuiltInType);
        std::sort(styles.begin(), styles.end(), [](const auto& a, const auto& b) {
            return platform::CompareTextUtf8(a.first, b.first, true) < 0;
        });
        for (const auto& [name, builtIn] : styles) {
            StyleLstBx->AddItem(name);
            // The first style in name order with built-in type 1 is preselected; without one the
            // list starts with no selection.
            if (builtIn == 1 && StyleLstBx->ItemIndex() < 0) StyleLstBx->SetItemIndex(StyleLstBx->ItemCount() - 1);
        }
    }
    for (const TField* b : BookmarkNameList(doc)) BookmarkLstBx->AddItem(b->Instruction);
    if (BookmarkLstBx->ItemCount() > 0) BookmarkLstBx->SetItemIndex(0);

    // Every note reference, its text's page known.
    ::Paginate(doc, 0, PaginateToEnd, 0);
    RebuildFieldTable(doc);
    for (TField* f : FieldsByPosition(doc)) {
        if (f->Kind != fkNoteReference || !f->NoteText) continue;
        const int k = f->NoteText->NoteKind == nkEndnote ? 1 : 0;
        // These are the document's own fields, not copies, and have to outlive the dialog. Their
        // order matches the lines of NoteLstBx[k], so a selected row leads straight to its
        // reference.
        notes_[k].push_back(f);
    }
    for (int k = 0; k < 2; ++k) {
        std::vector<std::u16string> lines;
        for (TField* f : notes_[k]) lines.push_back(NoteLine(doc, *f));
        NoteLstBx[k]->SetItemsW(lines);
    }
    RefToCmbBx->SetItemIndex(g_lastRefKind);

    // One entry for each field being edited, and at least one for a new field, because
    // BuildInstructions writes one instruction per entry and UpdateOk looks at the first.
    read_.assign(std::max<size_t>(1, instructions.size()), TRead{});
    int kind = g_lastKind;
    // Type 255 stands for a new field, which starts on the kind used last.
    if (type != 255) {
        const std::string first = instructions.empty() ? std::string() : instructions[0];
        kind = -1;
        for (int i = 0; i < kFieldKindCount && kind < 0; ++i) {
            const TFieldKind& k = kFieldKinds[i];
            if (k.Type != type) continue;
            const bool variant = *k.Switch != 0;
            // FILENAME \p, FILESIZE \k and STYLEREF \n choose their variant.
            const char* probe = type == 29 ? "\\p" : type == 69 ? "\\k" : type == ftStyleRef ? "\\n" : nullptr;
            // A row fits when the presence of the probe switch agrees with the row having one. For
            // type 29 with "\p" the plain row is passed over and the row with the path is taken.
            if (!probe || HasWord(first, probe) == variant) kind = i;
        }
        // A type that has no row in the table also starts on the last used kind.
        if (kind < 0) kind = g_lastKind;
    }
    // The order matters: ReadInstructions works from the selected kind, and KindChange then adapts
    // visibility, samples and the OK button to what was read.
    SelectKind(kind);
    if (type != 255) ReadInstructions(instructions);
    KindChange();
    SetActiveControl(FieldsLstBx);
}

int TFieldForm::Kind() const {
    const int i = FieldsLstBx->ItemIndex();
    return i >= 0 && i < kFieldKindCount ? i : -1;
}

void TFieldForm::SelectKind(int kind) {
    FieldsLstBx->SetItemIndex(kind >= 0 && kind < kFieldKindCount ? kind : 0);
}

// Fills the date list with samples of the given moment, or of now when it is null, and rebuilds
// datePictures_ alongside. It runs at each change to a date kind, so the selected row is carried
// over by its index; with no valid row, the language's default picture is selected, then the first
// row.
void TFieldForm::FillDates(const TDateTimeParts* when) {
    const TDateTimeParts moment = when ? *when : CurrentDateTimeParts();
    const TLangDateTimeFormatInfo& info = DateTimeFormats().LangInfo(lang_);
    const int selected = DateLstBx->ItemIndex();
    DateLstBx->ClearItems();
    datePictures_.clear();
    // A picture that came from the edited field takes row 0 at every refill and pushes the
    // language's own pictures down by one.
    if (!ownDatePicture_.empty()) {
        DateLstBx->AddItem(FormatDateTimePicture(ownDatePicture_, lang_, moment), -1);
        datePictures_.push_back(ownDatePicture_);
    }
    int def = -1;
    for (const auto& [picture, index] : GetDateTimePictureList(info, dtkDates, false, moment)) {
        if (index == info.DefDateFmt) def = DateLstBx->ItemCount();
        DateLstBx->AddItem(FormatDateTimePicture(picture, lang_, moment), index);
        datePictures_.push_back(picture);
    }
    if (selected >= 0 && selected < DateLstBx->ItemCount()) DateLstBx->SetItemIndex(selected);
    else DateLstBx->SetItemIndex(def >= 0 ? def : DateLstBx->ItemCount() > 0 ? 0 : -1);
}

// Carries existing instructions into the controls and into read_, which the constructor must
// already have sized to match. Check boxes, pictures, number format and case follow the first
// instruction. A style or bookmark is selected only when all the fields agree on it; otherwise
// each field keeps its own through read_.
void TFieldForm::ReadInstructions(const std::vector<std::string>& instructions) {
    const int kind = Kind();
    if (kind < 0 || instructions.empty()) return;
    const TFieldKind& k = kFieldKinds[kind];
    const std::string whole = Whole(k.Type, instructions[0]);
    auto allSame = [](const std::vector<TRead>& reads, std::string TRead::*member) {
        for (const TRead& r : reads)
            if (r.*member != reads[0].*member) return false;
        return true;
    };
    auto selectText = [](ListBox* list, const std::string& text) {
        // Cleared first, so a name missing from the list leaves nothing selected.
        // BuildInstructions then writes the name that was read instead of a neighbour from the
        // list.
        list->SetItemIndex(-1);
        for (int i = 0; i < list->ItemCount(); ++i)
            if (platform::CompareTextUtf8(list->Item(i), text, true) == 0) {
                list->SetItemIndex(i);
                break;
            }
    };
    for (size_t i = 0; i < instructions.size(); ++i) {
        const std::string w = Whole(k.Type, instructions[i]);
        TRead& r = read_[i];
        if (k.Type == ftStyleRef && doc_.Styles) {
            int32_t index = -1;
            bool number = false;
            const bool bottom = ParseStyleRefField(*doc_.Styles, w, index, number, r.Style);
            if (i == 0) (bottom ? SearchBottomRb : SearchTopRb)->SetChecked(true);
        } else if (k.Type == ftPageRef) {
            bool hyperlink = false, relative = false;
            ParseRefField(w, hyperlink, relative, r.Bookmark);
            if (i == 0) {
                HyperlinkChkBx->SetChecked(hyperlink);
                RelativeChkBx->SetChecked(relative);
            }
        } else if (k.Type == ftNoteRef) {
            bool hyperlink = false, formatted = false;
            ParseNoteRefField(w, hyperlink, formatted, r.NoteBookmark);
            if (i == 0) {
                NoteHyperlinkChkBx->SetChecked(hyperlink);
                FormattedChkBx->SetChecked(formatted);
            }
        }
    }
    if (k.Type == ftStyleRef) {
        if (allSame(read_, &TRead::Style)) selectText(StyleLstBx, read_[0].Style);
        else StyleLstBx->SetItemIndex(-1);
    }
    if (k.Type == ftPageRef) {
        if (allSame(read_, &TRead::Bookmark)) selectText(BookmarkLstBx, read_[0].Bookmark);
        else BookmarkLstBx->SetItemIndex(-1);
    }
    if (k.Type == ftNoteRef && allSame(read_, &TRead::NoteBookmark) && !read_[0].NoteBookmark.empty()) {
        // The instruction names only a bookmark, so the note is found as the reference that starts
        // where the bookmark does. If none matches, no row is selected and the name in read_ is
        // what gets written again.
        TField* bookmark = FindBookmark(doc_, read_[0].NoteBookmark);
        for (int kk = 0; kk < 2 && bookmark; ++kk)
            for (size_t n = 0; n < notes_[kk].size(); ++n) {
                TFragment ref{};
                if (GetFieldRange(doc_, *notes_[kk][n], ref) && CompareDocPos(ref.Start, bookmark->Range.Start) == 0) {
                    RefToCmbBx->SetItemIndex(kk);
                    NoteLstBx[kk]->SetItemIndex(int(n));
                }
            }
    }
    if (k.Options & (fkoDate | fkoTime)) {
        const std::string picture = GetDatePicture(whole);
        if (!picture.empty()) {
            ListBox* list = (k.Options & fkoDate) ? DateLstBx : TimeLstBx;
            std::vector<std::string>& pictures = (k.Options & fkoDate) ? datePictures_ : timePictures_;
            int found = -1;
            // Both forms are compared because BuildInstructions writes the expanded picture, while
            // the list holds the language's original one.
            for (size_t i = 0; i < pictures.size() && found < 0; ++i)
                if (pictures[i] == picture || ExpandLocalePicture(pictures[i], lang_) == picture) found = int(i);
            if (found < 0 && (k.Options & fkoDate)) {
                // The field's own picture stays on offer rather than being
                // replaced by one of the list's.
                ownDatePicture_ = picture;
                // Without this FillDates would hold on to the old row number, although the rows
                // are about to shift.
                DateLstBx->SetItemIndex(-1);
                FillDates(nullptr);
                found = 0;
            } else if (found < 0) {
                // The time list is filled only once, in the constructor, so the picture goes
                // straight into the list and the vector, at the same row in both.
                TimeLstBx->InsertItem(0, FormatDateTimePicture(picture, lang_, CurrentDateTimeParts()), -1);
                timePictures_.insert(timePictures_.begin(), picture);
                found = 0;
            }
            list->SetItemIndex(found);
        }
    }
    if (k.Options & fkoNumber) {
        // Without a switch, page numbers and page references start on default numbering and other
        // numbers on Arabic. PAGE with "\* roman" gives 3, and PAGE alone gives 5.
        int number = OffersDefaultNumbering(kind) ? kUseDefaultNumbering : 0;
        for (int i = 1; i < 5; ++i)
            if (whole.find(kNumberSwitches[i]) != std::string::npos) {
                number = i;
                break;
            }
        // An instruction that asks for Arabic numbers keeps asking for them.
        if (number == kUseDefaultNumbering && whole.find("Arabic") != std::string::npos) number = 0;
        numberChosen_ = number != kUseDefaultNumbering;
        // The items are rebuilt before the selection, because row 5 exists only for kinds that
        // offer default numbering.
        NumberCmbBx->ClearItems();
        for (int i = 0; i < (OffersDefaultNumbering(kind) ? 6 : 5); ++i) NumberCmbBx->AddItem(kNumberNames[i]);
        NumberCmbBx->SetItemIndex(number);
    }
    if (!(k.Options & fkoNoCase)) {
        // Starts at 1, since the empty switch of entry 0 would be found in any text.
        for (int i = 1; i < 5; ++i)
            if (whole.find(kCaseSwitches[i]) != std::string::npos) {
                CaseCmbBx->SetItemIndex(i);
                break;
            }
    }
}

// Brings the form in line with the selected kind: description, visible controls, number choices,
// date samples and the OK button. It also serves as the handler for the note lists and for the
// footnote or endnote choice, so it has to be harmless when run repeatedly.
void TFieldForm::KindChange() {
    const int kind = Kind();
    if (kind < 0) return;
    const TFieldKind& k = kFieldKinds[kind];
    DescriptionLbl->SetText(std::string(k.Description) + ".");
    const bool note = k.Type == ftNoteRef;
    const bool pageRef = k.Type == ftPageRef;
    CaseLbl->SetVisible(!(k.Options & fkoNoCase));
    CaseCmbBx->SetVisible(!(k.Options & fkoNoCase));
    NumberLbl->SetVisible(k.Options & fkoNumber);
    NumberCmbBx->SetVisible(k.Options & fkoNumber);
    if (k.Options & fkoNumber) {
        // Page numbers and page references may follow the section's
        // numbering, and do unless the user picked a format.
        const int old = NumberCmbBx->ItemIndex();
        const int count = OffersDefaultNumbering(kind) ? 6 : 5;
        if (NumberCmbBx->ItemCount() != count) {
            NumberCmbBx->ClearItems();
            for (int i = 0; i < count; ++i) NumberCmbBx->AddItem(kNumberNames[i]);
        }
        // A picked roman format (3) survives a move from Page Count to Current Page Number, while
        // an untouched Arabic there becomes default numbering. In the other direction row 5 no
        // longer exists and turns into Arabic.
        const bool keep = old >= 0 && old < 5 && (numberChosen_ || count == 5);
        NumberCmbBx->SetItemIndex(keep ? old : count == 6 ? kUseDefaultNumbering : 0);
    }
    DateLbl->SetVisible(k.Options & fkoDate);
    DateLstBx->SetVisible(k.Options & fkoDate);
    TimeLbl->SetVisible(k.Options & fkoTime);
    TimeLstBx->SetVisible(k.Options & fkoTime);
    StyleLbl->SetVisible(k.Options & fkoStyle);
    StyleLstBx->SetVisible(k.Options & fkoStyle);
    SearchGrp->SetVisible(k.Options & fkoSearch);
    BookmarkLbl->SetVisible(k.Options & fkoBookmark);
    BookmarkLstBx->SetVisible(k.Options & fkoBookmark);
    HyperlinkChkBx->SetVisible(pageRef);
    RelativeChkBx->SetVisible(pageRef);
    const int ref = RefToCmbBx->ItemIndex() == 1 ? 1 : 0;
    for (Control* c : {static_cast<Control*>(RefToLbl), static_cast<Control*>(RefToCmbBx),
                       static_cast<Control*>(FormattedChkBx), static_cast<Control*>(NoteHyperlinkChkBx),
                       static_cast<Control*>(NoteLbl)})
        c->SetVisible(note);
    NoteLbl->SetText(ref ? "Select end&note:" : "Select foot&note:");
    NoteLbl->SetFocusControl(NoteLstBx[ref]);
    NoteLstBx[0]->SetVisible(note && ref == 0);
    NoteLstBx[1]->SetVisible(note && ref == 1);
    if (k.Options & fkoDate) {
        // Creation, save and print dates show samples of the document's own time.
        const double when = k.Type == 21 ? doc_.DocProps.Created : k.Type == 22 ? doc_.DocProps.Revised
                          : k.Type == 23 ? doc_.DocProps.Printed : 0;
        TDateTimeParts parts;
        // The current date passes 0 and so shows now, as does a document date that was not set,
        // such as the print date of a document without one.
        FillDates(PartsOfDays(when, parts) ? &parts : nullptr);
    }
    UpdateOk();
}

void TFieldForm::UpdateOk() {
    const int kind = Kind();
    bool ok = kind >= 0;
    // With several fields OK stays enabled, because whatever is not selected here is filled in
    // from each field's own text.
    if (ok && read_.size() <= 1) {
        const TFieldKind& k = kFieldKinds[kind];
        if (k.Options & fkoBookmark) ok = BookmarkLstBx->ItemCount() > 0;
        if (k.Type == ftNoteRef) {
            const int ref = RefToCmbBx->ItemIndex() == 1 ? 1 : 0;
            // A note reference that was read with a bookmark can be confirmed without selecting a
            // note; a new one needs a selected row.
            ok = NoteLstBx[ref]->ItemIndex() >= 0 || !read_[0].NoteBookmark.empty();
        }
    }
    Buttons->ButtonsByKind[dbkOK]->SetEnabled(ok);
}

// Writes one instruction, without its keyword, for each entry of read_. A page reference with
// hyperlink and roman numbers becomes "Intro" \h \* roman \* MERGEFORMAT, with the name in quotes.
// For a note reference this may insert a bookmark, so it should run only once the dialog was
// confirmed.
std::vector<std::string> TFieldForm::BuildInstructions() {
    std::vector<std::string> out;
    const int kind = Kind();
    if (kind < 0) return out;
    const TFieldKind& k = kFieldKinds[kind];
    const int ref = RefToCmbBx->ItemIndex() == 1 ? 1 : 0;
    std::string noteBookmark;
    const int note = NoteLstBx[ref]->ItemIndex();
    // Done once before the loop, so that all the edited fields refer to the same bookmark.
    if (k.Type == ftNoteRef && note >= 0 && size_t(note) < notes_[ref].size())
        noteBookmark = GetNoteBookmark(doc_, *notes_[ref][size_t(note)]);
    for (const TRead& r : read_) {
        std::vector<std::string> parts;
        if (*k.Switch) parts.push_back(k.Switch);
        if (k.Options & fkoStyle) {
            const int s = StyleLstBx->ItemIndex();
            // The selected style applies to every field; with no selection each field keeps the
            // one it had. Bookmarks below work the same way.
            const std::string name = s >= 0 ? StyleLstBx->Item(s) : r.Style;
            if (!name.empty()) parts.push_back(Quoted(name));
        }
        if ((k.Options & fkoSearch) && SearchBottomRb->Checked()) parts.push_back("\\l");
        if (k.Options & fkoBookmark) {
            const int b = BookmarkLstBx->ItemIndex();
            const std::string name = b >= 0 ? BookmarkLstBx->Item(b) : r.Bookmark;
            if (!name.empty()) parts.push_back(Quoted(name));
        }
        if (k.Type == ftPageRef) {
            if (HyperlinkChkBx->Checked()) parts.push_back("\\h");
            if (RelativeChkBx->Checked()) parts.push_back("\\p");
        }
        if (k.Options & (fkoDate | fkoTime)) {
            const bool date = k.Options & fkoDate;
            ListBox* list = date ? DateLstBx : TimeLstBx;
            const std::vector<std::string>& pictures = date ? datePictures_ : timePictures_;
            const int p = list->ItemIndex();
            if (p >= 0 && size_t(p) < pictures.size()) {
                parts.push_back("\\@");
                // The locale's short and long date are written out, so the field does not depend
                // on what they mean elsewhere.
                parts.push_back(Quoted(ExpandLocalePicture(pictures[size_t(p)], lang_)));
            }
        }
        const int c = CaseCmbBx->ItemIndex();
        if (!(k.Options & fkoNoCase) && c >= 1 && c <= 4) {
            parts.push_back("\\*");
            parts.push_back(kCaseSwitches[c]);
        }
        const int n = NumberCmbBx->ItemIndex();
        // Row 5, default numbering, falls outside this test and so writes no switch.
        if ((k.Options & fkoNumber) && n >= 0 && n < 5) {
            parts.push_back("\\*");
            parts.push_back(kNumberSwitches[n]);
        }
        if (k.Type == ftNoteRef) {
            const std::string name = !noteBookmark.empty() ? noteBookmark : r.NoteBookmark;
            if (!name.empty()) parts.push_back(Quoted(name));
            if (FormattedChkBx->Checked()) parts.push_back("\\f");
            if (NoteHyperlinkChkBx->Checked()) parts.push_back("\\h");
        }
        parts.push_back("\\* MERGEFORMAT");
        std::string instruction;
        for (const std::string& part : parts) instruction += (instruction.empty() ? "" : " ") + part;
        out.push_back(instruction);
    }
    return out;
}

void TFieldForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // A disabled OK can still reach this handler, and clearing the modal result keeps the dialog
    // open.
    if (b && b->Kind == dbkOK && !b->Enabled()) {
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// A type of 255 asks for a new field. Cancelling leaves the type alone, and the instructions too,
// apart from the empty one added to an empty list. The instructions are built after the dialog
// closes but while the form still exists, since they come from its controls.
bool ExecuteFieldDialog(TDoc& doc, uint8_t& type, std::vector<std::string>& instructions) {
    if (instructions.empty()) instructions.emplace_back();
    TFieldForm form(nullptr, doc, type, instructions);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk || form.Kind() < 0) return false;
    g_lastKind = form.Kind();
    g_lastRefKind = form.RefToCmbBx->ItemIndex() == 1 ? 1 : 0;
    instructions = form.BuildInstructions();
    type = kFieldKinds[form.Kind()].Type;
    return true;
}

namespace {

// The operations from `first` on are undone and redone as one.
void LinkFrom(TDoc& doc, size_t first) {
    // The operation at `first` stays unlinked as the start of the step. With first = 5 and seven
    // operations in the list, only number 6 is linked, to number 5.
    for (size_t i = first + 1; i < doc.UndoList.size(); ++i) doc.UndoList[i]->LinkedToPrevious = 1;
}

}  // namespace

bool InsertFieldByDialog(TDoc& doc) {
    // Noted before the dialog runs, because building the instructions may already record a
    // bookmark operation, which has to be undone together with the field.
    const size_t first = doc.UndoList.size();
    uint8_t type = 255;
    std::vector<std::string> instructions{std::string()};
    if (!ExecuteFieldDialog(doc, type, instructions) || instructions.empty()) return false;
    void* args[] = {&type, &instructions[0], nullptr};
    ExecuteOperation(doc, okInsertField, args);
    LinkFrom(doc, first);
    return true;
}

bool EditFieldsByDialog(TDoc& doc, const std::vector<TField*>& fields) {
    std::vector<TField*> edited;
    // Null entries and fields of other kinds, such as bookmarks, are passed over; with nothing
    // left there is no dialog.
    for (TField* f : fields)
        if (f && f->Kind == fkField) edited.push_back(f);
    if (edited.empty()) return false;
    // The first field's type opens the dialog, and on OK the chosen type goes to the operation for
    // all of them.
    uint8_t type = edited[0]->Type;
    std::vector<std::string> instructions;
    for (TField* f : edited) {
        // The text after the keyword.
        const std::string& in = f->Instruction;
        const size_t start = in.find_first_not_of(' ');
        const size_t end = start == std::string::npos ? std::string::npos : in.find(' ', start);
        const size_t argument = end == std::string::npos ? std::string::npos : in.find_first_not_of(' ', end);
        // Stays parallel to `edited`, one argument per field. "PAGE \* roman" yields "\* roman",
        // and a keyword with nothing after it yields an empty string.
        instructions.push_back(argument == std::string::npos ? std::string() : in.substr(argument));
    }
    const size_t first = doc.UndoList.size();
    if (!ExecuteFieldDialog(doc, type, instructions)) return false;
    void* args[] = {&edited, &type, &instructions};
    ExecuteOperation(doc, okFieldProperties, args);
    LinkFrom(doc, first);
    return true;
}

TFieldShownHook SetFieldShownHook(TFieldShownHook hook) {
    // The hook that was set before is returned, so a caller can reinstate it when done.
    TFieldShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
