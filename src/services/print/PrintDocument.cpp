/*
 * Prints a document's pages onto sheets: singly, several to a sheet, as booklets, or on both sides
 * by hand in two passes. PrintDocument gathers the choices, opens the job and hands both to a
 * TPrintRun, whose PrintList must be filled and whose CheckPrintMargins must succeed before
 * PrintInMode runs. PrintInMode turns list slots into PrintPageSlot calls, and these lead through
 * PrintPage to the page's own Paint. The running cell count slotCounter_ decides where a page
 * lands and when its sheet ends. Printing borrows the document's zoom, flags and view mode, so
 * scope guards put them back on every way out.
 */
#include "services/print/PrintDocument.h"

#include "services/print/PrinterPaper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "editing/fields/FieldUpdate.h"
#include "foundation/text/FileUtils.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "foundation/Seams.h"

namespace {

// True from just before the run is built until the clean-up in PrintDocument, so code elsewhere
// can ask through IsPrinting.
bool g_printing = false;

constexpr uint8_t kMsgMarginsOfSection = 24;
constexpr uint8_t kMsgMarginsForOptions = 25;
constexpr uint8_t kMsgPrintEnvelopes = 18;

// Ends both margin questions. The answers are carried out in CheckPrintMargins: Yes keeps the
// shrink factor, No sets it back to 1 and Cancel gives up before a job is started.
const char* kMarginsChoices =
    "\r\rClick \"Yes\" if you want Velmoria to print your document with additional scaling so that none of it gets "
    "cut off. Note that the page text and graphics will print with a slightly smaller size.\r\r"
    "Click \"No\" if you still want to print your document as is. Please bear in mind that some portions of your "
    "document might not print correctly.\r\r"
    "Click \"Cancel\" if you want to abort printing, and adjust your document margins manually.";

// Shown when the sheet grid has an odd number of columns, which is the condition PrintInMode
// tests; the page orientation itself is not looked at there.
const char* kBookletLandscape =
    "Sorry but Landscape mode documents cannot be printed as booklets.\r\r"
    "To print this document as a booklet, please change its orientation to Portrait.\r"
    "If this document already has Portrait page orientation, please try to print again with a different number "
    "of pages per sheet side.";

}  // namespace

// The one set of choices, built on first use and kept between print runs, so what an earlier run
// left stays until it is set again.
TPrintChoices& PrintChoices() {
    static TPrintChoices choices;
    return choices;
}

bool IsPrinting() { return g_printing; }
void SetPrinting(bool on) { g_printing = on; }

TPrintHooks& PrintHooks() {
    static TPrintHooks hooks;
    return hooks;
}

// Takes the same five fields RestoreDocZoom writes; a zoom field added to one must be added to the
// other, or printing leaves the view changed.
TSavedDocZoom SaveDocZoom(const TDoc& doc) {
    return {doc.Zoom, doc.ZoomX, doc.PixelsPerInchX, doc.PixelsPerInchY, doc.BasePixelsPerInch};
}

void RestoreDocZoom(TDoc& doc, const TSavedDocZoom& saved) {
    doc.Zoom = saved.Zoom;
    doc.ZoomX = saved.ZoomX;
    doc.PixelsPerInchX = saved.PixelsPerInchX;
    doc.PixelsPerInchY = saved.PixelsPerInchY;
    doc.BasePixelsPerInch = saved.BasePixelsPerInch;
    // The pixel metrics follow from the fields above, so they are worked out after all of them are
    // back.
    doc.UpdatePixelMetrics();
}

// ---- TPrintRun -------------------------------------------------------------------------

TPrintRun::TPrintRun(TDoc& doc, platform::print::PrintJob& job, const TPrintChoices& choices)
    : doc_(doc), job_(job), choices_(choices), viewZoom_(SaveDocZoom(doc)) {
    // The leading :: picks the free function; without it the name would find this class's own
    // PagesPerSheet.
    pagesPerSheet_ = ::PagesPerSheet(choices.PagesPerSheetIndex);
}

// Puts the document back to the view's zoom while a question is on the screen. Forgetting the
// print zoom makes the next SetPrintZoom apply it again even for a page of the same format.
void TPrintRun::BeforeQuestion() {
    RestoreDocZoom(doc_, viewZoom_);
    zoomKnown_ = false;
}

TPrintRun::~TPrintRun() = default;

// The first message is kept, since later errors usually follow from it. The failure is never
// cleared here, and the printing steps test it before going on.
void TPrintRun::Fail(const std::string& message) {
    if (!failed_) error_ = message.empty() ? std::string("The printer reported an error.") : message;
    failed_ = true;
}

// An index outside the document gives a default format. A page's own positive size goes before the
// size in its section's parameters, while the orientation is taken from the parameters alone.
TPrintRun::PageFormat TPrintRun::FormatOfPage(int32_t pageIndex) {
    PageFormat f;
    if (pageIndex < 0 || pageIndex >= int32_t(doc_.Pages.size())) return f;
    TPage& page = *doc_.Pages[size_t(pageIndex)];
    TSection* section = page.FirstSection();
    if (!section) section = doc_.SectionOfPage(pageIndex);
    if (!section) return f;
    const TPageParams& params = doc_.PageSectionOfSection(section)->PageParams;
    f.Width = page.PageWidth > 0 ? page.PageWidth : params.Width;
    f.Height = page.PageHeight > 0 ? page.PageHeight : params.Height;
    f.Orientation = params.Orientation;
    for (size_t i = 0; i < doc_.Sections.size(); ++i)
        if (doc_.Sections[i].get() == section) f.Section = int32_t(i);
    return f;
}

// A landscape page is turned only when it shares a grid with portrait pages. If the whole list is
// landscape, the grid is chosen for landscape cells and the pages stay upright.
bool TPrintRun::IsRotated(const PageFormat& f) const {
    return f.Orientation == 1 && pagesPerSheet_ > 1 && !allLandscape_;
}

