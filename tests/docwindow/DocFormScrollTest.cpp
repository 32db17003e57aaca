// Scrolling of the document window: the scroll bars, and timer 3 scrolling
// while a selection drag or a ruler drag is held beyond its zone. The timer's
// ticks are sent as messages, so each step is counted exactly.
#include <gtest/gtest.h>

#include <string>

#include "DocWindowFixture.h"
#include "docwindow/Ruler.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Par.h"
#include "foundation/ui/ProgramControls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Simulate.h"

using namespace docwindow_test;
using namespace platform;
using namespace platform::ui;

namespace {

std::string LongDocument(int lines = 200) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < lines; ++i) rtf += "A line of text to scroll past.\\tx1440\\par ";
    return rtf + "}";
}

intptr_t At(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

class DocFormScrollTest : public DocWindowFixture {
protected:
    int32_t X() { return doc().ScrollOrigin[0]; }
    int32_t Y() { return doc().ScrollOrigin[1]; }
    void Tick() { form().Perform(WM_TIMER, kAutoScrollTimer); }
    bool TimerRuns() { return (form().State & dwsAutoScrollTimer) != 0; }
};

TEST(AutoScrollStepTest, FiveNinthsOfTheDistanceRounded) {
    struct {
        int32_t distance, step;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {9, 5}, {18, 10}, {40, 22}, {-9, -5}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(AutoScrollStep(c.distance), c.step) << c.distance;
}

TEST_F(DocFormScrollTest, ASelectionDragBelowTheTextScrollsAndExtendsTheSelection) {
    TDocForm& f = Open(LongDocument());
    const Rect area = f.TextArea();
    SimulateMouseDown(f, area.left + 60, area.top + 40);
    SimulateMouseMove(f, area.left + 80, area.top + 60);
    EXPECT_FALSE(TimerRuns());  // inside the zone nothing scrolls

    // 30 pixels below the text area: 40 beyond the zone's bottom row.
    SimulateMouseMove(f, area.left + 80, area.bottom + 29);
    ASSERT_TRUE(TimerRuns());
    const int32_t y = Y();
    const int32_t endPar = doc().Selection->Items(0).End.Par;
    Tick();
    EXPECT_EQ(Y(), y + AutoScrollStep(40));
    Tick();
    Tick();
    EXPECT_EQ(Y(), y + 3 * AutoScrollStep(40));
    EXPECT_GT(doc().Selection->Items(0).End.Par, endPar);

    // Back inside, the timer stops; the release ends the drag.
    SimulateMouseMove(f, area.left + 80, area.bottom - 40);
    EXPECT_FALSE(TimerRuns());
    SimulateMouseUp(f, area.left + 80, area.bottom - 40);
    EXPECT_FALSE(TimerRuns());
    const int32_t after = Y();
    Tick();
    EXPECT_EQ(Y(), after);
}

TEST_F(DocFormScrollTest, TheViewStopsAtItsTopAndAPendingDragWaits) {
    TDocForm& f = Open(LongDocument());
    const Rect area = f.TextArea();
    SimulateMouseDown(f, area.left + 60, area.top + 40);
    SimulateMouseMove(f, area.left + 60, area.top + 2);
    ASSERT_TRUE(TimerRuns());
    ASSERT_EQ(Y(), 0);
    Tick();  // nothing above the first page
    EXPECT_EQ(Y(), 0);

    doc().ScrollTo(Point{X(), 300});
    // A press that may still become a drag of the selection waits 200 ms
    // from the last real move before it scrolls.
    f.State |= dwsDragPending;
    f.PointerTick = TickCountMs();
    Tick();
    EXPECT_EQ(Y(), 300);
    f.PointerTick = TickCountMs() - 1000;
    Tick();
    EXPECT_EQ(Y(), 300 - AutoScrollStep(8));
    SimulateMouseUp(f, area.left + 60, area.top + 2);
}

TEST_F(DocFormScrollTest, ARulerDragBeyondTheRulerScrollsSideways) {
    TDocForm& f = Open(LongDocument(20), 600, 400);
    doc().SetZoom(300);
    PumpEvents();
    f.RefreshRulers();
    doc().ScrollTo(Point{200, Y()});
    f.RefreshRulers();
    const int32_t x0 = X();
    ASSERT_GT(x0, 100);
    TRuler& r = *f.Ruler;
    const TRulerBands g = r.Bands();
    const Point tab{g.TextBand.left + r.Shown().Z(1440) + 1, g.TextBand.bottom - 2};
    ASSERT_GT(tab.x, 30);
    SimulateMouseDown(r, tab.x, tab.y);
    ASSERT_EQ(r.DragMode(), rdTab);
    // Left of the ruler (the message path: the toolkit's input stays inside).
    SendMessage(&r, WM_MOUSEMOVE, MK_LBUTTON, At(-30, tab.y));
    ASSERT_TRUE(TimerRuns());
    Tick();
    EXPECT_EQ(X(), x0 - AutoScrollStep(30));
    // The dragged stop keeps showing where the drag put it while the view moves.
    EXPECT_EQ(r.DragMode(), rdTab);
    EXPECT_EQ(r.Shown().ScrollX, X());
    // Right of it.
    SimulateMouseMove(r, r.Width() + 18, tab.y);
    Tick();
    EXPECT_EQ(X(), x0 - AutoScrollStep(30) + AutoScrollStep(18));
    SimulateMouseUp(r, r.Width() + 18, tab.y);
    EXPECT_FALSE(TimerRuns());
}

TEST_F(DocFormScrollTest, AVerticalRulerDragScrollsUpOnlyWhileMorePageLiesAbove) {
    TDocForm& f = Open(LongDocument(), 800, 500);
    Paginate(doc(), 0, PaginateToEnd, 0);
    ASSERT_GE(doc().Pages.size(), 2u);
    // The caret on the second page: the vertical ruler shows that page.
    const TLine* line = doc().Pages[1]->BodyLines.front();
    int32_t par = 0;
    while (doc().Par(par) != line->Par) ++par;
    Caret(par, 0);
    platform::Rect page{};
    ASSERT_TRUE(GetPageRect(doc(), 1, page));
    TRuler& v = *f.VerRuler;
    struct Case {
        const char* what;
        int32_t pageTopBelow;  // the page's top, pixels below the view's top
        bool scrolls;
    } cases[] = {{"the page's top shows", 100, false}, {"the page's top lies above", -60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc().ScrollTo(Point{X(), page.top - c.pageTopBelow});
        f.RefreshRulers();
        const TRulerBands g = v.Bands();
        ASSERT_EQ(g.TopBand.top < 20, c.scrolls);
        const Point edge{g.PageBand.left + 3, g.TextBand.top - 2};
        ASSERT_GT(edge.y, 0);
        SimulateMouseDown(v, edge.x, edge.y);
        ASSERT_EQ(v.DragMode(), rdMargin);
        SendMessage(&v, WM_MOUSEMOVE, MK_LBUTTON, At(edge.x, -18));
        ASSERT_TRUE(TimerRuns());
        const int32_t y = Y();
        Tick();
        EXPECT_EQ(Y(), c.scrolls ? y - AutoScrollStep(18) : y);
        SimulateMouseUp(v, edge.x, edge.y);
        EXPECT_FALSE(TimerRuns());
        UndoOperations(doc(), true);
    }
}

TEST_F(DocFormScrollTest, TheThumbNearTheEndLaysOutMorePagesFirst) {
    TDocForm& f = Open(LongDocument(3000), 800, 600);
    // Only the first pages laid out, as when the background layout has not
    // gone far yet.
    doc().SetFlag(dfPaginated, false);
    Paginate(doc(), 0, 8, 0);
    doc().SetFlag(dfPaginated, false);
    const size_t pages = doc().Pages.size();
    ASSERT_GE(pages, 8u);
    TScrollBar95& bar = *f.VerScrlBar95;
    bar.SetPosition(bar.Max() * 95 / 100);
    EXPECT_GE(doc().Pages.size(), pages + pages / 4);

    // A change the program's own scrolling makes does not scroll again.
    f.State |= dwsIgnoreScrollBars;
    const int32_t y = Y();
    bar.SetPosition(bar.Max() / 10);
    EXPECT_EQ(Y(), y);
    f.State &= ~dwsIgnoreScrollBars;
}

// A chapter heading and a section heading on the first page, then body
// text over several pages; a second chapter later.
std::string Headings() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
                      "\\pard\\outlinelevel0 Chapter One\\par\\pard\\outlinelevel1 Section A\\par\\pard ";
    for (int i = 0; i < 150; ++i) rtf += "Body text of the section.\\par ";
    rtf += "\\pard\\outlinelevel0 Chapter Two\\par\\pard ";
    for (int i = 0; i < 60; ++i) rtf += "More body text.\\par ";
    return rtf + "}";
}

TEST_F(DocFormScrollTest, TheThumbShowsThePageAndTheHeadingsGoverningIt) {
    TDocForm& f = Open(Headings(), 800, 600);
    Paginate(doc(), 0, PaginateToEnd, 0);
    f.RefreshRulers();
    ASSERT_GE(doc().Pages.size(), 4u);
    int32_t chapterTwoPage = -1;
    for (size_t i = 0; i < doc().Pages.size() && chapterTwoPage < 0; ++i)
        for (const TLine* line : doc().Pages[i]->BodyLines)
            if (line->Par && line->Par->Format[paOutlineLevel] == 0 && line->Par != doc().Par(0)) chapterTwoPage = int32_t(i);
    ASSERT_GT(chapterTwoPage, 1);
    // The thumb position that puts a page's centre in the middle of the text area.
    auto thumbFor = [&](int32_t page) {
        platform::Rect r{};
        EXPECT_TRUE(GetPageRect(doc(), page, r));
        return (r.top + r.bottom) / 2 - f.TextArea().Height() / 2;
    };
    TScrollBar95& bar = *f.VerScrlBar95;
    struct Case {
        int32_t page;
        std::u16string text;
    } cases[] = {
        {0, u"Page 1\nChapter One\n       Section A"},
        {1, u"Page 2\nChapter One\n       Section A"},  // governed by the headings before it
        {chapterTwoPage, u"Page " + std::u16string(1, char16_t(u'1' + chapterTwoPage)) + u"\nChapter Two"},
    };
    for (const Case& c : cases) {
        bar.Scroll(scTrack, thumbFor(c.page));
        EXPECT_EQ(f.ThumbHintText(), c.text) << c.page;
        ASSERT_NE(f.ThumbHint(), nullptr);
        EXPECT_TRUE(f.ThumbHint()->Visible());
        EXPECT_EQ(f.ThumbHint()->Left() + f.ThumbHint()->Width(), f.TextArea().right);
    }
    bar.Scroll(scEndScroll);
    EXPECT_FALSE(f.ThumbHint()->Visible());
    EXPECT_TRUE(f.ThumbHintText().empty());
}

TEST_F(DocFormScrollTest, AThumbHintWithoutHeadingsShowsOnlyThePage) {
    TDocForm& f = Open(LongDocument(300), 800, 600);
    Paginate(doc(), 0, PaginateToEnd, 0);
    ASSERT_GE(doc().Pages.size(), 2u);
    platform::Rect r{};
    ASSERT_TRUE(GetPageRect(doc(), 1, r));
    f.VerScrlBar95->Scroll(scTrack, (r.top + r.bottom) / 2 - f.TextArea().Height() / 2);
    EXPECT_EQ(f.ThumbHintText(), u"Page 2");
    f.VerScrlBar95->Scroll(scEndScroll);
}

}  // namespace
