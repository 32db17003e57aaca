#include "platform/print/Printer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContextNative.h"

namespace platform::print {

namespace {

std::string StateText(QPrinter::PrinterState state) {
    switch (state) {
    case QPrinter::Idle: return "Ready";
    case QPrinter::Active: return "Printing";
    case QPrinter::Aborted: return "Stopped";
    case QPrinter::Error: return "Error";
    }
    return "Ready";
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// Twips to millimetres and back.
double TwipsToMm(int32_t t) { return t * 25.4 / 1440.0; }
int32_t PointsToTwips(double pt) { return int32_t(std::lround(pt * 20.0)); }

// Thousandths of a millimetre to twips.
int32_t MulDivTwips(int32_t thousandths) { return int32_t(std::lround(thousandths * 1440.0 / 25400.0)); }

// The paper sizes a PDF file is offered on; any other size is a custom one.
const std::vector<QPageSize::PageSizeId>& PdfPaperIds() {
    static const std::vector<QPageSize::PageSizeId> ids{
        QPageSize::A4,        QPageSize::Letter,    QPageSize::Legal,     QPageSize::A3,
        QPageSize::A5,        QPageSize::B5,        QPageSize::Executive, QPageSize::Tabloid,
        QPageSize::Envelope10, QPageSize::EnvelopeDL, QPageSize::EnvelopeC5};
    return ids;
}

// The page size for a format in twips, in its portrait form: a standard
// size when one lies within half a millimetre, else a custom one.
QPageSize PageSizeFor(int32_t widthTwips, int32_t heightTwips) {
    const int32_t shortSide = std::max(1, std::min(widthTwips, heightTwips));
    const int32_t longSide = std::max(1, std::max(widthTwips, heightTwips));
    const QSizeF mm(TwipsToMm(shortSide), TwipsToMm(longSide));
    const QPageSize::PageSizeId id = QPageSize::id(mm, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        const QSizeF std = QPageSize::size(id, QPageSize::Millimeter);
        if (std::abs(std.width() - mm.width()) < 0.5 && std::abs(std.height() - mm.height()) < 0.5)
            return QPageSize(id);
    }
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

std::vector<PrinterInfo> Printers() {
    EnsureApplication();
    std::vector<PrinterInfo> out;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterInfo p;
        p.Name = S(info.printerName());
        p.State = StateText(info.state());
        p.Type = S(info.makeAndModel());
        p.Where = S(info.location());
        p.Comment = S(info.description());
        p.IsDefault = info.printerName() == defaultName;
        p.CanDuplex = info.supportedDuplexModes().contains(QPrinter::DuplexLongSide);
        out.push_back(std::move(p));
    }
    PrinterInfo pdf;
    pdf.Name = kPdfPrinterName;
    pdf.State = "Ready";
    pdf.Type = "PDF file";
    pdf.IsPdf = true;
    pdf.IsDefault = out.empty();
    out.push_back(std::move(pdf));
    return out;
}

std::string DefaultPrinterName() {
    EnsureApplication();
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? std::string(kPdfPrinterName) : S(name);
}

bool IsPdfPrinter(const std::string& name) { return name == kPdfPrinterName; }

bool PrinterExists(const std::string& name) {
    if (IsPdfPrinter(name)) return true;
    if (name.empty()) return false;
    EnsureApplication();
    return QPrinterInfo::availablePrinterNames().contains(Q(name));
}

std::vector<PaperSize> PrinterPaperSizes(const std::string& printer) {
    EnsureApplication();
    std::vector<PaperSize> out;
    auto add = [&](const QPageSize& size) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        const int32_t a = int32_t(std::lround(mm.width() * 10)), b = int32_t(std::lround(mm.height() * 10));
        out.push_back({std::min(a, b), std::max(a, b)});
    };
    if (IsPdfPrinter(printer)) {
        for (QPageSize::PageSizeId id : PdfPaperIds()) add(QPageSize(id));
        return out;
    }
    if (!PrinterExists(printer)) return out;
    for (const QPageSize& size : QPrinterInfo::printerInfo(Q(printer)).supportedPageSizes()) add(size);
    return out;
}

Margins PrinterMinMargins(const std::string& printer, int32_t widthTwips, int32_t heightTwips,
                          int32_t orientation) {
    if (!PrinterExists(printer)) return {};
    EnsureApplication();
    // the device's own printable area: a CUPS queue's from its driver, a
    // PDF file's the whole sheet
    std::unique_ptr<QPrinter> device =
        IsPdfPrinter(printer) ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                              : std::make_unique<QPrinter>(QPrinterInfo::printerInfo(Q(printer)), QPrinter::HighResolution);
    if (IsPdfPrinter(printer)) device->setOutputFormat(QPrinter::PdfFormat);
    device->setPageSize(PageSizeFor(widthTwips, heightTwips));
    device->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageLayout layout = device->pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins();
    return {PointsToTwips(m.left()), PointsToTwips(m.top()), PointsToTwips(m.right()), PointsToTwips(m.bottom())};
}

// ---- PrintJob -----------------------------------------------------------------------

struct PrintJob::Impl {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<DevicePaintSurface> surface;
    std::unique_ptr<DeviceContext> dc;
    std::string name;
    std::string outputFile;
    std::string docName;
    std::string error;
    std::vector<PrintJob::Form> addedForms;
    bool pdf = false;
    bool started = false;
    bool sheetOpen = false;
    bool painting = false;   // the painter is on the device (the spool is open)
    bool failed = false;
    int32_t sheets = 0;
    int32_t jobs = 0;        // jobs started on this printer

