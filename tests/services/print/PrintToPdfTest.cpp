// Documents printed to PDF through the printing service and read back with
// the poppler tools: which pages land on which sheet, in which order and
// where, on what paper; the margin question; failing jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/ParLayoutLink.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CommandLine.h"
#include "foundation/styles/Formats.h"
#include "foundation/graphics/Fonts.h"
#include "platform/print/Printer.h"
#include "services/print/PrintDocument.h"
#include "support/TestSupport.h"

namespace {

std::string RunCommand(const std::string& command) { return testing_support::CommandOutput(command); }

// A word "PgN" on a sheet: N and its box in points.
struct Word {
    // Taken from the text itself, so it names the document's page, not the sheet it was found on.
    int page;
    // Left and top edge of the word's box, y growing downwards. The height stands in for the scale
    // a page was printed at.
    double x, y, height;
};

// Every sheet's words, in reading order (rows top to bottom, then left to right).
std::vector<std::vector<Word>> SheetWords(const std::string& pdf) {
    // The path goes in single quotes because tests use names with spaces and commas, such as
    // "3-5,1.pdf"; a name holding a single quote would break the command.
    const std::string xml = RunCommand("pdftotext -bbox '" + pdf + "' -");
    std::vector<std::vector<Word>> sheets;
    // Only words made wholly of "Pg" and digits match; other words are passed over. The groups are
    // xMin, yMin, yMax and N, so the height below is group 3 minus group 2.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">Pg([0-9]+)</word>)re");
    size_t at = 0;
    // Each page element gives an entry even when it has no words, so a blank sheet shows up as an
    // empty list and keeps its place in the order. Output without any pages, as for a file that
    // does not exist, gives no entries at all.
    while ((at = xml.find("<page ", at)) != std::string::npos) {
        const size_t end = xml.find("</page>", at);
        const std::string body = xml.substr(at, end - at);
        std::vector<Word> words;
        for (std::sregex_iterator it(body.begin(), body.end(), word), stop; it != stop; ++it) {
            const double y0 = std::stod((*it)[2]);
            words.push_back({std::stoi((*it)[4]), std::stod((*it)[1]), y0, std::stod((*it)[3]) - y0});
        }
        // Tops within 5 points of each other count as one row and are ordered by x. This works as
        // long as separate rows lie further apart than that.
        std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
            if (std::abs(a.y - b.y) > 5) return a.y < b.y;
            return a.x < b.x;
        });
        sheets.push_back(words);
        at = end;
    }
    return sheets;
}

// Joins the page numbers with spaces: a sheet with pages 8 and 1 side by side becomes "8 1", a
// blank sheet becomes "". The tests compare these strings.
std::string SheetPages(const std::vector<Word>& words) {
    std::string s;
    for (const Word& w : words) s += (s.empty() ? "" : " ") + std::to_string(w.page);
    return s;
}

// pdfinfo's "Page N size" lines, as "595 x 842 pts (A4)".
std::vector<std::string> SheetSizes(const std::string& pdf) {
    // With -f and -l pdfinfo prints a numbered size line for each page; without them it gives a
    // single unnumbered line, which the pattern below would not match.
    const std::string info = RunCommand("pdfinfo -f 1 -l 999 '" + pdf + "'");
    std::vector<std::string> sizes;
    const std::regex line(R"re(Page +[0-9]+ size: +([^\n]*))re");
    for (std::sregex_iterator it(info.begin(), info.end(), line), stop; it != stop; ++it) sizes.push_back((*it)[1]);
    return sizes;
}

// Both constants must match pdfinfo's wording to the letter, paper name included, because the
// sizes are compared as whole strings.
constexpr const char* A4 = "595 x 842 pts (A4)";
constexpr const char* A4Landscape = "842 x 595 pts (A4)";

