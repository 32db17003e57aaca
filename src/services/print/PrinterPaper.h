#pragma once
// Which printer paper a page goes on, and the smallest margins a printer
// can print. The default printer's margins are measured once per page
// format and kept until the default printer changes (the page painter asks
// for them while it paints a preview).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/print/Printer.h"

struct TClosestPaper {
    platform::print::PaperSize Size;  // tenths of a millimetre, short side first
    bool NoneLargeEnough = false;     // then Size is the request
};
// The smallest of the printer's papers that holds shortSide x longSide
// (tenths of a millimetre, within a tenth): the first large enough in the
// printer's order, replaced by a later one smaller in both directions.
TClosestPaper ChooseClosestPrinterPaper(const std::vector<platform::print::PaperSize>& papers, int32_t shortSide,
                                        int32_t longSide);

// The name of a form of the job's printer of width x height (thousandths of
// a millimetre): the first after the printer's first form within a
// millimetre each way, else "_vel_<width> x <height>", added to the printer
// and to the added-forms list. Empty when the printer takes no form of the
// program's making.
std::string FindOrAddPrinterForm(platform::print::PrintJob& job, int32_t width, int32_t height);
// Deletes the forms added since the last call from the job's printer. Every
// print job calls it at its end, also after a cancelled dialog.
void DeleteAddedPrinterForms(platform::print::PrintJob& job);
const std::vector<std::string>& AddedPrinterForms();
// Puts a paper of width x height twips on the job's printer in an
// orientation (0 portrait, 1 landscape): A4 and Letter as themselves, any
// other size as a form (FindOrAddPrinterForm), else as the size asked for.
// False with the job's error when the printer refuses it.
bool PutPrinterPaper(platform::print::PrintJob& job, int32_t width, int32_t height, int32_t orientation);

// Twips to tenths of a millimetre and back, as the paper lists count.
int32_t TwipsToTenthMm(int32_t twips);
int32_t TenthMmToTwips(int32_t tenths);

struct TCachedMinMargins {
    int32_t Width = 0, Height = 0;  // twips
    uint8_t Orientation = 0;
    platform::print::Margins Margins;
};

// Where the measurements come from; the platform's printers unless a test
// puts its own.
struct TPrinterQueries {
    std::function<std::string()> DefaultPrinter;
    std::function<platform::print::Margins(const std::string& printer, int32_t width, int32_t height,
                                           int32_t orientation)>
        MeasureMinMargins;
};
TPrinterQueries SetPrinterQueries(TPrinterQueries queries);

// The minimum margins (twips) of the printer for a page format; an empty
// printer name asks the default printer, through the cache. All 0 when
// they cannot be found.
platform::print::Margins GetPrinterMinMargins(const std::string& printer, int32_t width, int32_t height,
                                              int32_t orientation);
// The default printer the cache holds measurements for ("?" before the first).
const std::string& DefaultPrinterCacheName();
const std::vector<TCachedMinMargins>& MinMarginsCache();
