// What the hit test finds under a point of a laid-out document: the gap
// above a page, the zones around the text, the header band, positions in
// lines (the list label, halfway between characters, past the end), Draft
// view's stacked pages, and the resize handles of an object.
#include <gtest/gtest.h>

#include "DocWindowFixture.h"
#include "docwindow/HitTest.h"
#include "docwindow/ViewLines.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/DocObjects.h"
#include "document/model/Field.h"
#include "foundation/storage/Options.h"

using namespace docwindow_test;
using platform::Point;
using platform::Rect;

namespace {

// A header, a plain paragraph, a list item, and a second page.
std::string Fixture() {
    // The tests count on the order of the paragraphs: 0 is the plain one, 1 the list item. The
    // \ls1 of the item leads through the override table to list 7, whose level text is the number
    // and a dot, and this gives paragraph 1 its label. The header belongs to the section, so both
    // pages have a header band to hit.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
           "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
           "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
           "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
           "\\sectd{\\header\\pard Top\\par}\\pard\\f0\\fs24 Alpha beta gamma.\\par"
           "\\pard\\ls1 item\\par\\pard\\page Second page.\\par}";
}

class HitTestTest : public DocWindowFixture {
protected:
    // Each call fills a fresh TDocHitInfo, so a field that the hit test leaves alone for one point
    // can't carry over from the point before it.
    TDocHitInfo Hit(Point p) {
        TDocHitInfo hit;
        HitTestView(doc(), p, hit);
        return hit;
    }
    // A view one pixel wide but 1 << 24 pixels tall reaches below the pages of these short
    // documents, so asking for the pages in view lays out all of them.
    void PaginateToEndForTest() { PaginateForView(doc(), Rect{0, 0, 1, 1 << 24}); }
    // Needs a paragraph that is already laid out, since neither Lines nor its first entry is
    // checked. The reference is to the layout's own line, so a test that switches the view mode
    // asks for the line again afterwards.
    TLine& FirstLine(int32_t par) { return *(*doc().Par(par)->Lines)[0]; }
    // A height through the middle of the line keeps the vertical side of the hit out of doubt, so
    // that only x decides in the tests that use it.
    int32_t MidY(TLine& line) {
        const Rect r = LineViewRect(doc(), line);
        return (r.top + r.bottom) / 2;
    }
    // This is a reference into the live layout. Callers that go on to cause more layout copy the
    // rectangle first.
    const Rect& PageRect(size_t i) { return doc().Pages[i]->Rect; }
};

// All the points share one height and differ only in x. The line has 17 characters and the
// paragraph mark, so its Count is 18, the mark is character 17 and the boundary after the mark is
// 18.
TEST_F(HitTestTest, PointsAlongALineFindTheirZoneCellAndNearestBoundary) {
    Open(Fixture());
    TLine& line = FirstLine(0);  // "Alpha beta gamma." and its paragraph mark
    // Boundary k is the left side of character k, and X(line.Count) is the right end of the line.
    // The halfway case needs X(k) + X(k + 1) to be even: boundaries at 100 and 107 would give 103,
    // a little left of the true middle, and the point would round the other way.
    auto X = [&](int32_t k) { return LineViewX(doc(), line, k); };
    // A boundary pair an even number of pixels apart, for an exact halfway point.
    int32_t k = 1;
    while ((X(k + 1) - X(k)) % 2 != 0) ++k;
    struct Case {
        const char* what;
        int32_t x;
        uint8_t zone;
        // Three answers for one point: pos is the nearest place for the caret, cell the boundary
        // that starts the cell under the point, charPos the character itself. Exactly halfway
        // through character k they are k + 1, k and k. Over the space at offset 5 there is no
        // character to report, and past the end pos stays at 17, before the mark, while cell is
        // 18.
        int32_t pos, cell, charPos;
        bool inLine;
    };
    const Case cases[] = {
        {"7 px left of the text", X(0) - 7, hzBody, 0, 0, 0, false},
        {"11 px left of the text", X(0) - 11, hzLeftOfLine, 0, 0, 0, false},
        {"just right of a boundary", X(3) + 1, hzBody, 3, 3, 3, true},
        {"exactly halfway", (X(k) + X(k + 1)) / 2, hzBody, k + 1, k, k, true},
        {"right of a space", X(5) + 1, hzBody, 5, 5, NoCharOffset, true},
        {"past the end: not after the mark", X(line.Count) + 20, hzRightOfLine, line.Count - 1, line.Count,
         line.Count - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDocHitInfo hit = Hit(Point{c.x, MidY(line)});
        EXPECT_EQ(hit.Zone, c.zone);
        EXPECT_EQ(hit.Pos.Par, 0);
        EXPECT_EQ(hit.Pos.Page, 0);
        EXPECT_EQ(hit.Pos.Line, 0);
        EXPECT_EQ(hit.Pos.Offset, c.pos);
        EXPECT_EQ(hit.CellPos.Offset, c.cell);
        EXPECT_EQ(hit.CharPos.Offset, c.charPos);
        EXPECT_EQ(bool(hit.InLineHorizontally), c.inLine);
        EXPECT_TRUE(hit.InLineVertically);
        EXPECT_EQ(hit.X, c.x - X(0) + LineDisplayX(line, 0));
    }
}

// Next to a label the selection bar begins closer to the text: 4 pixels out is still body and 6 is
// the bar, whereas beside the plain line of the test above 7 pixels out is still body.
TEST_F(HitTestTest, ALineWithAListLabelHasANarrowerSelectionBar) {
    Open(Fixture());
    TLine& line = FirstLine(1);
    ASSERT_TRUE(line.ShowsListLabel());
    const int32_t b = LineViewX(doc(), line, 0), y = MidY(line);
    const TDocHitInfo near = Hit(Point{b - 4, y});
    EXPECT_EQ(near.Zone, hzBody);
    EXPECT_TRUE(near.OnListLabel);
    EXPECT_EQ(near.Pos.Par, 1);
    EXPECT_EQ(near.Pos.Offset, 0);
    EXPECT_EQ(Hit(Point{b - 6, y}).Zone, hzLeftOfLine);
    // Far left of the label, still on the page: the bar, not the label.
    const TDocHitInfo far = Hit(Point{PageRect(0).left + 2, y});
    EXPECT_EQ(far.Zone, hzLeftOfLine);
    EXPECT_FALSE(far.OnListLabel);
}

TEST_F(HitTestTest, AroundThePagesTheZonesTellGapBandsAndNowhere) {
    Open(Fixture());
    ASSERT_GE(doc().Pages.size(), 2u);
    ASSERT_NE(doc().Pages[0]->Header, nullptr);
    const Rect p0 = PageRect(0), p1 = PageRect(1);
    TLine& second = *doc().Pages[1]->Lines.front();
    // The line is taken from page 1 itself and not by paragraph number, so it is the first line
    // there whichever paragraph it belongs to. The same x serves for page 0, whose text starts at
    // the same margin.
    const int32_t midX = LineViewX(doc(), second, 1);  // over the text: right of it is zone 5
    // The strip above a page.
    TDocHitInfo hit = Hit(Point{midX, p1.top - 3});
    EXPECT_EQ(hit.Zone, hzNowhere);
    EXPECT_TRUE(hit.OnPageGap);
    // In the gap no page is hit, and the page index says so with -1, not with the page below the
    // strip.
    EXPECT_EQ(hit.Pos.Page, -1);
    // The strip is 5 pixels, 10 above a page at the very top of the view.
    EXPECT_FALSE(Hit(Point{midX, p1.top - 8}).OnPageGap);
    // Four pixels fall inside the strip at either width, so this holds wherever the page starts.
    // Eight pixels lie between the two widths, so the next check depends on the page's top: at 10
    // the point is in the strip, at 30 it isn't.
    EXPECT_TRUE(Hit(Point{midX, p0.top - 4}).OnPageGap);
    EXPECT_EQ(bool(Hit(Point{midX, p0.top - 8}).OnPageGap), p0.top <= 10);
    // Beside the page: nowhere, and no gap.
    hit = Hit(Point{p1.right + 5, (p1.top + p1.bottom) / 2});
    EXPECT_EQ(hit.Zone, hzNowhere);
    EXPECT_FALSE(hit.OnPageGap);
    // Just inside the top edge, above the header: the first body line.
    hit = Hit(Point{midX, p1.top + 2});
    // The zone tells that the point is above the text, yet the position is still a usable one in
    // the page's first line, so a caller can place the caret from it.
    EXPECT_EQ(hit.Zone, hzAbove);
    EXPECT_EQ(hit.Pos.Page, 1);
    EXPECT_EQ(hit.Pos.Par, second.Par->Index);
    // The header band of a header nobody edits.
    const int32_t headerY = p0.top + (LineViewRect(doc(), FirstLine(0)).top - p0.top) - 4;
    hit = Hit(Point{midX, headerY});
    EXPECT_EQ(hit.Zone, hzHeader);
    EXPECT_EQ(hit.Pos.Page, 0);
    // Below the last line of the page: its last line.
    hit = Hit(Point{midX, p1.bottom - 3});
    EXPECT_EQ(hit.Zone, hzBelow);
    EXPECT_EQ(hit.Pos.Page, 1);
    // StoryEnd is the index of the last paragraph itself, not one past it, which is why other
    // tests pass it straight to FirstLine.
    EXPECT_EQ(hit.Pos.Par, doc().StoryEnd(stMain));
}

TEST_F(HitTestTest, TheEditedHeaderIsTextOnItsOwnPageOnly) {
    Open(Fixture());
    ASSERT_GE(doc().Pages.size(), 2u);
    TField* header = doc().Pages[0]->Header;
    ASSERT_NE(header, nullptr);
    // The height is kept relative to the page's top, so that one number finds the same band on
    // page 0 and on page 1, and still does if the pages move when the header is opened.
    const int32_t bandY = LineViewRect(doc(), FirstLine(0)).top - PageRect(0).top - 4;
    const int32_t midX = LineViewX(doc(), FirstLine(0), 1);
    EditHeaderFooter(doc(), header, 0, nullptr);
    platform::ui::PumpEvents(20);
    ASSERT_EQ(doc().EditedHeaderFooter, header);
    // The test needs page 1 again after the header has been opened, so it lays the document out to
    // the end and checks the page count a second time before using the page.
    PaginateToEndForTest();
    ASSERT_GE(doc().Pages.size(), 2u);
    TDocHitInfo hit = Hit(Point{midX, PageRect(0).top + bandY});
    EXPECT_EQ(hit.Zone, hzBody);
    EXPECT_EQ(doc().StoryOf(hit.Pos.Par), stHeadersFooters);
    // The edit scope is either the header or the main text. While the header is open paragraph 0
    // is outside it, and leaving the header turns both answers round, as the last two checks show.
    EXPECT_FALSE(doc().IsOutsideEditScope(hit.Pos.Par));
    EXPECT_TRUE(doc().IsOutsideEditScope(0));
    // The same band one page further down is still a header zone: the header was opened on page 0,
    // and only there does it count as text.
    hit = Hit(Point{midX, PageRect(1).top + bandY});
    EXPECT_EQ(hit.Zone, hzHeader);
    EXPECT_EQ(hit.Pos.Page, 1);
    EditHeaderFooter(doc(), nullptr, 0, nullptr);
    EXPECT_FALSE(doc().IsOutsideEditScope(0));
    EXPECT_TRUE(doc().IsOutsideEditScope(doc().StoryStart(stHeadersFooters)));
}

TEST_F(HitTestTest, DraftViewHitsThePageAtThePointsHeight) {
    Open(Fixture());
    doc().SetViewMode(vmDraft);
    // The new mode's pages have to be in place before their rectangles are read, so the events are
    // pumped first.
    platform::ui::PumpEvents();
    ASSERT_GE(doc().Pages.size(), 2u);
    const Rect p1 = PageRect(1);
    // In page view a point beside the page is nowhere. In Draft view the height alone chooses the
    // page, so 300 pixels to the right of page 1 still hits it, and 50 pixels above the first page
    // gives page 0.
    TDocHitInfo hit = Hit(Point{p1.right + 300, (p1.top + p1.bottom) / 2});
    EXPECT_EQ(hit.Pos.Page, 1);
    EXPECT_NE(hit.Zone, hzNowhere);
    hit = Hit(Point{PageRect(0).left, PageRect(0).top - 50});
    EXPECT_EQ(hit.Pos.Page, 0);
}

TEST_F(HitTestTest, APointBelowThePagesLaidOutSoFarPaginatesFurther) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 40; ++i) rtf += "Page " + std::to_string(i) + "\\par\\page ";
    rtf += "End.\\par}";
    Open(rtf);
    // If the window has already laid out all the pages, a hit can't add one and the checks below
    // would fail without telling anything, so the test is skipped.
    if (doc().Flag(dfPaginated)) GTEST_SKIP() << "the window laid out every page on opening";
    const size_t before = doc().Pages.size();
    // The rectangle is copied before the hit, because the hit itself adds pages. Forty pixels
    // under the last page is beyond the 5-pixel gap strip, where the next page will come to lie.
    const Rect last = PageRect(before - 1);
    const TDocHitInfo hit = Hit(Point{(last.left + last.right) / 2, last.bottom + 40});
    EXPECT_GT(doc().Pages.size(), before);
    // The pages known before had the indices 0 to before - 1, so the index before is the first
    // page this hit laid out.
    EXPECT_EQ(hit.Pos.Page, int32_t(before));
}

