/*
 * Runs the Footnote & Endnote dialog, the Convert Notes dialog and the commands behind them. The
 * form edits its own copies of the footnote, endnote and insert options, and ExecuteFootnoteDialog
 * copies them back only when the user inserts or applies. RunInsertNoteCommand then applies the
 * options to a scope and may insert a note, while EditSectionNoteOptions uses the form in a
 * reduced mode for one section. The flag showing_ separates values the form writes into its
 * controls from those the user enters. Converting notes acts on the document at once, even while
 * the main dialog stays open.
 */
#include "dialogs/sections/FootnoteDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/sections/SectionDlgSupport.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/structure/Notes.h"
#include "editing/structure/SectionScopes.h"
#include "foundation/storage/Options.h"
#include "foundation/text/ListNumberText.h"
#include "platform/text/CodePages.h"
#include "platform/text/SymbolFontCodes.h"

using namespace platform::ui;
using section_dlg::Place;

namespace {

TFootnoteShownHook g_shown;
TConvertNotesShownHook g_convertShown;
TNoteSymbolChooser g_symbolChooser;
int32_t g_rememberedScope = 255;  // the last "Apply changes to", while the program runs

// The list position is the index here, so the items must be added in this order. The first five
// codes equal their position, but the sixth item is code 9, so an index must never be stored as a
// code.
constexpr int32_t kFormats[6] = {0, 1, 2, 3, 4, 9};  // number format codes, in the box's order
// Stored position by list item: "Bottom of page" is 1 and "Below text" is 2.
constexpr int32_t kFootnoteLocations[2] = {1, 2};
// "End of section" is stored as 0 and "End of document" as 3; together with the footnote values
// the codes do not overlap.
constexpr int32_t kEndnoteLocations[2] = {0, 3};
constexpr int32_t kMaxStart = 16383;

// Joins the first seven numbers of a format into the text of a list item; for decimal numbers that
// is "1, 2, 3, 4, 5, 6, 7...".
std::string FormatSample(int32_t code) {
    std::string s;
    for (int32_t n = 1; n <= 7; ++n) s += NumberFormatText(n, code) + (n < 7 ? ", " : "...");
    // The note symbols are Windows-1252 bytes.
    return platform::Utf16ToUtf8(platform::BytesToUtf16(s, 1252));
}

// Turns a stored code into a list position. The -1 for an unknown code goes straight to the list
// box, which then shows no selection.
int IndexOf(const int32_t* values, int count, int32_t v) {
    for (int i = 0; i < count; ++i)
        if (values[i] == v) return i;
    return -1;
}

bool HasNotes(TDoc& doc, int32_t story) { return !NoteTextsOf(doc, story).empty(); }

}  // namespace

// Must be set before the dialog is built, as the constructor enables the Symbol button only when a
// chooser is present.
void SetNoteSymbolChooser(TNoteSymbolChooser chooser) { g_symbolChooser = std::move(chooser); }