// Printing reads global state: options, choices, hooks and the line breaker. The fixture saves all
// four and puts them back, and starts each test with default choices, no hooks and the PDF
// printer. Options.Print is saved but not reset, so a test that depends on one of its values sets
// it. A test calls Document() first, adjusts the choices, then prints.
class PrintToPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureManagers();
        // The setter hands back the breaker it replaces, which is kept for TearDown.
        previousBreaker_ = SetParLineBreaker(nullptr);
        InstallDocumentEngine();
        savedOptions_ = Options.Print;
        savedChoices_ = PrintChoices();
        savedHooks_ = PrintHooks();
        PrintHooks() = TPrintHooks{};
        PrintChoices() = TPrintChoices{};
        PrintChoices().PrinterName = platform::print::kPdfPrinterName;
        // A test that prints more than once picks a new name for each print, so that it never
        // reads back the result of an earlier one.
        PrintChoices().OutputFile = File();
    }
    void TearDown() override {
        // Released here and not by the member's destructor, which runs only after TearDown, so the
        // document goes while the test's options and line breaker are still in place.
        doc_.reset();
        Options.Print = savedOptions_;
        PrintChoices() = savedChoices_;
        // Several tests install lambdas that capture their locals by reference. Putting the saved
        // hooks back drops them before another test can call them.
        PrintHooks() = savedHooks_;
        SetParLineBreaker(previousBreaker_);
        CurrentFont = nullptr;
    }
    std::string File(const std::string& name = "out.pdf") const { return (dir_ / name).string(); }

    // A document of `pages` A4 pages, page k reading "Pgk"; the pages in
    // `landscape` (1-based) sit in landscape sections of their own.
    TDoc& Document(int pages, std::vector<int> landscape = {}) {
        // For Document(3, {2}) the body becomes Pg1, a section break to landscape, Pg2, a section
        // break back to portrait, Pg3. Plain page breaks are used only between two portrait pages.
        std::string body;
        for (int k = 1; k <= pages; ++k) {
            const bool turned = std::find(landscape.begin(), landscape.end(), k) != landscape.end();
            const bool nextTurned = std::find(landscape.begin(), landscape.end(), k + 1) != landscape.end();
            // No break comes before page 1, so its landscape size is written straight after the
            // portrait size of the prologue and overrides it.
            if (k == 1 && turned) body += "\\lndscpsxn\\pgwsxn16838\\pghsxn11906 ";
            body += "Pg" + std::to_string(k) + "\\par ";
            // The last page gets no break after it, which would otherwise add an empty page and
            // upset the page count checked below.
            if (k == pages) break;
            if (turned || nextTurned)
                body += std::string("\\sect\\sectd\\sbkpage") +
                        (nextTurned ? "\\lndscpsxn\\pgwsxn16838\\pghsxn11906 " : "\\pgwsxn11906\\pghsxn16838 ");
            else
                body += "\\page ";
        }
        // Sizes are in twips, 1440 to the inch: 11906 by 16838 is A4, with margins of one inch.
        // \fs48 counts half points, so the text is 24 points high. The paper size is given twice,
        // for the document and for its first section.
        const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                                "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440"
                                "\\sectd\\pgwsxn11906\\pghsxn16838 \\f0\\fs48 " + body + "}";
        // Replaces the document of an earlier call, so a reference returned before is dead from
        // here on. Tests that loop take a new one each round.
        doc_ = std::make_unique<TDoc>(true);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(testing_support::LoadFromMemory(*doc_, rtf));
        doc_->SetFlag(dfNoWindow, false);
        ClearLayout(*doc_);
        RepaginateAll(*doc_);
        EXPECT_TRUE(LayoutComplete(*doc_));
        // The tests read "Pgk" as "page k", which holds only if each word landed on a page of its
        // own.
        EXPECT_EQ(doc_->Pages.size(), size_t(pages));
        return *doc_;
    }

    testing_support::TempDir dir_;
    std::unique_ptr<TDoc> doc_;
    TParLineBreaker previousBreaker_ = nullptr;
    TPrintOptions savedOptions_;
    TPrintChoices savedChoices_;
    TPrintHooks savedHooks_;
};