// Click and Type on an empty last paragraph and below it: the proposal
// follows where in the text width the double-click lands.
TEST_F(HitTestTest, ClickAndTypeProposesTheFormatThatPutsTheTextAtThePoint) {
    // The destructor switches the option off even when an ASSERT leaves the test early. Options is
    // global, so the other hit tests would otherwise run with it on.
    struct Restore {
        ~Restore() { Options.Edit.ClickType = false; }
    } restore;
    Options.Edit.ClickType = true;
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Text.\\par\\par}");
    const int32_t last = doc().StoryEnd(stMain);
    TLine& line = FirstLine(last);
    const TPageParams& pp = doc().SectionOfPage(0)->PageParams;
    const int32_t left = PageRect(0).left + doc().TwipsToPixelsX(doc().Pages[0]->LeftMargin);
    // The text width is the page width less both margins, subtracted in twips and turned into
    // pixels once, so that it is rounded only once.
    const int32_t width = doc().TwipsToPixelsX(pp.Width - pp.LeftMargin - pp.RightMargin);
    const int32_t inch = doc().TwipsToPixelsX(1440);
    // The 64-bit product keeps px * 1440 from overflowing, and the division cuts off the rest just
    // as the expected tab positions need. At 96 pixels an inch 192 pixels give 2880 twips.
    auto twips = [&](int32_t px) { return int32_t(int64_t(px) * 1440 / doc().PixelsPerInchX); };
    struct Case {
        const char* what;
        int32_t P;  // from the left margin
        int32_t cursor;
        // The order of the actions counts, as they are compared one by one. On the empty paragraph
        // the action of kind 1 comes first, with 1 at the centre, 2 near the right edge and 0
        // further left, where more actions follow to bring the text out to the point.
        std::vector<TClickAndTypeAction> actions;
    };
    const std::vector<Case> cases = {
        {"the centre", width / 2, 31, {{1, 1, 0}}},
        {"near the right edge", width - inch / 8, 32, {{1, 2, 0}}},
        {"half an inch in", inch / 2, 30, {{1, 0, 0}, {2, 720, 0}}},
        {"two inches in", 2 * inch, 29, {{1, 0, 0}, {4, 0, 0}, {5, twips(2 * inch), 0}, {3, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDocHitInfo hit = Hit(Point{left + c.P, MidY(line)});
        const TClickAndTypeProposal& p = hit.ClickAndType;
        ASSERT_TRUE(p.Active);
        EXPECT_EQ(p.Cursor, c.cursor);
        EXPECT_EQ(p.Paragraph, last);
        // The count has to agree before the loop, which reads as many entries of Actions as the
        // case lists.
        ASSERT_EQ(p.Count, int32_t(c.actions.size()));
        for (size_t k = 0; k < c.actions.size(); ++k) {
            EXPECT_EQ(p.Actions[k].Kind, c.actions[k].Kind);
            EXPECT_EQ(p.Actions[k].Value, c.actions[k].Value);
            EXPECT_EQ(p.Actions[k].Extra, c.actions[k].Extra);
        }
    }
    // Three line pitches below the last line: new paragraphs down to the point.
    const Rect r = LineViewRect(doc(), line);
    const TDocHitInfo below = Hit(Point{left + width / 2, r.bottom + 2 * (r.bottom - r.top) + 1});
    ASSERT_TRUE(below.ClickAndType.Active);
    EXPECT_EQ(below.ClickAndType.Actions[0].Kind, 0);
    EXPECT_EQ(below.ClickAndType.Actions[0].Value, 3);
    // The paragraph named is the one the text will go into once the three new ones are there, so
    // for now its index lies beyond the end of the document.
    EXPECT_EQ(below.ClickAndType.Paragraph, last + 3);
    EXPECT_EQ(below.ClickAndType.Cursor, 31);

    // Never in Draft view, nor with the option off.
    Options.Edit.ClickType = false;
    EXPECT_FALSE(Hit(Point{left + width / 2, MidY(line)}).ClickAndType.Active);
    Options.Edit.ClickType = true;
    doc().SetViewMode(vmDraft);
    platform::ui::PumpEvents();
    TLine& draftLine = FirstLine(last);
    // The line is looked up again in the new view, and the point is measured from the line's own
    // start, as Draft view need not place the text at the page's margin.
    EXPECT_FALSE(Hit(Point{LineViewX(doc(), draftLine, 0) + width / 2, MidY(draftLine)}).ClickAndType.Active);
}

TEST_F(HitTestTest, ClickAndTypeProposesNothingInAListItem) {
    struct Restore {
        ~Restore() { Options.Edit.ClickType = false; }
    } restore;
    Options.Edit.ClickType = true;
    Open(Fixture());
    TLine& item = FirstLine(1);
    // The point lies to the right of the item's text but at its height, so the item is still the
    // paragraph hit. Being a list item is what withholds the proposal, as the plain paragraph gets
    // one at the same distance.
    const TDocHitInfo hit = Hit(Point{LineViewX(doc(), item, item.Count) + 200, MidY(item)});
    EXPECT_EQ(hit.Pos.Par, 1);
    EXPECT_FALSE(hit.ClickAndType.Active);
    // The plain paragraph above, the same distance out, gets a left tab
    // there and a tab character in front of its paragraph mark.
    TLine& plain = FirstLine(0);
    const int32_t x = LineViewX(doc(), plain, plain.Count) + 200;
    const TClickAndTypeProposal p = Hit(Point{x, MidY(plain)}).ClickAndType;
    ASSERT_TRUE(p.Active);
    EXPECT_EQ(p.Cursor, 29);
    ASSERT_EQ(p.Count, 2);
    const int32_t P = x - PageRect(0).left - doc().TwipsToPixelsX(doc().Pages[0]->LeftMargin);
    EXPECT_EQ(p.Actions[0].Kind, 5);
    EXPECT_EQ(p.Actions[0].Value, int32_t(int64_t(P) * 1440 / doc().PixelsPerInchX));
    EXPECT_EQ(p.Actions[0].Extra, 0);
    EXPECT_EQ(p.Actions[1].Kind, 3);
    // The tab character goes in at the offset of the paragraph mark, 17 in this line of 18. In the
    // empty paragraph of the test above the mark is at 0, and so was this value.
    EXPECT_EQ(p.Actions[1].Value, plain.Count - 1);
}

TEST_F(HitTestTest, APictureUnderThePointerHasItsRectangleAndWhenSelectedItsHandles) {
    Open(TextWithAPicture());
    TLine& line = FirstLine(0);
    // The object takes up one character of the line, with code 10. This makes sure that it is at
    // offset 3, since the boundaries 3 and 4 and the selection below rely on it.
    ASSERT_EQ(line.CharAt(3), 10);
    const int32_t l = LineViewX(doc(), line, 3), r = LineViewX(doc(), line, 4);
    TDocHitInfo hit = Hit(Point{(l + r) / 2, MidY(line)});
    ASSERT_TRUE(hit.OnObject);
    ASSERT_NE(hit.Object, nullptr);
    EXPECT_EQ(hit.Handle, 0);
    const Rect o = hit.ObjectRect;
    EXPECT_EQ(o.left, l);
    EXPECT_EQ(o.right - o.left, doc().ScaledTwipsToPixelsX(900, 100));
    EXPECT_EQ(o.bottom - o.top, doc().ScaledTwipsToPixelsY(300, 100));
    EXPECT_LE(o.bottom, LineViewRect(doc(), line).bottom);
    // Over the text beside it: no object.
    EXPECT_FALSE(Hit(Point{LineViewX(doc(), line, 1) + 1, MidY(line)}).OnObject);

    // The selection covers just the object's one character. The same middle point gave handle 0
    // before, and the corners are tried only now that the object is selected.
    Select(doc(), 0, 3, 0, 4, 0);
    ASSERT_FALSE(hit.Object->Fitted);
    EXPECT_EQ(Hit(Point{o.left + 1, o.top + 1}).Handle, 1);
    EXPECT_EQ(Hit(Point{o.right - 2, o.bottom - 2}).Handle, 8);
    EXPECT_EQ(Hit(Point{(o.left + o.right) / 2, (o.top + o.bottom) / 2}).Handle, 0);
}

TEST_F(HitTestTest, BesideColumnsTheNearestColumnTakesThePoint) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\sectd\\cols2\\colsx720\\f0\\fs24 "
         "Left one.\\par Left two.\\par\\column Right one.\\par}");
    TLine& left = FirstLine(0);
    const int32_t rightPar = doc().StoryEnd(stMain);
    // The last line of the last paragraph is used, because the column break stands in front of its
    // text and an earlier line could still belong to the left column. The check of Column below
    // makes sure of it.
    TLine& right = *doc().Par(rightPar)->Lines->back();
    ASSERT_GE(left.Column, 0);
    ASSERT_NE(right.Column, left.Column);
    const Rect l = LineViewRect(doc(), left), r = LineViewRect(doc(), right);
    // This height is not above the first line of either column, so x alone decides between them.
    const int32_t y = std::max(l.top, r.top) + 2;
    struct Case {
        const char* what;
        int32_t x;
        int32_t par;
    };
    const Case cases[] = {
        {"over the left column's text", l.left + 2, 0},
        {"over the right column's text", r.left + 2, rightPar},
        {"just left of the right column", r.left - 5, rightPar},
        {"far left of the left column", PageRect(0).left + 2, 0},
        {"far right of the right column", PageRect(0).right - 2, rightPar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Hit(Point{c.x, y}).Pos.Par, c.par);
    }
}

