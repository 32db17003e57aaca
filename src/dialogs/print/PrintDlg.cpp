/*
 * Builds the print form from the document, the last print choices and the saved options, and
 * writes the user's answers back when OK is accepted. The constructor lays out the controls and
 * ties them to handlers that keep dependent controls in step. OK goes through DlgButtonClick to
 * Store, which makes its checks first, any of which can keep the dialog open, and then fills the
 * shared PrintChoices() and Options.Print. Handlers that force a value, as booklets and several
 * pages per sheet do, first put the user's own value in a saved field, so that it can be restored.
 * RunPrintDialog owns the form for one run, and g_openForm lets a timer reach it meanwhile.
 */
#include "dialogs/print/PrintDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/Folders.h"
#include "dialogs/print/TwoSidePrnOptDlg.h"
#include "services/print/PrintDocument.h"

using namespace platform::ui;

namespace {

// Empty until a hook is set, so RunPrintDialog tests it before the call.
TPrintDialogShownHook g_shown;
// Set at the end of the form's constructor and cleared by its destructor, so it is null whenever
// no dialog exists. The pointer owns nothing.
TPrintForm* g_openForm = nullptr;  // read by the service timer

constexpr uint8_t kMsgTwoSidedPaper = 8;
constexpr int32_t kMaxCopies = 9999;

// A drop-down list takes no typed text, so the item index alone tells what was chosen. The form is
// passed as owner while a group box is the parent, which makes x and y relative to that box.
ComboBox* PlaceList(Component* owner, Control* parent, int x, int y, int w) {
    auto* c = new ComboBox(owner, csDropDownList);
    c->SetParent(parent);
    c->SetBounds(x, y, w, 22);
    return c;
}

// Printing to a file that exists replaces it only when the user says so.
bool ConfirmReplace(const std::string& file) {
    // The error_code overload reports a failed lookup without throwing. A file that can't be
    // looked up counts as absent, so no question is asked.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    return ShowMessageBox(file + " already exists.\nDo you want to replace it?", mkWarning, mbYes | mbNo) == mrYes;
}

// A predefined page's name in its portrait form: the "^" marks go.
std::string PaperName(const TPredefinedPageInfo& page) {
    std::string s;
    for (const char* p = page.Name; *p; ++p)
        if (*p != '^') s += *p;
    return s;
}

// Changes the first occurrence only and returns the text as it was when there is none. It fills
// the page numbers into captions: "&All pages (%d)" with 12 gives "&All pages (12)".
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// The copies box as a number: 1 when it is not one (at most 8 characters read).
int32_t CopiesFromText(const std::string& text) {
    // Eight digits give at most 99999999, which fits an int, so stoi below can't overflow.
    const std::string s = text.substr(0, 8);
    // A sign, a space or a letter anywhere makes the whole text count as 1: "-3" and "2x" both
    // give 1. The cast to uint8_t matters because isdigit is undefined for negative char values.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); })) return 1;
    // "0" becomes 1 and "12000" becomes 9999.
    return std::clamp(std::stoi(s), 1, kMaxCopies);
}

}  // namespace