// Copies the caller's options, builds all rows, then either hides those that do not apply to a
// single section or fills the scope list. The controls get their values last, through ShowKind.
TFootnoteFrm::TFootnoteFrm(Component* owner, TDoc& doc, const TNoteOptions& footnotes, const TNoteOptions& endnotes,
                           bool sectionMode, const TInsertNoteOptions& options)
    : TStdDlgForm(owner), Footnotes(footnotes), Endnotes(endnotes), Options(options), SectionMode(sectionMode),
      doc_(doc) {
    Name = "FootnoteFrm";
    SetText("Footnote & Endnote");
    SetPosition(poScreenCenter);
    HelpContext = 37600;
    // Only 1 (footnotes) and 2 (endnotes) are used from here on; anything else counts as
    // footnotes.
    if (Options.Kind != 2) Options.Kind = 1;

    auto* location = Place<GroupBox>(this, this, 8, 8, 340, 80);
    location->SetText("Location");
    FootnoteBtn = Place<RadioButton>(this, location, 10, 20, 110, 20);
    FootnoteBtn->SetText("&Footnotes:");
    EndnoteBtn = Place<RadioButton>(this, location, 10, 48, 110, 20);
    EndnoteBtn->SetText("&Endnotes:");
    FootnoteLocCmbBx = PlaceDropDownList(this, location, 130, 19, 200);
    // The items must stay in the order of kFootnoteLocations, and those of the endnote box in the
    // order of kEndnoteLocations.
    FootnoteLocCmbBx->SetItems({"Bottom of page", "Below text"});
    EndnoteLocCmbBx = PlaceDropDownList(this, location, 130, 47, 200);
    EndnoteLocCmbBx->SetItems({"End of section", "End of document"});

    auto* format = Place<GroupBox>(this, this, 8, 96, 340, 146);
    format->SetText("Format");
    Place<Label>(this, format, 10, 23, 110, 16)->SetText("Number for&mat:");
    FormatCmbBx = PlaceDropDownList(this, format, 130, 20, 200);
    for (int32_t code : kFormats) FormatCmbBx->AddItem(FormatSample(code));
    platform::ui::FontDesc sampleFont = FormatCmbBx->Font();
    sampleFont.Name = "Arial";
    FormatCmbBx->SetFont(sampleFont);
    CustomMarkLbl = Place<Label>(this, format, 10, 53, 110, 16);
    CustomMarkLbl->SetText("&Custom mark:");
    CustomMarkEdt = Place<Edit>(this, format, 130, 50, 110, 21);
    CustomMarkLbl->SetFocusControl(CustomMarkEdt);
    SymbolBtn = Place<Button>(this, format, 248, 49, 82, 23);
    SymbolBtn->SetText("&Symbol...");
    auto* startLabel = Place<Label>(this, format, 10, 83, 110, 16);
    startLabel->SetText("S&tart at:");
    StartAtEdt = Place<TUpDownEdit>(this, format, 130, 80, 90, 21);
    StartAtEdt->PlaceUpDown();
    StartAtEdt->NrOfDigitsAfterSeparator = 0;
    StartAtEdt->Min = 1;
    StartAtEdt->Max = kMaxStart;
    StartAtEdt->Increment = 1;
    startLabel->SetFocusControl(StartAtEdt);
    FontBtn = Place<Button>(this, format, 248, 79, 82, 23);
    FontBtn->SetText("F&ont...");
    auto* numberingLabel = Place<Label>(this, format, 10, 113, 110, 16);
    numberingLabel->SetText("&Numbering:");
    NumberingCmbBx = PlaceDropDownList(this, format, 130, 110, 200);
    numberingLabel->SetFocusControl(NumberingCmbBx);

    ApplyToLbl = Place<Label>(this, this, 8, 255, 120, 16);
    ApplyToLbl->SetText("Appl&y changes to:");
    ApplyToCmbBx = PlaceDropDownList(this, this, 138, 252, 210);
    ApplyToLbl->SetFocusControl(ApplyToCmbBx);

    ConvertBtn = Place<Button>(this, this, 8, 290, 90, 23);
    ConvertBtn->SetText("Con&vert...");
    SetClientSize(356, 326);

    FootnoteBtn->OnClick = [this](Component*) { KindClick(1); };
    EndnoteBtn->OnClick = [this](Component*) { KindClick(2); };
    // A double-click on a kind is a short way to Insert.
    FootnoteBtn->OnDblClick = [this](Component*) { InsertDblClick(); };
    EndnoteBtn->OnDblClick = [this](Component*) { InsertDblClick(); };
    FootnoteLocCmbBx->OnSelect = [this](Component*) { LocationChange(FootnoteLocCmbBx); };
    EndnoteLocCmbBx->OnSelect = [this](Component*) { LocationChange(EndnoteLocCmbBx); };
    FormatCmbBx->OnSelect = [this](Component*) { FormatChange(); };
    StartAtEdt->NotifyChanges = true;
    StartAtEdt->OnValueChanged = [this](Component*) { StartAtChange(); };
    StartAtEdt->OnStep = [this](Component*) { StartAtChange(); };
    NumberingCmbBx->OnSelect = [this](Component*) { NumberingChange(); };
    CustomMarkEdt->OnChange = [this](Component*) { CustomMarkChange(); };
    SymbolBtn->OnClick = [this](Component*) { SymbolBtnClick(); };
    FontBtn->OnClick = [this](Component*) { FontBtnClick(); };
    ConvertBtn->OnClick = [this](Component*) { ConvertBtnClick(); };

    if (SectionMode) {
        // Only the options of one section: the rows of the mark and the
        // scope go, the rows below move up, and "Apply" becomes the OK.
        for (Control* c : {static_cast<Control*>(CustomMarkLbl), static_cast<Control*>(CustomMarkEdt),
                           static_cast<Control*>(SymbolBtn), static_cast<Control*>(ApplyToLbl),
                           static_cast<Control*>(ApplyToCmbBx), static_cast<Control*>(ConvertBtn)})
            c->SetVisible(false);
        // The rows stand 30 apart, so the start row moves from 80 to 50, where the hidden mark row
        // was, and the numbering row from 110 to 80.
        for (Control* c : {static_cast<Control*>(startLabel), static_cast<Control*>(StartAtEdt),
                           static_cast<Control*>(FontBtn), static_cast<Control*>(numberingLabel),
                           static_cast<Control*>(NumberingCmbBx)})
            c->SetBounds(c->Left(), c->Top() - 30, c->Width(), c->Height());
        // The arrows were placed for the old position of the edit and have to follow it.
        StartAtEdt->PlaceUpDown();
        format->SetHeight(format->Height() - 30);
        // 30 for the mark row and 60 for the scope and Convert rows: 326 becomes 236. This has to
        // happen before the scaling below.
        SetClientSize(356, 326 - 60 - 30);
    }
    ScaleToDpi();
    Buttons->ButtonIndexes = SectionMode ? " 10" : "021";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    if (SectionMode) {
        // The button captioned OK is still the Apply button, so the dialog answers fdrApply, which
        // is what EditSectionNoteOptions waits for. The buttons can be looked up only after
        // CreateButtons.
        TDlgButton* ok = Buttons->ButtonsByKind[dbkApply];
        ok->SetText("OK");
        ok->SetDefault(true);
    } else {
        Buttons->ButtonsByKind[dbkOK]->SetText("&Insert");
        Buttons->ButtonsByKind[dbkApply]->SetText("&Apply");
        // A copy, so the remembered scope changes only when the dialog is confirmed.
        int32_t choice = g_rememberedScope;
        FillApplyToList(doc, awNoteOptions, Scopes, choice);
        auto offered = [this](int32_t s) { return std::find(Scopes.begin(), Scopes.end(), s) != Scopes.end(); };
        // Cutting the text into sections is no choice for notes: a
        // remembered cut becomes the sections the selection touches.
        if (choice == atThisPointForward || choice == atSelectedText)
            choice = offered(atSelectedSections) ? atSelectedSections : atWholeDocument;
        // Searched after the replacement above. If even that scope is not offered, the first item
        // is selected.
        const auto at = std::find(Scopes.begin(), Scopes.end(), choice);
        for (int32_t s : Scopes) ApplyToCmbBx->AddItem(ApplyToScopes[s]);
        ApplyToCmbBx->SetItemIndex(Scopes.empty() ? -1 : at == Scopes.end() ? 0 : int(at - Scopes.begin()));
        // A mark goes only into the main text.
        const bool inMain = doc.StoryOf(doc.Caret.Par) == stMain;
        // With the caret outside the main text, in a note for instance, nothing can be inserted,
        // but the options can still be applied.
        CustomMarkEdt->SetEnabled(inMain);
        SymbolBtn->SetEnabled(inMain && bool(g_symbolChooser));
        Buttons->ButtonsByKind[dbkOK]->SetEnabled(inMain);
        ConvertBtn->SetEnabled(HasNotes(doc, stFootnotes) || HasNotes(doc, stEndnotes));
    }
    if (!Options.CustomMark.empty()) {
        showing_ = true;
        CustomMarkEdt->SetTextW(Options.CustomMark);
        showing_ = false;
        // One character with a font of its own is a symbol and is kept as code and face. Longer
        // marks, or marks without a font, are plain text.
        if (!Options.CustomMarkFont.empty() && Options.CustomMark.size() == 1) {
            SymbolCode = int32_t(Options.CustomMark[0]);
            SymbolFont = Options.CustomMarkFont;
        }
    }
    ShowKind();
}