TEST_F(PrintToPdfTest, SheetsHoldThePagesInTheChosenOrder) {
    struct Case {
        const char* name;
        int pages;
        const char* ranges;
        // Applied to the pages of the ranges: of 5 pages, pfOddPages leaves 1, 3 and 5, and with
        // reverse set they come out as 5, 3, 1.
        int32_t filter;
        bool reverse;
        // An index into the choices for pages per sheet, not the number itself: in these cases 0
        // stands for 1 page, 1 for 2, 2 for 4 and 5 for 16.
        int32_t perSheetRow;
        int32_t copies;
        // Two copies of 3 pages give 1 2 3 1 2 3 when collated and 1 1 2 2 3 3 when not.
        bool collate;
        std::vector<std::string> sheets;   // the pages of each sheet in reading order
        const char* size;                  // of every sheet
    };
    const Case cases[] = {
        {"all pages", 4, "", pfAllPages, false, 0, 1, true, {"1", "2", "3", "4"}, A4},
        {"3-5,1", 6, "3-5,1", pfAllPages, false, 0, 1, true, {"3", "4", "5", "1"}, A4},
        {"1-3,2", 4, "1-3,2", pfAllPages, false, 0, 1, true, {"1", "2", "3", "2"}, A4},
        {"odd reversed", 5, "", pfOddPages, true, 0, 1, true, {"5", "3", "1"}, A4},
        {"even", 5, "", pfEvenPages, false, 0, 1, true, {"2", "4"}, A4},
        {"2 per sheet", 5, "", pfAllPages, false, 1, 1, true, {"1 2", "3 4", "5"}, A4Landscape},
        {"4 per sheet", 5, "", pfAllPages, false, 2, 1, true, {"1 2 3 4", "5"}, A4},
        {"16 per sheet", 17, "", pfAllPages, false, 5, 1, true,
         {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "17"}, A4},
        {"copies collated", 3, "", pfAllPages, false, 0, 2, true, {"1", "2", "3", "1", "2", "3"}, A4},
        {"copies not collated", 3, "", pfAllPages, false, 0, 2, false, {"1", "1", "2", "2", "3", "3"}, A4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDoc& doc = Document(c.pages);
        // The choices outlive a round, so every field the table varies is set again each time.
        TPrintChoices& choices = PrintChoices();
        // An empty text is valid and means the whole document. Ranges keep their order and their
        // duplicates: "1-3,2" prints page 2 twice.
        ASSERT_TRUE(ParsePageRanges(c.ranges, c.pages, choices.Ranges));
        choices.Filter = c.filter;
        choices.Reverse = c.reverse;
        choices.PagesPerSheetIndex = c.perSheetRow;
        choices.Copies = c.copies;
        choices.Collate = c.collate;
        choices.OutputFile = File(std::string(c.name) + ".pdf");
        // Printing works at a zoom of its own, so the view's value is noted first and must be back
        // afterwards.
        const int32_t zoom = doc.Zoom;
        ASSERT_TRUE(PrintDocument(doc));
        EXPECT_EQ(doc.Zoom, zoom);
        EXPECT_FALSE(IsPrinting());
        const auto sheets = SheetWords(choices.OutputFile);
        std::vector<std::string> got;
        for (const auto& words : sheets) got.push_back(SheetPages(words));
        EXPECT_EQ(got, c.sheets);
        const std::vector<std::string> sizes = SheetSizes(choices.OutputFile);
        EXPECT_EQ(sizes, std::vector<std::string>(c.sheets.size(), c.size));
    }
}

// Compares the height of the word "Pg1" in three prints of the same document. The text is the same
// size in each, so the ratio of the heights is the scale of the page.
TEST_F(PrintToPdfTest, PagesShrinkToTheirCells) {
    // One page a sheet prints at true size; 4 and 16 a sheet at a half and a quarter.
    std::map<int32_t, double> heights;
    for (int32_t row : {0, 2, 5}) {
        TDoc& doc = Document(2);
        PrintChoices().PagesPerSheetIndex = row;
        PrintChoices().OutputFile = File("scale" + std::to_string(row) + ".pdf");
        ASSERT_TRUE(PrintDocument(doc));
        const auto sheets = SheetWords(PrintChoices().OutputFile);
        ASSERT_FALSE(sheets.empty());
        ASSERT_FALSE(sheets[0].empty());
        heights[row] = sheets[0][0].height;
    }
    EXPECT_NEAR(heights[2] / heights[0], 0.5, 0.03);
    EXPECT_NEAR(heights[5] / heights[0], 0.25, 0.03);
}

// With one page a sheet, each sheet takes the orientation of its own page, so the paper changes to
// landscape for page 2 and back for page 3.
TEST_F(PrintToPdfTest, ALandscapePageAmongPortraitOnes) {
    TDoc& doc = Document(3, {2});
    ASSERT_TRUE(PrintDocument(doc));
    EXPECT_EQ(SheetSizes(PrintChoices().OutputFile), (std::vector<std::string>{A4, A4Landscape, A4}));
    std::vector<std::string> got;
    for (const auto& words : SheetWords(PrintChoices().OutputFile)) got.push_back(SheetPages(words));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(PrintToPdfTest, ALandscapePageSharingASheetIsTurned) {
    // two per sheet: the landscape page is turned to stand like the portrait one
    TDoc& doc = Document(2, {2});
    PrintChoices().PagesPerSheetIndex = 1;
    ASSERT_TRUE(PrintDocument(doc));
    const auto sheets = SheetWords(PrintChoices().OutputFile);
    // Only the number of sheets is taken from SheetWords here; the words themselves are looked for
    // in the plain text further down.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(SheetSizes(PrintChoices().OutputFile), std::vector<std::string>{A4Landscape});
    const std::string text = RunCommand("pdftotext '" + PrintChoices().OutputFile + "' -");
    EXPECT_NE(text.find("Pg1"), std::string::npos);
    // the turned page's word runs upwards, so pdftotext still finds it
    EXPECT_NE(text.find("Pg2"), std::string::npos) << text;
}

// Four sides make two nested sheets: 8 1 with 2 7 on its back, then 6 3 with 4 5 on its back. The
// two pages of each side add up to 9, one more than the page count.
TEST_F(PrintToPdfTest, AnEightPageBookletOnADuplexPrinter) {
    TDoc& doc = Document(8);
    Options.Print.TwoSided = true;
    TPrintChoices& choices = PrintChoices();
    choices.Booklets = true;
    choices.PagesPerSheetIndex = 1;
    choices.Profile.Duplex = true;
    // The value TwoSided goes back to after the print. It differs from the current one, so the
    // last check can tell a restored option from an untouched one.
    choices.SavedTwoSided = false;
    ASSERT_TRUE(PrintDocument(doc));
    std::vector<std::string> got;
    for (const auto& words : SheetWords(choices.OutputFile)) got.push_back(SheetPages(words));
    EXPECT_EQ(got, (std::vector<std::string>{"8 1", "2 7", "6 3", "4 5"}));
    // the two-sided option returns to what it was before booklets were ticked
    EXPECT_FALSE(Options.Print.TwoSided);
}

// Five pages need three sheets of paper, the number both prompts name. Pages 1, 3 and 5 go on one
// side, 4 and 2 on the other, and a blank fills the side behind page 5. The tray value decides
// which side is printed first and in which order. An empty string in the table is that blank
// sheet.
TEST_F(PrintToPdfTest, ManualTwoSidedPrintsAPdfPerPass) {
    struct Case {
        uint8_t tray;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {1, {"1", "3", "5", ""}, {"4", "2"}},  // front side, face down: a blank sheet ends the first pass
        {3, {"", "4", "2"}, {"5", "3", "1"}},  // front side, face up: it starts it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tray));
        TDoc& doc = Document(5);
        Options.Print.TwoSided = true;
        PrintChoices().Profile = TDuplexProfile{false, 0, c.tray};
        PrintChoices().OutputFile = File("pass" + std::to_string(c.tray) + ".pdf");
        // With no prompt hook installed, the instructions for each pass arrive as messages. The
        // catcher lives for one round, so the count of 2 is for this case alone.
        testing_support::MessageCatcher messages;
        ASSERT_TRUE(PrintDocument(doc));
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[0].Text,
                  "Please place 3 blank paper sheet(s) in the input tray of your printer, then click OK.");
        EXPECT_NE(messages.messages[1].Text.find("When printing of the 3 page(s) is complete"), std::string::npos);
        EXPECT_NE(messages.messages[1].Text.find("facing UP"), std::string::npos);
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass keeps the chosen file name and the second gets "-2" before the
            // extension.
            const std::string file = File("pass" + std::to_string(c.tray) + (pass ? "-2.pdf" : ".pdf"));
            std::vector<std::string> got;
            for (const auto& words : SheetWords(file)) got.push_back(SheetPages(words));
            EXPECT_EQ(got, pass ? c.second : c.first) << "pass " << pass + 1;
        }
    }
}

