// The pointer on the rulers, as real presses, moves and releases: what lies
// where, the snapping grid, and drags of indents, tabs, margins and column
// gaps, each one undo step that gives the document back exactly.
#include <functional>

#include "DocWindowFixture.h"
#include "app/core/Command.h"
#include "app/CommandDialogsStub.h"
#include "docwindow/Ruler.h"
#include "document/headerfooter/HeaderFooter.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/Units.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

using namespace platform;
using namespace docwindow_test;
using platform::ui::MenuItem;
using platform::ui::ssAlt;

namespace {

// One paragraph with indents (left half an inch, first line a quarter inch
// back, right three quarters) and left tabs at one and two inches.
std::string IndentsAndTabs() {
    // The first line's indent counts from the left indent, so its marker stands at 720 - 360 = 360
    // twips. The tests below look for it there.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
           "\\pard\\li720\\fi-360\\ri1080\\tx1440\\tx2880 Alpha\\tab beta\\tab gamma.\\par}";
}

// Two columns of unequal widths: 3600 and 4320 wide, 720 apart.
std::string UnequalColumns() {
    // 3600 + 720 + 4320 make 8640 twips, the width of the text between two margins of 1800 on a
    // page 12240 wide. The gap runs from 3600 to 4320.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
           "\\sectd\\cols2\\colno1\\colw3600\\colsr720\\colno2\\colw4320\\pard Left text.\\column Right text.\\par}";
}

// The first paragraph's tab stop i (its count for -1; -1 when none).
int32_t TabAt(TDoc& doc, int i) {
    // The paragraph's format holds just an index into the tables of TabManager, and a negative one
    // means that there is no table. An index past the last stop gives -1 as well, so a wrong count
    // shows up as a wrong position and not as a read outside the table.
    const int32_t t = doc.Par(0)->Format[paTabTable];
    const TTabTable* table = t >= 0 ? TabManager->Table(t) : nullptr;
    if (!table) return i < 0 ? 0 : -1;
    if (i < 0) return table->Count();
    return i < table->Count() ? TabPosition((*table)[i]) : -1;
}

class RulerMouseTest : public DocWindowFixture {
protected:
    // The settings these tests depend on are global, so the old unit and the old dialogs are kept
    // for TearDown. SetCommandDialogs hands back the set it replaces.
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedUnit_ = Options.General.Measurements;
        Options.General.Measurements = muInches;  // a 90-twip grid
        // The dialogs the rulers open are there (their commands wait for them).
        savedDialogs_ = SetCommandDialogs(command_test::StubCommandDialogs());
    }
    // NewTabType is global too, and clicks on the selector change it, so it goes back to the left
    // tab. The command spies hold references to variables of a test's body and must not stay
    // installed once the test is over.
    void TearDown() override {
        SetCommandDialogs(std::move(savedDialogs_));
        Options.General.Measurements = savedUnit_;
        NewTabType = ttLeft;
        SetCommandSpy(nullptr);
        DocWindowFixture::TearDown();
    }
    // Refreshing and pumping come first, so that the bands and the snapshot a test reads next
    // belong to the document as it is now. Tests call this again after an undo for the same
    // reason.
    TRuler& Ruler(TDocForm& f) {
        f.RefreshRulers();
        PumpEvents();
        return *f.Ruler;
    }
    // The document as RTF is what the undo checks compare: two equal strings mean equal text and
    // formatting as far as the writer stores them. It uses EXPECT, as ASSERT can't be used in a
    // function that returns a value.
    std::string Rtf() {
        TFragment all;
        WholeRange(doc(), all);
        std::string out;
        EXPECT_TRUE(WriteRtfToString(doc(), all, out));
        return out;
    }
    // The points are in the ruler's own pixels. The move to the halfway point comes before the one
    // to the end, so the ruler has an intermediate state to leave behind, which the drag of one
    // tab stop onto another depends on.
    void Drag(TRuler& r, Point from, Point to, platform::ui::ShiftState shift = 0) {
        SimulateMouseDown(r, from.x, from.y, shift);
        SimulateMouseMove(r, (from.x + to.x) / 2, (from.y + to.y) / 2, shift);
        SimulateMouseMove(r, to.x, to.y, shift);
        SimulateMouseUp(r, to.x, to.y, shift);
        PumpEvents();
    }
    static void PumpEvents() { platform::ui::PumpEvents(); }
    // One undo gives back the document before; the change was one step.
    void ExpectOneUndoStep(const std::string& before, int32_t undoIndex) {
        // The three checks need each other: the index tells one step from several, and the changed
        // text proves that there was something to undo. The document is back in its old state
        // afterwards, so a caller has to look at the new values before calling this.
        EXPECT_EQ(doc().UndoIndex, undoIndex + 1);
        EXPECT_NE(Rtf(), before);
        UndoOperations(doc(), true);
        EXPECT_EQ(Rtf(), before);
    }
    uint8_t savedUnit_ = 0;
    TCommandDialogs savedDialogs_;
};