int32_t TFootnoteFrm::Scope() const {
    const int i = ApplyToCmbBx->ItemIndex();
    return i >= 0 && i < int(Scopes.size()) ? Scopes[size_t(i)] : -1;
}

// Fills the controls from the stored options. The format, start and numbering rows are shared by
// both kinds, so they must be rewritten whenever the kind changes.
void TFootnoteFrm::ShowKind() {
    // Setting a control may call its handler, which would write half-filled values back into the
    // options; the flag makes the handlers return at once.
    showing_ = true;
    const bool foot = Options.Kind != 2;
    FootnoteBtn->SetChecked(foot);
    EndnoteBtn->SetChecked(!foot);
    // Both location boxes show their values, but only the one of the chosen kind can be changed.
    FootnoteLocCmbBx->SetEnabled(foot);
    EndnoteLocCmbBx->SetEnabled(!foot);
    FootnoteLocCmbBx->SetItemIndex(IndexOf(kFootnoteLocations, 2, Footnotes.Position));
    EndnoteLocCmbBx->SetItemIndex(IndexOf(kEndnoteLocations, 2, Endnotes.Position));
    const TNoteOptions& o = Chosen();
    const int fi = IndexOf(kFormats, 6, o.NumberFormat);
    // A format that is not listed leaves the box without a selection, and the stored code is kept
    // until the user picks another.
    FormatCmbBx->SetItemIndex(fi);
    // A format this dialog does not list (from a file) shows decimal numbers.
    StartAtEdt->NumberStyle = fi < 0 ? nsvDecimal : fi < 5 ? o.NumberFormat : nsvNoteSymbols;
    ShowValue(StartAtEdt, o.StartAt);
    // Rebuilt each time because restarting on each page exists for footnotes only.
    NumberingCmbBx->ClearItems();
    NumberingCmbBx->AddItem("Continuous");
    NumberingCmbBx->AddItem("Restart each section");
    if (foot) NumberingCmbBx->AddItem("Restart each page");
    // The stored value is the item's index: 0 continuous, 1 each section, 2 each page. Endnotes
    // have two items, so a stored 2 shows no selection there.
    NumberingCmbBx->SetItemIndex(o.Restart < NumberingCmbBx->ItemCount() ? o.Restart : -1);
    showing_ = false;
}