TEST_F(HitTestTest, TheFieldsUnderThePointerAreListedByWhatTheyAre) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Plain "
         "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}{\\fldrslt linked words}} tail\\par}");
    TLine& line = FirstLine(0);
    const TField* link = nullptr;
    for (const auto& f : doc().FieldTable)
        if (f && f->Kind == fkField && f->Type == ftHyperlink) link = f.get();
    ASSERT_NE(link, nullptr);
    // The field's range counts from the start of the paragraph and LineViewX from the start of the
    // line, so line.Start has to come off. Three further characters put the point well inside the
    // link's text.
    const int32_t inside = link->Range.Start.Offset + 3 - line.Start;
    TDocHitInfo hit = Hit(Point{LineViewX(doc(), line, inside) + 1, MidY(line)});
    ASSERT_EQ(hit.Hyperlinks.size(), 1u);
    EXPECT_EQ(hit.Hyperlinks[0], link);
    // A hyperlink is listed under Hyperlinks alone and doesn't appear again among the plain
    // fields.
    EXPECT_TRUE(hit.Fields.empty());
    EXPECT_TRUE(hit.Tocs.empty());
    EXPECT_EQ(hit.NoteReference, nullptr);
    hit = Hit(Point{LineViewX(doc(), line, 1) + 1, MidY(line)});
    EXPECT_TRUE(hit.Hyperlinks.empty());
}