TEST(RulerSnapTest, ValuesSnapToHalfATickUnlessAltOrAnOldValueIsNearer) {
    struct Case {
        int32_t value, old;
        bool alt;
        uint8_t unit;
        // A result is first put on the grid and, in inches, then made a whole number of
        // hundredths, 14.4 twips each. So -100 goes to the grid's -90, which is 6.25 hundredths,
        // and 6 of them are 86.4, or -86. The old value 705 wins for 700 because it is 5 away and
        // the grid's 720 is 20.
        int32_t expected;
    } cases[] = {
        {700, NotSet, false, muInches, 720},  // grid 1440 / 8 / 2 = 90
        {740, NotSet, false, muInches, 720},
        {770, NotSet, false, muInches, 806},  // 810 is 56.25 hundredths: a whole 56 of them
        {700, 705, false, muInches, 705},     // the old value is nearer than the grid
        {700, 720, false, muInches, 720},
        {701, NotSet, true, muInches, 701},   // Alt drags freely
        {-100, NotSet, false, muInches, -86},
        {600, NotSet, false, muCentimetres, 567},  // grid 567 / 4 / 2: 8 steps make 1 cm
        {0, NotSet, false, muPoints, 0},
        {95, NotSet, false, muPoints, 120},  // 36 pt / 6 / 2 = 3 pt = 60 twips
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRuler::SnapValue(c.value, c.old, c.alt, c.unit), c.expected)
            << c.value << " old " << c.old << " unit " << int(c.unit);
    }
}

TEST_F(RulerMouseTest, HitsFindTheSelectorMarginsMarkersAndTabs) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const TRulerSnapshot& s = r.Shown();
    // Markers and tabs are measured from the start of the column, which is ColLeft into the text
    // band. The hanging marker and the box share the same x, and only their heights, just above
    // and just below the band's bottom, tell them apart.
    const int32_t base = g.TextBand.left + g.ColLeft, bottom = g.TextBand.bottom;
    struct Case {
        const char* what;
        Point p;
        uint8_t kind;
    } cases[] = {
        {"selector", {10, 10}, rhTabSelector},
        {"left margin band", {g.LeftBand.left + 5, 10}, rhLeftMarginBand},
        {"left margin edge", {g.TextBand.left - 2, 10}, rhLeftMarginEdge},
        {"right margin edge", {g.TextBand.right + 1, 10}, rhRightMarginEdge},
        {"right margin band", {g.RightBand.right - 5, 10}, rhRightMarginBand},
        {"text band", {base + s.Z(4000), 10}, rhTextBand},
        {"text column below the band", {base + s.Z(4000), bottom + 3}, rhTextColumn},
        {"first-line marker", {base + s.Z(360), 4}, rhFirstIndent},
        {"hanging marker", {base + s.Z(720), bottom - 3}, rhHangingIndent},
        {"box under the left marker", {base + s.Z(720), bottom + 2}, rhLeftIndentBox},
        {"right marker", {g.TextBand.right - s.Z(1080), bottom - 3}, rhRightIndent},
        {"tab stop", {base + s.Z(2880) + 2, bottom - 2}, rhTabStop},
    };
    for (const Case& c : cases) {
        TRulerHitInfo hit;
        r.HitTest(c.p, hit);
        EXPECT_EQ(int(hit.Kind), int(c.kind)) << c.what << " at " << c.p.x << "," << c.p.y;
    }
    TRulerHitInfo hit;
    r.HitTest(Point{base + s.Z(2880) + 2, bottom - 2}, hit);
    // Tab is an index from 0 in the order of the stops, so the one at 2880 twips is number 1.
    EXPECT_EQ(hit.Tab, 1);
}