TPrintForm::TPrintForm(Component* owner, TDoc& doc, int32_t printablePages)
    : TStdDlgForm(owner), PrintablePages(printablePages), doc_(doc) {
    Name = "PrintForm";
    SetText("Print");
    SetPosition(poScreenCenter);
    HelpContext = 4100;
    // Zero-based, with a negative caret page taken as 0. The caption of the current page button
    // adds 1 for the user.
    CaretPage = std::max(0, doc.Caret.Page);
    const TPrintChoices& choices = PrintChoices();

    // the printer
    auto* printer = Place<GroupBox>(this, this, 8, 8, 464, 150);
    printer->SetText("Printer");
    auto* nameLbl = Place<Label>(printer, printer, 10, 22, 60, 16);
    nameLbl->SetText("&Name:");
    PrinterCmbBx = PlaceList(this, printer, 76, 18, 270);
    nameLbl->SetFocusControl(PrinterCmbBx);
    printers_ = platform::print::Printers();
    const std::string wanted =
        choices.PrinterName.empty() ? platform::print::DefaultPrinterName() : choices.PrinterName;
    // Stays 0 when the wanted printer is no longer in the list, so the first printer is then
    // selected. List positions match printers_ one to one, and the other methods rely on that when
    // they use the item index to look up a printer.
    int selected = 0;
    for (size_t i = 0; i < printers_.size(); ++i) {
        PrinterCmbBx->AddItem(printers_[i].Name);
        if (printers_[i].Name == wanted) selected = int(i);
    }
    PrinterCmbBx->SetItemIndex(selected);
    PrinterCmbBx->OnChange = [this](Component*) { PrinterChange(); };
    PropertiesBtn = Place<Button>(this, printer, 354, 17, 100, 24);
    PropertiesBtn->SetText("&Properties...");
    PropertiesBtn->OnClick = [this](Component*) { PropertiesClick(); };
    const char* captions[4] = {"Status:", "Type:", "Where:", "Comment:"};
    // Addresses of the four label members, so that one loop can create each caption with its value
    // label beside it. The rows lie 20 apart, at 50, 70, 90 and 110.
    Label** values[4] = {&StatusLbl, &TypeLbl, &WhereLbl, &CommentLbl};
    for (int i = 0; i < 4; ++i) {
        Place<Label>(printer, printer, 10, 50 + i * 20, 60, 16)->SetText(captions[i]);
        *values[i] = Place<Label>(this, printer, 76, 50 + i * 20, 270, 16);
    }
    PrintToFileChkBx = Place<CheckBox>(this, printer, 354, 90, 104, 20);
    PrintToFileChkBx->SetText("Print to fi&le");
    Place<Label>(printer, printer, 10, 128, 60, 16)->SetText("File:");
    FileEdt = Place<Edit>(this, printer, 76, 124, 378, 22);
    // A PDF beside the document unless one was chosen before; a document
    // never saved prints into the user's documents folder, not wherever the
    // program happened to start.
    FileEdt->SetText(!choices.OutputFile.empty() ? choices.OutputFile
                     : doc.FileName.empty()
                         ? (std::filesystem::path(platform::DocumentsFolder()) / "Untitled.pdf").string()
                         : std::filesystem::path(doc.FileName).replace_extension(".pdf").string());
    PrintToFileChkBx->OnClick = [this](Component*) { PrinterChange(); };

    // the pages
    auto* range = Place<GroupBox>(this, this, 8, 164, 240, 308);
    range->SetText("Print range");
    AllPagesRdBtn = Place<RadioButton>(this, range, 10, 20, 220, 20);
    AllPagesRdBtn->SetText(Replace("&All pages (%d)", "%d", std::to_string(printablePages)));
    AllPagesRdBtn->SetChecked(true);
    CurrentPageRdBtn = Place<RadioButton>(this, range, 10, 44, 220, 20);
    CurrentPageRdBtn->SetText(Replace("Curr&ent page (%d)", "%d", std::to_string(CaretPage + 1)));
    // an envelope page is no page of the document
    CurrentPageRdBtn->SetEnabled(CaretPage < printablePages);
    SelectionRdBtn = Place<RadioButton>(this, range, 10, 68, 220, 20);
    SelectionRdBtn->SetText("&Selection");
    // Decided once, when the form is built, from the selection the document has at that moment.
    SelectionRdBtn->SetEnabled(HasSelection(doc));
    PagesRdBtn = Place<RadioButton>(this, range, 10, 92, 70, 20);
    PagesRdBtn->SetText("Pa&ges:");
    // This handler and PagesEdtEnter lead to each other: the button moves the focus to the edit
    // box, and entering the box checks the button. The tests on both sides end the exchange once
    // the button is checked and the box has the focus.
    PagesRdBtn->OnClick = [this](Component*) {
        if (PagesRdBtn->Checked() && !PagesEdt->Focused()) PagesEdt->SetFocus();
    };
    PagesEdt = Place<Edit>(this, range, 84, 91, 146, 22);
    PagesEdt->SetMaxLength(1024);
    PagesEdt->OnEnter = [this](Component*) { PagesEdtEnter(); };
    auto* hint = Place<Label>(range, range, 10, 118, 220, 48);
    hint->SetAutoSize(false);
    hint->SetWordWrap(true);
    hint->SetBounds(10, 118, 220, 48);
    hint->SetText("Enter page numbers and/or page ranges separated by commas. For example, 1,3,7-14");
    ReverseChkBx = Place<CheckBox>(this, range, 10, 170, 220, 20);
    ReverseChkBx->SetText("Re&verse page order (... 3, 2, 1)");
    auto* filterLbl = Place<Label>(range, range, 10, 202, 40, 16);
    filterLbl->SetText("Pr&int:");
    FilterCmbBx = PlaceList(this, range, 56, 198, 174);
    filterLbl->SetFocusControl(FilterCmbBx);
    FilterCmbBx->SetItems({"All pages in range", "Odd pages only", "Even pages only"});
    FilterCmbBx->SetItemIndex(0);

    // two-sided printing and booklets
    auto* sides = Place<GroupBox>(this, this, 256, 164, 216, 110);
    TwoSidedChkBx = Place<CheckBox>(this, sides, 10, 14, 130, 20);
    TwoSidedChkBx->SetText("T&wo-sided printing");
    TwoSidedChkBx->SetChecked(Options.Print.TwoSided);
    TwoSidedChkBx->OnClick = [this](Component*) { TwoSidedClick(); };
    OptionsBtn = Place<Button>(this, sides, 140, 12, 68, 24);
    OptionsBtn->SetText("Op&tions...");
    OptionsBtn->OnClick = [this](Component*) { EditPrinterDuplexProfile(); };
    // The form works on its own list of profiles. Changes made through the wizard reach the option
    // only in Store, so cancelling the dialog drops them.
    Profiles = TDuplexProfileList::FromOption(Options.Print.PrnDuplexInfoEx);
    BookletsChkBx = Place<CheckBox>(this, sides, 10, 44, 110, 20);
    BookletsChkBx->SetText("Print &booklets:");
    BookletSizeCmbBx = PlaceList(this, sides, 122, 42, 50);
    // Sixteen sizes, 4 to 64, take the positions 0 to 15, which leaves position 16 for "Max".
    for (int n = 4; n <= 64; n += 4) BookletSizeCmbBx->AddItem(std::to_string(n));
    BookletSizeCmbBx->AddItem("Max");
    const int32_t booklet = NormaliseBookletSize(Options.Print.BookletSize);
    // The inverse of the formula in Store: a size of 8 gives (8 - 4) / 4 = 1, and Store turns
    // position 1 back into 4 * (1 + 1) = 8. It needs a size that is a multiple of 4 from 4 to 64,
    // or MaxBookletSize.
    BookletSizeCmbBx->SetItemIndex(booklet == MaxBookletSize ? 16 : (booklet - 4) / 4);
    // The booklets box starts unchecked on every run, although its size and cut lines come from
    // the options. Both controls stay disabled until BookletsClick turns them on.
    BookletSizeCmbBx->SetEnabled(false);
    Place<Label>(sides, sides, 122, 68, 90, 16)->SetText("pages per boo&klet");
    CutLinesChkBx = Place<CheckBox>(this, sides, 10, 84, 150, 20);
    CutLinesChkBx->SetText("Print c&ut lines");
    CutLinesChkBx->SetChecked(Options.Print.CutGrid);
    CutLinesChkBx->SetEnabled(false);
    BookletsChkBx->OnClick = [this](Component*) { BookletsClick(); };

    // copies
    auto* copies = Place<GroupBox>(this, this, 256, 280, 216, 76);
    copies->SetText("Copies");
    auto* copiesLbl = Place<Label>(copies, copies, 10, 24, 120, 16);
    copiesLbl->SetText("Number of &copies:");
    CopiesEdt = Place<Edit>(this, copies, 130, 20, 60, 22);
    copiesLbl->SetFocusControl(CopiesEdt);
    CopiesEdt->SetText("1");
    // The same limit of 8 characters that CopiesFromText reads.
    CopiesEdt->SetMaxLength(8);
    CollateChkBx = Place<CheckBox>(this, copies, 10, 48, 120, 20);
    CollateChkBx->SetText("C&ollate");
    CollateChkBx->SetChecked(Options.Print.Collate);
    CollateChkBx->SetEnabled(printablePages > 1);
    // The user's own collate setting, kept apart from the box because several pages per sheet
    // force the box on.
    savedCollate_ = Options.Print.Collate;

    // zoom
    auto* zoom = Place<GroupBox>(this, this, 256, 362, 216, 110);
    zoom->SetText("Zoom");
    PagesPerSheetLbl = Place<Label>(zoom, zoom, 10, 20, 200, 16);
    PagesPerSheetCmbBx = PlaceList(this, zoom, 10, 38, 196);
    PagesPerSheetLbl->SetFocusControl(PagesPerSheetCmbBx);
    FillPagesPerSheet(false, 0);
    PagesPerSheetCmbBx->OnChange = [this](Component*) { PagesPerSheetSelect(); };
    auto* paperLbl = Place<Label>(zoom, zoom, 10, 64, 200, 16);
    paperLbl->SetText("Actual paper si&ze:");
    PaperCmbBx = PlaceList(this, zoom, 10, 82, 196);
    paperLbl->SetFocusControl(PaperCmbBx);
    PaperCmbBx->AddItem("Same as document page size");
    // The item for the document's own size comes first, so the preset k stands at position k + 1.
    // Store passes this position on as ActualPaperIndex, where 0 means the document's page size.
    // The presets from kCustomPagePreset on are left out.
    for (int k = 0; k < kCustomPagePreset; ++k) PaperCmbBx->AddItem(PaperName(PredefinedPages[size_t(k)]));
    PaperCmbBx->SetItemIndex(0);
    UpdatePagesPerSheetLabel();

    SetClientSize(480, 516);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Fills the printer's labels and sets the state of the file controls for the printer selected
    // above, as no change event has to be relied on for that.
    PrinterChange();
    // Comes last, so that the timer never sees a form whose controls are still null.
    g_openForm = this;
}

