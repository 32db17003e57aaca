// Print jobs on the PDF printer, read back with the poppler tools, and the
// quarter turn of the device context.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Application.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/print/Printer.h"
#include "support/TestSupport.h"

namespace {

using namespace platform;
using namespace platform::print;

std::string Run(const std::string& command) { return testing_support::CommandOutput(command); }

// "Page    2 size: 841.89 x 595.276 pts (A4)" lines of pdfinfo.
std::string PageSizeLine(const std::string& pdf, int page) {
    const std::string info = Run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
    // The search starts at the first "Page" and takes the next "size:", so a file size printed
    // after the page lines is not picked up. If "Page" is missing, the search starts at npos,
    // finds nothing, and an empty string is returned.
    const size_t at = info.find("size:", info.find("Page"));
    if (at == std::string::npos) return {};
    std::string line = info.substr(at + 5, info.find('\n', at) - at - 5);
    line.erase(0, line.find_first_not_of(' '));
    return line;
}

// Returns -1 when the output has no page count, as for a file that was not written, so the
// comparison fails instead of std::stoi throwing.
int PageCount(const std::string& pdf) {
    const std::string info = Run("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(PrinterList, OffersPrintToPdfLast) {
    const std::vector<PrinterInfo> printers = Printers();
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.back().Name, kPdfPrinterName);
    EXPECT_TRUE(printers.back().IsPdf);
    EXPECT_TRUE(PrinterExists(kPdfPrinterName));
    EXPECT_FALSE(PrinterExists("No Such Printer 7f3a"));
    EXPECT_FALSE(PrinterPaperSizes(kPdfPrinterName).empty());
    // Paper is measured in 1/1440 inch, so this is A4 upright; the PDF printer has no unprintable
    // edge.
    EXPECT_EQ(PrinterMinMargins(kPdfPrinterName, 11906, 16838, 0), Margins{});
}

// Uses one job throughout: after a failed Open it can be opened again, but not started. The PDF
// printer needs a file name.
TEST(PrintJobTest, UnknownPrinterAndMissingFileAreRefused) {
    PrintJob job;
    EXPECT_FALSE(job.Open("No Such Printer 7f3a", ""));
    EXPECT_EQ(job.Error(), "Cannot initialize printer.");
    EXPECT_FALSE(job.Open(kPdfPrinterName, ""));
    EXPECT_FALSE(job.Error().empty());
    EXPECT_FALSE(job.Start());
}

TEST(PrintJobTest, SheetsKeepTheirOwnPaperAndOrientation) {
    testing_support::TempDir dir;
    const std::string file = (dir / "out.pdf").string();
    PrintJob job;
    ASSERT_TRUE(job.Open(kPdfPrinterName, file));
    ASSERT_TRUE(job.Start());
    // Width and height are those of the sheet as it lies, so the landscape sheet has them swapped
    // already besides its orientation of 1.
    struct Sheet {
        int32_t w, h, orientation;
        const char* size;
    };
    const Sheet sheets[] = {
        {11906, 16838, 0, "595 x 842 pts (A4)"},
        {16838, 11906, 1, "842 x 595 pts (A4)"},
        {12240, 15840, 0, "612 x 792 pts (letter)"},
        {7200, 7200, 0, "360 x 360 pts"},
    };
    for (const Sheet& s : sheets) {
        ASSERT_TRUE(job.SetPaper(s.w, s.h, s.orientation));
        EXPECT_EQ(job.ResolutionX(), 1200);
        ASSERT_TRUE(job.StartSheet()) << job.Error();
        const Size paper = job.PhysicalSize();
        // A4 width: 11906 * 1200 / 1440 gives 9921, while the whole 595 points make about 9917
        // pixels. The difference of about 5 is why 6 is allowed.
        EXPECT_NEAR(paper.cx, s.w * 1200 / 1440, 6);  // standard sizes are whole points
        EXPECT_NEAR(paper.cy, s.h * 1200 / 1440, 6);
        job.Dc().FillRect(Rect{100, 100, 600, 600}, SolidBrush(0x000000));
        ASSERT_TRUE(job.EndSheet());
    }
    ASSERT_TRUE(job.End()) << job.Error();
    EXPECT_EQ(job.SheetsPrinted(), 4);
    ASSERT_EQ(PageCount(file), 4);
    // pdfinfo counts pages from 1, the array from 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PageSizeLine(file, i + 1), sheets[i].size) << "sheet " << i + 1;
}

// Neither Open nor Start touches the file here; the missing folder first shows when a sheet
// begins, and End then fails as well.
TEST(PrintJobTest, AFileThatCannotBeWrittenFailsTheJob) {
    testing_support::TempDir dir;
    PrintJob job;
    ASSERT_TRUE(job.Open(kPdfPrinterName, (dir / "missing" / "folder" / "out.pdf").string()));
    ASSERT_TRUE(job.Start());
    job.SetPaper(11906, 16838, 0);
    EXPECT_FALSE(job.StartSheet());
    EXPECT_NE(job.Error().find("Cannot write"), std::string::npos) << job.Error();
    EXPECT_FALSE(job.End());
    EXPECT_EQ(job.SheetsPrinted(), 0);
}

// Starting the same open job again neither overwrites the first file nor appends to it: the second
// run goes to a name ending in -2.
TEST(PrintJobTest, LaterJobsWriteBesideTheFirstFile) {
    testing_support::TempDir dir;
    PrintJob job;
    ASSERT_TRUE(job.Open(kPdfPrinterName, (dir / "pass.pdf").string()));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(job.Start());
        ASSERT_TRUE(job.SetPaper(11906, 16838, 0));
        ASSERT_TRUE(job.StartSheet());
        // EndSheet is left out, and the sheet still open is part of the file all the same, as the
        // page counts show.
        ASSERT_TRUE(job.End());
    }
    EXPECT_EQ(PageCount((dir / "pass.pdf").string()), 1);
    EXPECT_EQ(PageCount((dir / "pass-2.pdf").string()), 1);
}