TEST_F(RulerMouseTest, DragsChangeIndentsTabsAndMarginsAsOneUndoStep) {
    struct Case {
        const char* what;
        // The start is a function and not a point, because the bands are known only after the
        // case's document is open and its ruler has been refreshed.
        std::function<Point(const TRulerBands&, const TRulerSnapshot&)> from;
        Point by;
        std::function<void(TDoc&)> check;
        int32_t toX = -1;  // else the drag ends at this x, by.y down
    } cases[] = {
        {"the left box moves both indents' lines",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.left + s.Z(720), g.TextBand.bottom + 2};
         },
         {48, 0},
         [](TDoc& d) {
             // One pixel is 15 twips here, so 48 pixels are 720, and 720 + 720 = 1440. The first
             // line's indent is relative to the left one, so it stays at -360 when both lines move
             // together.
             EXPECT_EQ(d.Par(0)->Format[paLeftIndent], 1440);
             EXPECT_EQ(d.Par(0)->Format[paFirstIndent], -360);
         }},
        {"the hanging marker keeps the first line in place",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.left + s.Z(720), g.TextBand.bottom - 3};
         },
         {48, 0},
         [](TDoc& d) {
             EXPECT_EQ(d.Par(0)->Format[paLeftIndent], 1440);
             // The first line stays 360 twips into the column. With the left indent now at 1440
             // the relative value has to become 360 - 1440 = -1080.
             EXPECT_EQ(d.Par(0)->Format[paFirstIndent], -1080);
         }},
        {"the first line goes into the margin but not past the page edge",
         [](const TRulerBands& g, const TRulerSnapshot& s) { return Point{g.TextBand.left + s.Z(360), 4}; },
         {0, 0},
         [](TDoc& d) {
             EXPECT_EQ(d.Par(0)->Format[paLeftIndent], 720);
             // The page's edge is 1800 twips left of the text, the width of the margin. The indent
             // counts from the left indent at 720, so the furthest it goes is -1800 - 720 = -2520.
             EXPECT_EQ(d.Par(0)->Format[paFirstIndent], -1800 - 720);
         },
         1},
        {"the right marker",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.right - s.Z(1080), g.TextBand.bottom - 3};
         },
         {-48, 0}, [](TDoc& d) { EXPECT_EQ(d.Par(0)->Format[paRightIndent], 1800); }},
        {"a tab stop moves",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.left + s.Z(1440) + 1, g.TextBand.bottom - 2};
         },
         {48, 0},
         [](TDoc& d) {
             EXPECT_EQ(TabAt(d, -1), 2);
             // The stop goes from 1440 to 2160, which is still short of the one at 2880, so the
             // order of the two is unchanged.
             EXPECT_EQ(TabAt(d, 0), 2160);
             EXPECT_EQ(TabAt(d, 1), 2880);
         }},
        {"a tab stop onto another stays at its last free place",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.left + s.Z(1440) + 1, g.TextBand.bottom - 2};
         },
         {96, 0},
         [](TDoc& d) {
             EXPECT_EQ(TabAt(d, -1), 2);
             // The full 96 pixels would put the stop exactly on 2880. The halfway move had already
             // taken it away from 1440, so it has to end somewhere between the two, and both stops
             // must remain.
             EXPECT_NE(TabAt(d, 0), 1440);
             EXPECT_LT(TabAt(d, 0), 2880);
         }},
        {"a tab stop dragged off the ruler goes",
         [](const TRulerBands& g, const TRulerSnapshot& s) {
             return Point{g.TextBand.left + s.Z(1440) + 1, g.TextBand.bottom - 2};
         },
         {0, 60},
         [](TDoc& d) {
             EXPECT_EQ(TabAt(d, -1), 1);
             // With the dragged stop gone the one at 2880 moves up to index 0.
             EXPECT_EQ(TabAt(d, 0), 2880);
         }},
        {"the left margin",
         [](const TRulerBands& g, const TRulerSnapshot&) { return Point{g.TextBand.left - 2, 10}; },
         {48, 0},
         [](TDoc& d) {
             // The sections are brought up to date before SortedSections is read, as the drag has
             // just changed the page's setup.
             d.UpdateSections();
             EXPECT_EQ(d.SortedSections.front()->PageParams.LeftMargin, 2520);
         }},
        {"the right margin never leaves less than 180 twips of text",
         [](const TRulerBands& g, const TRulerSnapshot&) { return Point{g.TextBand.right + 1, 10}; },
         {0, 0},
         [](TDoc& d) {
             d.UpdateSections();
             // The drag ends far to the left, at x = 1, so the limit decides: a width of 12240
             // less the left margin of 1800 and 180 twips of text leaves 10260 for the right
             // margin.
             EXPECT_EQ(d.SortedSections.front()->PageParams.RightMargin, 12240 - 1800 - 180);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own document, so no drag starts from what the one before it left
        // behind.
        TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
        TRuler& r = Ruler(f);
        const std::string before = Rtf();
        const int32_t undoIndex = doc().UndoIndex;
        const Point from = c.from(r.Bands(), r.Shown());
        Drag(r, from, Point{c.toX >= 0 ? c.toX : from.x + c.by.x, from.y + c.by.y});
        EXPECT_EQ(r.DragMode(), rdNone);
        EXPECT_TRUE(f.State & (dwsCaretShown | dwsCaretPending));  // the caret the press hid is back
        // Either flag will do: the caret may be visible already or still be waiting to be shown.
        c.check(doc());
        ExpectOneUndoStep(before, undoIndex);
        // The dispatcher has to let go of the document before it is destroyed, and the events are
        // then pumped so that pending work is done before the next case opens its own.
        GetDocDispatcher().ForgetDoc(doc_.get());
        doc_.reset();
        platform::ui::PumpEvents();
    }
}