// Twips to device pixels at the document's current output zoom: the same twips give other pixels
// after SetOutputZoom, so the zoom must be set before these are called.
int32_t TPrintRun::X(double twips) const { return doc_.TwipsToPixelsX(RoundHalfEven(twips)); }
int32_t TPrintRun::Y(double twips) const { return doc_.TwipsToPixelsY(RoundHalfEven(twips)); }

// Sizes are in twips. Returns true when the paper is set or was already in place. A size that is
// not positive gives false without recording an error, a refusal by the printer gives false
// through Fail.
bool TPrintRun::SetPrinterPaper(int32_t w, int32_t h, int32_t orientation) {
    // A preset paper or a shared sheet has its sides sorted to suit the orientation: 15840 × 12240
    // asked for as portrait (0) becomes 12240 × 15840. A single page on its own paper keeps its
    // sides as they are.
    if (choices_.ActualPaperIndex > 0 || pagesPerSheet_ > 1) {
        const int32_t a = std::min(w, h), b = std::max(w, h);
        w = orientation == 0 ? a : b;
        h = orientation == 0 ? b : a;
    }
    if (paperKnown_ && w == paperWidth_ && h == paperHeight_ && orientation == paperOrientation_) return true;
    if (w <= 0 || h <= 0) return false;
    // The device is always turned like the paper: a page wider than high
    // is landscape paper whatever its section says.
    const int32_t deviceOrientation = w > h ? 1 : (h > w ? 0 : orientation);
    using platform::print::Duplex;
    // Without a duplex printer, two-sided printing is done by ManualTwoSided, so the device must
    // print single sides or both passes would be spoilt. With two-sided off, the device's setting
    // is left alone here.
    if (!choices_.Profile.Duplex) {
        // the passes print one side at a time
        if (Options.Print.TwoSided) job_.SetDuplex(Duplex::Simplex);
    } else {
        if (Options.Print.TwoSided) {
            const bool book = choices_.Profile.Binding == 0;
            const bool portrait = deviceOrientation == 0;
            // Binding 0 turns on the long edge for portrait and on the short edge for landscape;
            // another binding is the reverse. The comparison covers all four cases, as landscape
            // with another binding gives false == false and so the long edge.
            job_.SetDuplex(book == portrait ? Duplex::LongEdge : Duplex::ShortEdge);
        } else {
            job_.SetDuplex(Duplex::Simplex);
        }
    }
    // The exact size first; when the printer does not take it (its sheet
    // comes out 5 twips or more off), its closest larger paper. A page
    // larger than every paper is asked for at its own size.
    if (!papersKnown_) {
        // The printer is asked for its papers once per run, as this method runs again at each
        // change of format.
        papers_ = platform::print::PrinterPaperSizes(job_.PrinterName());
        papersKnown_ = true;
    }
    // Passed as short side, then long side, in tenths of a millimetre, so the search does not
    // depend on how the page is turned.
    const TClosestPaper closest =
        ChooseClosestPrinterPaper(papers_, TwipsToTenthMm(std::min(w, h)), TwipsToTenthMm(std::max(w, h)));
    // The first attempt asks for the exact size and measures the result; the second takes the
    // closest paper without measuring. With no paper large enough, the first attempt already uses
    // the size ChooseClosestPrinterPaper gave and is the last.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int32_t pw = w, ph = h;
        if (attempt > 0 || closest.NoneLargeEnough) {
            const int32_t a = TenthMmToTwips(closest.Size.Width), b = TenthMmToTwips(closest.Size.Height);
            // The chosen size is short side first, so its sides are exchanged for a page wider
            // than high.
            pw = w <= h ? a : b;
            ph = w <= h ? b : a;
        }
        if (!PutPrinterPaper(job_, pw, ph, deviceOrientation)) {
            Fail(job_.Error());
            return false;
        }
        if (attempt > 0 || closest.NoneLargeEnough) break;
        const platform::Size physical = job_.PhysicalSize();
        // Device pixels to twips, 1440 to the inch: 5100 pixels at 600 per inch are 12240 twips.
        // The lower bound of 1 keeps a resolution of zero from dividing by zero.
        const int32_t physW = MulDiv(physical.cx, 1440, std::max(1, job_.ResolutionX()));
        const int32_t physH = MulDiv(physical.cy, 1440, std::max(1, job_.ResolutionY()));
        // page sizes are kept in whole points: a point (20 twips) is the
        // closest a printer's sheet can match the request
        constexpr int32_t kPaperTolerance = 20;
        // Both sides must be within the tolerance: 19 twips off is accepted, 20 off leads to the
        // second attempt.
        if (std::abs(physW - w) < kPaperTolerance && std::abs(physH - h) < kPaperTolerance) break;
    }
    minMargins_ = PrintHooks().MinMargins ? PrintHooks().MinMargins(job_.PrinterName(), w, h, orientation)
                                          : job_.MinMargins();
    // The size asked for is remembered, not the sheet the printer settled on. Scaling and centring
    // work from it, and the early return above compares against it.
    paperKnown_ = true;
    paperWidth_ = w;
    paperHeight_ = h;
    paperOrientation_ = orientation;
    return true;
}

// Three sources in order of precedence: the preset paper the user chose, the sheet found by
// CheckPrintMargins, or the page's own size. Preset indexes count from 1, with 0 meaning none.
void TPrintRun::ApplyPaperFor(const PageFormat& f) {
    const int32_t k = choices_.ActualPaperIndex;
    if (k > 0 && k <= kCustomPagePreset) {
        const TPredefinedPageInfo& paper = PredefinedPages[size_t(k - 1)];
        SetPrinterPaper(paper.Width, paper.Height, pagesPerSheet_ > 1 ? sheetOrientation_ : f.Orientation);
    } else if (pagesPerSheet_ > 1) {
        SetPrinterPaper(sheetWidth_, sheetHeight_, sheetOrientation_);
    } else {
        SetPrinterPaper(f.Width, f.Height, f.Orientation);
    }
}

