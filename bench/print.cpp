// Printing a document of some 1,000 pages to a PDF file: sheets painted at
// the printer's resolution through the page painter, written by the PDF
// printer. Reports pages per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "foundation/graphics/Fonts.h"
#include "platform/Application.h"
#include "platform/print/Printer.h"
#include "services/print/PrintDocument.h"
#include "BenchProse.h"

namespace {

const char* kSentence =
    "The ferry left the harbour a little after seven, when the fog had lifted enough for the pilot "
    "to see the second buoy, and most of the passengers stayed below with their coffee. ";

struct ThousandPages {
    ThousandPages() : fonts(std::make_unique<TFontManager>()) {
        platform::EnsureApplication();
        FontManager = fonts.get();
        const int32_t serif = fonts->FontIndex("Liberation Serif", 0, false);
        InstallLineBreaker();
        savedHooks = GetDocLayoutHooks();
        InstallViewGeometry();
        doc = std::make_unique<TDoc>(true);
        for (int k = 0; k < 6900; ++k)
            FillProse(k == 0 ? *doc->Par(0) : doc->AppendParagraph(stMain), serif, kSentence, 2 + k % 4);
        Paginate(*doc, 0, PaginateToEnd, 0);
    }
    ~ThousandPages() {
        doc.reset();
        SetDocLayoutHooks(savedHooks);
        CurrentFont = nullptr;
        FontManager = nullptr;
    }
    std::unique_ptr<TFontManager> fonts;
    std::unique_ptr<TDoc> doc;
    TDocLayoutHooks savedHooks{};
};

void BM_PrintThousandPagesToPdf(benchmark::State& state) {
    ThousandPages pages;
    const std::string file = (std::filesystem::temp_directory_path() / "velmoria-bench-print.pdf").string();
    TPrintChoices& choices = PrintChoices();
    choices = TPrintChoices{};
    choices.PrinterName = platform::print::kPdfPrinterName;
    choices.OutputFile = file;
    int64_t printed = 0;
    for (auto _ : state) {
        if (!PrintDocument(*pages.doc)) state.SkipWithError("printing failed");
        printed += int64_t(pages.doc->Pages.size());
    }
    state.SetItemsProcessed(printed);
    state.counters["pages"] = double(pages.doc->Pages.size());
    state.counters["pages_per_second"] = benchmark::Counter(double(printed), benchmark::Counter::kIsRate);
    std::filesystem::remove(file);
}
BENCHMARK(BM_PrintThousandPagesToPdf)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