TEST_F(RulerMouseTest, ClicksAddTabsAndCycleTheSelector) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const int32_t base = g.TextBand.left + g.ColLeft;

    const int32_t undoIndex = doc().UndoIndex;
    SimulateClick(r, 10, 10);
    PumpEvents();
    EXPECT_EQ(NewTabType, ttCenter);
    // The selector is a setting of the rulers and not part of the document, so changing it leaves
    // no undo step.
    EXPECT_EQ(doc().UndoIndex, undoIndex);

    EXPECT_TRUE(f.State & (dwsCaretShown | dwsCaretPending));
    // A click on a marker that moves nothing changes nothing, and the caret comes back.
    SimulateClick(r, base + r.Shown().Z(720), g.TextBand.bottom + 2);
    PumpEvents();
    EXPECT_EQ(doc().UndoIndex, undoIndex);
    EXPECT_TRUE(f.State & (dwsCaretShown | dwsCaretPending));
    const std::string before = Rtf();
    // A click between the stops adds one of the selector's kind, snapped.
    SimulateClick(r, base + r.Shown().Z(3600) + 1, 10);
    PumpEvents();
    ASSERT_EQ(TabAt(doc(), -1), 3);
    // The click is one pixel, or 15 twips, to the right of 3600, and the grid brings 3615 back to
    // 3600. The new stop comes after those at 1440 and 2880, so it is number 2.
    EXPECT_EQ(TabAt(doc(), 2), 3600);
    const TTabTable* table = TabManager->Table(doc().Par(0)->Format[paTabTable]);
    EXPECT_EQ(TabType((*table)[2]), ttCenter);
    ExpectOneUndoStep(before, undoIndex);

    // A click that snaps onto a stop adds nothing.
    Ruler(f);
    // Two pixels to the left miss the stop's glyph, so this counts as a click in the band. Its
    // place, 1440 - 30 = 1410 twips, snaps to 1440, where a stop already is.
    SimulateClick(r, base + r.Shown().Z(1440) - 2, 10);  // left of the glyph
    PumpEvents();
    EXPECT_EQ(TabAt(doc(), -1), 2);
}

TEST_F(RulerMouseTest, DoubleClicksOpenTheDialogOfWhatTheyHit) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const TRulerSnapshot& s = r.Shown();
    std::vector<int32_t> ran;
    int32_t tabParam = 0;
    SetCommandSpy([&](TCommandGroup, int32_t id, const void* param) {
        ran.push_back(id);
        // For command 209100 the parameter points to the index of the stop that was hit. The
        // number is copied during the call, so nothing rests on the pointer afterwards.
        if (id == 209100 && param) tabParam = *static_cast<const int32_t*>(param);
        return true;
    });
    struct Case {
        Point p;
        int32_t command;
    } cases[] = {
        {{g.LeftBand.left + 5, 10}, 260},
        {{g.TextBand.left + s.Z(720), g.TextBand.bottom + 2}, 9000},
        {{g.TextBand.left + s.Z(2880) + 2, g.TextBand.bottom - 2}, 209100},
    };
    for (const Case& c : cases) {
        ran.clear();
        SimulateDoubleClick(r, c.p.x, c.p.y);
        PumpEvents();
        // The command is searched for among those that ran, so others set off by the same two
        // clicks do no harm. The list is cleared before each case, so an earlier case can't
        // satisfy a later one.
        EXPECT_NE(std::find(ran.begin(), ran.end(), c.command), ran.end()) << c.command;
    }
    EXPECT_EQ(tabParam, 1);
}

