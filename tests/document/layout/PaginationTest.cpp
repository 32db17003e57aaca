// Pagination with the real test fonts: every expected page content is
// worked out here from the measured line heights of the test paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PaginationTestSupport.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "foundation/storage/Options.h"

using namespace layout_test;

namespace {

class PaginationTest : public PageFixture {};

TEST_F(PaginationTest, LinesFillPagesByTheirMeasuredHeights) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    ASSERT_GE(perPage, 3);
    // 2.5 pages of one-line paragraphs
    const int32_t total = perPage * 2 + perPage / 2;
    AddFiller(total);
    PaginateAll();
    ASSERT_EQ(PageCount(), 3);
    EXPECT_TRUE(doc().Flag(dfPaginated));
    const int32_t top = doc().Sections.front()->PageParams.TopMarginPx;
    for (int32_t p = 0; p < 3; ++p) {
        const TPage& page = Page(p);
        EXPECT_EQ(int32_t(page.BodyLines.size()), p < 2 ? perPage : total - 2 * perPage) << p;
        EXPECT_EQ(page.Index, p);
        EXPECT_EQ(page.PageHeight, 4320);
        for (size_t i = 0; i < page.BodyLines.size(); ++i) {
            const TLine& l = *page.BodyLines[i];
            EXPECT_EQ(l.Top, top + int32_t(i) * m.Height) << p << "/" << i;
            EXPECT_EQ(l.Page, &page);
            EXPECT_EQ(l.PageLineIndex, int32_t(i));
        }
        EXPECT_EQ(page.BodyHeight, int32_t(page.BodyLines.size()) * m.Height);
    }
    // a second run over the same document gives the same pages
    PaginateAll();
    EXPECT_EQ(PageCount(), 3);
    EXPECT_EQ(int32_t(Page(1).BodyLines.size()), perPage);
}

// How a paragraph of `lines` lines behaves when `room` lines are left on
// the first page, by its keep and widow settings.
struct SplitCase {
    const char* name;
    int lines;
    int room;
    int attribute;  // paWidowControl, paKeepLines, paPageBreakBefore or -1
    int onFirstPage;
};

TEST_F(PaginationTest, SplitRulesDecideHowManyLinesStayOnThePage) {
    const SplitCase cases[] = {
        {"plain split", 5, 4, -1, 4},
        {"widow control: 3 lines, 2 fit, all move", 3, 2, paWidowControl, 0},
        {"widow control: 5 lines, 4 fit, 3 stay", 5, 4, paWidowControl, 3},
        {"widow control: a lone first line moves", 4, 1, paWidowControl, 0},
        {"widow control: 6 lines, 3 fit, all 3 stay", 6, 3, paWidowControl, 3},
        {"keep lines together moves the paragraph", 5, 4, paKeepLines, 0},
        {"keep lines together with room stays", 3, 4, paKeepLines, 3},
        {"page break before starts a new page", 2, 4, paPageBreakBefore, 0},
    };
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddFiller(perPage - c.room);
        TPar& par = AddLines(c.lines);
        if (c.attribute >= 0) par.Format[c.attribute] = 1;
        AddFiller(perPage);
        PaginateAll();
        ASSERT_GE(PageCount(), 2);
        EXPECT_EQ(LinesOn(par, 0), c.onFirstPage);
        EXPECT_EQ(LinesOn(par, 1), c.lines - c.onFirstPage);
    }
}

TEST_F(PaginationTest, PageBreakBeforeAtTheTopMakesNoEmptyPage) {
    TPar& first = AddLines(2);
    first.Format[paPageBreakBefore] = 1;
    PaginateAll();
    EXPECT_EQ(PageCount(), 1);
    EXPECT_EQ(PageOf(first), 0);
}

TEST_F(PaginationTest, KeepWithNextTakesTheHeadingAlong) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep with next" : "no keep");
        TearDown();
        SetUp();
        AddFiller(perPage - 2);
        TPar& heading = AddLines(1);
        heading.Format[paKeepWithNext] = keep;
        // one line of it would fit after the heading; widow control moves it
        TPar& body = AddLines(4);
        body.Format[paWidowControl] = 1;
        PaginateAll();
        EXPECT_EQ(PageOf(heading), keep ? 1 : 0);
        EXPECT_EQ(PageOf(body), 1);
        EXPECT_EQ(Page(1).BodyLines.front()->Par, keep ? &heading : &body);
    }
    // a chain that already starts at the top of a page stays: the page is filled
    TearDown();
    SetUp();
    TPar& heading = AddLines(1);
    heading.Format[paKeepWithNext] = 1;
    TPar& body = AddLines(perPage * 2);
    PaginateAll();
    EXPECT_EQ(PageOf(heading), 0);
    EXPECT_EQ(LinesOn(body, 0), perPage - 1);
    EXPECT_EQ(PageCount(), 3);
}