TPrintForm::~TPrintForm() {
    // Clears the pointer only if it still names this form, so that a form created later and still
    // open stays registered.
    if (g_openForm == this) g_openForm = nullptr;
}

void TPrintForm::PrinterChange() {
    const int i = PrinterCmbBx->ItemIndex();
    // The index is negative when nothing is selected, as with an empty printer list. The labels
    // then keep what they show.
    if (i < 0 || size_t(i) >= printers_.size()) return;
    const platform::print::PrinterInfo& p = printers_[size_t(i)];
    StatusLbl->SetText(p.State);
    TypeLbl->SetText(p.Type);
    WhereLbl->SetText(p.Where);
    CommentLbl->SetText(p.Comment);
    // a PDF always goes to a file
    PrintToFileChkBx->SetEnabled(!p.IsPdf);
    // The check box may be disabled for a PDF printer with its mark unset, so IsPdf is tested by
    // itself here and again in Store.
    FileEdt->SetEnabled(p.IsPdf || PrintToFileChkBx->Checked());
}

// Returns an empty name when no printer is selected.
std::string TPrintForm::ChosenPrinter() const {
    const int i = PrinterCmbBx->ItemIndex();
    return i >= 0 && size_t(i) < printers_.size() ? printers_[size_t(i)].Name : std::string();
}