TEST_F(RulerMouseTest, AColumnGapDragResizesBothColumnsAsOneUndoStep) {
    TDocForm& f = Open(UnequalColumns(), 1000, 500);
    TRuler& r = Ruler(f);
    // The two checks make sure that the ruler shows unequal columns. With equal ones a drag at the
    // gap changes their common spacing, as a later test shows.
    ASSERT_EQ(r.Shown().Section.ColumnCount, 2);
    ASSERT_FALSE(r.Shown().Section.EqualColumns);
    const TRulerBands g = r.Bands();
    const TRulerSnapshot& s = r.Shown();
    const int32_t gapLeft = g.TextBand.left + s.Z(3600), gapRight = g.TextBand.left + s.Z(4320);
    TRulerHitInfo hit;
    r.HitTest(Point{(gapLeft + gapRight) / 2, 10}, hit);
    ASSERT_EQ(hit.Kind, rhGapGrip);

    const std::string before = Rtf();
    const int32_t undoIndex = doc().UndoIndex;
    Drag(r, Point{(gapLeft + gapRight) / 2, 10}, Point{(gapLeft + gapRight) / 2 + 48, 10});
    doc().UpdateSections();
    const TSectFormat& fmt = doc().SortedSections.front()->Format;
    // Moving the whole gap by 48 pixels gives the left column 720 twips and takes the same from
    // the right one: 3600 and 4320 change places. The spacing stays, and so does the total of
    // 8640.
    EXPECT_EQ(fmt.Columns[0].Width, 4320);
    EXPECT_EQ(fmt.Columns[1].Width, 3600);
    EXPECT_EQ(fmt.Columns[0].Spacing, 720);
    ExpectOneUndoStep(before, undoIndex);

    // The right edge of the gap widens the spacing at the next column's cost.
    Ruler(f);
    r.HitTest(Point{gapRight - 1, 10}, hit);
    ASSERT_EQ(hit.Kind, rhGapRightEdge);
    Drag(r, Point{gapRight - 1, 10}, Point{gapRight - 1 + 24, 10});
    doc().UpdateSections();
    // The 24 pixels are 360 twips. They widen the spacing from 720 to 1080 and come off the second
    // column, which goes from 4320 to 3960.
    EXPECT_EQ(doc().SortedSections.front()->Format.Columns[0].Spacing, 1080);
    EXPECT_EQ(doc().SortedSections.front()->Format.Columns[1].Width, 4320 - 360);
}

TEST_F(RulerMouseTest, ATabDragShowsItsGuideLineAndValueUntilItLeavesTheRuler) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const int32_t base = g.TextBand.left + g.ColLeft;
    const Point tab{base + r.Shown().Z(1440) + 1, g.TextBand.bottom - 2};
    SimulateMouseDown(r, tab.x, tab.y);
    // The button stays down, because the guide line and the value are there only while the drag
    // lasts.
    SimulateMouseMove(r, tab.x + 48, tab.y);
    ASSERT_TRUE(r.GuideLinesShown());
    const int32_t guide = base + r.Shown().Z(2160);
    // The line stands at the stop's new place, 1440 + 720 = 2160 twips, and not under the pointer,
    // which took hold of the glyph a pixel further right.
    EXPECT_EQ(r.GuideLine(0), guide);
    ASSERT_NE(r.HintPanel(), nullptr);
    EXPECT_TRUE(r.HintPanel()->Visible());
    EXPECT_EQ(r.DragHint(), FormatTwipsInUnits(2160, muInches));

    // The line's dots in the text area: inverted paper at rows 0, 2 and 4
    // of every eight, paper between them.
    Bitmap shot = CaptureControl(f);
    const Rect area = f.TextArea();
    // The guide is in the ruler's pixels and the picture is of the whole window, so the ruler's
    // left edge is added.
    const int32_t x = r.Left() + guide;
    // Clearing the last three bits takes y down to a multiple of 8, so 437 becomes 432, and y + 0,
    // 2, 4 and 6 then fall on known rows of the pattern. 300 pixels down the area is below the one
    // line of text, on blank paper.
    int32_t y = (area.top + 300) & ~7;
    DeviceContext dc(shot);
    const ColorRef paper = dc.GetPixel(x, y + 6) & 0xFFFFFF;
    EXPECT_EQ(dc.GetPixel(x, y) & 0xFFFFFF, ~paper & 0xFFFFFF);
    EXPECT_EQ(dc.GetPixel(x, y + 2) & 0xFFFFFF, ~paper & 0xFFFFFF);
    // The neighbouring pixel is plain paper, which shows that the line is one pixel wide.
    EXPECT_EQ(dc.GetPixel(x + 1, y) & 0xFFFFFF, paper);

    // Dragged down off the ruler: line and value go at once.
    SimulateMouseMove(r, tab.x + 48, r.Height() + 40);
    EXPECT_FALSE(r.GuideLinesShown());
    EXPECT_FALSE(r.HintPanel()->Visible());
    SimulateMouseUp(r, tab.x + 48, r.Height() + 40);
    // Letting go off the ruler also removes the stop, as in the drag test above, so one of the two
    // is left.
    EXPECT_EQ(TabAt(doc(), -1), 1);
}