void TFootnoteFrm::KindClick(uint8_t kind) {
    // ShowKind checks the buttons itself, and without the flag that could lead back here.
    if (showing_ || (kind != 1 && kind != 2)) return;
    // Footnotes and Endnotes are separate copies, so what was entered for one kind survives a
    // switch to the other and back.
    Options.Kind = kind;
    ShowKind();
}

void TFootnoteFrm::LocationChange(ComboBox* box) {
    if (showing_) return;
    const int i = box->ItemIndex();
    if (i < 0 || i > 1) return;
    // The index becomes a stored position through the table of the same kind.
    if (box == FootnoteLocCmbBx) Footnotes.Position = kFootnoteLocations[i];
    else Endnotes.Position = kEndnoteLocations[i];
}

void TFootnoteFrm::FormatChange() {
    if (showing_) return;
    const int i = FormatCmbBx->ItemIndex();
    if (i < 0 || i >= 6) return;
    Chosen().NumberFormat = kFormats[i];
    // The start is shown in the new format.
    StartAtEdt->NumberStyle = kFormats[i];
    // The number stays the same and only its notation changes. The flag keeps StartAtChange from
    // reading the box while it is briefly empty.
    showing_ = true;
    StartAtEdt->SetEmpty(true);
    ShowValue(StartAtEdt, Chosen().StartAt);
    showing_ = false;
}

void TFootnoteFrm::StartAtChange() {
    // An unfinished entry is ignored here and the last good value stays; DlgButtonClick refuses to
    // close on it.
    if (showing_ || !StartAtEdt->IsValid()) return;
    Chosen().StartAt = ValueOf(StartAtEdt);
}

