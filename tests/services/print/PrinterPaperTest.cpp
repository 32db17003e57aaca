// The closest printer paper and the cache of the default printer's
// minimum margins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/print/PrinterPaper.h"

namespace {

using platform::print::Margins;
using platform::print::PaperSize;

TEST(ClosestPaperTest, SmallestPaperThatHoldsThePage) {
    const std::vector<PaperSize> papers{{2159, 2794}, {2100, 2970}, {1480, 2100}, {2970, 4200}, {2159, 3556}};
    struct Case {
        int32_t a, b;
        PaperSize size;
        bool none;
    };
    const Case cases[] = {
        {2100, 2970, {2100, 2970}, false},   // A4 itself
        {2101, 2971, {2100, 2970}, false},   // within a tenth
        {1000, 1000, {1480, 2100}, false},   // the smallest in both directions
        {2159, 3000, {2159, 3556}, false},   // Legal, later, is smaller than A3 both ways
        {2100, 2900, {2100, 2970}, false},   // Legal is wider than A4: the first large enough stays
        {3000, 5000, {3000, 5000}, true},    // none large enough: the request
    };
    for (const Case& c : cases) {
        const TClosestPaper got = ChooseClosestPrinterPaper(papers, c.a, c.b);
        EXPECT_EQ(got.Size.Width, c.size.Width) << c.a << "x" << c.b;
        EXPECT_EQ(got.Size.Height, c.size.Height) << c.a << "x" << c.b;
        EXPECT_EQ(got.NoneLargeEnough, c.none) << c.a << "x" << c.b;
    }
    EXPECT_TRUE(ChooseClosestPrinterPaper({}, 2100, 2970).NoneLargeEnough);
    EXPECT_EQ(TwipsToTenthMm(11906), 2100);
    EXPECT_EQ(TenthMmToTwips(2970), 16838);
}

TEST(MinMarginsCacheTest, TheDefaultPrinterIsMeasuredOncePerFormat) {
    std::string printer = "Office";
    int measured = 0;
    const TPrinterQueries saved = SetPrinterQueries(
        {[&] { return printer; },
         [&](const std::string& name, int32_t w, int32_t, int32_t o) {
             ++measured;
             return name == "Office" ? Margins{w / 100, 200, 300, o == 1 ? 400 : 100} : Margins{};
         }});
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 0), (Margins{119, 200, 300, 100}));
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 0), (Margins{119, 200, 300, 100}));
    EXPECT_EQ(measured, 1);
    EXPECT_EQ(DefaultPrinterCacheName(), "Office");
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 1).Bottom, 400);  // another orientation is another format
    EXPECT_EQ(measured, 2);
    EXPECT_EQ(MinMarginsCache().size(), 2u);
    // a named printer is always measured and never cached
    GetPrinterMinMargins("Office", 11906, 16838, 0);
    EXPECT_EQ(measured, 3);
    // another default printer starts the cache again
    printer = "Lab";
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 0), Margins{});
    EXPECT_EQ(measured, 4);
    EXPECT_EQ(MinMarginsCache().size(), 1u);
    // no default printer: no restriction, nothing measured
    printer.clear();
    EXPECT_EQ(GetPrinterMinMargins("", 11906, 16838, 0), Margins{});
    EXPECT_EQ(measured, 4);
    SetPrinterQueries(saved);
}

}  // namespace

TEST(PrinterFormsTest, APaperNoFormMatchesIsAddedForTheJobAndGoesWithIt) {
    platform::print::PrintJob job;
    ASSERT_TRUE(job.Open(platform::print::kPdfPrinterName, "unused.pdf"));
    const std::vector<platform::print::PrintJob::Form> own = job.Forms();
    ASSERT_GE(own.size(), 2u);
    struct Case {
        const char* what;
        int32_t width, height;  // thousandths of a millimetre
        std::string form;       // empty: the added one
    };
    const Case cases[] = {
        // within a millimetre each way of the second form: that form
        {"near the second", own[1].Width + 900, own[1].Height - 900, own[1].Name},
        // the first form stands for the default paper and is never matched
        {"the first", own[0].Width, own[0].Height, "_vel_" + std::to_string(own[0].Width) + " x " +
                                                       std::to_string(own[0].Height)},
        {"an envelope", 92075, 165100, "_vel_92075 x 165100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindOrAddPrinterForm(job, c.width, c.height), c.form);
    }
    EXPECT_EQ(AddedPrinterForms().size(), 2u);
    // asked again, an added form is found under its name
    EXPECT_EQ(FindOrAddPrinterForm(job, 92075, 165100), "_vel_92075 x 165100");
    EXPECT_EQ(AddedPrinterForms().size(), 2u);
    EXPECT_TRUE(job.SetPaperForm("_vel_92075 x 165100", 1));
    EXPECT_EQ(job.Forms().size(), own.size() + 2);
    DeleteAddedPrinterForms(job);
    EXPECT_TRUE(AddedPrinterForms().empty());
    EXPECT_EQ(job.Forms().size(), own.size());
    EXPECT_FALSE(job.SetPaperForm("_vel_92075 x 165100", 1));
}