TEST_F(RulerMouseTest, PointingShowsHintsAndThePreviewOfANewStop) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const TRulerSnapshot& s = r.Shown();
    const int32_t base = g.TextBand.left + g.ColLeft, bottom = g.TextBand.bottom;
    // The expected texts use the program's own formatting for the numbers, so the cases fix the
    // wording and the value but not how a length is written.
    auto in = [](int32_t twips) { return FormatTwipsInUnits(twips, muInches); };
    struct Case {
        Point p;
        std::string hint;
    } cases[] = {
        {{10, 10}, "Tab selector switch"},
        {{g.LeftBand.left + 5, 10}, "Page left margin (" + in(1800) + ")"},
        {{g.TextBand.left - 2, 10}, "Change page left margin"},
        {{g.RightBand.right - 5, 10}, "Page right margin (" + in(1800) + ")"},
        {{base + s.Z(360), 4}, "First line outdent (" + in(360) + ")"},
        {{base + s.Z(720), bottom + 2}, "Left indent (" + in(720) + ")"},
        {{g.TextBand.right - s.Z(1080), bottom - 3}, "Right indent (" + in(1080) + ")"},
        {{base + s.Z(2880) + 2, bottom - 2}, "Tab position (" + in(2880) + ")"},
    };
    for (const Case& c : cases) EXPECT_EQ(r.HintAt(c.p), c.hint) << c.p.x << "," << c.p.y;

    // Over the empty band the stop a click would add shows, and its hint.
    SimulateMouseHover(r, base + s.Z(3600) + 1, 10);
    EXPECT_TRUE(r.NewTabPreview);
    // The preview shows the snapped place, 3600, and not the pointer's 3615, so it is the very
    // place where a click would put the stop.
    EXPECT_EQ(r.NewTabPreviewPos, 3600);
    EXPECT_EQ(r.HintAt(Point{base + s.Z(3600) + 1, 10}), "Add new tab position: " + in(3600));
    // Where a stop already is, none.
    SimulateMouseHover(r, base + s.Z(1440) - 2, 10);
    EXPECT_FALSE(r.NewTabPreview);
}

