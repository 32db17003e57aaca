// Printing on a desktop whose font set holds two differing copies of one
// family (this program runs with tests/fontconfig/two-copies.conf): the PDF
// embeds subsets of the faces the layout measured, so its text can be
// searched and copied.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "document/Engine.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/ParLayoutLink.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "foundation/graphics/Fonts.h"
#include "platform/print/Printer.h"
#include "services/print/PrintDocument.h"
#include "support/TestSupport.h"

namespace {

constexpr const char* kOldCopy = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
constexpr const char* kNewCopy = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

TEST(PrintedFontsTest, TwoCopiesOfAFamilyPrintAsEmbeddedSubsetsWithTheirText) {
    if (!std::filesystem::exists(kOldCopy) || !std::filesystem::exists(kNewCopy))
        GTEST_SKIP() << "needs fonts-liberation and fonts-liberation2";
    testing_support::EnsureManagers();
    const TParLineBreaker previousBreaker = SetParLineBreaker(nullptr);
    InstallDocumentEngine();
    const TPrintChoices savedChoices = PrintChoices();
    const TPrintHooks savedHooks = PrintHooks();
    PrintHooks() = TPrintHooks{};
    testing_support::TempDir dir;
    PrintChoices() = TPrintChoices{};
    PrintChoices().PrinterName = platform::print::kPdfPrinterName;
    PrintChoices().OutputFile = (dir / "letter.pdf").string();

    // the serif, the sans and the mono faces, plain and bold, over two pages
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation Sans;}"
        "{\\f2\\fmodern Liberation Mono;}}\\paperw11906\\paperh16838 \\f0\\fs24 "
        "Dear reader, the quick brown fox jumps over the lazy dog.\\par "
        "\\f1 Sans words \\b in bold\\b0 .\\par \\f2 Mono words.\\page \\f0 Second page closing.\\par }";
    auto doc = std::make_unique<TDoc>(true);
    ASSERT_TRUE(testing_support::LoadFromMemory(*doc, rtf));
    doc->SetFlag(dfNoWindow, false);
    ClearLayout(*doc);
    RepaginateAll(*doc);
    ASSERT_TRUE(PrintDocument(*doc));

    const std::string pdf = PrintChoices().OutputFile;
    const std::string text = testing_support::CommandOutput("pdftotext '" + pdf + "' -");
    for (const char* words : {"Dear reader, the quick brown fox jumps over the lazy dog.", "Sans words in bold.",
                              "Mono words.", "Second page closing."})
        EXPECT_NE(text.find(words), std::string::npos) << words << " in\n" << text;

    // every face embedded; none drawn as outlines
    const std::string fonts = testing_support::CommandOutput("pdffonts '" + pdf + "'");
    const std::regex row(R"re(\n(\S+) +.*? (yes|no) +(yes|no) +(yes|no) +\d+ +\d+)re");
    int faces = 0;
    for (std::sregex_iterator it(fonts.begin(), fonts.end(), row), end; it != end; ++it, ++faces)
        EXPECT_EQ((*it)[2], "yes") << (*it)[1] << " not embedded";
    EXPECT_GE(faces, 4) << fonts;
    // Subsets: the toolkit names each in its descriptor with a subset tag,
    // and the whole file stays far below the size of one face.
    const std::string bytes = testing_support::ReadFileBytes(pdf);
    EXPECT_TRUE(std::regex_search(bytes, std::regex(R"(/FontName /[A-Z]{6}\+LiberationSerif\b)")));
    EXPECT_LT(bytes.size(), std::filesystem::file_size(kNewCopy) / 2);

    doc.reset();
    PrintChoices() = savedChoices;
    PrintHooks() = savedHooks;
    SetParLineBreaker(previousBreaker);
    CurrentFont = nullptr;
}

}  // namespace