TEST_F(PaginationTest, HeadersAndFootersMoveTheBodyAndChangeByPage) {
    const Metrics m = Measure();
    TSection& s = *doc().Sections.front();
    const int32_t perPage = m.Fit(m.TextArea);
    AddFiller(perPage * 3);
    TField& header = AddHeaderFooter(4, "Head");
    TField& evenHeader = AddHeaderFooter(1, "Even");
    TField& footer = AddHeaderFooter(1, "Foot");
    s.HeaderFooter[hfHeader] = &header;
    s.HeaderFooter[hfEvenHeader] = &evenHeader;
    s.HeaderFooter[hfFooter] = &footer;
    s.PageParams.DifferentOddEven = 1;
    s.PageParams.DifferentFirstPage = 1;  // no first-page header given: none on page 1
    PaginateAll();
    doc().UpdatePixelMetrics();
    const TPageParams& p = s.PageParams;
    const int32_t distance = doc().TwipsToBasePixels(360);
    // four header lines reach 4 lines - (margin - distance) below the margin
    const int32_t headerExtra = std::max(0, distance + 4 * m.Height - p.TopMarginPx);
    const int32_t evenExtra = std::max(0, distance + m.Height - p.TopMarginPx);
    ASSERT_GT(headerExtra, 0);
    ASSERT_GE(PageCount(), 4);
    EXPECT_EQ(Page(0).Header, nullptr);
    EXPECT_EQ(Page(0).HeaderExtra, 0);
    EXPECT_EQ(Page(0).Footer, nullptr);
    EXPECT_EQ(int32_t(Page(0).BodyLines.size()), perPage);
    EXPECT_EQ(Page(1).Header, &evenHeader);  // page 2 is an even page
    EXPECT_EQ(Page(1).HeaderExtra, evenExtra);
    EXPECT_EQ(Page(2).Header, &header);
    EXPECT_EQ(Page(2).HeaderExtra, headerExtra);
    EXPECT_EQ(Page(2).Footer, &footer);
    const int32_t footerExtra = std::max(0, distance + m.Height - p.BottomMarginPx);
    EXPECT_EQ(Page(2).FooterExtra, footerExtra);
    EXPECT_EQ(Page(2).BodyLines.front()->Top, p.TopMarginPx + headerExtra);
    EXPECT_EQ(int32_t(Page(2).BodyLines.size()), m.Fit(m.TextArea - headerExtra - footerExtra));
    // the header's lines are only measured: they stand on no page
    for (auto& l : *doc().Par(header.Range.Start.Par)->Lines) EXPECT_EQ(l->Page, nullptr);
}

TEST_F(PaginationTest, FootnotesStandOnThePageOfTheirReference) {
    const Metrics m = Measure();
    const int32_t textBottom = doc().TwipsToBasePixels(720) + m.TextArea;
    // with a two-line note on the page, lines count their full height
    const int32_t noteArea = 18 + 2 * m.Height;
    const int32_t withNote = (m.TextArea - noteArea) / m.Height;
    ASSERT_GE(withNote, 3);
    TPar& ref = AddLines(1);
    AddFiller(withNote - 2);
    // the last line that fits: its own note does not fit below it
    TPar& late = AddLines(1);
    AddFiller(3);
    TField& note = AddFootnote(ref.Index, 2, 2);
    TField& lateNote = AddFootnote(late.Index, 0, 1);
    PaginateAll();
    TPar& notePar = *doc().Par(note.Range.Start.Par);
    TPar& lateNotePar = *doc().Par(lateNote.Range.Start.Par);
    ASSERT_EQ(PageOf(ref), 0);
    EXPECT_EQ(PageOf(notePar, 0), 0);
    EXPECT_EQ(PageOf(notePar, 1), 0);
    const TPage& first = Page(0);
    ASSERT_EQ(first.FootnoteLines.size(), 2u);
    // separator space on the first note line; the notes sit on the text bottom
    EXPECT_EQ(first.FootnoteLines[0]->ExtraTop1, 18);
    const TLine& lastNote = *first.FootnoteLines.back();
    EXPECT_EQ(lastNote.Top + lastNote.Height, textBottom);
    EXPECT_EQ(first.Lines.back(), &lastNote);  // body first, then the notes
    EXPECT_EQ(first.FootnoteHeight, textBottom - (first.BodyLines.back()->Top + m.Height));
    // the late reference moved to the next page together with its note
    EXPECT_EQ(int32_t(first.BodyLines.size()), withNote - 1);
    EXPECT_EQ(PageOf(late), 1);
    EXPECT_EQ(PageOf(lateNotePar), 1);
}

