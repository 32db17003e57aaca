// Headers and footers of a loaded document as its pages show them: the
// page-dependent fields in them (page number, page count, section and its
// page count) take each page's own values when the page is laid out and
// when it is painted, and nothing of that reaches the undo list.
#include "editing/fields/PagedDocTestSupport.h"

#include <string>
#include <vector>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Pagination.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "support/PaintedText.h"

namespace fields_test {
namespace {

class HeaderFooterFieldsTest : public PagedDocTest {
protected:
    void SetUp() override {
        PagedDocTest::SetUp();
        InstallHeaderFooterEditing();
    }

    // Loads a fixture as the program opens a file and lays it out.
    TDoc& LoadFixture(const std::string& name) {
        paged_ = std::make_unique<TDoc>(true);
        const std::string bytes = testing_support::ReadFileBytes(testing_support::FixturePath(name));
        EXPECT_TRUE(testing_support::LoadFromMemory(*paged_, bytes));
        paged_->SetFlag(dfNoWindow, false);
        ClearLayout(*paged_);
        RepaginateAll(*paged_);
        return *paged_;
    }

    // Everything the page painter draws as text on one page, in order.
    std::string PaintedText(int32_t page) {
        return platform::Utf16ToUtf8(testing_support::PaintedString(testing_support::PaintPageAsPrinted(D(), page)));
    }