    // A second and later job writes beside the first file: name-2.pdf ...
    QString FileForJob() const {
        if (jobs <= 1) return Q(outputFile);
        const QFileInfo info(Q(outputFile));
        const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
        return info.path() + "/" + info.completeBaseName() + "-" + QString::number(jobs) + suffix;
    }
};

PrintJob::PrintJob() : impl_(std::make_unique<Impl>()) {}

PrintJob::~PrintJob() {
    // an open job is finished, whatever its state, so the spool is closed
    if (impl_->painting && impl_->dc) EndNativePainter(*impl_->dc);
}

bool PrintJob::Open(const std::string& printer, const std::string& outputFile) {
    Impl& m = *impl_;
    EnsureApplication();
    m.error.clear();
    if (m.started) {
        m.error = "A print job is still running.";
        return false;
    }
    const bool pdf = IsPdfPrinter(printer);
    if (!pdf && !PrinterExists(printer)) {
        m.error = "Cannot initialize printer.";
        return false;
    }
    if ((pdf || !outputFile.empty()) && outputFile.empty()) {
        m.error = "No file was given to print to.";
        return false;
    }
    m.printer = pdf ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                    : std::make_unique<QPrinter>(QPrinterInfo::printerInfo(Q(printer)), QPrinter::HighResolution);
    m.pdf = pdf || !outputFile.empty();
    if (m.pdf) {
        m.printer->setOutputFormat(QPrinter::PdfFormat);
        m.printer->setOutputFileName(Q(outputFile));
    }
    m.printer->setFullPage(true);
    m.printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    m.printer->setCreator("Velmoria");
    m.name = printer;
    m.outputFile = outputFile;
    m.surface = std::make_unique<DevicePaintSurface>(m.printer.get());
    m.dc = std::make_unique<DeviceContext>(*m.surface);
    m.jobs = 0;
    m.addedForms.clear();
    return true;
}

const std::string& PrintJob::PrinterName() const { return impl_->name; }
bool PrintJob::IsPdf() const { return impl_->pdf; }

void PrintJob::SetDocumentName(const std::string& name) {
    impl_->docName = name;
    if (impl_->printer) impl_->printer->setDocName(Q(name));
}

void PrintJob::SetDuplex(Duplex mode) {
    if (!impl_->printer) return;
    impl_->printer->setDuplex(mode == Duplex::LongEdge    ? QPrinter::DuplexLongSide
                              : mode == Duplex::ShortEdge ? QPrinter::DuplexShortSide
                                                          : QPrinter::DuplexNone);
}

Duplex PrintJob::GetDuplex() const {
    if (!impl_->printer) return Duplex::Simplex;
    switch (impl_->printer->duplex()) {
    case QPrinter::DuplexLongSide: return Duplex::LongEdge;
    case QPrinter::DuplexShortSide: return Duplex::ShortEdge;
    default: return Duplex::Simplex;
    }
}

bool PrintJob::SetPaper(int32_t widthTwips, int32_t heightTwips, int32_t orientation) {
    Impl& m = *impl_;
    if (!m.printer) return false;
    QPageLayout layout(PageSizeFor(widthTwips, heightTwips),
                       orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
    layout.setMode(QPageLayout::FullPageMode);
    if (!m.printer->setPageLayout(layout)) {
        m.error = "The printer does not take this paper size.";
        return false;
    }
    return true;
}

namespace {

int32_t Thousandths(double mm) { return int32_t(std::lround(mm * 1000.0)); }

PrintJob::Form FormOf(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const int32_t a = Thousandths(mm.width()), b = Thousandths(mm.height());
    return {S(size.name()), std::min(a, b), std::max(a, b)};
}

}  // namespace

std::vector<PrintJob::Form> PrintJob::Forms() const {
    const Impl& m = *impl_;
    std::vector<Form> out;
    if (!m.printer) return out;
    if (IsPdfPrinter(m.name)) {
        for (QPageSize::PageSizeId id : PdfPaperIds()) out.push_back(FormOf(QPageSize(id)));
    } else {
        for (const QPageSize& size : QPrinterInfo::printerInfo(Q(m.name)).supportedPageSizes())
            out.push_back(FormOf(size));
    }
    out.insert(out.end(), m.addedForms.begin(), m.addedForms.end());
    return out;
}

bool PrintJob::TakesCustomSizes() const {
    const Impl& m = *impl_;
    if (!m.printer) return false;
    return m.pdf || QPrinterInfo::printerInfo(Q(m.name)).supportsCustomPageSizes();
}

bool PrintJob::AddForm(const Form& form) {
    if (!TakesCustomSizes() || form.Name.empty() || form.Width <= 0 || form.Height <= 0) return false;
    for (const Form& f : Forms())
        if (f.Name == form.Name) return false;
    impl_->addedForms.push_back(form);
    return true;
}

void PrintJob::DeleteForm(const std::string& name) {
    auto& forms = impl_->addedForms;
    forms.erase(std::remove_if(forms.begin(), forms.end(), [&](const Form& f) { return f.Name == name; }),
                forms.end());
}

bool PrintJob::SetPaperForm(const std::string& name, int32_t orientation) {
    Impl& m = *impl_;
    for (const Form& f : Forms()) {
        if (f.Name != name) continue;
        // an added form is the size itself; the printer's own keep their identity
        const QPageSize size = [&] {
            for (const Form& added : m.addedForms)
                if (added.Name == name)
                    return QPageSize(QSizeF(f.Width / 1000.0, f.Height / 1000.0), QPageSize::Millimeter, Q(name),
                                     QPageSize::ExactMatch);
            return PageSizeFor(MulDivTwips(f.Width), MulDivTwips(f.Height));
        }();
        QPageLayout layout(size, orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        layout.setMode(QPageLayout::FullPageMode);
        if (m.printer && m.printer->setPageLayout(layout)) return true;
        break;
    }
    m.error = "The printer does not take this paper size.";
    return false;
}

int32_t PrintJob::ResolutionX() const {
    return impl_->printer ? impl_->printer->logicalDpiX() : 96;
}
int32_t PrintJob::ResolutionY() const {
    return impl_->printer ? impl_->printer->logicalDpiY() : 96;
}

Size PrintJob::PhysicalSize() const {
    if (!impl_->printer) return {};
    const QRectF r = impl_->printer->paperRect(QPrinter::DevicePixel);
    return {int32_t(std::lround(r.width())), int32_t(std::lround(r.height()))};
}

Point PrintJob::PhysicalOffset() const {
    // the painter's origin is the paper's corner (full-page mode)
    return {0, 0};
}

Margins PrintJob::MinMargins() const {
    const Impl& m = *impl_;
    if (!m.printer) return {};
    QPageLayout layout = m.printer->pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF mm = layout.minimumMargins();
    return {PointsToTwips(mm.left()), PointsToTwips(mm.top()), PointsToTwips(mm.right()), PointsToTwips(mm.bottom())};
}

bool PrintJob::Start() {
    Impl& m = *impl_;
    m.error.clear();
    if (!m.printer) {
        m.error = "Cannot initialize printer.";
        return false;
    }
    if (m.started) return true;
    if (!m.printer->isValid()) {
        m.error = "Cannot initialize printer.";
        return false;
    }
    ++m.jobs;
    if (m.pdf) m.printer->setOutputFileName(m.FileForJob());
    m.started = true;
    m.failed = false;
    m.sheets = 0;
    return true;
}

bool PrintJob::StartSheet() {
    Impl& m = *impl_;
    if (!m.started || m.failed) {
        if (m.error.empty()) m.error = "No print job is open.";
        return false;
    }
    if (m.sheetOpen) return true;
    if (!m.painting) {
        // the device opens its spool (or its file) with the first sheet,
        // so that the first sheet gets the paper set for it
        if (!NativePainter(*m.dc)) {
            m.failed = true;
            m.error = m.pdf ? "Cannot write the file " + S(m.FileForJob()) + "."
                            : "Cannot start printing on " + m.name + ".";
            return false;
        }
        m.painting = true;
    } else if (!m.printer->newPage()) {
        m.failed = true;
        m.error = "The printer refused a new sheet.";
        return false;
    }
    m.sheetOpen = true;
    return true;
}

bool PrintJob::EndSheet() {
    Impl& m = *impl_;
    if (!m.sheetOpen) return !m.failed;
    m.sheetOpen = false;
    ++m.sheets;
    return !m.failed;
}

bool PrintJob::End() {
    Impl& m = *impl_;
    if (!m.started) return !m.failed;
    EndSheet();
    bool ok = !m.failed;
    if (m.painting) {
        m.dc->ClearRotation();
        if (!EndNativePainter(*m.dc)) {
            ok = false;
            if (m.error.empty()) m.error = "The print job could not be finished.";
        }
        m.painting = false;
    }
    if (!ok) m.failed = true;
    m.started = false;
    return ok;
}

bool PrintJob::IsStarted() const { return impl_->started; }
bool PrintJob::SheetOpen() const { return impl_->sheetOpen; }
int32_t PrintJob::SheetsPrinted() const { return impl_->sheets; }
const std::string& PrintJob::Error() const { return impl_->error; }

DeviceContext& PrintJob::Dc() {
    if (!impl_->dc) {
        // a context over nothing: it measures and paints nowhere
        impl_->dc = std::make_unique<DeviceContext>();
    }
    return *impl_->dc;
}

bool ShowPrinterPropertiesDialog(const std::string& printer) {
    EnsureApplication();
    if (!PrinterExists(printer)) return false;
    std::unique_ptr<QPrinter> device =
        IsPdfPrinter(printer) ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                              : std::make_unique<QPrinter>(QPrinterInfo::printerInfo(Q(printer)));
    QPageSetupDialog dialog(device.get());
    return dialog.exec() == QDialog::Accepted;
}

bool ShowPrinterCopiesDialog(CopiesDialogSetup& setup, const std::string& title) {
    EnsureApplication();
    QPrinter printer(QPrinter::HighResolution);
    const bool pdf = IsPdfPrinter(setup.Printer);
    if (!setup.Printer.empty() && !pdf && PrinterExists(setup.Printer)) printer.setPrinterName(Q(setup.Printer));
    if (pdf || !setup.OutputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Q(setup.OutputFile));
    }
    // every job starts with one copy
    printer.setCopyCount(1);
    printer.setCollateCopies(setup.Collate);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(Q(title));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, 2);
    if (dialog.exec() != QDialog::Accepted) return false;
    setup.Copies = std::max(1, printer.copyCount());
    setup.Collate = printer.collateCopies();
    const std::string file = S(printer.outputFileName());
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.empty()) {
        setup.OutputFile = file;
        setup.Printer = printer.printerName().isEmpty() ? std::string(kPdfPrinterName) : S(printer.printerName());
    } else {
        setup.OutputFile.clear();
        setup.Printer = S(printer.printerName());
    }
    return true;
}

}  // namespace platform::print