TEST_F(PaginationTest, ALongFootnoteContinuesAboveTheNextPagesOwnNotes) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    TPar& ref = AddLines(1);
    AddFiller(1);
    TPar& second = AddLines(1);
    AddFiller(2);
    TField& longNote = AddFootnote(ref.Index, 0, perPage + 1);
    TField& shortNote = AddFootnote(second.Index, 0, 1);
    PaginateAll();
    TPar& longPar = *doc().Par(longNote.Range.Start.Par);
    TPar& shortPar = *doc().Par(shortNote.Range.Start.Par);
    ASSERT_EQ(PageOf(ref), 0);
    const TPage& first = Page(0);
    ASSERT_FALSE(first.FootnoteLines.empty());
    EXPECT_EQ(first.PendingFootnoteCount(), 1);
    const size_t placed = first.FootnoteLines.size();
    ASSERT_LT(int32_t(placed), longPar.LineCount());
    ASSERT_GE(PageCount(), 2);
    const TPage& next = Page(1);
    EXPECT_EQ(PageOf(second), 1);
    ASSERT_EQ(next.FootnoteLines.size(), size_t(longPar.LineCount()) - placed + 1);
    EXPECT_EQ(next.FootnoteLines.front(), (*longPar.Lines)[placed].get());
    EXPECT_EQ(next.FootnoteLines.back()->Par, &shortPar);
    EXPECT_EQ(next.FootnoteLines.front()->ExtraTop1, 18);
    EXPECT_EQ(next.PendingFootnoteCount(), 0);
    EXPECT_TRUE(doc().Flag(dfPaginated));
}

TEST_F(PaginationTest, FootnoteNumbersRunOnOrRestartOnEachPage) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    for (uint8_t restart : {uint8_t(0), uint8_t(2)}) {
        SCOPED_TRACE(int(restart));
        TearDown();
        SetUp();
        TSection& s = *doc().Sections.front();
        s.FootnoteOptions.Restart = restart;
        s.FootnoteOptions.StartAt = 1;
        TPar& a = AddLines(1);
        TPar& b = AddLines(1);
        AddFiller(perPage);
        TPar& c = AddLines(1);
        TField& na = AddFootnote(a.Index, 0, 1);
        TField& nb = AddFootnote(b.Index, 0, 1);
        TField& nc = AddFootnote(c.Index, 0, 1);
        // a custom mark takes no number
        nb.Reference->AutoNumber = 0;
        nb.Reference->NumberText = "*";
        PaginateAll();
        ASSERT_EQ(PageOf(a), 0);
        ASSERT_GE(PageOf(c), 1);
        EXPECT_EQ(na.Reference->NumberText, "1");
        EXPECT_EQ(nb.Reference->NumberText, "*");
        EXPECT_EQ(nc.Reference->NumberText, restart == 2 ? "1" : "2");
        EXPECT_EQ(nc.Reference->Number, restart == 2 ? 1 : 2);
    }
}

TEST_F(PaginationTest, AnUnsplittableNoteTallerThanAPageStillEnds) {
    // the note may not be split and never fits: its reference line at the
    // top of a page is placed anyway and the note runs on, instead of the
    // reference waiting for a page that never comes
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    TPar& ref = AddLines(1);
    AddFiller(2);
    TField& note = AddFootnote(ref.Index, 0, perPage + 2);
    TPar& notePar = *doc().Par(note.Range.Start.Par);
    notePar.Format[paKeepLines] = 1;
    PaginateAll();
    EXPECT_EQ(PageOf(ref), 0);
    EXPECT_TRUE(doc().Flag(dfPaginated));
    EXPECT_LE(PageCount(), 4);
    EXPECT_GE(PageOf(notePar, notePar.LineCount() - 1), 1);
}

TEST_F(PaginationTest, EndnotesFollowTheLastParagraph) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    TPar& ref = AddLines(1);
    AddFiller(perPage);  // the reference's page is not the last one
    TField& note = AddFootnote(ref.Index, 0, 2, true);
    PaginateAll();
    TPar& notePar = *doc().Par(note.Range.Start.Par);
    ASSERT_EQ(PageCount(), 2);
    EXPECT_TRUE(Page(0).EndnoteLines.empty());
    const TPage& last = Page(1);
    ASSERT_EQ(last.EndnoteLines.size(), 2u);
    EXPECT_EQ(last.EndnoteLines[0], (*notePar.Lines)[0].get());
    EXPECT_EQ(last.EndnoteLines[0]->ExtraTop1, 18);
    // the endnotes stand right below the text
    const TLine& body = *last.BodyLines.back();
    EXPECT_EQ(last.EndnoteLines[0]->Top, body.Top + body.Height);
    EXPECT_EQ(last.EndnoteHeight, 18 + 2 * m.Height);
    EXPECT_TRUE(doc().Flag(dfPaginated));
}