TEST_F(PrintToPdfTest, CancelAtTheSecondPromptKeepsTheFirstPass) {
    TDoc& doc = Document(3);
    Options.Print.TwoSided = true;
    PrintChoices().Profile = TDuplexProfile{false, 0, 1};
    int prompts = 0;
    const int32_t zoom = doc.Zoom;
    // Called before each pass, counted from 0. Returning true for pass 0 and false for pass 1
    // stops the job between the two. Three pages take two sheets of paper.
    PrintHooks().ShowTwoSidePrintPrompt = [&](const std::string& printer, int32_t sheets, int32_t pass,
                                              const TDuplexProfile&) {
        EXPECT_EQ(doc.Zoom, zoom);  // the window may repaint meanwhile: the view's zoom, not the printer's
        EXPECT_EQ(printer, platform::print::kPdfPrinterName);
        EXPECT_EQ(sheets, 2);
        ++prompts;
        return pass == 0;
    };
    testing_support::MessageCatcher messages;
    EXPECT_FALSE(PrintDocument(doc));
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(messages.messages.empty());  // a stop by the user is no error
    EXPECT_EQ(SheetWords(PrintChoices().OutputFile).size(), 3u);  // pages 1 and 3, a blank sheet
    EXPECT_FALSE(std::filesystem::exists(File("out-2.pdf")));
}

