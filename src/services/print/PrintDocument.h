#pragma once
// Printing a document: the print choices that stay from one print command
// to the next, the job that places pages on sheets (one or several per
// sheet side, booklets, copies, a shrink to the printable area) and paints
// them at the printer's resolution, and PrintDocument, which runs it all
// from the print dialog to the last sheet and restores what it changed.
//
// Every failure of the printer (a job that cannot start, a sheet it
// refuses, a job it cannot finish) is shown to the user and the print
// counts as failed; nothing is reported as printed that was not.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "services/print/PrintLayout.h"

class TDoc;
class TPage;

// Duplex facts of a printer.
struct TDuplexProfile {
    bool Duplex = false;   // prints both sides itself
    uint8_t Binding = 0;   // 0 book (long edge), 1 tablet (short edge)
    uint8_t TrayFlags = 0;
};

struct TPrintChoices {
    std::vector<TPageRange> Ranges;  // 0-based, as typed
    int32_t Filter = pfAllPages;
    bool Reverse = false;
    bool Booklets = false;
    int32_t PagesPerSheetIndex = 0;  // row of PagesPerSheetTable
    int32_t ActualPaperIndex = 0;    // 0 the page's own size, k the (k-1)-th predefined page
    int32_t CopiesTyped = 1;
    int32_t Copies = 1;              // as the dialog returned them
    bool Collate = true;             // the dialog's answer
    bool PrintSelection = false;
    std::string PrinterName;         // empty: the default printer
    std::string OutputFile;          // PDF file for "Print to PDF" or "Print to file"
    TDuplexProfile Profile;
    bool SavedTwoSided = false;
    bool SavedCollate = true;
    int32_t SavedPagesPerSheetIndex = 0;
};
// The choices of this run of the program.
TPrintChoices& PrintChoices();

// True while a document prints: the background timers leave the document
// (which has the printer's zoom) alone.
bool IsPrinting();
// Envelope printing runs its own job and says so here for its duration.
void SetPrinting(bool on);

// What the printing service needs from the windows and dialogs; empty
// members are skipped.
struct TPrintHooks {
    // The print dialog: fills PrintChoices(); false when cancelled.
    std::function<bool(TDoc& doc, int32_t printablePages)> RunPrintDialog;
    // The prompt before a manual two-sided pass (0: put in blank sheets, 1:
    // put the printed stack back); false stops printing. Without it a
    // message box asks.
    std::function<bool(const std::string& printer, int32_t sheets, int32_t pass, const TDuplexProfile& profile)>
        ShowTwoSidePrintPrompt;
    std::function<void()> TakeScreenSnapshot;
    std::function<void()> FreeScreenSnapshot;
    // Disables (false) and enables the main window around the job.
    std::function<void(bool enabled)> EnableMainWindow;
    // Lays every open document out again after the print.
    std::function<void()> RelayoutAll;
    // The envelope pages at the end of a document (they never print as
    // pages of the document).
    std::function<int32_t(TDoc& doc)> CountEnvelopePages;
    // The View command that shows or hides the white space between pages
    // (it switches the option and lays the documents out again).
    std::function<void()> ToggleHideWhiteSpace;
    // Selects the envelopes at the end of the document and opens the
    // Envelopes dialog on them (after the user agreed to print them).
    std::function<void(TDoc& doc)> PrintAttachedEnvelopes;
    // Progress in the status bar: a text and maximum, then positions; a
    // negative maximum ends it.
    std::function<void(const std::string& text, int32_t maximum)> StartProgress;
    std::function<void(int32_t position)> MoveProgress;
    // The printer's minimum margins for the paper just set, in place of
    // what the printer reports (a printer profile that knows better).
    std::function<platform::print::Margins(const std::string& printer, int32_t width, int32_t height,
                                           int32_t orientation)>
        MinMargins;
};
TPrintHooks& PrintHooks();

// Prints the document as the print choices say, after the print dialog
// (PrintHooks().RunPrintDialog) when one is installed. Returns true when
// every sheet reached the printer; every failure has been shown.
bool PrintDocument(TDoc& doc);

// The prompt before a manual two-sided pass, as a message: its text.
std::string TwoSidePrintPromptText(int32_t sheets, int32_t pass, const TDuplexProfile& profile);