    std::string RangeText(TField* field) {
        if (!field) return "<none>";
        return ResultOf(*field);
    }
};

TEST_F(HeaderFooterFieldsTest, EachPageShowsItsOwnNumberSectionAndTotals) {
    LoadFixture("rtf/shown/headers.rtf");
    // The totals the headers read, stored as the idle refresh stores them.
    UpdateStatisticsFields(D());
    ASSERT_EQ(5u, D().Pages.size());
    // The second section starts on a new page and numbers its pages from 1 again.
    const struct {
        const char* header;
        const char* footer;
    } expected[] = {
        {"Section 1 of the report, 2 pages", "Page 1 of 5"},
        {"Section 1 of the report, 2 pages", "Page 2 of 5"},
        {"Section 2 of the report, 3 pages", "Page 1 of 5"},
        {"Section 2 of the report, 3 pages", "Page 2 of 5"},
        {"Section 2 of the report, 3 pages", "Page 3 of 5"},
    };
    for (int32_t page = 0; page < 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const TPage& p = *D().Pages[size_t(page)];
        ASSERT_NE(nullptr, p.Header);
        ASSERT_NE(nullptr, p.Footer);
        const std::string painted = PaintedText(page);
        EXPECT_NE(std::string::npos, painted.find(expected[page].header)) << painted;
        EXPECT_NE(std::string::npos, painted.find(expected[page].footer)) << painted;
        // What was painted is what the header and footer hold afterwards.
        EXPECT_EQ(expected[page].header, RangeText(p.Header).substr(0, std::string(expected[page].header).size()));
    }
    // Painting in another order gives each page the same text again.
    EXPECT_NE(std::string::npos, PaintedText(1).find("Page 2 of 5"));
    EXPECT_FALSE(CanUndo(D()));
    EXPECT_EQ(0, D().Modified);
}

TEST_F(HeaderFooterFieldsTest, PaginationLaysEachPageOutWithItsOwnValues) {
    LoadFixture("rtf/shown/headers.rtf");
    // Shown straight after the load, before anything else asked for a
    // field; the totals the file gave stand until the layout's are stored.
    const std::string first = PaintedText(1);
    EXPECT_NE(std::string::npos, first.find("Page 2 of 5")) << first;
    EXPECT_NE(std::string::npos, first.find("Section 1 of the report, 2 pages")) << first;
    // The last page laid out is the third of the second section; its
    // header and footer were brought up to date for it, not left as stored.
    ClearLayout(D());
    RepaginateAll(D());
    TField* page = FieldOfType(ftPage);
    TField* section = FieldOfType(ftSection);
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, section);
    ASSERT_EQ(stHeadersFooters, D().StoryOf(page->Range.Start.Par));
    EXPECT_EQ("3", ResultOf(*page));
    EXPECT_EQ("2", ResultOf(*section));
    // Laying out only the first page shows its values.
    ClearLayout(D());
    Paginate(D(), 0, 0, 0);
    EXPECT_EQ("1", ResultOf(*FieldOfType(ftSection)));
    EXPECT_FALSE(CanUndo(D()));
}

TEST_F(HeaderFooterFieldsTest, PaintingAnotherPageLeavesTheEditedFooterWithItsOwnPage) {
    LoadFixture("rtf/shown/headers.rtf");
    UpdateStatisticsFields(D());
    TField* footer = D().Pages[0]->Footer;
    ASSERT_NE(nullptr, footer);
    EditHeaderFooter(D(), footer, 0, nullptr);
    ASSERT_EQ(footer, D().EditedHeaderFooter);
    RepaginateAll(D());  // as the view does for the pages it shows
    ASSERT_EQ(5u, D().Pages.size());
    ASSERT_EQ(footer, D().EditedHeaderFooter);
    EXPECT_EQ("Page 1 of 5", RangeText(footer).substr(0, 11));
    // The same footer painted on the second page shows its number there...
    EXPECT_NE(std::string::npos, PaintedText(1).find("Page 2 of 5"));
    // ...and is the first page's again afterwards, as its lines there are.
    EXPECT_EQ("Page 1 of 5", RangeText(footer).substr(0, 11));
    EXPECT_NE(std::string::npos, PaintedText(0).find("Page 1 of 5"));
}

// While a header or footer is edited, the screen names each page's header
// and footer areas above and below their dashed frames; a section that
// takes its header from the one before says so. Printing shows none of it.
TEST_F(HeaderFooterFieldsTest, EditedHeaderShowsItsLabelsOnEveryPage) {
    LoadFixture("rtf/shown/headers.rtf");
    UpdateStatisticsFields(D());
    ASSERT_EQ(5u, D().Pages.size());
    D().ViewMode = vmPrintLayout;
    auto screen = [&](int32_t page) {
        platform::Metafile picture;
        {
            platform::DeviceContext dc(picture, platform::Size{2000, 2600});
            D().Pages[size_t(page)]->Paint(dc, 0, 0, PaintAllParagraphs);
        }
        return picture;
    };
    auto text = [](const platform::Metafile& m) { return platform::Utf16ToUtf8(testing_support::PaintedString(m)); };
    EXPECT_EQ(std::string::npos, text(screen(0)).find("Header"));

    TField* header = D().Pages[0]->Header;
    ASSERT_NE(nullptr, header);
    EditHeaderFooter(D(), header, 0, nullptr);
    RepaginateAll(D());
    const struct {
        int32_t page;
        const char* header;
        const char* footer;
        bool inherited;
    } expected[] = {
        {0, "Section 1 Header", "Section 1 Footer", false},
        {2, "Section 2 Header", "Section 2 Footer", true},
    };
    const TPageParams& params = D().Sections.front()->PageParams;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.header);
        const platform::Metafile picture = screen(e.page);
        const std::string painted = text(picture);
        EXPECT_NE(std::string::npos, painted.find(e.header)) << painted;
        EXPECT_NE(std::string::npos, painted.find(e.footer)) << painted;
        EXPECT_EQ(e.inherited, painted.find("Same as Previous") != std::string::npos) << painted;
        // The header's label stands just above its frame, which starts at
        // the header distance: dashes of 4 pixels along that row.
        const int32_t frameTop = D().TwipsToPixelsY(params.HeaderDistance);
        int dashes = 0;
        for (const auto& r : picture.Records())
            if (r.kind == platform::MetafileRecord::kFillRect && r.v[1] == frameTop && r.v[3] == frameTop + 1 &&
                r.v[2] - r.v[0] <= 4)
                ++dashes;
        EXPECT_GT(dashes, 20);
        for (const auto& r : testing_support::PaintedRuns(picture))
            if (r.Text == u"Section 1 Header" || r.Text == u"Section 2 Header") {
                EXPECT_LT(r.Y, frameTop);
                EXPECT_EQ(r.X, params.LeftMarginPx);
            }
    }
    EXPECT_EQ(std::string::npos, PaintedText(0).find("Header"));  // printed
    EditHeaderFooter(D(), nullptr, -1, nullptr);
    EXPECT_EQ(std::string::npos, text(screen(0)).find("Header"));
}

}  // namespace
}  // namespace fields_test