// Dark pixels in the band of rows around the middle of a sheet rendered in grey.
int DarkPixelsAcrossTheMiddle(const std::string& pdf, int sheet, const std::string& stem) {
    // one sheet into a file of its own (-singlefile: no page number in the name)
    const std::string out = stem + std::to_string(sheet);
    // At 30 dots per inch an A4 page is about 248 by 351 pixels, enough to show a line. pdftoppm
    // adds ".pgm" to the name it is given.
    RunCommand("pdftoppm -r 30 -gray -singlefile -f " + std::to_string(sheet) + " -l " + std::to_string(sheet) +
               " '" + pdf + "' '" + out + "'");
    const std::string bytes = testing_support::ReadFileBytes(out + ".pgm");
    int width = 0, height = 0, maxValue = 0;
    size_t at = 0;
    // %zn stores how many characters the header took and is not counted in sscanf's result, so 3
    // means all three numbers were read. The result -1 fails both the "more than 50" and the
    // "exactly 0" check, so a missing picture cannot pass for an empty one.
    if (std::sscanf(bytes.c_str(), "P5 %d %d %d%zn", &width, &height, &maxValue, &at) < 3 || width <= 0) return -1;
    ++at;  // the single blank after the header
    int dark = 0;
    // Five rows, so the line is still found if rounding moves it by a pixel or two. On a portrait
    // A4 sheet of 351 rows these are rows 173 to 177. Pixels beyond the end of the data are not
    // counted.
    for (int y = height / 2 - 2; y <= height / 2 + 2; ++y)
        for (int x = 0; x < width; ++x)
            if (at + size_t(y * width + x) < bytes.size() && uint8_t(bytes[at + size_t(y * width + x)]) < 160) ++dark;
    return dark;
}