// A paragraph broken again frees the lines its pages still list. Until the
// next pagination every list of the page must hold either nothing or a
// line that is still laid out: the readers of the body and note lists
// must never reach a freed line.
TEST_F(PaginationTest, AFreedLineLeavesNoPageListPointingAtIt) {
    enum TFreed { fdFootnote, fdEndnote, fdLastBody };
    for (TFreed freed : {fdFootnote, fdEndnote, fdLastBody}) {
        SCOPED_TRACE(int(freed));
        TearDown();
        SetUp();
        TPar& ref = AddLines(1);
        TPar& body = AddLines(2);
        TField& foot = AddFootnote(ref.Index, 0, 2);
        TField& end = AddFootnote(body.Index, 0, 2, true);
        PaginateAll();
        ASSERT_EQ(PageCount(), 1);
        TPage& page = Page(0);
        ASSERT_EQ(page.FootnoteLines.size(), 2u);
        ASSERT_EQ(page.EndnoteLines.size(), 2u);
        TPar& target = freed == fdFootnote  ? *doc().Par(foot.Range.Start.Par)
                       : freed == fdEndnote ? *doc().Par(end.Range.Start.Par)
                                            : *doc().Par(body.Index);
        RelayoutParagraph(target, 2880);
        std::vector<const TLine*> live;
        for (const auto& par : doc().Paragraphs)
            if (par->Lines)
                for (const auto& line : *par->Lines) live.push_back(line.get());
        const auto isLive = [&](const TLine* line) {
            return !line || std::find(live.begin(), live.end(), line) != live.end();
        };
        for (const auto* list : {&page.Lines, &page.BodyLines, &page.FootnoteLines, &page.EndnoteLines})
            for (const TLine* line : *list) EXPECT_TRUE(isLive(line));
        ASSERT_NE(page.LastBodyLine(), nullptr);
        EXPECT_EQ(page.LastBodyLine()->Par, freed == fdLastBody ? &ref : &body);
        EXPECT_EQ(page.FirstBodyLine()->Par, &ref);
        // the next pagination lists the new lines again
        PaginateAll();
        EXPECT_EQ(Page(0).LastBodyLine(), (*body.Lines).back().get());
        EXPECT_EQ(Page(0).FootnoteLines.size(), 2u);
    }
}

TEST_F(PaginationTest, EndnotesAtTheEndOfTheirSection) {
    // three sections: the first places its endnotes at its end, the second
    // suppresses its own (they go with the third's, at the end of the text)
    TSection& first = *doc().Sections.front();
    TSection& second = doc().AddSection();
    TSection& third = doc().AddSection();
    for (TSection* s : {&second, &third}) SmallPage(*s);
    for (TSection* s : {&first, &second, &third}) s->EndnoteOptions.Position = 0;
    second.PageParams.SuppressEndnotes = 1;
    TPar& a = AddLines(1);
    doc().SetSectionBreak(a.Index, first);
    TPar& b = AddLines(1);
    doc().SetSectionBreak(b.Index, second);
    TPar& c = AddLines(1);
    TField& na = AddFootnote(a.Index, 0, 1, true);
    TField& nb = AddFootnote(b.Index, 0, 1, true);
    TField& nc = AddFootnote(c.Index, 0, 1, true);
    PaginateAll();
    ASSERT_EQ(PageCount(), 3);
    auto pageOfNote = [&](TField& n) { return PageOf(*doc().Par(n.Range.Start.Par)); };
    EXPECT_EQ(pageOfNote(na), 0);
    EXPECT_EQ(pageOfNote(nb), 2);
    EXPECT_EQ(pageOfNote(nc), 2);
    EXPECT_EQ(Page(2).EndnoteLines.front()->Par->Index, nb.Range.Start.Par);
    // rebuilding from the middle queues nothing twice
    Paginate(doc(), 1, PaginateToEnd, 1);
    EXPECT_EQ(Page(2).EndnoteLines.size(), 2u);
    EXPECT_EQ(Page(0).EndnoteLines.size(), 1u);
    EXPECT_TRUE(doc().Flag(dfPaginated));
}

TEST_F(PaginationTest, DamagedNoteAndHeaderRangesLeaveTheBodyAlone) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    AddFiller(perPage + 2);
    // a note and a header whose ranges name main-text paragraphs
    TField& note = AddFootnote(0, 0, 1);
    MakeFragment(1, 0, 3, 1, note.Range);
    TField& header = AddHeaderFooter(1);
    MakeFragment(0, 0, 2, 1, header.Range);
    doc().Sections.front()->HeaderFooter[hfHeader] = &header;
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    EXPECT_TRUE(Page(0).FootnoteLines.empty());
    EXPECT_EQ(int32_t(Page(0).BodyLines.size()), perPage);
    for (int32_t p = 0; p < perPage + 2; ++p) EXPECT_EQ(PageOf(*doc().Par(p)), p < perPage ? 0 : 1) << p;
}

TEST_F(PaginationTest, DraftViewStacksFromTheTopAndCollectsNotesAtTheEnd) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    doc().ViewMode = vmDraft;
    TPar& ref = AddLines(1);
    AddFiller(perPage);
    TField& note = AddFootnote(ref.Index, 0, 1);
    TField& header = AddHeaderFooter(3);
    doc().Sections.front()->HeaderFooter[hfHeader] = &header;
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(Page(0).BodyLines.front()->Top, 0);
    EXPECT_EQ(Page(0).Header, nullptr);
    EXPECT_TRUE(Page(0).FootnoteLines.empty());
    // the note follows the last line of the text
    const TPage& last = Page(1);
    ASSERT_EQ(last.FootnoteLines.size(), 1u);
    EXPECT_EQ(last.FootnoteLines[0]->Par->Index, note.Range.Start.Par);
    const TLine& body = *last.BodyLines.back();
    EXPECT_EQ(last.FootnoteLines[0]->Top, body.Top + body.Height);
    EXPECT_EQ(last.FootnoteLines[0]->ExtraTop1, 18);
}