TEST_F(HitTestTest, InsideASelectionEveryFieldItTouchesIsListedTheOneUnderThePointerFirst) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 A "
         "{\\field{\\*\\fldinst HYPERLINK \"http://one.example/\"}{\\fldrslt first link}} and "
         "{\\field{\\*\\fldinst HYPERLINK \"http://two.example/\"}{\\fldrslt second link}} end\\par}");
    TLine& line = FirstLine(0);
    std::vector<const TField*> links;
    for (const auto& f : doc().FieldTable)
        if (f && f->Kind == fkField && f->Type == ftHyperlink) links.push_back(f.get());
    ASSERT_EQ(links.size(), 2u);
    const int32_t overSecond = links[1]->Range.Start.Offset + 3 - line.Start;
    // The selection runs from the start of the paragraph up to its mark, so it touches both links
    // while the point is over the second.
    Select(doc(), 0, 0, 0, ParLength(doc(), 0) - 1, 0);
    const TDocHitInfo hit = Hit(Point{LineViewX(doc(), line, overSecond) + 1, MidY(line)});
    ASSERT_TRUE(hit.InSelection);
    ASSERT_EQ(hit.Hyperlinks.size(), 2u);
    // In document order the first link would lead. The link under the pointer goes to the front
    // instead, so a caller that takes entry 0 gets the one pointed at.
    EXPECT_EQ(hit.Hyperlinks[0], links[1]);
    EXPECT_EQ(hit.Hyperlinks[1], links[0]);
}