// The largest scale at which the page fits its cell in both directions. A 12240 × 15840 page in a
// two-column grid on 15840 × 12240 paper has a 7920 × 12240 cell, so the scale is the smaller of
// 0.647 and 0.773. The margin shrink factor is not included.
double TPrintRun::CellScale(const PageFormat& f) const {
    const bool turned = IsRotated(f);
    const double w = std::max(1, turned ? f.Height : f.Width);
    const double h = std::max(1, turned ? f.Width : f.Height);
    return std::min(double(paperWidth_) / grid_.Columns / w, double(paperHeight_) / grid_.Rows / h);
}

// Needs the paper and factor_ settled first. They are not part of the remembered key, so whoever
// changes factor_ must clear zoomKnown_ or the old zoom stays in force.
void TPrintRun::SetPrintZoom(int32_t pageWidth, int32_t pageHeight, int32_t orientation) {
    if (zoomKnown_ && pageWidth == zoomWidth_ && pageHeight == zoomHeight_ && orientation == zoomOrientation_) return;
    zoomKnown_ = true;
    zoomWidth_ = pageWidth;
    zoomHeight_ = pageHeight;
    zoomOrientation_ = orientation;
    PageFormat f;
    f.Width = pageWidth;
    f.Height = pageHeight;
    f.Orientation = orientation;
    const double c = CellScale(f) * factor_;
    const double r = std::max(1, doc_.BasePixelsPerInch);
    // The zoom is a percentage of the document's base resolution, vertical first: 600 dots per
    // inch, a scale of 1 and a base of 96 give 625.
    doc_.SetOutputZoom(RoundHalfEven(job_.ResolutionY() * c * 100 / r), RoundHalfEven(c * job_.ResolutionX() * 100 / r));
}

// Settles the grid, then finds how far pages must shrink to clear the printer's unprintable edges,
// then asks the user if they must. False means either a cancel or an error; the caller tells them
// apart with Failed().
bool TPrintRun::CheckPrintMargins() {
    // the grid: with several pages per sheet the largest page decides
    allLandscape_ = false;
    grid_ = {1, 1};
    if (pagesPerSheet_ > 1) {
        allLandscape_ = !PrintList.empty();
        for (int32_t p : PrintList)
            if (FormatOfPage(p).Orientation != 1) allLandscape_ = false;
        int32_t maxW = 0, maxH = 0;
        for (int32_t p : PrintList) {
            const PageFormat f = FormatOfPage(p);
            // In a mixed list the landscape pages are measured with their sides exchanged, because
            // that is how they will lie in the cells.
            const bool swap = f.Orientation == 1 && !allLandscape_;
            maxW = std::max(maxW, swap ? f.Height : f.Width);
            maxH = std::max(maxH, swap ? f.Width : f.Height);
        }
        int32_t paperW = 0, paperH = 0;
        const int32_t k = choices_.ActualPaperIndex;
        if (k > 0 && k <= kCustomPagePreset) {
            paperW = PredefinedPages[size_t(k - 1)].Width;
            paperH = PredefinedPages[size_t(k - 1)].Height;
        } else if (!PrintList.empty()) {
            // With no preset paper, the first page to print stands for the paper when the sheet is
            // chosen.
            const PageFormat first = FormatOfPage(PrintList.front());
            paperW = first.Width;
            paperH = first.Height;
        }
        const TSheetChoice choice = ChooseSheetGrid(choices_.PagesPerSheetIndex, maxW, maxH, paperW, paperH);
        grid_ = choice.Grid;
        sheetOrientation_ = choice.Orientation;
        sheetWidth_ = choice.SheetWidth;
        sheetHeight_ = choice.SheetHeight;
    }
    // Makes the first page below set the paper and read the printer's margins anew.
    paperKnown_ = false;
    factor_ = 1.0;
    int32_t sectionToName = -1;
    const int32_t r = std::max(1, doc_.BasePixelsPerInch);
    // Going backwards leaves the printer set to the paper of the first page to print. It also lets
    // the earliest page that needs shrinking have the last word on which section the question
    // names.
    for (auto it = PrintList.rbegin(); it != PrintList.rend(); ++it) {
        const int32_t pageIndex = *it;
        if (pageIndex < 0 || pageIndex >= int32_t(doc_.Pages.size())) continue;
        const PageFormat f = FormatOfPage(pageIndex);
        ApplyPaperFor(f);
        if (failed_) return false;
        // The printer's margins are real distances on the paper, so they are converted at full
        // device resolution. The page's own distances are converted after the next zoom change,
        // which adds the cell scale; both are then device pixels and can be compared.
        doc_.SetOutputZoom(MulDiv(job_.ResolutionY(), 100, r), MulDiv(job_.ResolutionX(), 100, r));
        const double s = CellScale(f);
        const bool turned = IsRotated(f);
        int32_t pl = X(minMargins_.Left), pt = Y(minMargins_.Top), pr = X(minMargins_.Right), pb = Y(minMargins_.Bottom);
        doc_.SetOutputZoom(RoundHalfEven(job_.ResolutionY() * s * 100 / r), RoundHalfEven(s * job_.ResolutionX() * 100 / r));
        const int32_t cellW = turned ? f.Height : f.Width;
        const int32_t cellH = turned ? f.Width : f.Height;
        // Half the space left over in the cell, which a centred page has on each side. It already
        // covers part of the unprintable edge: an edge of 150 pixels with 100 free leaves 50 for
        // the page's own margin to clear, and the result may be negative.
        const int32_t freeX = X((paperWidth_ / s / grid_.Columns - cellW) * 0.5);
        const int32_t freeY = Y((paperHeight_ / s / grid_.Rows - cellH) * 0.5);
        pl -= freeX;
        pr -= freeX;
        pt -= freeY;
        pb -= freeY;
        // the page's own distances from its edges
        const TPage& page = *doc_.Pages[size_t(pageIndex)];
        TSection* section = doc_.SectionOfPage(pageIndex);
        int32_t leftTwips = 0, rightTwips = 0, topTwips = 0, bottomTwips = 0;
        if (section) {
            const TPageParams& params = doc_.PageSectionOfSection(section)->PageParams;
            int32_t lpx = 0, rpx = 0;
            PageSideMargins(doc_, params, pageIndex, leftTwips, rightTwips, lpx, rpx);
            // A header or footer reaches further out than the body text, so where the page has
            // one, its distance counts instead of the margin.
            topTwips = page.Header ? params.HeaderDistance : params.TopMargin;
            bottomTwips = page.Footer ? params.FooterDistance : params.BottomMargin;
        }
        int32_t el, et, er, eb;
        // A turned page has its top edge along the left of the cell, so its top distance guards
        // the left, its bottom the right, its left side the bottom and its right side the top.
        if (turned) {
            el = X(topTwips);
            er = X(bottomTwips);
            eb = Y(leftTwips);
            et = Y(rightTwips);
        } else {
            el = X(leftTwips);
            er = X(rightTwips);
            et = Y(topTwips);
            eb = Y(bottomTwips);
        }
        // Dividing by the cell scale undoes the scale in the current zoom, so these are the whole
        // paper in device pixels.
        const int32_t ax = X(paperWidth_ / s), ay = Y(paperHeight_ / s);
        const double pageFactor = std::min({EdgeShrinkFactor(el, pl, ax), EdgeShrinkFactor(er, pr, ax),
                                            EdgeShrinkFactor(et, pt, ay), EdgeShrinkFactor(eb, pb, ay)});
        if (pageFactor < 1.0) sectionToName = f.Section;
        // The smallest factor of all pages is used for the whole run, so that pages do not come
        // out at differing scales because of their margins.
        factor_ = std::min(factor_, pageFactor);
    }
    if (factor_ < 1.0) {
        BeforeQuestion();
        uint16_t answer;
        // With a preset paper or a shared sheet the cause may be the print options and not one
        // section, so no section is named.
        if (choices_.ActualPaperIndex > 0 || pagesPerSheet_ > 1) {
            answer = ShowOptionalMessage(
                std::string("One or more of your document page margins are too small for the current printing "
                            "options. Fragments of your document might not print if you print it as is with the "
                            "current printing options.") +
                    kMarginsChoices,
                mkConfirmation, kMsgMarginsForOptions);
        } else {
            answer = ShowOptionalMessage("The margins of section " + std::to_string(sectionToName + 1) +
                                             " are set outside the printable area of your printer. Fragments of your document might "
                                             "not print correctly if you print it as is." + kMarginsChoices,
                                         mkConfirmation, kMsgMarginsOfSection);
        }
        if (answer == mrCancel) return false;
        if (answer == mrNo) factor_ = 1.0;
    }
    // The loop changed the document's zoom directly and factor_ may be new, so the remembered
    // print zoom no longer holds.
    zoomKnown_ = false;
    return true;
}