TEST_F(PaginationTest, DraftViewSeparatesOnlyTheStartOfTheNotes) {
    // the notes run on from page to page below the text: only their very
    // first line has the separator above it
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    doc().ViewMode = vmDraft;
    TPar& ref = AddLines(1);
    TField& first = AddFootnote(ref.Index, 0, perPage);
    TField& second = AddFootnote(ref.Index, 2, 2);
    PaginateAll();
    const TPar& firstText = *doc().Par(first.Range.Start.Par);
    const TPar& secondText = *doc().Par(second.Range.Start.Par);
    ASSERT_EQ(PageOf(firstText, 0), 0);
    ASSERT_GE(PageOf(secondText, 0), 1);
    int32_t separated = 0;
    for (const auto& page : doc().Pages)
        for (const TLine* l : page->FootnoteLines) separated += l->ExtraTop1 > 0;
    EXPECT_EQ(separated, 1);
    EXPECT_EQ((*firstText.Lines)[0]->ExtraTop1, 18);
}

TEST_F(PaginationTest, HiddenWhiteSpaceCutsThePageToItsLines) {
    const Metrics m = Measure();
    AddFiller(3);
    const bool saved = Options.View.HideWhiteSpace;
    Options.View.HideWhiteSpace = true;
    PaginateAll();
    Options.View.HideWhiteSpace = saved;
    ASSERT_EQ(PageCount(), 1);
    const TPage& page = Page(0);
    EXPECT_EQ(page.TopCut, doc().Sections.front()->PageParams.TopMarginPx - 5);
    EXPECT_EQ(page.BodyLines.front()->Top, 5);
    EXPECT_EQ(page.VisibleHeight, 3 * m.Height);
}

TEST_F(PaginationTest, ColumnsFillLeftToRightAndBalanceBeforeAContinuousBreak) {
    TSection& s = *doc().Sections.front();
    s.Format.ColumnCount = 2;
    s.Format.EqualColumns = 1;
    s.Format.ColumnSpacing = 720;
    TColumnRect r{};
    s.ColumnGeometry(0, r);
    const Metrics m = Measure(r.Width);
    const int32_t perColumn = m.Fit(m.TextArea);
    AddFiller(2 * perColumn + 3);
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    const int32_t top = s.PageParams.TopMarginPx;
    std::vector<int32_t> perCol(2, 0);
    for (const TLine* l : Page(0).BodyLines) {
        ASSERT_TRUE(l->Column == 0 || l->Column == 1);
        EXPECT_EQ(l->Top, top + perCol[size_t(l->Column)]++ * m.Height);
    }
    EXPECT_EQ(perCol, (std::vector<int32_t>{perColumn, perColumn}));
    EXPECT_EQ(int32_t(Page(1).BodyLines.size()), 3);

    // seven lines in two columns, then a continuous break: 4 and 3
    TearDown();
    SetUp();
    TSection& cols = *doc().Sections.front();
    cols.Format.ColumnCount = 2;
    cols.Format.EqualColumns = 1;
    cols.Format.ColumnSpacing = 720;
    cols.Format.BreakKind = sbContinuous;
    TSection& rest = doc().AddSection();
    SmallPage(rest);
    AddFiller(7);
    const int32_t lastOfColumns = doc().StoryEnd(stMain);
    TPar& after = AddLines(1);
    doc().SetSectionBreak(lastOfColumns, cols);
    PaginateAll();
    ASSERT_EQ(PageCount(), 1);
    int32_t left = 0, right = 0;
    for (const TLine* l : Page(0).BodyLines)
        if (l->Par != &after) (l->Column == 0 ? left : right)++;
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 3);
    EXPECT_EQ((*after.Lines)[0]->Top, top + 4 * m.Height);
}

TEST_F(PaginationTest, SectionBreaksStartNewAndOddPages) {
    for (int32_t kind : {int32_t(sbNextPage), int32_t(sbOddPage), int32_t(sbEvenPage)}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        TSection& first = *doc().Sections.front();
        first.Format.BreakKind = kind;
        SmallPage(doc().AddSection());
        AddLines(1);
        doc().SetSectionBreak(0, first);
        TPar& next = AddLines(1);
        PaginateAll();
        // page 1 is odd: the next odd page is page 3, the next even page 2
        const int32_t expected = kind == sbOddPage ? 2 : 1;
        EXPECT_EQ(PageOf(next), expected);
        EXPECT_EQ(PageCount(), expected + 1);
        if (expected == 2) {
            EXPECT_TRUE(Page(1).Lines.empty());
        }
    }
}