// The wizard edits a copy, starting from the stored code or from a default one if the printer has
// none. The list gets the result only after OK, so a cancelled wizard neither alters a profile nor
// creates one.
bool TPrintForm::EditPrinterDuplexProfile() {
    const std::string printer = ChosenPrinter();
    const TDuplexCode* known = Profiles.Find(printer);
    TDuplexCode code = known ? *known : TDuplexCode{};
    if (!ExecuteTwoSidePrnOptions(code, printer)) return false;
    Profiles.Set(printer, code);
    return true;
}

bool TPrintForm::LookUpPrinterDuplexProfile() {
    // Single-sided printing needs no profile, so this counts as success and leaves the profile in
    // the print choices as it was.
    if (!TwoSidedChkBx->Checked()) return true;
    const std::string printer = ChosenPrinter();
    if (!Profiles.Find(printer)) {
        ShowInfo("The Two-Sided Printing options are printer-dependent. These have not been defined for \"" + printer +
                 "\" yet.\rPlease click on OK to specify adequate settings for your printer.\rVelmoria will memorize "
                 "them once and for all.");
        if (!EditPrinterDuplexProfile()) return false;
    }
    // Looked up afresh because the wizard may only just have added the entry.
    const TDuplexCode* code = Profiles.Find(printer);
    if (!code) return false;
    TDuplexProfile& profile = PrintChoices().Profile;
    profile.Duplex = code->Duplex != 0;
    profile.Binding = code->Binding;
    profile.TrayFlags = code->TrayFlags;
    return true;
}