// A page painted after the quarter turn lands turned: its top edge along
// the left, its top-left corner at the bottom-left of the turned area.
TEST(DeviceContextRotation, TurnsPaintingAQuarterLeft) {
    EnsureApplication();
    Bitmap bitmap(100, 100, 32);
    DeviceContext dc(bitmap);
    dc.FillRect(Rect{0, 0, 100, 100}, SolidBrush(0xFFFFFF));
    // Page point (x, y) lands at (20 + y, 30 + 40 - x). The page rectangle of 10 by 5 below
    // therefore covers x from 20 to 25 and y from 60 to 70.
    dc.RotateQuarterLeft(20, 30, 40);  // a page 40 wide
    EXPECT_TRUE(dc.IsRotated());
    dc.FillRect(Rect{0, 0, 10, 5}, SolidBrush(0x0000FF));  // the page's top-left corner
    dc.ClearRotation();
    // Painted after the turn is cleared, so it must appear at its plain coordinates.
    dc.FillRect(Rect{90, 90, 95, 95}, SolidBrush(0x00FF00));
    struct Probe {
        int x, y;
        ColorRef c;
    };
    // Right and bottom edges are outside a rectangle: (24, 69) is painted, while (25, 65) and (20,
    // 70) are not.
    const Probe probes[] = {
        {20, 60, 0x0000FF}, {24, 69, 0x0000FF}, {25, 65, 0xFFFFFF}, {20, 59, 0xFFFFFF},
        {20, 70, 0xFFFFFF}, {0, 0, 0xFFFFFF},   {92, 92, 0x00FF00},
    };
    // The mask drops the top byte of the pixel, leaving the three colour bytes to compare.
    for (const Probe& p : probes) EXPECT_EQ(dc.GetPixel(p.x, p.y) & 0xFFFFFF, p.c) << p.x << "," << p.y;
}

}  // namespace