// Paragraph index and first line of every page's body, to compare layouts.
std::vector<std::pair<int32_t, int32_t>> PageStarts(TDoc& doc) {
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (auto& page : doc.Pages) {
        if (page->BodyLines.empty())
            starts.emplace_back(-1, -1);
        else
            starts.emplace_back(page->BodyLines.front()->Par->Index, page->BodyLines.front()->Index);
    }
    return starts;
}

TEST_F(PaginationTest, ForegroundToAPageThenBackgroundStepsUntilComplete) {
    for (int i = 0; i < 40; ++i) {
        ParBuilder b(MainPar());
        b.Attr(caFont, serif_).Attr(caSize, 24).Text(kProse);
        b.End();
    }
    TField& note = AddFootnote(3, 10, 12);
    (void)note;
    PaginateAll();
    const auto full = PageStarts(doc());
    ASSERT_GT(full.size(), 20u);

    // the view asks for the first three pages only
    Paginate(doc(), 0, 2, 0);
    EXPECT_EQ(PageCount(), 3);
    EXPECT_FALSE(doc().Flag(dfPaginated));
    TPage* kept = &Page(1);
    int steps = 0;
    while (!ContinuePagination(doc()) && steps < 100) ++steps;
    EXPECT_TRUE(doc().Flag(dfPaginated));
    EXPECT_GT(steps, 2);
    EXPECT_EQ(&Page(1), kept);  // background steps leave earlier pages alone
    EXPECT_EQ(PageStarts(doc()), full);
    // a step on a complete layout does nothing
    const size_t count = doc().Pages.size();
    EXPECT_TRUE(ContinuePagination(doc()));
    EXPECT_EQ(doc().Pages.size(), count);

    // repaginating from the middle keeps the pages before and gives the same rest
    TPage* page4 = &Page(4);
    Paginate(doc(), 10, PaginateToEnd, 10);
    EXPECT_EQ(&Page(4), page4);
    EXPECT_EQ(PageStarts(doc()), full);
    EXPECT_TRUE(doc().Flag(dfPaginated));
    EXPECT_TRUE(ContinuePaginationFor(doc(), 50));
}

TEST_F(PaginationTest, RepaginationFromAPageWithContinuedNotesStartsEarlier) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    TPar& ref = AddLines(1);
    AddFiller(perPage * 4);
    AddFootnote(ref.Index, 0, perPage + 4);
    PaginateAll();
    ASSERT_FALSE(Page(1).FootnoteLines.empty());
    TPage* page0 = &Page(0);
    TPage* page1 = &Page(1);
    const auto full = PageStarts(doc());
    // page 1 holds note text that flowed from page 0: both are rebuilt
    Paginate(doc(), 1, PaginateToEnd, 1);
    EXPECT_NE(&Page(0), page0);
    (void)page1;
    EXPECT_EQ(PageStarts(doc()), full);
}

// Every body line of the text stands on exactly one page, in text order,
// whatever mix of rules, notes and columns the document has.
TEST_F(PaginationTest, MixedDocumentsPlaceEveryLineOnceInOrder) {
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        TearDown();
        SetUp();
        TSection& s = *doc().Sections.front();
        s.Format.ColumnCount = 1 + int32_t(next(3));
        s.Format.EqualColumns = 1;
        s.Format.ColumnSpacing = 360;
        const int pars = 10 + int(next(30));
        std::vector<int32_t> refs;
        TSection* current = &s;
        for (int i = 0; i < pars; ++i) {
            TPar& par = AddLines(1 + int(next(14)));
            for (int a : {paKeepWithNext, paKeepLines, paWidowControl, paPageBreakBefore})
                if (next(5) == 0) par.Format[a] = 1;
            if (next(4) == 0) refs.push_back(par.Index);
            if (i + 1 < pars && next(6) == 0) {
                // a section break of any kind, the next section with its own columns
                current->Format.BreakKind = int32_t(next(4));
                doc().SetSectionBreak(par.Index, *current);
                current = &doc().AddSection();
                SmallPage(*current);
                current->Format.ColumnCount = 1 + int32_t(next(3));
                current->Format.EqualColumns = 1;
                current->Format.ColumnSpacing = 360;
                current->EndnoteOptions.Position = next(2) ? 0 : 3;
            }
        }
        // footnote texts first: appending to the footnote story moves the endnote story
        std::vector<int32_t> endnoteRefs;
        for (int32_t r : refs) {
            if (next(4) == 0)
                endnoteRefs.push_back(r);
            else
                AddFootnote(r, 0, 1 + int(next(12)));
        }
        for (int32_t r : endnoteRefs) AddFootnote(r, 0, 1 + int(next(12)), true);
        Paginate(doc(), 0, 1, 0);
        while (!ContinuePagination(doc())) {
        }
        ASSERT_TRUE(doc().Flag(dfPaginated));
        std::vector<const TLine*> placed;
        for (auto& page : doc().Pages)
            for (const TLine* l : page->BodyLines) {
                EXPECT_EQ(l->Page, page.get());
                placed.push_back(l);
            }
        std::vector<const TLine*> expected;
        for (int32_t p = 0; p < doc().StoryParCount[stMain]; ++p) {
            ASSERT_TRUE(doc().Par(p)->Lines) << "paragraph " << p << " of " << doc().StoryParCount[stMain]
                                             << " never laid out; sections " << doc().Sections.size();
            for (auto& l : *doc().Par(p)->Lines) expected.push_back(l.get());
        }
        EXPECT_EQ(placed, expected);
        // every line of every note once, each note in its own order
        std::vector<const TLine*> notes, allNotes;
        for (auto& page : doc().Pages)
            for (auto* list : {&page->FootnoteLines, &page->EndnoteLines}) notes.insert(notes.end(), list->begin(), list->end());
        for (int32_t p = doc().StoryStart(stFootnotes); p <= doc().StoryEnd(stEndnotes); ++p) {
            ASSERT_TRUE(doc().Par(p)->Lines) << "note paragraph " << p << " story " << doc().StoryOf(p)
                                             << " of " << doc().ParCount();
            for (auto& l : *doc().Par(p)->Lines) allNotes.push_back(l.get());
        }
        std::vector<const TLine*> sorted = notes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        EXPECT_EQ(notes.size(), allNotes.size());
        // and a full run from the first page gives the same pages
        const auto starts = PageStarts(doc());
        PaginateAll();
        EXPECT_EQ(PageStarts(doc()), starts);
    }
}

