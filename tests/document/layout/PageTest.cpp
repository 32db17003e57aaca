// Pages: the header or footer being edited laid onto a page, the
// header/footer spacing and height rules, and the page's hold on its lines.
#include <gtest/gtest.h>

#include "PaginationTestSupport.h"
#include "document/layout/LinePainter.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "document/layout/ViewGeometry.h"

using namespace layout_test;

namespace {

// Adds to the page fixture a header or footer range whose paragraphs take automatic spacing, for
// tests that lay it out on a page directly.
class PageTest : public PageFixture {
protected:
    // A header/footer range of two paragraphs with automatic spacing.
    TField& TwoParagraphs() {
        TPar& a = Lines(doc().AppendParagraph(stHeadersFooters), 1, "First");
        TPar& b = Lines(doc().AppendParagraph(stHeadersFooters), 1, "Second");
        for (TPar* p : {&a, &b}) p->Format[paSpaceBefore] = p->Format[paSpaceAfter] = -20;
        auto* field = new TField;
        field->Kind = fkHeaderFooter;
        // Runs from the start of the first paragraph to the end of the second one's text, so both
        // are covered whole.
        MakeFragment(a.Index, 0, b.Index, b.Text.Size, field->Range);
        // The table holds the field from here on, and the returned reference is good for as long
        // as the entry stays there.
        doc().FieldTable.push_back(MakeOwned(field));
        return *field;
    }
};

TEST_F(PageTest, EditedHeaderStacksDownAndFooterUpWithAutomaticSpacing) {
    const Metrics m = Measure();
    const int32_t space = doc().TwipsToBasePixels(280);
    const int32_t distance = doc().TwipsToBasePixels(360);
    const int32_t pageHeight = doc().TwipsToBasePixels(4320);
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "header" : "footer");
        // Restarts the fixture so that the footer pass does not meet the paragraphs of the header
        // pass. TearDown comes first because the framework has already run SetUp, and its own
        // closing TearDown then matches the last SetUp.
        TearDown();
        SetUp();
        AddLines(1);
        TField& field = TwoParagraphs();
        doc().Sections.front()->HeaderFooter[header ? hfHeader : hfFooter] = &field;
        doc().UpdatePixelMetrics();
        // Built by hand and not added to the document's pages, so LayoutHeaderFooter is tested
        // without pagination.
        TPage page(&doc(), 0);
        page.LayoutHeaderFooter(field);
        ASSERT_EQ(page.Lines.size(), 2u);
        const TLine& a = *page.Lines[0];
        const TLine& b = *page.Lines[1];
        EXPECT_EQ(a.Page, &page);
        EXPECT_EQ(b.PageLineIndex, 1);
        // automatic spacing: none before a header's first paragraph, none
        // after a footer's last, 280 twips between the two
        EXPECT_EQ(a.Height, m.Height + space + (header ? 0 : space));
        EXPECT_EQ(b.Height, m.Height + space + (header ? space : 0));
        EXPECT_EQ(b.SpaceOverlap, space);
        // The space after the first paragraph and the space before the second are the same 280
        // twips, counted in both heights. The overlap takes one back: in the header, a is text
        // plus space, so b.Top comes to a.Top plus one text height.
        EXPECT_EQ(b.Top, a.Top + a.Height - space);
        if (header) {
            EXPECT_EQ(a.Top, distance);
        } else {
            // A footer is anchored at its lower end: 360 twips up from a page of 4320 puts its
            // bottom at 3960, and the lines stack upwards from there.
            EXPECT_EQ(b.Top + b.Height, pageHeight - distance);
        }
        page.RemoveHeaderFooterLines();
        EXPECT_TRUE(page.Lines.empty());
        // The line outlives its removal because its paragraph owns it; just the link back to the
        // page is cleared.
        EXPECT_EQ(a.Page, nullptr);
    }
}