// The first note line of a page keeps room above its text for the
// separator: the gap above the rule is the text's above, the rule and a
// little below it are the separator's, the rest is the note's.
TEST_F(HitTestTest, TheNoteSeparatorIsAZoneOfItsOwnAndTheGapAboveItGoesToTheTextAbove) {
    Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Alpha beta{\\super\\chftn}"
         "{\\footnote\\pard {\\super\\chftn} note text\\par} gamma.\\par}");
    const int32_t notePar = doc().StoryStart(stFootnotes);
    TLine& note = FirstLine(notePar);
    TNoteSeparatorSpan span;
    ASSERT_TRUE(NoteSeparatorSpan(doc(), note, span));
    ASSERT_LT(span.Start, span.Rule);
    EXPECT_FALSE(NoteSeparatorSpan(doc(), FirstLine(0), span)) << "a body line has no separator";
    // The failed call above used the same span, so it is filled again from the note's line before
    // its values are used.
    NoteSeparatorSpan(doc(), note, span);
    const int32_t top = LineViewRect(doc(), note).top, x = LineViewX(doc(), note, 3);
    // The span holds distances from the top of the note's line before zooming, so each is zoomed
    // and then added to the line's top in the view.
    auto at = [&](int32_t base) { return top + doc().ApplyZoom(base); };
    // The separator's zone starts at the rule and reaches at least 5 units below it, and by 7 the
    // point belongs to the note. Start lies above the rule, and a point there finds paragraph 0
    // although it is asked for from the note line's top.
    struct Case {
        const char* what;
        int32_t y;
        uint8_t zone;
        bool onSeparator;
        int32_t par;  // of the line hit; -1 none
    } cases[] = {
        {"the gap above the rule", at(span.Start) + 1, hzBody, false, 0},
        {"the rule", at(span.Rule), hzNowhere, true, -1},
        {"just below the rule", at(span.Rule + 5), hzNowhere, true, -1},
        {"most of the way down to the note", at(span.Rule + 7), hzBody, false, notePar},
        {"the note's text", at(span.TextTop) + 2, hzBody, false, notePar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TDocHitInfo hit = Hit(Point{x, c.y});
        EXPECT_EQ(hit.Zone, c.zone);
        EXPECT_EQ(bool(hit.OnNoteSeparator), c.onSeparator);
        EXPECT_EQ(hit.SeparatorLine, c.onSeparator ? &note : nullptr);
        if (c.par >= 0) {
            ASSERT_NE(hit.Line, nullptr);
            EXPECT_EQ(hit.Pos.Par, c.par);
        } else {
            EXPECT_EQ(hit.Line, nullptr);
        }
    }
}