// The same pairs as in the eight-page booklet, but on one sheet: 8 1 above 6 3 on the front, 2 7
// above 4 5 on the back. Cutting across the middle gives the two sheets of the booklet.
TEST_F(PrintToPdfTest, CutLinesOnTheFrontsOfBookletSheets) {
    TDoc& doc = Document(8);
    Options.Print.TwoSided = true;
    Options.Print.CutGrid = true;
    PrintChoices().Booklets = true;
    PrintChoices().PagesPerSheetIndex = 2;  // 4 pages a side: two piles, cut across the middle
    PrintChoices().Profile.Duplex = true;
    ASSERT_TRUE(PrintDocument(doc));
    std::vector<std::string> got;
    for (const auto& words : SheetWords(PrintChoices().OutputFile)) got.push_back(SheetPages(words));
    EXPECT_EQ(got, (std::vector<std::string>{"8 1 6 3", "2 7 4 5"}));
    const std::string stem = File("sheet");
    EXPECT_GT(DarkPixelsAcrossTheMiddle(PrintChoices().OutputFile, 1, stem), 50);  // the front
    EXPECT_EQ(DarkPixelsAcrossTheMiddle(PrintChoices().OutputFile, 2, stem), 0);   // the back
}

// Collated copies share one file when the printer has no duplex, as in the table of the first
// test. With Profile.Duplex set each copy is a separate job, and the later files get "-2" and "-3"
// before the extension.
TEST_F(PrintToPdfTest, CollatedCopiesOnADuplexPrinterAreJobsOfTheirOwn) {
    TDoc& doc = Document(3);
    TPrintChoices& choices = PrintChoices();
    choices.Profile.Duplex = true;
    choices.Copies = 3;
    choices.OutputFile = File("copy.pdf");
    ASSERT_TRUE(PrintDocument(doc));
    for (const char* name : {"copy.pdf", "copy-2.pdf", "copy-3.pdf"}) {
        std::vector<std::string> got;
        for (const auto& words : SheetWords(File(name))) got.push_back(SheetPages(words));
        EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"})) << name;
    }
}

// Page 1 belongs on the right of a booklet's first side, as in "8 1". With a single page the left
// cell stays empty, and each of the two copies takes one sheet.
TEST_F(PrintToPdfTest, OnePageBookletLandsInTheSecondCell) {
    TDoc& doc = Document(1);
    Options.Print.TwoSided = true;
    PrintChoices().Booklets = true;
    PrintChoices().PagesPerSheetIndex = 1;
    PrintChoices().Copies = 2;
    ASSERT_TRUE(PrintDocument(doc));
    const auto sheets = SheetWords(PrintChoices().OutputFile);
    ASSERT_EQ(sheets.size(), 2u);
    for (const auto& words : sheets) {
        ASSERT_EQ(words.size(), 1u);
        // Two cells side by side lie on landscape A4, 842 points wide, so the second cell starts
        // at 421.
        EXPECT_GT(words[0].x, 842 / 2.0);  // the right half
    }
}

TEST_F(PrintToPdfTest, ABookletOfLandscapePagesIsRefused) {
    // Both pages are landscape, each in a section of its own.
    TDoc& doc = Document(2, {1, 2});
    Options.Print.TwoSided = true;
    PrintChoices().Booklets = true;
    PrintChoices().PagesPerSheetIndex = 1;
    PrintChoices().Profile.Duplex = true;
    testing_support::MessageCatcher messages;
    EXPECT_FALSE(PrintDocument(doc));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].Text.find("cannot be printed as booklets"), std::string::npos);
}

// The same document goes through both failures, so the first must leave it fit for another job: no
// longer printing, and the output flag cleared.
TEST_F(PrintToPdfTest, FailingJobsSaySoAndPrintNothing) {
    TDoc& doc = Document(2);
    struct Case {
        const char* printer;
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"No Such Printer 7f3a", "", "Cannot initialize printer."},
        {platform::print::kPdfPrinterName, File("no/such/folder/out.pdf"), "Cannot write"},
    };
    for (const Case& c : cases) {
        PrintChoices().PrinterName = c.printer;
        PrintChoices().OutputFile = c.file;
        testing_support::MessageCatcher messages;
        EXPECT_FALSE(PrintDocument(doc)) << c.printer;
        ASSERT_EQ(messages.messages.size(), 1u) << c.printer;
        EXPECT_EQ(messages.messages[0].Kind, mkError);
        EXPECT_NE(messages.messages[0].Text.find(c.message), std::string::npos) << messages.messages[0].Text;
        EXPECT_FALSE(IsPrinting());
        EXPECT_EQ(doc.Flag(dfRenderForOutput), 0);
    }
}