std::vector<std::string> progressTexts;
void CatchProgress(TDoc&, const std::string& text) { progressTexts.push_back(text); }

TEST_F(PaginationTest, ProgressOnEverySeventhPageOfLongRunsOnly) {
    const Metrics m = Measure();
    const int32_t perPage = m.Fit(m.TextArea);
    AddFiller(perPage * 22);
    TPaginationProgress old = SetPaginationProgress(&CatchProgress);
    progressTexts.clear();
    Paginate(doc(), 0, 4, 0);  // a short run shows nothing
    EXPECT_TRUE(progressTexts.empty());
    PaginateAll();
    EXPECT_EQ(progressTexts, (std::vector<std::string>{"Creating pages: 14", "Creating pages: 21"}));
    progressTexts.clear();
    doc().PushFlag(dfPaginatingForPrint);
    PaginateAll();
    doc().PopFlag();
    EXPECT_TRUE(progressTexts.empty());
    SetPaginationProgress(old);
}

}  // namespace

namespace {

TEST_F(PaginationTest, ASectionDoesNotContinueBelowTheFootnotesOfTheSectionBefore) {
    // a continuous break after a paragraph with a footnote: at the bottom
    // of the page the notes would stand in the next section's way, beneath
    // the text they would be mixed into it; either way it starts a new page
    for (uint8_t position : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(position));
        TearDown();
        SetUp();
        TSection& first = *doc().Sections.front();
        first.Format.BreakKind = sbContinuous;
        first.FootnoteOptions.Position = position;
        TSection& second = doc().AddSection();
        SmallPage(second);
        second.FootnoteOptions.Position = position;
        TPar& a = AddLines(2);
        doc().SetSectionBreak(a.Index, first);
        TPar& b = AddLines(1);
        AddFootnote(a.Index, 0, 1);
        PaginateAll();
        ASSERT_EQ(PageCount(), 2);
        EXPECT_EQ(PageOf(a), 0);
        EXPECT_EQ(PageOf(b), 1);
        ASSERT_EQ(Page(0).FootnoteLines.size(), 1u);
        // the section information tells why the next section starts a page
        EXPECT_EQ(first.EndsWithBottomFootnotes, position == 1);
        // no two lines of a page overlap
        for (const auto& page : doc().Pages)
            for (const TLine* x : page->Lines)
                for (const TLine* y : page->Lines)
                    if (x != y) EXPECT_TRUE(x->Top + x->Height <= y->Top || y->Top + y->Height <= x->Top);
    }
}

}  // namespace

namespace {

std::vector<platform::Rect> PageRects(const TDoc& doc) {
    std::vector<platform::Rect> rects;
    for (const auto& page : doc.Pages) rects.push_back(page->Rect);
    return rects;
}

}  // namespace