bool TPrintRun::StartPrintJob() {
    if (failed_) return false;
    if (!job_.Start()) {
        Fail(job_.Error());
        return false;
    }
    return true;
}

// Does nothing when no job is started, so PrintDocument can call it after PrintInMode and once
// more from its clean-up. An open sheet is closed before the job is.
bool TPrintRun::EndPrintJob() {
    if (!job_.IsStarted()) return !failed_;
    if (sheetOpen_) EndSheet();
    if (!job_.End()) Fail(job_.Error());
    return !failed_;
}

bool TPrintRun::SkipCell() {
    ++slotCounter_;
    if (slotCounter_ % pagesPerSheet_ == 0 && sheetOpen_) return EndSheet();
    return !failed_;
}

// A slot is an index into PrintList, not a page number. With several pages per sheet, a slot
// outside the list uses up an empty cell; with one page per sheet it prints nothing.
bool TPrintRun::PrintPageSlot(int32_t slot) {
    if (failed_) return false;
    if (slot >= 0 && slot < int32_t(PrintList.size())) {
        if (!PrintPage(PrintList[size_t(slot)])) return false;
    } else if (pagesPerSheet_ > 1) {
        // an empty cell still makes its sheet side, so fronts and backs pair up
        if (!sheetOpen_) {
            if (!job_.StartSheet()) {
                Fail(job_.Error());
                return false;
            }
            sheetOpen_ = true;
        }
        ++slotCounter_;
        if (slotCounter_ % pagesPerSheet_ == 0) EndSheet();
    }
    if (PrintHooks().MoveProgress) PrintHooks().MoveProgress(slotCounter_);
    return !failed_;
}

