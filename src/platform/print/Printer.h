#pragma once
// Printers and print jobs. The system's printers (CUPS) are listed with
// their state; "Print to PDF" is always offered as one more printer, which
// writes a PDF file. A PrintJob paints through an ordinary DeviceContext,
// sheet by sheet, and reports every step that the device refuses: a job
// whose start, new sheet or end fails says so and counts as not printed.
//
// Paper sizes are in tenths of a millimetre (as printer paper lists give
// them), page formats and margins in twips.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}

namespace platform::print {

// The printer choice that writes a PDF file instead of printing.
inline constexpr const char* kPdfPrinterName = "Print to PDF";

struct PrinterInfo {
    std::string Name;
    std::string State;        // "Ready", "Printing", "Stopped" ...
    std::string Type;         // make and model
    std::string Where;        // location
    std::string Comment;      // description
    bool IsDefault = false;
    bool IsPdf = false;
    bool CanDuplex = false;
};

// The system's printers, then the PDF choice (always last).
std::vector<PrinterInfo> Printers();
// The default printer's name; the PDF choice when the system has none.
std::string DefaultPrinterName();
bool PrinterExists(const std::string& name);
bool IsPdfPrinter(const std::string& name);

struct PaperSize {
    int32_t Width = 0;   // tenths of a millimetre
    int32_t Height = 0;
};
// The paper sizes a printer offers, in its own order (portrait form).
std::vector<PaperSize> PrinterPaperSizes(const std::string& printer);

struct Margins {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // twips
    bool operator==(const Margins&) const = default;
};
// The smallest margins the printer prints for a page format; all 0 when
// they cannot be found (an unknown printer), which means no restriction.
Margins PrinterMinMargins(const std::string& printer, int32_t widthTwips, int32_t heightTwips,
                          int32_t orientation);

enum class Duplex : uint8_t { Simplex, LongEdge, ShortEdge };

class PrintJob {
public:
    PrintJob();
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Chooses the printer. The PDF choice, or any printer with a non-empty
    // outputFile ("print to file"), writes PDF to outputFile. False (with
    // Error()) for an unknown printer or a PDF choice without a file.
    bool Open(const std::string& printer, const std::string& outputFile);
    const std::string& PrinterName() const;
    bool IsPdf() const;
    void SetDocumentName(const std::string& name);
    void SetDuplex(Duplex mode);
    Duplex GetDuplex() const;

    // Puts a paper size and orientation (0 portrait, 1 landscape) on the
    // printer: a standard size when one matches within half a millimetre,
    // else a custom size. Takes effect on the next sheet. False when the
    // printer refuses it.
    bool SetPaper(int32_t widthTwips, int32_t heightTwips, int32_t orientation);

    // The printer's forms: named paper sizes in thousandths of a millimetre
    // (portrait form), the printer's own in its order, then those added to
    // this job. A PDF file and a printer that takes sizes of its own making
    // take added forms; they live as long as the job's printer.
    struct Form {
        std::string Name;
        int32_t Width = 0, Height = 0;
    };
    std::vector<Form> Forms() const;
    bool TakesCustomSizes() const;
    // False when the printer takes no size of its own making or the name is taken.
    bool AddForm(const Form& form);
    void DeleteForm(const std::string& name);
    // Puts the named form on the printer in an orientation, as SetPaper.
    bool SetPaperForm(const std::string& name, int32_t orientation);

    // Device metrics for the current paper.
    int32_t ResolutionX() const;
    int32_t ResolutionY() const;
    Size PhysicalSize() const;       // the whole paper in device pixels
    Point PhysicalOffset() const;    // of the painted origin on the paper
    Margins MinMargins() const;      // of the printer for the current paper

    // The job: Start, then StartSheet/EndSheet for every sheet, then End.
    // A false result leaves Error() set; after a failed StartSheet nothing
    // more is painted. End on a job that failed ends it and stays false.
    bool Start();
    bool StartSheet();
    bool EndSheet();
    bool End();
    bool IsStarted() const;
    bool SheetOpen() const;
    int32_t SheetsPrinted() const;
    const std::string& Error() const;

    // The context that paints on the current sheet (valid from Start to End).
    DeviceContext& Dc();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Shows the printer's own page setup dialog (paper, orientation, the
// driver's options) for the named printer; false when cancelled or when
// the printer is unknown.
bool ShowPrinterPropertiesDialog(const std::string& printer);

// The system's print dialog reduced to the printer, print to file and the
// copies (no pages to choose: what prints is decided beforehand). On OK the
// setup holds the choice: a printer, or the PDF choice or any printer with
// an output file. False when cancelled.
struct CopiesDialogSetup {
    std::string Printer;     // empty: the default printer
    std::string OutputFile;
    int32_t Copies = 1;
    bool Collate = true;
};
bool ShowPrinterCopiesDialog(CopiesDialogSetup& setup, const std::string& title);

}  // namespace platform::print