void TFootnoteFrm::NumberingChange() {
    if (showing_) return;
    const int i = NumberingCmbBx->ItemIndex();
    // The items are in the order of the stored values, so the index is stored as it is; no
    // selection changes nothing.
    if (i >= 0) Chosen().Restart = uint8_t(i);
}

void TFootnoteFrm::CustomMarkChange() {
    // Without this test the text SymbolBtnClick writes would wipe out the symbol it has just
    // stored.
    if (showing_) return;
    // Typed text: no symbol font any more.
    SymbolCode = 0;
    SymbolFont.clear();
    // Drops the face a chosen symbol may have given the box.
    CustomMarkEdt->SetParentFont(true);
}

void TFootnoteFrm::SymbolBtnClick() {
    if (!g_symbolChooser) return;
    // The leading :: is needed: inside the form, plain Options is the member with the insert
    // options, not the program's settings. The last chosen symbol is offered first.
    std::string font = ::Options.Internal.Ftn_CustomMarkFont;
    int32_t code = ::Options.Internal.Ftn_CustMarkSymb;
    // The chooser gets both values to start from and changes them in place; false leaves the mark
    // as it was.
    if (!g_symbolChooser(font, code)) return;
    // Control characters are no marks, and a code above 0xFFFF would not fit the single 16-bit
    // character it is stored in.
    if (code < 32 || code > 0xFFFF) return;
    // These two hold the symbol as chosen, while the box may show a replacement from another face.
    // ExecuteFootnoteDialog therefore takes the mark from here and not from the box.
    SymbolCode = code;
    SymbolFont = font;
    ::Options.Internal.Ftn_CustomMarkFont = font;
    ::Options.Internal.Ftn_CustMarkSymb = code;
    // A face this system lacks shows through the table of what its codes
    // stand for.
    std::u16string shown(1, char16_t(code));
    std::string face = font;
    if (std::u16string u = SymbolFontCharText(font, uint32_t(code)); !u.empty()) {
        shown = std::move(u);
        face = SymbolStandInFaces[0];
    }
    showing_ = true;
    CustomMarkEdt->SetTextW(shown);
    platform::ui::FontDesc f = CustomMarkEdt->Font();
    f.Name = face;
    CustomMarkEdt->SetFont(f);
    showing_ = false;
}

void TFootnoteFrm::FontBtnClick() {
    // Each kind has its own format for the reference mark in the text.
    TCharFormat& f = Options.Kind == 2 ? Options.EndnoteRef : Options.FootnoteRef;
    // Edited as a copy, so cancelling the font dialog leaves the format as it was.
    TCharFormat edited = f;
    if (ExecuteFontFormatDialog(edited, ffdUndefinedAllowed, 14000)) f = edited;
}

void TFootnoteFrm::ConvertBtnClick() {
    if (!ExecuteConvertNotesDialog(doc_)) return;
    // The conversion is already in the document and leaving this dialog does not take it back, so
    // the button no longer reads Cancel.
    Buttons->ButtonsByKind[dbkCancel]->SetText("Close");
    ConvertBtn->SetEnabled(HasNotes(doc_, stFootnotes) || HasNotes(doc_, stEndnotes));
}

void TFootnoteFrm::InsertDblClick() {
    TDlgButton* insert = Buttons->ButtonsByKind[dbkOK];
    // Goes through the button itself, so a double-click does nothing where inserting is disabled
    // or the button is absent.
    if (insert && insert->Visible() && insert->Enabled()) insert->Click();
}