TEST_F(PageTest, AHeaderBeyondEightyPercentOfThePageIsCut) {
    const Metrics m = Measure();
    AddLines(1);
    TField& field = AddHeaderFooter(30);
    doc().Sections.front()->HeaderFooter[hfHeader] = &field;
    doc().UpdatePixelMetrics();
    TPage page(&doc(), 0);
    page.LayoutHeaderFooter(field);
    ASSERT_EQ(page.Lines.size(), 30u);
    // 80 percent of 4320 twips is 3456 twips, taken here in base pixels.
    const int32_t limit = doc().TwipsToBasePixels(4320) * 80 / 100;
    int32_t shown = 0;
    for (const TLine* l : page.Lines) shown += l->Height > 0;
    // Whole lines only: the division drops a line that would fit in part.
    EXPECT_EQ(shown, limit / m.Height);
    // Cut lines stay in the list with a height of zero, and they are cut from the end, so the
    // shown ones form an unbroken run at the start.
    for (size_t i = 0; i < page.Lines.size(); ++i) EXPECT_EQ(page.Lines[i]->Height > 0, int32_t(i) < shown) << i;
    // pagination shows the cut header too: the body starts below what is left
    PaginateAll();
    const TPageParams& p = doc().Sections.front()->PageParams;
    // How far the header reaches past the top margin: its distance from the page edge plus the
    // lines left, less the margin. The cut lines add nothing.
    EXPECT_EQ(Page(0).HeaderExtra, doc().TwipsToBasePixels(360) + shown * m.Height - p.TopMarginPx);
}

TEST_F(PageTest, SectionsWithoutTheirOwnHeaderUseTheEarlierOne) {
    TSection& first = *doc().Sections.front();
    TSection& second = doc().AddSection();
    SmallPage(second);
    AddLines(1);
    // Paragraph 0 closes the first section, so the line added next falls into the second.
    doc().SetSectionBreak(0, first);
    AddLines(1);
    TField& header = AddHeaderFooter(1);
    TField& footer = AddHeaderFooter(1, "Foot");
    first.HeaderFooter[hfHeader] = &header;
    second.HeaderFooter[hfFooter] = &footer;
    doc().UpdateSections();
    EXPECT_EQ(HeaderFooterOfSection(doc(), second, hfHeader), &header);
    // The search runs backwards only: a footer set in the second section does not reach the first.
    EXPECT_EQ(HeaderFooterOfSection(doc(), first, hfFooter), nullptr);
    // The kind is found from the section slot that holds the field, here the second section's
    // footer.
    EXPECT_EQ(HeaderFooterKindOf(doc(), footer), int32_t(hfFooter));
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(Page(1).Header, &header);
    EXPECT_EQ(Page(1).Footer, &footer);
    EXPECT_EQ(Page(0).Footer, nullptr);
    EXPECT_EQ(Page(1).FirstSection(), &second);
}

TEST_F(PageTest, FreeingPagesReleasesTheirLines) {
    AddLines(3);
    PaginateAll();
    ASSERT_EQ(PageCount(), 1);
    // A raw pointer is enough, since the paragraph owns the line and clearing the pages leaves it
    // alive.
    TLine* line = (*doc().Par(0)->Lines)[1].get();
    EXPECT_EQ(line->Page, &Page(0));
    doc().Pages.clear();
    // A freed page must clear this link, or the line would point at a destroyed object.
    EXPECT_EQ(line->Page, nullptr);
    EXPECT_FALSE(LayoutComplete(doc()));
}

