#pragma once
// The Print dialog: the printer and its state, print to file, the pages
// (all, the current one, the selection or typed ranges) with an odd/even
// filter and reverse order, two-sided printing and booklets, copies and
// collation, pages per sheet and the paper to print on. On OK it fills the
// print choices and the print options.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"
#include "platform/print/Printer.h"
#include "platform/ui/StdCtrls.h"
#include "services/print/PrintLayout.h"

class TDoc;

class TPrintForm : public TStdDlgForm {
public:
    TPrintForm(platform::ui::Component* owner, TDoc& doc, int32_t printablePages);
    ~TPrintForm() override;

    platform::ui::ComboBox* PrinterCmbBx = nullptr;
    platform::ui::Button* PropertiesBtn = nullptr;
    platform::ui::Label* StatusLbl = nullptr;
    platform::ui::Label* TypeLbl = nullptr;
    platform::ui::Label* WhereLbl = nullptr;
    platform::ui::Label* CommentLbl = nullptr;
    platform::ui::CheckBox* PrintToFileChkBx = nullptr;
    platform::ui::Edit* FileEdt = nullptr;
    platform::ui::RadioButton* AllPagesRdBtn = nullptr;
    platform::ui::RadioButton* CurrentPageRdBtn = nullptr;
    platform::ui::RadioButton* SelectionRdBtn = nullptr;
    platform::ui::RadioButton* PagesRdBtn = nullptr;
    platform::ui::Edit* PagesEdt = nullptr;
    platform::ui::CheckBox* ReverseChkBx = nullptr;
    platform::ui::ComboBox* FilterCmbBx = nullptr;
    platform::ui::CheckBox* TwoSidedChkBx = nullptr;
    platform::ui::Button* OptionsBtn = nullptr;
    platform::ui::CheckBox* BookletsChkBx = nullptr;
    platform::ui::ComboBox* BookletSizeCmbBx = nullptr;
    platform::ui::CheckBox* CutLinesChkBx = nullptr;
    platform::ui::Edit* CopiesEdt = nullptr;
    platform::ui::CheckBox* CollateChkBx = nullptr;
    platform::ui::Label* PagesPerSheetLbl = nullptr;
    platform::ui::ComboBox* PagesPerSheetCmbBx = nullptr;
    platform::ui::ComboBox* PaperCmbBx = nullptr;

    int32_t PrintablePages = 0;
    int32_t CaretPage = 0;

    // The control handlers (tests call them as the controls would).
    void PrinterChange();
    void BookletsClick();
    void TwoSidedClick();
    void PagesPerSheetSelect();
    void PagesEdtEnter();
    void PropertiesClick();
    void SyncCollate();
    // The wizard for the chosen printer's duplex profile; true on OK.
    bool EditPrinterDuplexProfile();
    // On OK with two-sided printing: the chosen printer's profile, asked
    // for first when the printer has none; false when the user cancels.
    bool LookUpPrinterDuplexProfile();
    TDuplexProfileList Profiles;
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void UpdatePagesPerSheetLabel();
    void FillPagesPerSheet(bool bookletsOnly, int32_t select);
    int32_t SelectedPagesPerSheet() const;
    bool CheckTwoSidedPaperSize();
    bool Store();
    TDoc& doc_;
    std::string ChosenPrinter() const;
    std::vector<platform::print::PrinterInfo> printers_;
    bool savedCollate_ = true;
    bool savedTwoSided_ = false;
    int32_t savedPagesPerSheet_ = 0;
};

// Shows the dialog for the document; true on OK, with the print choices
// and options filled in. With the NoPrintDialog switch in command-line
// print mode the dialog confirms itself.
bool RunPrintDialog(TDoc& doc, int32_t printablePages);

// The main window's service timer keeps the Collate box in step with the
// pages-per-sheet list while the dialog is open.
void SyncPrintDialogCollate();

// Called with the dialog before it shows (tests drive it from here).
using TPrintDialogShownHook = std::function<void(TPrintForm& form)>;
TPrintDialogShownHook SetPrintDialogShownHook(TPrintDialogShownHook hook);

// Puts the print dialog into the printing service.
void InstallPrintDialog();
