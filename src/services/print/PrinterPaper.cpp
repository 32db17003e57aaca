/*
 * Matches page sizes to printer paper and finds how near the paper's edge a printer can print.
 * PutPrinterPaper turns twips into a form size, has FindOrAddPrinterForm reuse or create the form,
 * and the created names wait in a shared list until DeleteAddedPrinterForms removes them.
 * GetPrinterMinMargins measures through replaceable queries and keeps results for one default
 * printer at a time. The state sits in function statics, built at first use and shared by all
 * callers.
 */
#include "services/print/PrinterPaper.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"

namespace {

TPrinterQueries& Queries() {
    static TPrinterQueries q;
    return q;
}

std::string& CacheName() {
    static std::string name = "?";
    return name;
}

std::vector<TCachedMinMargins>& Cache() {
    static std::vector<TCachedMinMargins> cache;
    return cache;
}

std::vector<std::string>& AddedForms() {
    static std::vector<std::string> names;
    return names;
}

// Each query falls back to the platform on its own, so a test may replace one and leave the other
// empty.
std::string DefaultPrinter() {
    return Queries().DefaultPrinter ? Queries().DefaultPrinter() : platform::print::DefaultPrinterName();
}

platform::print::Margins Measure(const std::string& printer, int32_t w, int32_t h, int32_t o) {
    return Queries().MeasureMinMargins ? Queries().MeasureMinMargins(printer, w, h, o)
                                       : platform::print::PrinterMinMargins(printer, w, h, o);
}

}  // namespace

int32_t TwipsToTenthMm(int32_t twips) { return MulDiv(twips, 25400, 144000); }
int32_t TenthMmToTwips(int32_t tenths) { return MulDiv(tenths, 1440, 254); }

TClosestPaper ChooseClosestPrinterPaper(const std::vector<platform::print::PaperSize>& papers, int32_t shortSide,
                                        int32_t longSide) {
    TClosestPaper best;
    bool found = false;
    for (const platform::print::PaperSize& p : papers) {
        if (p.Width < shortSide - 1 || p.Height < longSide - 1) continue;
        // Both sides must be strictly smaller to replace the choice. For 2100 x 2970, a 2970 x
        // 4200 paper listed first gives way to 2100 x 2970, but not to 2159 x 4200, whose height
        // is equal.
        if (!found || (p.Width < best.Size.Width && p.Height < best.Size.Height)) {
            best.Size = p;
            found = true;
        }
    }
    if (!found) {
        best.Size = {shortSide, longSide};
        best.NoneLargeEnough = true;
    }
    return best;
}

std::string FindOrAddPrinterForm(platform::print::PrintJob& job, int32_t width, int32_t height) {
    const std::vector<platform::print::PrintJob::Form> forms = job.Forms();
    // the first form a printer lists stands for its default paper, whatever its size
    for (size_t i = 1; i < forms.size(); ++i)
        if (std::abs(forms[i].Width - width) < 1000 && std::abs(forms[i].Height - height) < 1000) return forms[i].Name;
    const std::string name = "_vel_" + std::to_string(width) + " x " + std::to_string(height);
    if (!job.AddForm({name, width, height})) return {};
    // Only forms added here are recorded; a reused form stays out of the list, so the clean-up
    // does not delete it.
    AddedForms().push_back(name);
    return name;
}

void DeleteAddedPrinterForms(platform::print::PrintJob& job) {
    for (const std::string& name : AddedForms()) job.DeleteForm(name);
    AddedForms().clear();
}

const std::vector<std::string>& AddedPrinterForms() { return AddedForms(); }

bool PutPrinterPaper(platform::print::PrintJob& job, int32_t width, int32_t height, int32_t orientation) {
    const int code = PaperCodeForSize(width, height);
    if (code != 9 && code != 1) {
        // Twips become thousandths of a millimetre, short side first: 1440 twips give 25400.
        // Swapped sides thus share one form, and the orientation travels separately.
        const std::string form =
            FindOrAddPrinterForm(job, MulDiv(std::min(width, height), 25400, 1440), MulDiv(std::max(width, height), 25400, 1440));
        if (!form.empty() && job.SetPaperForm(form, orientation)) return true;
    }
    // Also reached when the form was made but the printer would not take it.
    return job.SetPaper(width, height, orientation);
}

TPrinterQueries SetPrinterQueries(TPrinterQueries queries) {
    TPrinterQueries old = std::move(Queries());
    Queries() = std::move(queries);
    return old;
}

platform::print::Margins GetPrinterMinMargins(const std::string& printer, int32_t width, int32_t height,
                                              int32_t orientation) {
    if (!printer.empty()) return Measure(printer, width, height, orientation);
    // The name is asked for on each call, since that is how a change of default printer is
    // noticed.
    const std::string name = DefaultPrinter();
    if (name.empty()) return {};
    if (name == CacheName()) {
        for (const TCachedMinMargins& c : Cache())
            if (c.Width == width && c.Height == height && c.Orientation == orientation) return c.Margins;
    } else {
        // another default printer: what was measured no longer holds
        Cache().clear();
        CacheName() = name;
    }
    const platform::print::Margins m = Measure(name, width, height, orientation);
    Cache().push_back({width, height, uint8_t(orientation), m});
    return m;
}

const std::string& DefaultPrinterCacheName() { return CacheName(); }
const std::vector<TCachedMinMargins>& MinMarginsCache() { return Cache(); }