// The pages the selection lies on, within the printable pages.
std::vector<TPageRange> SelectionPageRanges(const TDoc& doc, int32_t printablePages);

// The PrintTo switch: the printer named on the command line, one copy,
// one-sided; no dialog. A PDF goes beside the document.
bool SetUpPrintTo(TDoc& doc);

// The document's own zoom while it prints; restored afterwards.
struct TSavedDocZoom {
    int32_t Zoom, ZoomX, PixelsPerInchX, PixelsPerInchY, BasePixelsPerInch;
};
TSavedDocZoom SaveDocZoom(const TDoc& doc);
void RestoreDocZoom(TDoc& doc, const TSavedDocZoom& saved);

// One print job over a printer: the sheet layout state and its steps.
class TPrintRun {
public:
    TPrintRun(TDoc& doc, platform::print::PrintJob& job, const TPrintChoices& choices);
    ~TPrintRun();
    TPrintRun(const TPrintRun&) = delete;
    TPrintRun& operator=(const TPrintRun&) = delete;

    std::vector<int32_t> PrintList;

    // Chooses the grid and the additional scale; false when the user
    // cancels at the margin question.
    bool CheckPrintMargins();
    // Fills the next cell with the page at position slot of PrintList, or
    // leaves it empty for a position at or beyond the list.
    bool PrintPageSlot(int32_t slot);
    bool PrintPage(int32_t pageIndex);
    void SetPrintZoom(int32_t pageWidth, int32_t pageHeight, int32_t orientation);
    bool EndSheet();
    bool StartPrintJob();
    bool EndPrintJob();
    // Leaves the next cell empty.
    bool SkipCell();

    // Runs the print mode the choices select; false when the printer failed
    // or the user stopped.
    bool PrintInMode();
    // The two passes of manual two-sided printing, each after its prompt.
    bool ManualTwoSided(TTwoSidedKind kind, const std::vector<int32_t>& order, int32_t sheets);
    // A sheet with nothing on it.
    bool BlankSheet();
    // Ends printing without an error (the user stopped at a prompt).
    bool Stopped() const { return stopped_; }

    const TSheetGrid& Grid() const { return grid_; }
    int32_t SheetOrientation() const { return sheetOrientation_; }
    double Factor() const { return factor_; }
    int32_t SlotCounter() const { return slotCounter_; }
    int32_t PagesPerSheet() const { return pagesPerSheet_; }
    void SetCutLines(bool on) { cutLines_ = on; }
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    struct PageFormat {
        int32_t Width = 0, Height = 0, Orientation = 0;
        int32_t Section = 0;
    };
    PageFormat FormatOfPage(int32_t pageIndex);
    bool IsRotated(const PageFormat& f) const;
    bool SetPrinterPaper(int32_t w, int32_t h, int32_t orientation);
    void ApplyPaperFor(const PageFormat& f);
    double CellScale(const PageFormat& f) const;
    int32_t X(double twips) const;
    int32_t Y(double twips) const;
    void Fail(const std::string& message);
    // Before a question: the windows may repaint while it shows, so the
    // document gets its view zoom back until the next page sets the printer's.
    void BeforeQuestion();
    void DrawCutLines();

    TDoc& doc_;
    platform::print::PrintJob& job_;
    const TPrintChoices& choices_;
    TSheetGrid grid_;
    int32_t pagesPerSheet_ = 1;
    int32_t sheetOrientation_ = 0;
    int32_t sheetWidth_ = 0, sheetHeight_ = 0;
    bool allLandscape_ = false;
    double factor_ = 1.0;
    int32_t slotCounter_ = 0;
    bool sheetOpen_ = false;
    bool cutLines_ = false;
    platform::Rect sheetRect_{};
    // the paper last put on the printer and its minimum margins
    bool paperKnown_ = false;
    int32_t paperWidth_ = 0, paperHeight_ = 0, paperOrientation_ = 0;
    platform::print::Margins minMargins_;
    bool papersKnown_ = false;
    std::vector<platform::print::PaperSize> papers_;
    bool zoomKnown_ = false;
    int32_t zoomWidth_ = 0, zoomHeight_ = 0, zoomOrientation_ = 0;
    TSavedDocZoom viewZoom_{};
    bool failed_ = false;
    bool stopped_ = false;
    std::string error_;
};