// The order matters: the paper gives the scale, the scale gives the zoom, and every X and Y below
// depends on that zoom. A page index outside the document is passed over without using a cell.
bool TPrintRun::PrintPage(int32_t pageIndex) {
    if (failed_) return false;
    if (pageIndex < 0 || pageIndex >= int32_t(doc_.Pages.size())) return true;
    const PageFormat f = FormatOfPage(pageIndex);
    ApplyPaperFor(f);
    if (failed_) return false;
    SetPrintZoom(f.Width, f.Height, f.Orientation);
    // The painted origin is the paper's corner, and the device is always
    // turned like the paper, so no driver offsets need undoing.
    const platform::Point offset = job_.PhysicalOffset();
    int32_t x = -offset.x, y = -offset.y;
    const bool turned = IsRotated(f);
    const double s = CellScale(f);
    // Cells fill from left to right, then downwards. With four cells in two columns, a count of 7
    // gives cell 3, which is column 1 of row 1.
    const int32_t cell = slotCounter_ % pagesPerSheet_;
    const int32_t column = cell % grid_.Columns, row = cell / grid_.Columns;
    // The zoom now includes factor_, so this is the shrunk sheet: paper 5000 pixels wide with a
    // factor of 0.9 gives 4500.
    const int32_t gridW = X(paperWidth_ / s), gridH = Y(paperHeight_ / s);
    const int32_t pageW = turned ? X(f.Height) : X(f.Width);
    const int32_t pageH = turned ? Y(f.Width) : Y(f.Height);
    const int32_t left = x, top = y;
    x += RoundHalfEven(double(gridW) * column / grid_.Columns) +
         RoundHalfEven((double(gridW) / grid_.Columns - pageW) * 0.5);
    y += RoundHalfEven(double(gridH) * row / grid_.Rows) + RoundHalfEven((double(gridH) / grid_.Rows - pageH) * 0.5);
    // the shrunk sheet stays centred on the paper
    const int32_t dx = X(paperWidth_ / s / factor_ * (1 - factor_) * 0.5);
    const int32_t dy = Y(paperHeight_ / s / factor_ * (1 - factor_) * 0.5);
    x += dx;
    y += dy;
    // Kept for DrawCutLines, which runs when the sheet is closed and has no page of its own to
    // measure.
    sheetRect_ = {left + dx, top + dy, left + dx + gridW, top + dy + gridH};
    if (!sheetOpen_) {
        if (!job_.StartSheet()) {
            Fail(job_.Error());
            return false;
        }
        sheetOpen_ = true;
        job_.Dc().SetBkMode(platform::BkMode::Transparent);
    }
    platform::DeviceContext& dc = job_.Dc();
    TPage& page = *doc_.Pages[size_t(pageIndex)];
    if (turned) {
        // the page's top edge goes along the left of its cell
        dc.RotateQuarterLeft(x, y, X(f.Width));
        page.Paint(dc, 0, 0, PaintAllParagraphs);
        dc.ClearRotation();
    } else {
        page.Paint(dc, x, y, PaintAllParagraphs);
    }
    ++slotCounter_;
    // The page that fills the last cell closes the sheet, so the next one opens a new sheet.
    if (slotCounter_ % pagesPerSheet_ == 0) EndSheet();
    return !failed_;
}

void TPrintRun::DrawCutLines() {
    platform::DeviceContext& dc = job_.Dc();
    const platform::Rect r = sheetRect_;
    // black dots every third device pixel, a little larger than a pixel on
    // fine printers so they can be seen
    const int32_t dot = std::max(1, job_.ResolutionX() / 300);
    const platform::Brush ink = platform::SolidBrush(0x000000);
    auto vertical = [&](int32_t x, int32_t y0, int32_t y1) {
        // Starts at the next multiple of 3, so that lines share one raster. The double remainder
        // handles starts left of or above the origin: -50 becomes -48.
        for (int32_t y = y0 + (3 - ((y0 % 3) + 3) % 3) % 3; y < y1; y += 3 * dot)
            dc.FillRect(platform::Rect{x, y, x + dot, y + dot}, ink);
    };
    auto horizontal = [&](int32_t y, int32_t x0, int32_t x1) {
        for (int32_t x = x0 + (3 - ((x0 % 3) + 3) % 3) % 3; x < x1; x += 3 * dot)
            dc.FillRect(platform::Rect{x, y, x + dot, y + dot}, ink);
    };
    const int32_t cols = std::max(1, grid_.Columns), rows = std::max(1, grid_.Rows);
    const int32_t colStep = RoundHalfEven(double(r.right - r.left) / cols);
    const int32_t rowStep = RoundHalfEven(double(r.bottom - r.top) / rows);
    // Vertical cuts fall after every second column, keeping column pairs together for folding:
    // four columns get one cut in the middle, two get none.
    for (int32_t k = 1; k <= cols / 2 - 1; ++k) vertical(r.left + 2 * k * colStep, r.top, r.bottom);
    for (int32_t k = 1; k <= rows - 1; ++k) horizontal(r.top + k * rowStep, r.left, r.right);
    // The outer edge is drawn when the sheet may not fill the paper, that is with a preset paper
    // or after shrinking.
    if (choices_.ActualPaperIndex > 0 || factor_ < 1.0) {
        horizontal(r.top, r.left, r.right);
        horizontal(r.bottom - 1, r.left, r.right);
        vertical(r.left, r.top, r.bottom);
        vertical(r.right - 1, r.top, r.bottom);
    }
}

bool TPrintRun::EndSheet() {
    if (!sheetOpen_) return !failed_;
    if (Options.Print.CutGrid && cutLines_ && pagesPerSheet_ > 2) DrawCutLines();
    // Cleared with each sheet, so lines must be asked for again for the next one.
    cutLines_ = false;
    if (!job_.EndSheet()) Fail(job_.Error());
    sheetOpen_ = false;
    // A sheet ended before its last cell (the end of a copy or a job): the
    // next page starts the next sheet in its first cell.
    if (slotCounter_ % pagesPerSheet_ != 0) slotCounter_ += pagesPerSheet_ - slotCounter_ % pagesPerSheet_;
    return !failed_;
}