void TPrintForm::PropertiesClick() {
    const int i = PrinterCmbBx->ItemIndex();
    if (i >= 0 && size_t(i) < printers_.size()) platform::print::ShowPrinterPropertiesDialog(printers_[size_t(i)].Name);
}

void TPrintForm::PagesEdtEnter() {
    if (!PagesRdBtn->Checked()) PagesRdBtn->SetChecked(true);
}

void TPrintForm::UpdatePagesPerSheetLabel() {
    PagesPerSheetLbl->SetText(TwoSidedChkBx->Checked() ? "Pages per s&heet side:" : "Pages per s&heet:");
}

void TPrintForm::TwoSidedClick() { UpdatePagesPerSheetLabel(); }

// Rebuilds the list, with all rows of the table or only those a booklet allows, and selects the
// given row. When that row was filtered out, the first item is selected instead.
void TPrintForm::FillPagesPerSheet(bool bookletsOnly, int32_t select) {
    PagesPerSheetCmbBx->ClearItems();
    int index = 0;
    for (int32_t row = 0; row < PagesPerSheetRows; ++row) {
        if (bookletsOnly && !BookletAllowsPagesPerSheet(row)) continue;
        // The table row travels with the item as its object, because positions and rows differ
        // once rows have been skipped. If row 0 is skipped, for example, row 1 stands at position
        // 0.
        PagesPerSheetCmbBx->AddItem(PagesPerSheetTable()[size_t(row)].Text, row);
        if (row == select) index = PagesPerSheetCmbBx->ItemCount() - 1;
    }
    PagesPerSheetCmbBx->SetItemIndex(index);
}

// Returns a row of the pages-per-sheet table, not a number of pages; PagesPerSheet() turns the row
// into the number. Without a selection it is row 0.
int32_t TPrintForm::SelectedPagesPerSheet() const {
    const int i = PagesPerSheetCmbBx->ItemIndex();
    return i < 0 ? 0 : int32_t(PagesPerSheetCmbBx->ItemObject(i));
}

void TPrintForm::BookletsClick() {
    const bool on = BookletsChkBx->Checked();
    BookletSizeCmbBx->SetEnabled(on);
    CutLinesChkBx->SetEnabled(on);
    // Must be read before FillPagesPerSheet, which clears the list and with it the selection.
    const int32_t current = SelectedPagesPerSheet();
    if (on) {
        // Keeps the row and the two-sided state the user had, since booklets replace both.
        // Unchecking the box brings them back: a user who had two-sided printing off and then
        // ticks and unticks booklets finds it off again.
        savedPagesPerSheet_ = current;
        FillPagesPerSheet(true, BookletAllowsPagesPerSheet(current) ? current : 1);
        savedTwoSided_ = TwoSidedChkBx->Checked();
        TwoSidedChkBx->SetChecked(true);
    } else {
        FillPagesPerSheet(false, savedPagesPerSheet_);
        TwoSidedChkBx->SetChecked(savedTwoSided_);
    }
    UpdatePagesPerSheetLabel();
    // Booklets need both sides of the sheet, so the forced check mark can't be taken away while
    // they are on.
    TwoSidedChkBx->SetEnabled(!on);
    // The list was refilled from code, so the collate box is brought in line with the new row
    // here.
    PagesPerSheetSelect();
    BookletsChkBx->SetFocus();
}