void TFootnoteFrm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // Cancel skips the check, so a bad start number never traps the user in the dialog.
    if (b && (b->Kind == dbkOK || b->Kind == dbkApply)) {
        if (!StartAtEdt->IsValid()) {
            StartAtEdt->ReportInvalid();
            SetModalResult(kModalNone);
            return;
        }
        // Read once more on closing, so the stored start matches what the box shows.
        Chosen().StartAt = ValueOf(StartAtEdt);
        // Insert and Apply differ only in this value; the callers use it to decide whether a note
        // is inserted.
        Result = b->Kind == dbkOK ? fdrInsert : fdrApply;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

int32_t ExecuteFootnoteDialog(TDoc& doc, TNoteOptions& footnotes, TNoteOptions& endnotes, bool sectionMode,
                              TInsertNoteOptions& options, int32_t& scope) {
    // The form works on copies, so the caller's four arguments keep their values on every path
    // that returns fdrCancel.
    TFootnoteFrm form(nullptr, doc, footnotes, endnotes, sectionMode, options);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk || form.Result == fdrCancel) return fdrCancel;
    footnotes = form.Footnotes;
    endnotes = form.Endnotes;
    TInsertNoteOptions out = form.Options;
    // A single section has no scope list and no mark row, so both stay as the caller passed them.
    if (!sectionMode) {
        scope = form.Scope();
        if (scope >= 0) g_rememberedScope = scope;
        if (form.SymbolCode) {
            out.CustomMark = std::u16string(1, char16_t(form.SymbolCode));
            out.CustomMarkFont = form.SymbolFont;
            out.CustomMarkLang = ::Options.Internal.Ftn_CustomMarkLang;
        } else {
            out.CustomMark = form.CustomMarkEdt->GetTextW();
            // Typed text has no symbol font; an old one must not stick to it.
            out.CustomMarkFont.clear();
        }
    }
    options = out;
    return form.Result;
}

// ---- Convert Notes --------------------------------------------------------------------------

TConvertNotesForm::TConvertNotesForm(Component* owner, bool footnotes, bool endnotes) : TStdDlgForm(owner) {
    Name = "ConvertNotesForm";
    SetText("Convert Notes");
    SetPosition(poScreenCenter);
    ToEndnotesBtn = Place<RadioButton>(this, this, 12, 12, 260, 20);
    ToEndnotesBtn->SetText("Convert all &footnotes to endnotes");
    ToFootnotesBtn = Place<RadioButton>(this, this, 12, 38, 260, 20);
    ToFootnotesBtn->SetText("Convert all &endnotes to footnotes");
    SwapBtn = Place<RadioButton>(this, this, 12, 64, 260, 20);
    SwapBtn->SetText("&Swap footnotes and endnotes");
    ToEndnotesBtn->SetEnabled(footnotes);
    ToFootnotesBtn->SetEnabled(endnotes);
    // Swapping needs notes of both kinds.
    SwapBtn->SetEnabled(footnotes && endnotes);
    // Checks the first choice that is possible: with endnotes only, the first button is disabled
    // and the second is checked.
    for (RadioButton* r : {ToEndnotesBtn, ToFootnotesBtn, SwapBtn})
        if (r->Enabled()) {
            r->SetChecked(true);
            break;
        }
    SetClientSize(290, 130);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
}

bool ExecuteConvertNotesDialog(TDoc& doc) {
    const bool foot = HasNotes(doc, stFootnotes), end = HasNotes(doc, stEndnotes);
    // With nothing to convert the dialog does not even open.
    if (!foot && !end) return false;
    TConvertNotesForm form(nullptr, foot, end);
    if (g_convertShown) g_convertShown(form);
    if (form.ShowModal() != kModalOk) return false;
    std::vector<TField*> notes;
    // Collects the notes to change over, not a direction: one kind for a one-way conversion, both
    // for a swap. They go into one list and so into one operation.
    if ((form.ToEndnotesBtn->Checked() || form.SwapBtn->Checked()) && foot) notes = NoteTextsOf(doc, stFootnotes);
    if ((form.ToFootnotesBtn->Checked() || form.SwapBtn->Checked()) && end) {
        const std::vector<TField*> more = NoteTextsOf(doc, stEndnotes);
        notes.insert(notes.end(), more.begin(), more.end());
    }
    if (notes.empty()) return false;
    void* args[] = {&notes};
    ExecuteOperation(doc, okConvertNotes, args);
    return true;
}

// ---- The insert-note command --------------------------------------------------------------