TEST_F(RulerMouseTest, TheVerticalRulerDragsTheTopAndBottomMargins) {
    struct Case {
        const char* what;
        bool top;
        int32_t by;
        // The margins expected after the drag. Moving down widens the top margin and moving up the
        // bottom one, each from 1440 by 48 pixels or 720 twips, and the other margin must not
        // change.
        int32_t top_, bottom;
    } cases[] = {
        {"top margin down half an inch", true, 48, 2160, 1440},
        {"bottom margin up half an inch", false, -48, 1440, 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDocForm& f = Open(IndentsAndTabs(), 1000, 700);
        f.RefreshRulers();
        TRuler& v = *f.VerRuler;
        ASSERT_TRUE(v.Visible());
        const TRulerBands g = v.Bands();
        // The edges are caught just outside the text band, 2 pixels above its top or 1 below its
        // bottom, and the hit test confirms it before the drag.
        const Point from{g.PageBand.left + 3, c.top ? g.TextBand.top - 2 : g.TextBand.bottom + 1};
        TRulerHitInfo hit;
        v.HitTest(from, hit);
        ASSERT_EQ(hit.Kind, c.top ? rhTopMarginEdge : rhBottomMarginEdge);
        const std::string before = Rtf();
        const int32_t undoIndex = doc().UndoIndex;
        Drag(v, from, Point{from.x, from.y + c.by});
        doc().UpdateSections();
        EXPECT_EQ(doc().SortedSections.front()->PageParams.TopMargin, c.top_);
        EXPECT_EQ(doc().SortedSections.front()->PageParams.BottomMargin, c.bottom);
        ExpectOneUndoStep(before, undoIndex);
        GetDocDispatcher().ForgetDoc(doc_.get());
        doc_.reset();
        platform::ui::PumpEvents();
    }
}

TEST_F(RulerMouseTest, EqualColumnsTakeTheGridSpacingNearestThePointer) {
    TDocForm& f = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24"
                       "\\sectd\\cols2\\colsx720\\pard Left.\\column Right.\\par}",
                       1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    // Two equal columns share 8640 - 720 = 7920 twips, so each is 3960 wide and the second starts
    // at 3960 + 720 = 4680.
    const int32_t gapRight = g.TextBand.left + r.Shown().Z(4680);
    TRulerHitInfo hit;
    r.HitTest(Point{gapRight - 1, 10}, hit);
    ASSERT_EQ(hit.Kind, rhGapRightEdge);
    const std::string before = Rtf();
    const int32_t undoIndex = doc().UndoIndex;
    // The next column's start follows the pointer: 4320 + spacing / 2 lies
    // nearest 5370 twips at a spacing of 2070 (23 steps of 90).
    Drag(r, Point{gapRight - 1, 10}, Point{gapRight + 47, 10});
    doc().UpdateSections();
    const TSectFormat& fmt = doc().SortedSections.front()->Format;
    EXPECT_EQ(fmt.ColumnCount, 2);
    EXPECT_TRUE(fmt.EqualColumns);
    // Widening the gap narrows both columns, so the second column's start moves by only half of
    // what the spacing gains. At 2070 it lies at 5355, 15 twips from the 5370 aimed at; the next
    // step, 2160, would put it at 5400, 30 away.
    EXPECT_EQ(fmt.ColumnSpacing, 2070);
    ExpectOneUndoStep(before, undoIndex);
}

TEST_F(RulerMouseTest, TheRightButtonMenusOfBothRulers) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    auto commands = [](TRuler& r) {
        std::vector<int32_t> out;
        MenuItem* root = r.RulerMenu().Items();
        // A separator is written as -1, so that its place in the menu is compared along with the
        // commands.
        for (int i = 0; i < root->Count(); ++i) out.push_back(root->Items(i)->IsSeparator() ? -1 : root->Items(i)->Command);
        return out;
    };
    EXPECT_EQ(commands(*f.Ruler), (std::vector<int32_t>{9000, 9280, 15600, -1, 260, -1, 6060}));
    EXPECT_EQ(commands(*f.VerRuler), (std::vector<int32_t>{260, -1, 6065}));
    std::vector<int32_t> ran;
    SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    // Entry 1 is the second one of the menu, command 9280, and clicking it must run that command
    // and no other.
    f.Ruler->RulerMenu().Items()->Items(1)->Click();
    EXPECT_EQ(ran, (std::vector<int32_t>{9280}));
}

TEST_F(RulerMouseTest, AltDragsFreelyWhileAClickIsAlwaysSnapped) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    const int32_t base = g.TextBand.left + g.ColLeft;
    const Point box{base + r.Shown().Z(720), g.TextBand.bottom + 2};
    // 47 pixels are 705 twips: Alt keeps them, without it the grid takes 1440.
    Drag(r, box, Point{box.x + 47, box.y}, ssAlt);
    // The indent is 1425, which is not on the 90-twip grid. Without Alt the same drag gives 1440,
    // the nearest step, so the two drags tell free and snapped movement apart.
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 720 + 705);
    UndoOperations(doc(), true);
    Ruler(f);
    Drag(r, box, Point{box.x + 47, box.y});
    EXPECT_EQ(doc().Par(0)->Format[paLeftIndent], 1440);
    UndoOperations(doc(), true);
    Ruler(f);
    // Two pixels past 3600 make 3630 twips. Alt would keep that in a drag, but a new stop from a
    // click still snaps to 3600.
    SimulateMouseDown(r, base + r.Shown().Z(3600) + 2, 10, ssAlt);
    SimulateMouseUp(r, base + r.Shown().Z(3600) + 2, 10, ssAlt);
    EXPECT_EQ(TabAt(doc(), 2), 3600);
}