void TPrintForm::PagesPerSheetSelect() {
    // several pages a sheet are always collated
    if (PagesPerSheet(SelectedPagesPerSheet()) > 1) {
        // Only an enabled box holds the user's own choice. With collate off, going to 2 pages
        // saves "off" and forces the mark on; going on to 4 finds the box disabled and keeps the
        // saved "off"; going back to 1 restores it. Without the test, the second step would save
        // the forced mark.
        if (CollateChkBx->Enabled()) savedCollate_ = CollateChkBx->Checked();
        CollateChkBx->SetChecked(true);
        CollateChkBx->SetEnabled(false);
    } else {
        if (!CollateChkBx->Enabled()) CollateChkBx->SetChecked(savedCollate_);
        // With a single page there is nothing to collate, so the box stays disabled, as the
        // constructor left it.
        CollateChkBx->SetEnabled(PrintablePages > 1);
    }
}

// Adjusts only whether the box is enabled and leaves its mark alone. It changes nothing when the
// state already fits, so it can be called again and again from a timer.
void TPrintForm::SyncCollate() {
    // While the list is open the user is still choosing, so the box waits until it closes.
    if (PagesPerSheetCmbBx->DroppedDown()) return;
    const bool one = PagesPerSheet(SelectedPagesPerSheet()) == 1;
    if (one && !CollateChkBx->Enabled() && PrintablePages > 1) CollateChkBx->SetEnabled(true);
    else if (!one && CollateChkBx->Enabled()) CollateChkBx->SetEnabled(false);
}

// True means that the user answered "No" and wants to name the paper, so Store must stop. The size
// tested is that of the page section belonging to the first section. A document without sections,
// and the paper codes 1 and 9, pass without a question.
bool TPrintForm::CheckTwoSidedPaperSize() {
    const TSection* section = doc_.Sections.empty() ? nullptr : doc_.PageSectionOfSection(doc_.Sections[0].get());
    if (!section) return false;
    const int code = PaperCodeForSize(section->PageParams.Width, section->PageParams.Height);
    if (code == 1 || code == 9) return false;
    const uint16_t answer = ShowOptionalMessage(
        "Velmoria has detected potential problems regarding the page size specified for this document. In order "
        "to print documents properly in two-sided mode, Velmoria needs to know the size of the paper sheets "
        "actually loaded in your printer tray.\r\rIf the format of the paper sheets in your printer tray and the "
        "document page size match, please click \"Ignore\".\r\rIf the format of the paper sheets in your printer "
        "tray and the document page size do not match, please click \"No\" to specify the size of the paper "
        "sheets actually loaded in your printer tray.",
        mkInformation, kMsgTwoSidedPaper);
    return answer == mrNo;
}