namespace {

TEST_F(PaginationTest, ANoteParagraphOpeningAPageGivesUpItsSpaceBeforeUnlessTextComesAbove) {
    const Metrics m = Measure();
    const int32_t space = doc().TwipsToBasePixels(240);
    ASSERT_GT(space, 0);
    const int32_t top = doc().Sections.front()->PageParams.TopMarginPx;

    // endnotes that run over onto a page of their own: the first one there
    // starts at the top of the text, its space before given up
    {
        const int32_t perPage = m.Fit(m.TextArea);
        AddFiller(perPage - 1);
        TPar& last = AddLines(1);
        TField& first = AddFootnote(last.Index, 0, 1, true);
        TField& second = AddFootnote(last.Index, 2, 1, true);
        for (TField* n : {&first, &second}) doc().Par(n->Range.Start.Par)->Format[paSpaceBefore] = 240;
        PaginateAll();
        ASSERT_EQ(PageCount(), 2);
        ASSERT_FALSE(Page(1).EndnoteLines.empty());
        const TLine& opening = *Page(1).EndnoteLines.front();
        EXPECT_EQ(opening.SpaceOverlap, space);
        EXPECT_EQ(opening.Top + opening.SpaceOverlap, top);
    }

    // the second paragraph of a footnote opens the next page, but body text
    // comes onto that page above it: there it keeps its space
    TearDown();
    SetUp();
    TPar& ref = AddLines(1);
    AddFiller(3);
    const int32_t firstLines = (m.TextArea - m.TextBottom - 18) / m.Height;
    ASSERT_GE(firstLines, 2);
    TField& note = AddFootnote(ref.Index, 0, firstLines);
    TPar& more = Lines(doc().AppendParagraph(stFootnotes), 2, "More");
    more.Format[paSpaceBefore] = 240;
    MakeFragment(note.Range.Start.Par, 0, more.Index, more.Text.Size, note.Range);
    PaginateAll();
    ASSERT_EQ(PageOf(more), 1);
    EXPECT_EQ(LinesOn(ref, 0), 1);
    ASSERT_FALSE(Page(1).BodyLines.empty());
    const TLine& continued = *(*more.Lines)[0];
    EXPECT_EQ(continued.SpaceOverlap, 0);
    const TLine& body = *Page(1).BodyLines.back();
    EXPECT_GE(continued.Top, body.Top + body.Height);
    EXPECT_EQ(Page(1).FootnoteLines.size(), 2u);
}

}  // namespace

namespace {

TEST_F(PaginationTest, LinesTheSplitRulesMoveTakeTheirFootnotesAlong) {
    const Metrics m = Measure();
    const int32_t note = 18 + m.Height;  // a one-line note with its separator
    struct Case {
        const char* name;
        int lines;       // of the paragraph
        int refLine;     // the line holding the reference
        int fitting;     // lines of it that fit with the note
        bool widow;      // widow control, else keep lines together
        int onFirstPage; // lines left on the first page
    } cases[] = {
        {"widow: the last fitting line goes along", 5, 3, 4, true, 3},
        {"kept together: the whole paragraph moves", 3, 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // filler so that `fitting` lines of the paragraph and the note fit, one more not
        const int32_t filler = (m.TextArea - note - m.TextBottom - (c.fitting - 1) * m.Height) / m.Height;
        ASSERT_GT(filler * m.Height + (c.fitting + 1) * m.Height + note, m.TextArea);
        AddFiller(filler);
        TPar& par = AddLines(c.lines);
        par.Format[c.widow ? paWidowControl : paKeepLines] = 1;
        const int32_t offset = int32_t(std::string("Line 1").size() + 1) * c.refLine;  // "Line n" and a break per line
        TField& n = AddFootnote(par.Index, offset, 1);
        PaginateAll();
        EXPECT_EQ(LinesOn(par, 0), c.onFirstPage);
        EXPECT_EQ(PageOf(par, c.refLine), 1);
        EXPECT_EQ(PageOf(*doc().Par(n.Range.Start.Par)), 1);
        EXPECT_TRUE(Page(0).FootnoteLines.empty());
    }
}

}  // namespace

// The view layout reads again only the pages laid out since its last pass;
// what it gives must be what a pass from nothing gives, whichever way the
// pages were made again: from a page in the middle, growing or shrinking,
// appended, or all of them.
TEST_F(PaginationTest, TheViewLayoutKeptBetweenPassesIsTheOneWorkedOutAfresh) {
    doc().SetFlag(dfNoViewLayout, false);
    for (int i = 0; i < 40; ++i) AddLines(1 + i % 4);
    PaginateAll();
    ASSERT_GE(doc().Pages.size(), 8u);
    UpdateViewLayout(doc());
    const auto pageOf = [&](int32_t par) { return doc().PageIndexOf(doc().Par(par)->Lines->front()->Page); };
    const auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        UpdateViewLayout(doc());
        const std::vector<platform::Rect> kept = PageRects(doc());
        ForgetViewLayout(doc());
        for (auto& page : doc().Pages) page->Rect = {};
        UpdateViewLayout(doc());
        EXPECT_EQ(kept, PageRects(doc()));
        EXPECT_FALSE(doc().Pages.back()->Rect.IsEmpty());
    };
    const int32_t middle = 20;
    for (int lines : {12, 1}) {
        Lines(*doc().Par(middle), lines);
        doc().Par(middle)->Invalidate(false);
        const int32_t page = std::max(0, pageOf(middle - 1));
        Paginate(doc(), page, page + 2, page);  // the page before it and a few more
        expectFresh(lines > 1 ? "a paragraph grew" : "a paragraph shrank");
        Paginate(doc(), int32_t(doc().Pages.size()), PaginateToEnd, int32_t(doc().Pages.size()));
        expectFresh("the rest appended");
    }
    ClearLayout(doc());
    PaginateAll();
    expectFresh("all laid out again");
}