// The first number of a position outranks the second, so {0, 9} comes before {2, 5}. Notes 0, 2
// and 3 all sit at {2, 5}, two of them through the very same reference, and must stay in the order
// of the list.
TEST(NoteTexts, AreOrderedByTheirReferencesKeepingTiesInOrder) {
    TField refs[3], notes[4];
    refs[0].Range.Start = TDocPos{2, 5, 0, 0};
    refs[1].Range.Start = TDocPos{0, 9, 0, 0};
    refs[2].Range.Start = TDocPos{2, 5, 0, 0};
    notes[0].Reference = &refs[0];
    notes[1].Reference = &refs[1];
    notes[2].Reference = &refs[2];
    notes[3].Reference = &refs[0];
    std::vector<TField*> list{&notes[0], &notes[1], &notes[2], &notes[3]};
    SortNoteTexts(list);
    EXPECT_EQ(list, (std::vector<TField*>{&notes[1], &notes[0], &notes[2], &notes[3]}));
}

TEST(ResizeHandles, TheSquareUnderThePointerWithTheNearestCentreWins) {
    struct Case {
        Rect object;
        Point p;
        // The handles are numbered row by row from the top left: 1 to 3 along the top, 4 and 5 at
        // the sides, 6 to 8 along the bottom, and 0 for none. The point 102,102 is on the diagonal
        // of the square object, equally far from 2 and 4, so 4 wins.
        int32_t handle;
    };
    const Rect big{100, 100, 200, 160}, tiny{100, 100, 112, 112};
    const Case cases[] = {
        {big, {100, 100}, 1}, {big, {147, 100}, 2}, {big, {199, 105}, 3}, {big, {95, 127}, 4},
        {big, {194, 127}, 5}, {big, {100, 165}, 6}, {big, {147, 160}, 7}, {big, {199, 165}, 8},
        {big, {150, 130}, 0},  // inside the object, on no handle
        {big, {93, 100}, 0},   // just outside the top-left square
        // On a small object the squares overlap: the nearest centre, a tie to the later one.
        {tiny, {103, 100}, 2}, {tiny, {102, 102}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(ResizeHandleAt(c.object, c.p), c.handle);
    }
}

}  // namespace