bool TPrintForm::Store() {
    TPrintChoices& choices = PrintChoices();
    if (!LookUpPrinterDuplexProfile()) return false;
    std::vector<TPageRange> ranges;
    choices.PrintSelection = false;
    if (AllPagesRdBtn->Checked()) {
        // Ranges are zero-based and include both ends: 5 printable pages give {0, 4}. With no
        // printable page the list stays empty.
        if (PrintablePages > 0) ranges.push_back({0, PrintablePages - 1});
    } else if (CurrentPageRdBtn->Checked()) {
        ranges.push_back({CaretPage, CaretPage});
    } else if (SelectionRdBtn->Checked()) {
        // The ranges stay empty in this case; the flag tells that the selection is to be printed.
        choices.PrintSelection = true;
    } else if (!ParsePageRanges(PagesEdt->GetText(), int32_t(doc_.Pages.size()), ranges)) {
        ShowMessageBox("Page range is invalid.", mkWarning, mbOK);
        PagesEdt->SetFocus();
        return false;
    }
    // Asked only while the paper list stands at "Same as document page size", since any other item
    // already names the paper. On a "No" the list is opened for the user to choose from.
    if (TwoSidedChkBx->Checked() && PaperCmbBx->ItemIndex() == 0 && CheckTwoSidedPaperSize()) {
        PaperCmbBx->SetFocus();
        PaperCmbBx->SetDroppedDown(true);
        return false;
    }
    const int i = PrinterCmbBx->ItemIndex();
    const platform::print::PrinterInfo* printer =
        i >= 0 && size_t(i) < printers_.size() ? &printers_[size_t(i)] : nullptr;
    const bool toFile = printer && (printer->IsPdf || PrintToFileChkBx->Checked());
    if (toFile && FileEdt->GetText().empty()) {
        ShowMessageBox("Please enter the name of the file to print to.", mkWarning, mbOK);
        FileEdt->SetFocus();
        return false;
    }
    // Comes after the other checks, so that the user isn't asked about replacing a file for a
    // print that would be refused anyway.
    if (toFile && !ConfirmReplace(FileEdt->GetText())) {
        FileEdt->SetFocus();
        return false;
    }
    choices.Ranges = ranges;
    choices.Filter = std::max(0, FilterCmbBx->ItemIndex());
    choices.Reverse = ReverseChkBx->Checked();
    // Must come before the next line, which overwrites the option. With booklets the box shows a
    // forced mark, so the state saved by BookletsClick is taken; otherwise it is the option's
    // value from before this dialog.
    choices.SavedTwoSided = BookletsChkBx->Checked() ? savedTwoSided_ : Options.Print.TwoSided;
    Options.Print.TwoSided = TwoSidedChkBx->Checked();
    choices.Booklets = BookletsChkBx->Checked();
    const int b = BookletSizeCmbBx->ItemIndex();
    // Position 16, "Max", and no selection both give MaxBookletSize.
    Options.Print.BookletSize = b < 0 || b >= 16 ? MaxBookletSize : 4 * (b + 1);
    Options.Print.CutGrid = CutLinesChkBx->Checked();
    choices.CopiesTyped = CopiesFromText(CopiesEdt->GetText());
    choices.Copies = choices.CopiesTyped;
    choices.PagesPerSheetIndex = SelectedPagesPerSheet();
    // Like the two-sided state, read before the option changes in the next line. If the mark was
    // forced by several pages per sheet, the user's own setting is taken.
    choices.SavedCollate = PagesPerSheet(choices.PagesPerSheetIndex) > 1 ? savedCollate_ : Options.Print.Collate;
    Options.Print.Collate = CollateChkBx->Checked();
    choices.Collate = CollateChkBx->Checked();
    choices.SavedPagesPerSheetIndex = savedPagesPerSheet_;
    choices.ActualPaperIndex = std::max(0, PaperCmbBx->ItemIndex());
    choices.PrinterName = printer ? printer->Name : std::string();
    // Left empty for a real print, so the next dialog proposes a name made from the document
    // again.
    choices.OutputFile = toFile ? FileEdt->GetText() : std::string();
    Options.Print.PrnDuplexInfoEx = Profiles.ToOption();
    return true;
}

void TPrintForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && !Store()) {
        // Takes back any result the button may have set, and the return skips the base handler, so
        // the dialog stays open for a correction. Other buttons, Cancel among them, go to the base
        // handler without a call of Store.
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool RunPrintDialog(TDoc& doc, int32_t printablePages) {
    TPrintForm form(nullptr, doc, printablePages);
    // Runs before the dialog confirms itself, so a hook can still set the controls in command-line
    // mode too.
    if (g_shown) g_shown(form);
    if (CommandLineMode() == cmPrintDocuments && HasSwitch(clsNoPrintDialog)) {
        // the dialog confirms itself
        if (form.Buttons && form.Buttons->ButtonsByKind[dbkOK]) {
            // Clicking the real button takes the same way through DlgButtonClick and Store as a
            // user's click, with the same checks. Only when the result is OK does the function
            // return here; otherwise it goes on to ShowModal below.
            form.Buttons->ButtonsByKind[dbkOK]->Click();
            if (form.GetModalResult() == kModalOk) return true;
            // a choice the dialog refused: the user sees it and decides
        }
    }
    return form.ShowModal() == kModalOk;
}

void SyncPrintDialogCollate() {
    // Does nothing when no dialog is open.
    if (g_openForm) g_openForm->SyncCollate();
}

// Hands back the previous hook, so that a caller can put it back afterwards. An empty hook turns
// the call off.
TPrintDialogShownHook SetPrintDialogShownHook(TPrintDialogShownHook hook) {
    TPrintDialogShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void InstallPrintDialog() { PrintHooks().RunPrintDialog = RunPrintDialog; }