TEST_F(PrintToPdfTest, PrintToNamesThePrinterOnTheCommandLine) {
    TDoc& doc = Document(2);
    // The document was loaded from memory, so no such file needs to exist; the name serves to
    // place the PDF beside it.
    doc.FileName = File("letter.rtf");
    Options.Print.TwoSided = true;
    struct Case {
        const char* printer;
        bool prints;
    };
    for (const Case& c : {Case{"No Such Printer 7f3a", false}, Case{platform::print::kPdfPrinterName, true}}) {
        SCOPED_TRACE(c.printer);
        // The printer named here wins over PrintChoices().PrinterName, which still holds the PDF
        // printer when the first case fails.
        ParseCommandLine(std::vector<std::string>{"/pt", doc.FileName, c.printer, "driver", "port"});
        testing_support::MessageCatcher messages;
        EXPECT_EQ(PrintDocument(doc), c.prints);
        // The command line is global too. It is emptied before the checks, because a failing
        // ASSERT would leave the test at once and let "/pt" reach later tests.
        ParseCommandLine(std::vector<std::string>{});
        if (!c.prints) {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].Text, "Cannot initialize printer.");
        } else {
            EXPECT_TRUE(messages.messages.empty());
            EXPECT_EQ(SheetWords(File("letter.pdf")).size(), 2u);  // one-sided, beside the document
        }
        EXPECT_TRUE(Options.Print.TwoSided);  // given back after the print
    }
}

TEST_F(PrintToPdfTest, TheSelectionPrintsThePagesItLiesOn) {
    TDoc& doc = Document(4);
    // from the start of page 2's text into page 3's
    const TLine& second = *doc.Pages[1]->FirstBodyLine();
    const TLine& third = *doc.Pages[2]->FirstBodyLine();
    // Start + 2 ends the selection after the "Pg" of "Pg3", inside page 3's text. Pages 1 and 4
    // are not touched and must not print.
    doc.Selection->SetSingle(second.Par->Index, second.Start, third.Par->Index, third.Start + 2);
    PrintChoices().PrintSelection = true;
    ASSERT_TRUE(PrintDocument(doc));
    std::vector<std::string> got;
    for (const auto& words : SheetWords(PrintChoices().OutputFile)) got.push_back(SheetPages(words));
    EXPECT_EQ(got, (std::vector<std::string>{"2", "3"}));
}