TEST_F(RulerMouseTest, WhileAHeaderIsEditedTheVerticalRulerDragsItsDistanceAndTheTopMargin) {
    TDocForm& f = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\headery720"
                       "{\\header Header line.\\par}Body.\\par}",
                       1000, 700);
    TField* header = doc().Sections.front()->HeaderFooter[hfHeader];
    ASSERT_NE(header, nullptr);
    EditHeaderFooter(doc(), header, 0, nullptr);
    PumpEvents();
    f.RefreshRulers();
    TRuler& v = *f.VerRuler;
    ASSERT_TRUE(v.Shown().EditingHeader);
    struct Case {
        const char* what;
        bool topEdge;
        int32_t by;
    } cases[] = {{"the header's distance", true, 24}, {"the top margin below the header", false, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.RefreshRulers();
        const TRulerBands g = v.Bands();
        // While the header is edited the text band covers the header's own area: its top edge
        // stands for the header's distance and its bottom edge for the page's top margin.
        const Point from{g.PageBand.left + 3, c.topEdge ? g.TextBand.top - 2 : g.TextBand.bottom + 1};
        TRulerHitInfo hit;
        v.HitTest(from, hit);
        ASSERT_EQ(hit.Kind, c.topEdge ? rhTopMarginEdge : rhBottomMarginEdge);
        const std::string before = Rtf();
        const int32_t undoIndex = doc().UndoIndex;
        doc().UpdateSections();
        // The old values are copied, since the reference taken after the drag is to the section's
        // own settings, which the drag changes.
        const TPageParams old = doc().SortedSections.front()->PageParams;
        Drag(v, from, Point{from.x, from.y + c.by});
        const TPageParams& now = doc().SortedSections.front()->PageParams;
        if (c.topEdge) {
            // 24 pixels are 360 twips, added to the 720 of the document. The top margin must stay,
            // as the two edges are dragged independently.
            EXPECT_EQ(now.HeaderDistance, 720 + 360);
            EXPECT_EQ(now.TopMargin, old.TopMargin);
        } else {
            EXPECT_GT(now.TopMargin, old.TopMargin);
            EXPECT_EQ(now.HeaderDistance, old.HeaderDistance);
        }
        EXPECT_EQ(now.BottomMargin, old.BottomMargin);
        ExpectOneUndoStep(before, undoIndex);
    }
}

TEST_F(RulerMouseTest, OnAMirroredEvenPageTheLeftEdgeDragsTheOutsideMargin) {
    TDocForm& f = Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24\\margmirror"
                       "\\margl1080\\margr2880 One.\\par\\pagebb Two.\\par}",
                       1000, 500);
    // The ruler shows the page with the caret, so the caret goes to the last paragraph, on the
    // page with index 1. This is the second page, an even one, where the margins are mirrored.
    Caret(doc().ParCount() - 1, 0);
    TRuler& r = Ruler(f);
    ASSERT_EQ(r.Shown().CaretPage, 1);
    ASSERT_EQ(r.Shown().Page.LeftMargin, 2880);  // the outside margin shows on the left
    const TRulerBands g = r.Bands();
    const std::string before = Rtf();
    const int32_t undoIndex = doc().UndoIndex;
    Drag(r, Point{g.TextBand.left - 2, 10}, Point{g.TextBand.left - 2 - 48, 10});
    doc().UpdateSections();
    const TPageParams& p = doc().SortedSections.front()->PageParams;
    // On this page the left edge belongs to the outside margin, which the section stores as its
    // right one. Dragging it 48 pixels to the left takes 720 from 2880, and the inside margin
    // keeps its 1080.
    EXPECT_EQ(p.RightMargin, 2880 - 720);
    EXPECT_EQ(p.LeftMargin, 1080);
    ExpectOneUndoStep(before, undoIndex);
}

TEST_F(RulerMouseTest, ARefreshDuringADragKeepsTheDraggedValuesShown) {
    TDocForm& f = Open(IndentsAndTabs(), 1000, 500);
    TRuler& r = Ruler(f);
    const TRulerBands g = r.Bands();
    SimulateMouseDown(r, g.TextBand.left - 2, 10);
    SimulateMouseMove(r, g.TextBand.left - 2 + 48, 10);
    ASSERT_EQ(r.Shown().Page.LeftMargin, 2520);
    // The refresh comes while the button is still down and must not put the ruler back to the 1800
    // from before the drag. After the release another refresh still shows 2520, now as the
    // document's own value, and after the undo the ruler follows the document back to 1800.
    f.RefreshRulers();  // as scrolling and the idle pass do
    EXPECT_EQ(r.Shown().Page.LeftMargin, 2520);
    SimulateMouseUp(r, g.TextBand.left - 2 + 48, 10);
    f.RefreshRulers();
    EXPECT_EQ(r.Shown().Page.LeftMargin, 2520);
    UndoOperations(doc(), true);
    f.RefreshRulers();
    EXPECT_EQ(r.Shown().Page.LeftMargin, 1800);
}

}  // namespace