// Chooses the way to print. A duplex printer does everything but two-sided booklets in plain page
// order; one-sided printing needs a single job. Two-sided booklets have an order of their own, and
// without a duplex printer the remaining two-sided work goes through ManualTwoSided, unless one
// sheet side is enough.
bool TPrintRun::PrintInMode() {
    const bool D = choices_.Profile.Duplex;
    const bool T = Options.Print.TwoSided;
    const bool B = choices_.Booklets;
    const int32_t N = pagesPerSheet_;
    const int32_t L = int32_t(PrintList.size());
    const int32_t C = std::max(1, choices_.Copies);
    const bool collate = choices_.Collate;
    TPrintHooks& hooks = PrintHooks();
    auto allSlots = [&]() {
        for (int32_t slot = 0; slot < L && !failed_; ++slot) PrintPageSlot(slot);
        return !failed_;
    };
    // For two pages and three copies, collating prints 1 2 1 2 1 2, otherwise 1 1 1 2 2 2.
    auto copiesInOneJob = [&]() {
        if (!StartPrintJob()) return false;
        if (collate) {
            for (int32_t c = 0; c < C && !failed_; ++c) allSlots();
        } else {
            for (int32_t slot = 0; slot < L && !failed_; ++slot)
                for (int32_t c = 0; c < C && !failed_; ++c) PrintPageSlot(slot);
        }
        return EndPrintJob();
    };
    // Counting one cell before the page moves it on: with two cells per sheet, 0 becomes 1, the
    // page lands in the right half and the count of 2 ends the sheet. With one cell per sheet the
    // extra count does not move it.
    auto onePageInSecondCell = [&]() {
        if (!StartPrintJob()) return false;
        for (int32_t c = 0; c < C && !failed_; ++c) {
            ++slotCounter_;
            PrintPageSlot(0);
        }
        return EndPrintJob();
    };
    if (D && !(T && B)) {
        if (!StartPrintJob()) return false;
        if (collate) {
            // every copy in a job of its own, so each starts on a new sheet
            for (int32_t c = 0; c < C && !failed_; ++c) {
                allSlots();
                // The last copy's job is left open for the EndPrintJob after the loops.
                if (c + 1 < C) {
                    EndPrintJob();
                    StartPrintJob();
                }
            }
        } else {
            for (int32_t slot = 0; slot < L && !failed_; ++slot)
                for (int32_t c = 0; c < C && !failed_; ++c) PrintPageSlot(slot);
        }
        return EndPrintJob();
    }
    if (!T) return copiesInOneJob();
    if (B) {
        // A booklet sheet folds between two columns, so an odd number cannot be paired. No job is
        // open yet and no error is recorded, so this message is the only one the user sees.
        if (grid_.Columns % 2 != 0) {
            BeforeQuestion();
            ShowInfo(kBookletLandscape);
            return false;
        }
        const std::vector<int32_t> order =
            BuildBookletOrder(L, NormaliseBookletSize(Options.Print.BookletSize), N, grid_.Columns);
        // The booklet order can have a different length from the page list, so the progress
        // PrintDocument started is set up again with the true number of cells.
        if (hooks.StartProgress) hooks.StartProgress("Printing...", C * int32_t(order.size()));
        if (D) {
            if (!StartPrintJob()) return false;
            for (int32_t c = 0; c < C && !failed_; ++c)
                for (size_t j = 0; j < order.size() && !failed_; ++j) {
                    // cut lines on the front of every sheet
                    cutLines_ = (int32_t(j) / N) % 2 == 0;
                    PrintPageSlot(order[j]);
                }
            return EndPrintJob();
        }
        if (L == 1) return onePageInSecondCell();
        // A sheet takes two sides of N cells: 16 entries with two cells per side are 4 sheets per
        // copy.
        const int32_t sheets = int32_t(order.size()) / (2 * N) * std::max(1, choices_.CopiesTyped);
        return ManualTwoSided(tsBooklet, order, sheets);
    }
    if (N > 1) {
        // Everything fits on one side, so there is no back to print and the user is not asked to
        // turn paper.
        if (L <= N) {
            if (!StartPrintJob()) return false;
            for (int32_t c = 0; c < C && !failed_; ++c) allSlots();
            return EndPrintJob();
        }
        // Rounded up to whole sheets: 9 pages at two per side need (9 + 3) / 4 = 3.
        const int32_t sheets = (L + 2 * N - 1) / (2 * N) * std::max(1, choices_.CopiesTyped);
        std::vector<int32_t> order(static_cast<size_t>(L));
        for (int32_t i = 0; i < L; ++i) order[size_t(i)] = i;
        return ManualTwoSided(tsSheetSides, order, sheets);
    }
    if (L == 1) return onePageInSecondCell();
    const int32_t sheets = (L + 1) / 2 * std::max(1, choices_.CopiesTyped);
    std::vector<int32_t> order(static_cast<size_t>(L));
    for (int32_t i = 0; i < L; ++i) order[size_t(i)] = i;
    return ManualTwoSided(tsPages, order, sheets);
}

// Feeds a sheet with nothing on it where the pass plan calls for one. A sheet still open is closed
// first, as sheets cannot overlap.
bool TPrintRun::BlankSheet() {
    if (failed_) return false;
    if (sheetOpen_) EndSheet();
    if (!job_.StartSheet()) {
        Fail(job_.Error());
        return false;
    }
    if (!job_.EndSheet()) Fail(job_.Error());
    return !failed_;
}

// Each pass is a job of its own with a prompt before it. Cancelling the first prompt prints
// nothing, cancelling the second leaves the first pass on paper.
bool TPrintRun::ManualTwoSided(TTwoSidedKind kind, const std::vector<int32_t>& order, int32_t sheets) {
    TPrintHooks& hooks = PrintHooks();
    for (int32_t pass = 0; pass < 2; ++pass) {
        BeforeQuestion();
        const bool go = hooks.ShowTwoSidePrintPrompt
                            ? hooks.ShowTwoSidePrintPrompt(job_.PrinterName(), sheets, pass, choices_.Profile)
                            : [&] {
                                  SetNextMessageCaption("Two-Sided Printing (" + job_.PrinterName() + ")");
                                  return ShowMessageBox(TwoSidePrintPromptText(sheets, pass, choices_.Profile),
                                                        mkInformation, mbOK | mbCancel) == mrOk;
                              }();
        if (!go) {
            // what was printed stays printed; nothing more
            stopped_ = true;
            // No job is open at this point, since the first pass ended its own, so there is
            // nothing to close.
            return false;
        }
        if (!StartPrintJob()) return false;
        for (const TPassStep& step : ManualPassSteps(kind, pass, choices_.Profile.TrayFlags, order, pagesPerSheet_,
                                                     choices_.Copies, choices_.Collate)) {
            if (failed_) break;
            if (step.Blank) {
                BlankSheet();
                continue;
            }
            PrintPageSlot(step.Slot);
            if (step.CutLines) cutLines_ = true;
        }
        // The first pass must be finished before the next prompt, because the user has to take its
        // sheets and put them back.
        if (!EndPrintJob()) return false;
    }
    return true;
}