// Whether anything but white was painted in the rectangle.
bool InkIn(const platform::DeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

TEST_F(PageTest, PaintingShowsHeaderLinesAndColumnRulesWithoutKeepingTheHeader) {
    for (bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "two columns with a line between" : "one column");
        TearDown();
        SetUp();
        TSection& s = *doc().Sections.front();
        if (columns) {
            s.Format.ColumnCount = 2;
            s.Format.EqualColumns = 1;
            s.Format.ColumnSpacing = 720;
            s.Format.LineBetween = 1;
        }
        AddLines(columns ? 14 : 3);
        TField& header = AddHeaderFooter(1);
        s.HeaderFooter[hfHeader] = &header;
        PaginateAll();
        TPage& page = Page(0);
        // Counted before painting, to be compared afterwards: Paint shows the header but must
        // leave the page's list as it was.
        const size_t lineCount = page.Lines.size();
        const int32_t w = doc().TwipsToPixelsX(4320), h = doc().TwipsToPixelsY(4320);
        // Painting at 10, 10 into a bitmap 20 pixels larger leaves a white strip on all sides,
        // where stray ink would show.
        platform::Bitmap bitmap(w + 20, h + 20);
        platform::DeviceContext dc(bitmap);
        dc.FillRect(platform::Rect{0, 0, w + 20, h + 20}, platform::SolidBrush(0xFFFFFF));
        page.Paint(dc, 10, 10, PaintAllParagraphs);
        // the header's line, measured as pagination laid it out
        TLine& head = *(*doc().Par(header.Range.Start.Par)->Lines)[0];
        const int32_t headTop = 10 + doc().ApplyZoom(head.Top);
        EXPECT_TRUE(InkIn(dc, 10, headTop, 10 + w, headTop + LinePaintHeight(head)));
        EXPECT_EQ(head.Page, nullptr);
        EXPECT_EQ(page.Lines.size(), lineCount);
        const TLine& firstBody = *page.BodyLines.front();
        const TLine& lastBody = *page.BodyLines.back();
        const int32_t bodyTop = 10 + doc().ApplyZoom(firstBody.Top);
        EXPECT_TRUE(InkIn(dc, 10, bodyTop, 10 + w, bodyTop + LinePaintHeight(firstBody)));
        // nothing above the header, nothing below the text
        EXPECT_FALSE(InkIn(dc, 0, 0, w + 20, headTop));
        int32_t bottom = 0;
        // Takes the maximum over the lines, as with two columns the last line in the list need not
        // be the lowest.
        for (const TLine* l : page.BodyLines) bottom = std::max(bottom, l->Top + l->Height);
        EXPECT_FALSE(InkIn(dc, 0, 10 + doc().ApplyZoom(bottom) + 1, w + 20, h + 20));
        // the rule stands in the middle of the gap, over the band
        TColumnRect r{};
        s.ColumnGeometry(0, r);
        int32_t left = 0, right = 0, leftPx = 0, rightPx = 0;
        PageSideMargins(doc(), s.PageParams, 0, left, right, leftPx, rightPx);
        // With a spacing of 720 twips the rule is expected 360 twips to the right of the first
        // column's edge, shifted by the left margin and the 10 pixels of paint offset.
        const int32_t middle = 10 + leftPx + doc().TwipsToPixelsX(r.X + r.Width + r.Spacing / 2);
        const int32_t midY = 10 + doc().ApplyZoom((firstBody.Top + lastBody.Top) / 2);
        // Three pixels wide to allow for rounding. In the one-column pass the same spot must stay
        // white.
        EXPECT_EQ(InkIn(dc, middle - 1, midY, middle + 2, midY + 1), columns);
    }
}

// A section whose text ends in its first column still shows the rule in
// every gap of its band, as the other columns' places stand empty.
TEST_F(PageTest, ColumnRulesStandInEveryGapOfTheBand) {
    TSection& s = *doc().Sections.front();
    s.Format.ColumnCount = 3;
    s.Format.EqualColumns = 1;
    s.Format.ColumnSpacing = 360;
    s.Format.LineBetween = 1;
    AddLines(3);
    PaginateAll();
    TPage& page = Page(0);
    // The precondition of the test: with text in another column the rules would no longer stand
    // beside empty places.
    for (const TLine* l : page.BodyLines) ASSERT_EQ(0, l->Column);
    const int32_t w = doc().TwipsToPixelsX(4320), h = doc().TwipsToPixelsY(4320);
    platform::Bitmap bitmap(w, h);
    platform::DeviceContext dc(bitmap);
    dc.FillRect(platform::Rect{0, 0, w, h}, platform::SolidBrush(0xFFFFFF));
    page.Paint(dc, 0, 0, PaintAllParagraphs);
    int32_t left = 0, right = 0, leftPx = 0, rightPx = 0;
    PageSideMargins(doc(), s.PageParams, 0, left, right, leftPx, rightPx);
    const TLine& first = *page.BodyLines.front();
    // Half way down the first line, a height that the text band surely covers even though it is
    // three lines long.
    const int32_t midY = doc().ApplyZoom(first.Top + first.Height / 2);
    // Three columns have two gaps. Gap 1 lies between two empty columns, so a rule drawn only next
    // to text would be missed there.
    for (int32_t gap = 0; gap < 2; ++gap) {
        TColumnRect r{};
        s.ColumnGeometry(gap, r);
        const int32_t middle = leftPx + doc().TwipsToPixelsX(r.X + r.Width + r.Spacing / 2);
        EXPECT_TRUE(InkIn(dc, middle - 1, midY, middle + 2, midY + 1)) << gap;
    }
}

}  // namespace