TEST_F(PrintToPdfTest, TheBuiltInColoursPrintAndTheStateComesBack) {
    TDoc& doc = Document(1);
    // Remembers whether this test created the manager, so that at the end it frees only its own.
    const bool made = GetColorManager() == nullptr;
    if (made) CreateColorManager();
    GetColorManager()->UseSchemeColors();
    const int32_t zoom = doc.Zoom, ppi = doc.PixelsPerInchY;
    std::vector<bool> during;
    // Looks at the state at the moment the main window is disabled, when the job is under way. The
    // later call that enables it is ignored and cannot overwrite the values. If the hook never
    // ran, the list would stay empty and the comparison would fail.
    PrintHooks().EnableMainWindow = [&](bool enabled) {
        if (!enabled) {
            during = {IsPrinting(), GetColorManager()->UsingUserPalette(), doc.Flag(dfRenderForOutput) != 0};
        }
    };
    ASSERT_TRUE(PrintDocument(doc));
    EXPECT_EQ(during, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(IsPrinting());
    // The user palette was switched on before the print and off during it, so this shows that it
    // was switched back.
    EXPECT_TRUE(GetColorManager()->UsingUserPalette());
    EXPECT_EQ(doc.Flag(dfRenderForOutput), 0);
    EXPECT_EQ(doc.Zoom, zoom);
    EXPECT_EQ(doc.PixelsPerInchY, ppi);
    if (made) FreeColorManager();
}

TEST_F(PrintToPdfTest, PrintingSetsThePrintTime) {
    TDoc& doc = Document(1);
    // Cleared first, so that a later value can only come from the print. The limit of 40000 days
    // is about 109 years.
    doc.DocProps.Printed = 0;
    ASSERT_TRUE(PrintDocument(doc));
    EXPECT_GT(doc.DocProps.Printed, 40000.0);  // days since 1899
}

TEST_F(PrintToPdfTest, MarginsOutsideThePrintableAreaAsk) {
    // a printer that cannot print the outer inch and a half
    PrintHooks().MinMargins = [](const std::string&, int32_t, int32_t, int32_t) {
        return platform::print::Margins{2160, 360, 360, 360};
    };
    // Yes shrinks the page to fit, No prints it as it is, and Cancel prints nothing.
    struct Case {
        uint16_t answer;
        bool prints;
        bool shrunk;
    };
    const Case cases[] = {{mrYes, true, true}, {mrNo, true, false}, {mrCancel, false, false}};
    std::map<uint16_t, double> heights;
    for (const Case& c : cases) {
        TDoc& doc = Document(1);
        PrintChoices().OutputFile = File("margins" + std::to_string(c.answer) + ".pdf");
        // The catcher answers the question with the value it was given, so the job runs on without
        // a user.
        testing_support::MessageCatcher messages(c.answer);
        EXPECT_EQ(PrintDocument(doc), c.prints) << c.answer;
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].OptionalId, 24);
        EXPECT_NE(messages.messages[0].Text.find("The margins of section 1 are set outside"), std::string::npos);
        if (!c.prints) {
            // A blank sheet would still give one entry, so an empty result means that no sheet
            // came out at all.
            EXPECT_TRUE(SheetWords(PrintChoices().OutputFile).empty());
            continue;
        }
        const auto sheets = SheetWords(PrintChoices().OutputFile);
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].size(), 1u);
        heights[c.answer] = sheets[0][0].height;
        // shrunk by (A + 2E - 2P) / A with E one inch, P an inch and a half: 1 - 1/8.27
        if (c.shrunk) EXPECT_GT(sheets[0][0].x, 72.0 + 10);
    }
    // In twips the scale is (11906 + 2880 - 4320) / 11906, which is 10466 / 11906 or about 0.88.
    EXPECT_NEAR(heights[mrYes] / heights[mrNo], 1.0 - 1440.0 / 11906, 0.02);
}

// The question has id 25 here, where one page a sheet asks with id 24. Answering No still prints.
TEST_F(PrintToPdfTest, SeveralPagesASheetAskTheOtherQuestion) {
    PrintHooks().MinMargins = [](const std::string&, int32_t, int32_t, int32_t) {
        return platform::print::Margins{1440, 1440, 1440, 1440};
    };
    TDoc& doc = Document(2);
    PrintChoices().PagesPerSheetIndex = 1;
    testing_support::MessageCatcher messages(mrNo);
    EXPECT_TRUE(PrintDocument(doc));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].OptionalId, 25);
}

TEST_F(PrintToPdfTest, LettersTheFaceLacksPrintAsTextOfTheFacesThatHaveThem) {
    // a Latin face holding Cyrillic, Greek, Japanese and Chinese text
    doc_ = std::make_unique<TDoc>(true);
    const std::string docx =
        testing_support::ReadFileBytes(testing_support::FixturePath("docx/shown/fallback-faces.docx"));
    ASSERT_TRUE(testing_support::LoadFromMemory(*doc_, docx, 2));
    doc_->SetFlag(dfNoWindow, false);
    ClearLayout(*doc_);
    RepaginateAll(*doc_);
    ASSERT_TRUE(PrintDocument(*doc_));
    // pdftotext finds characters only where the PDF holds real text; letters drawn as mere shapes
    // would be missing from its output.
    const std::string text = RunCommand("pdftotext '" + PrintChoices().OutputFile + "' -");
    for (const char* line : {"Contents in a Latin face", "Русский текст", "Ελληνικά γράμματα", "日本語のテキスト", "中文目录"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // each face drawing some of it is embedded, so the text stays text
    const std::string fonts = RunCommand("pdffonts '" + PrintChoices().OutputFile + "'");
    // Both fonts must be installed on the machine that runs the test, or other faces are chosen
    // and these names do not appear.
    EXPECT_NE(fonts.find("Caladea"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
}

}  // namespace