// Pass 0 asks for blank paper. Pass 1 asks for the printed stack, and the lowest bit of TrayFlags
// decides whether the blank side faces up.
std::string TwoSidePrintPromptText(int32_t sheets, int32_t pass, const TDuplexProfile& profile) {
    if (pass == 0)
        return "Please place " + std::to_string(sheets) +
               " blank paper sheet(s) in the input tray of your printer, then click OK.";
    const std::string facing = (profile.TrayFlags & 1) ? "UP" : "DOWN";
    if (sheets == 1)
        return "When printing of the first side is complete, please move the sheet of paper back into the input "
               "tray with the blank side facing " + facing + ", then click OK.";
    return "When printing of the " + std::to_string(sheets) +
           " page(s) is complete, please move the stack of printed pages back into the input tray with the blank "
           "side facing " + facing + ", then click OK.";
}

// ---- PrintDocument -------------------------------------------------------------------------

namespace {

// Runs the clean-up however printing ends.
template <typename F>
struct TScopeExit {
    F f;
    // Runs on early returns and exceptions as well. Guards in one scope run in the reverse of
    // their order of declaration, and a destructor must not let an exception out, so neither may
    // the function.
    ~TScopeExit() { f(); }
};
// Lets a guard be written without naming the lambda's type, which an aggregate needs this guide
// for in C++17.
template <typename F>
TScopeExit(F) -> TScopeExit<F>;

}  // namespace

namespace {

// The page showing the character at offset of the paragraph; -1 none.
int32_t PageOfCharacter(const TDoc& doc, int32_t par, int32_t offset) {
    // An empty line counts as one character long, so that a position in an empty paragraph is
    // still found. What no body line shows is looked up by document position instead.
    for (size_t p = 0; p < doc.Pages.size(); ++p)
        for (const TLine* line : doc.Pages[p]->BodyLines)
            if (line && line->Par && line->Par->Index == par && offset >= line->Start &&
                offset < line->Start + std::max(1, line->Count))
                return int32_t(p);
    TDocPos pos{};
    MakeDocPos(par, offset, pos);
    return PageOfPosition(doc, pos);
}

}  // namespace

// Gives one range of zero-based pages, both ends included, for each fragment that has something on
// a printable page. Ranges may overlap, as they are not merged here.
std::vector<TPageRange> SelectionPageRanges(const TDoc& doc, int32_t printablePages) {
    std::vector<TPageRange> ranges;
    if (!doc.Selection) return ranges;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        if (FragmentIsEmpty(f)) continue;
        const int32_t first = PageOfCharacter(doc, f.Start.Par, f.Start.Offset);
        // The end offset lies just past the selection, so the character before it is looked up;
        // otherwise a selection ending at a page break would pull in the next page. An end at
        // offset 0 stays at 0.
        const int32_t last = PageOfCharacter(doc, f.End.Par, std::max(0, f.End.Offset - 1));
        if (first < 0) continue;
        // An end that is not found falls back to the first page. With 5 printable pages, a
        // fragment on pages 3 to 6 becomes 3 to 4, and one starting at 5 is dropped.
        const int32_t end = std::min(std::max(first, last < 0 ? first : last), printablePages - 1);
        if (first <= end) ranges.push_back({first, end});
    }
    return ranges;
}

bool SetUpPrintTo(TDoc& doc) {
    TPrintChoices& choices = PrintChoices();
    // "/pt document printer driver port": the printer is the third argument
    const std::vector<std::string>& args = CommandLineArguments();
    // The short form of the switch goes before the long one.
    const int at = FindSwitchArgument(SwitchNames[clsPrintTo].Short) > 0
                       ? FindSwitchArgument(SwitchNames[clsPrintTo].Short)
                       : FindSwitchArgument(SwitchNames[clsPrintTo].Long);
    // With the switch as argument 1, the document is 2 and the printer 3, which is args[2].
    // Position 3 is also assumed when the switch is not found.
    const size_t printerArg = at > 0 ? size_t(at) + 2 : 3;  // 1-based position of the printer
    choices.PrinterName = printerArg <= args.size() ? args[printerArg - 1] : std::string();
    // An empty name would make PrintDocument fall back to the default printer, so it is replaced
    // by one that is not empty.
    if (choices.PrinterName.empty()) choices.PrinterName = "?";  // no name: no printer
    choices.OutputFile.clear();
    if (platform::print::IsPdfPrinter(choices.PrinterName)) {
        // the PDF goes beside the document
        std::filesystem::path file = doc.FileName.empty() ? std::filesystem::path("Untitled") : std::filesystem::path(doc.FileName);
        choices.OutputFile = file.replace_extension(".pdf").string();
    }
    choices.Copies = 1;
    // Saved before it is switched off, because the clean-up in PrintDocument may put this value
    // back.
    choices.SavedTwoSided = Options.Print.TwoSided;
    Options.Print.TwoSided = false;
    return true;
}