bool RunInsertNoteCommand(TDoc& doc) {
    // Brought up to date first, since the section lookup below depends on it.
    doc.UpdateSections();
    const TSection* section = doc.SectionOf(doc.Caret.Par);
    // If the caret's paragraph belongs to no section, the first one supplies the starting values;
    // a document without sections cannot run the command.
    if (!section && !doc.SortedSections.empty()) section = doc.SortedSections.front();
    if (!section) return false;
    TNoteOptions footnotes = section->FootnoteOptions, endnotes = section->EndnoteOptions;
    TInsertNoteOptions options;
    options.FootnoteRef = doc.FootnoteRefFormat;
    options.EndnoteRef = doc.EndnoteRefFormat;
    // Opens with the kind used last; any stored value but 2 means footnotes.
    options.Kind = ::Options.Internal.NoteKind == 2 ? 2 : 1;
    int32_t scope = -1;
    const int32_t result = ExecuteFootnoteDialog(doc, footnotes, endnotes, false, options, scope);
    if (result == fdrCancel) return false;
    ::Options.Internal.NoteKind = options.Kind;
    // Compared with the index after applying, to see whether the options made an undo step of
    // their own.
    const int32_t before = doc.UndoIndex;
    // Without a scope the options are dropped, but a note can still be inserted below.
    if (scope >= 0) {
        TNoteFormatChange notes;
        // Both kinds are passed on, whichever was showing when the dialog closed.
        notes.Footnotes = footnotes;
        notes.Endnotes = endnotes;
        notes.FootnoteRef = options.FootnoteRef;
        notes.EndnoteRef = options.EndnoteRef;
        TSectionFormatChange change;
        change.What = awNoteOptions;
        change.Notes = &notes;
        ApplySectionFormat(doc, scope, nullptr, change);
    }
    if (result == fdrInsert) {
        // If the undo index goes from 4 to 5 by the options and to 6 by the note, step 6 is linked
        // to step 5. If it stays at 4 until the note is inserted, there is nothing to link.
        const int32_t applied = doc.UndoIndex;
        TInsertNoteParams params;
        params.CustomMark = options.CustomMark;
        params.MarkFont = options.CustomMarkFont;
        params.Locale = uint32_t(options.CustomMarkLang);
        // The kind doubles as the story the note's text goes to.
        params.Story = options.Kind;
        void* args[] = {&params};
        ExecuteOperation(doc, okInsertNote, args);
        // The options and the note are one step for Undo.
        if (applied != before && doc.UndoIndex != applied)
            if (TOperation* op = OperationAt(doc, doc.UndoIndex)) op->LinkedToPrevious = 1;
    }
    return true;
}

// Edits the note options of one given section, wherever the caret is. Returns false if the dialog
// is cancelled, otherwise what applying the change returns.
bool EditSectionNoteOptions(TDoc& doc, TSection& section) {
    TNoteOptions footnotes = section.FootnoteOptions, endnotes = section.EndnoteOptions;
    TInsertNoteOptions options;
    options.FootnoteRef = doc.FootnoteRefFormat;
    options.EndnoteRef = doc.EndnoteRefFormat;
    // Needed only as an argument: in section mode the dialog leaves it alone.
    int32_t scope = atThisSection;
    if (ExecuteFootnoteDialog(doc, footnotes, endnotes, true, options, scope) != fdrApply) return false;
    TNoteFormatChange notes;
    notes.Footnotes = footnotes;
    notes.Endnotes = endnotes;
    notes.FootnoteRef = options.FootnoteRef;
    notes.EndnoteRef = options.EndnoteRef;
    TSectionFormatChange change;
    change.What = awNoteOptions;
    change.Notes = &notes;
    // An empty range at the start of the section's first paragraph names the section to change;
    // the insert command passes no range.
    const TFragment range{TDocPos{section.FirstPar, 0, 0, 0}, TDocPos{section.FirstPar, 0, 0, 0}};
    return ApplySectionFormat(doc, atThisSection, &range, change);
}

// Returns the hook that was set before, so the caller can restore it.
TFootnoteShownHook SetFootnoteShownHook(TFootnoteShownHook hook) {
    TFootnoteShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

// Works like SetFootnoteShownHook, for the Convert Notes dialog, including when that is opened
// from the main one.
TConvertNotesShownHook SetConvertNotesShownHook(TConvertNotesShownHook hook) {
    TConvertNotesShownHook old = std::move(g_convertShown);
    g_convertShown = std::move(hook);
    return old;
}