// Returns true when the pages were printed. A cancel, an empty page list and an error all give
// false; the answer about attached envelopes does not affect the result.
bool PrintDocument(TDoc& doc) {
    TPrintHooks& hooks = PrintHooks();
    TPrintChoices& choices = PrintChoices();
    // the fields show what they will print
    if (Options.General.UpdFlds) UpdateFields(doc, nullptr, nullptr, AutoUpdatedFieldTypes());
    const uint8_t viewMode = doc.ViewMode;
    if (doc.ViewMode != vmPrintLayout) doc.SetViewMode(vmPrintLayout);
    // pages print with their white space, whatever the screen hides
    const bool hidWhiteSpace = Options.View.HideWhiteSpace && hooks.ToggleHideWhiteSpace;
    if (hidWhiteSpace) hooks.ToggleHideWhiteSpace();
    // Declared before the other guards so that it runs last: the view mode changes back after the
    // print zoom and the document flags are gone.
    TScopeExit restoreView{[&] {
        if (hooks.FreeScreenSnapshot) hooks.FreeScreenSnapshot();
        if (doc.ViewMode != viewMode) doc.SetViewMode(viewMode);
        if (hidWhiteSpace) hooks.ToggleHideWhiteSpace();
    }};
    UpdateStatisticsFields(doc);
    if (hooks.TakeScreenSnapshot) hooks.TakeScreenSnapshot();

    const int32_t envelopes = hooks.CountEnvelopePages ? std::max(0, hooks.CountEnvelopePages(doc)) : 0;
    // Envelope pages are taken off the end of the count: 10 pages with 2 envelopes print as pages
    // 0 to 7, and the envelopes are offered separately at the end.
    const int32_t printable = std::max(0, int32_t(doc.Pages.size()) - envelopes);
    const bool printTo = HasSwitch(clsPrintTo);
    // PrintTo prints one-sided; the option comes back however printing ends
    const bool twoSidedBefore = Options.Print.TwoSided;
    TScopeExit restoreTwoSided{[&] {
        if (printTo) Options.Print.TwoSided = twoSidedBefore;
    }};
    if (printTo) {
        if (!SetUpPrintTo(doc)) return false;
    } else if (hooks.RunPrintDialog && !hooks.RunPrintDialog(doc, printable)) {
        return false;
    }

    platform::print::PrintJob job;
    // Declared after the job, so it runs while the job still exists.
    TScopeExit dropForms{[&] { DeleteAddedPrinterForms(job); }};
    const std::string printer =
        choices.PrinterName.empty() ? platform::print::DefaultPrinterName() : choices.PrinterName;
    if (!job.Open(printer, choices.OutputFile)) {
        // The general message is put in front only when the job's error is not that same sentence,
        // so it does not appear twice.
        ShowError(job.Error() == "Cannot initialize printer." ? job.Error()
                                                              : "Cannot initialize printer.\r\r" + job.Error());
        return false;
    }
    // the document's print time, and the fields that show it
    doc.DocProps.Printed = NowDateTimeValue();
    // Updated a second time because the print time was set only now, after the first update.
    if (Options.General.UpdFlds) {
        UpdateFields(doc, nullptr, nullptr, AutoUpdatedFieldTypes());
        UpdateStatisticsFields(doc);
    }
    job.SetDocumentName(doc.FileName.empty() ? std::string("Untitled")
                                             : std::filesystem::path(doc.FileName).filename().string());

    const bool savedTwoSided = choices.SavedTwoSided;  // read after the dialog or PrintTo set it
    const bool savedCollate = choices.SavedCollate;
    g_printing = true;
    doc.PushFlag(dfNoViewLayout);
    doc.PushFlag(dfRenderForOutput);
    const TSavedDocZoom zoom = SaveDocZoom(doc);
    // the built-in colours print, never the user's screen scheme
    TColorManager* colors = GetColorManager();
    const bool schemeColors = colors && colors->UsingUserPalette();
    if (schemeColors) colors->UseDefaultColors();
    if (hooks.EnableMainWindow) hooks.EnableMainWindow(false);
    // Built before the zoom is changed, as it saves the view's zoom for its questions. It outlives
    // the inner block so that its error can still be read after the clean-up.
    TPrintRun run(doc, job, choices);
    bool ok = false;
    {
        TScopeExit cleanUp{[&] {
            // Comes first, because closing a sheet may still draw cut lines, which use the print
            // options and the zoomed sheet.
            run.EndPrintJob();
            if (hooks.StartProgress) hooks.StartProgress(std::string(), -1);
            if (choices.Booklets) Options.Print.TwoSided = savedTwoSided;
            if (run.PagesPerSheet() > 1) Options.Print.Collate = savedCollate;
            g_printing = false;
            if (schemeColors) colors->UseSchemeColors();
            RestoreDocZoom(doc, zoom);
            // Takes off the two flags pushed above; the number must match the pushes.
            doc.PopFlags(2);
            if (hooks.EnableMainWindow) hooks.EnableMainWindow(true);
            if (hooks.RelayoutAll) hooks.RelayoutAll();
        }};
        std::vector<TPageRange> ranges = choices.Ranges;
        if (choices.PrintSelection) {
            // Until the selection prints as a document of its own, the pages
            // it lies on print (never every page, which is not what was asked).
            ranges = SelectionPageRanges(doc, printable);
            if (ranges.empty()) return false;
        }
        // No ranges means every printable page. A selection does not get this far without ranges,
        // as it has returned already.
        if (ranges.empty() && printable > 0) ranges.push_back({0, printable - 1});
        run.PrintList = BuildPrintList(ranges, choices.Filter, choices.Reverse);
        if (run.PrintList.empty()) return false;
        if (!run.CheckPrintMargins()) {
            // A false without a failure is the user's cancel, which needs no message.
            if (run.Failed()) ShowError(run.Error());
            return false;
        }
        if (hooks.StartProgress)
            hooks.StartProgress("Printing...", std::max(1, choices.Copies) * int32_t(run.PrintList.size()));
        ok = run.PrintInMode();
        // Ended here as well as in the clean-up, so that an error while closing the job still
        // counts in the result.
        run.EndPrintJob();
        ok = ok && !run.Failed();
    }
    // Reported after the clean-up, when the main window takes input again and the view is
    // restored.
    if (run.Failed()) {
        ShowError("The document was not printed.\r\r" + run.Error());
        return false;
    }
    // Envelopes are offered only after the pages have printed, and only when something is there to
    // print them.
    if (ok && envelopes > 0 && hooks.PrintAttachedEnvelopes &&
        ShowOptionalMessage("The active document has envelope(s) attached. Would you like to print the attached "
                            "envelope(s) too?",
                            mkConfirmation, kMsgPrintEnvelopes) == mrYes)
        hooks.PrintAttachedEnvelopes(doc);
    return ok;
}

// What the program's start fills here.
DECLARE_SEAM("TPrintHooks.TakeScreenSnapshot", PrintHooks().TakeScreenSnapshot);
DECLARE_SEAM("TPrintHooks.FreeScreenSnapshot", PrintHooks().FreeScreenSnapshot);
