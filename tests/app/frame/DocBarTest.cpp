// The document bar: where its buttons go, and documents switched, reordered
// and closed with the mouse as the user does it.
#include "app/MainTestSupport.h"
#include "app/core/CommandIds.h"
#include "app/frame/DocBar.h"
#include "document/model/Doc.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;
using platform::Rect;

// Checks the bar on two levels. The layout and caption tests call plain functions with numbers and
// need no window. The fixture tests start the program with files on its command line, aim
// simulated mouse input or drags at rectangles read from the bar's current layout, and let events
// and the idle pass run before they look at the result. Document order is read from the dispatcher
// and captions from the bar, so both sides of a change are compared. Points have to be taken again
// after a reorder or a close, because an index then stands for another document.
class DocBarTest : public main_test::ProgramTest {
protected:
    // Input and start-up may leave work to posted events and to the idle pass, so both are run
    // here. Events go first, so that the idle handler sees what they changed.
    static void Settle() {
        pu::PumpEvents(20);
        pu::RunIdleHandler();
    }
    // A started program with three documents and the bar at the bottom.
    TDocBar& StartWithThree() {
        // The view options are set before the program starts, so that the bar is first built with
        // them and an earlier test's rows or side don't carry over.
        Options.View.DocBar = true;
        Options.View.DocBarAlign = dbaBottom;
        Options.View.DocBarRows = 1;
        // EXPECT is used because googletest's ASSERT macros return without a value and so compile
        // only in functions returning void.
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("a.rtf"), WriteDoc("b.rtf"), WriteDoc("c.rtf")}));
        Settle();
        TMainForm* main = GetMainForm();
        main->UpdateUI();
        Settle();
        return *main->DocBar;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Cuts the folder off: "/tmp/a.rtf" gives "a.rtf". A name without a slash stays whole, as
        // npos + 1 wraps round to 0.
        for (TDoc* d : GetDocDispatcher().Docs) names.push_back(d->FileName.substr(d->FileName.find_last_of('/') + 1));
        return names;
    }
    // Whole-number division: the button {3, 3, 163, 26} gives the point (83, 14).
    static platform::Point Middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

} // namespace

TEST(DocBarLayout, ButtonsFillTheRowsAsTheSidesAllow) {
    struct Case {
        const char* what;
        TDocBarLayoutRequest request;
        int buttonWidth;
        bool scroll;
        int emptyRows;
        Rect first;
    } cases[] = {
        {"one row, three documents", {dbaBottom, 1, 600, 29, 3, 0, 0, false, 23}, 160, false, 0, {3, 3, 163, 26}},
        {"one row, twenty documents", {dbaBottom, 1, 600, 29, 20, 0, 0, false, 23}, 80, true, 0, {17, 3, 97, 26}},
        {"two rows, three documents", {dbaTop, 2, 600, 54, 3, 0, 0, false, 23}, 160, false, 1, {3, 28, 163, 51}},
        {"two rows, one document", {dbaTop, 2, 600, 54, 1, 0, 0, false, 23}, 160, false, 1, {3, 28, 163, 51}},
        {"a column with room", {dbaLeft, 1, 170, 300, 3, 0, 0, false, 23}, 164, false, 0, {3, 3, 167, 26}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.what);
        const TDocBarLayout l = LayoutDocBar(c.request);
        EXPECT_EQ(l.ButtonWidth, c.buttonWidth);
        EXPECT_EQ(l.ScrollShown, c.scroll);
        EXPECT_EQ(l.EmptyRows, c.emptyRows);
        EXPECT_EQ(l.Buttons[0], c.first);
    }
    // Twenty documents on one row: seven shown; the active one is brought in.
    TDocBarLayoutRequest r{dbaBottom, 1, 600, 29, 20, 15, 0, true, 23};
    const TDocBarLayout l = LayoutDocBar(r);
    EXPECT_EQ(l.PerRow, 7);
    // With seven to a row, the last shown is document 15 when the first is 15 - 7 + 1 = 9.
    // Documents 0 to 8 lie before that and 16 to 19 after it, so both scroll directions are
    // enabled.
    EXPECT_EQ(l.FirstVisible, 9);
    EXPECT_TRUE(l.Shown(15));
    EXPECT_FALSE(l.Shown(8));
    EXPECT_TRUE(l.BackEnabled);
    EXPECT_TRUE(l.ForwardEnabled);
    // A column too short for its buttons scrolls.
    const TDocBarLayout column = LayoutDocBar({dbaRight, 1, 170, 100, 10, 0, 0, false, 23});
    EXPECT_TRUE(column.ScrollShown);
    // On a side bar PerRow counts the buttons down the column. Three times 23 is only 69 of the
    // 100, but margins, gaps and scrolling take their share too.
    EXPECT_EQ(column.PerRow, 2);
}

TEST(DocBarLayout, LongNamesAreCutWithAnEllipsis) {
    auto five = [](const std::string& s) { return int(s.size()) * 5; };
    EXPECT_EQ(FitDocBarCaption("letter", 80, five), "letter");
    // The result is 10 characters, or 50 units, although 80 are given: part of the width is not
    // available to the text. "letter" needs 30 and stays whole.
    EXPECT_EQ(FitDocBarCaption("averyveryverylongname", 80, five), "averyve...");
    // When not even one letter fits beside them, the three dots are still returned, never an empty
    // caption.
    EXPECT_EQ(FitDocBarCaption("abc", 20, five), "...");
}

// A click activates a document; a drag moves it in the order the Window
// menu follows; a drag far away and the close button close documents.
TEST_F(DocBarTest, TheBarSwitchesReordersAndClosesDocuments) {
    TDocBar& bar = StartWithThree();
    ASSERT_TRUE(bar.Visible());
    ASSERT_EQ(bar.Buttons.size(), 3u);
    EXPECT_EQ(bar.Buttons[0].Caption, "a");
    TDocDispatcher& dispatcher = GetDocDispatcher();

    // Press and release at the same point make a click, not a drag.
    const platform::Point second = Middle(bar.Layout.Buttons[1]);
    pu::SimulateMouseDown(bar, second.x, second.y);
    pu::SimulateMouseUp(bar, second.x, second.y);
    Settle();
    EXPECT_EQ(dispatcher.ActiveDoc, dispatcher.Docs[1]);
    EXPECT_EQ(bar.ActiveIndex, 1);

    // a dragged to the right of c; the pointer shows what a release would do.
    const platform::Point first = Middle(bar.Layout.Buttons[0]);
    // Copied before the drag, since the target has to be the place c had when the button was
    // pressed.
    const Rect third = bar.Layout.Buttons[2];
    pu::SimulateMouseDown(bar, first.x, first.y);
    struct Over {
        const char* what;
        platform::Point at;
        int32_t cursor;
    };
    // The moves belong to one drag with the button still down, so the cursor has to change back
    // and forth with the position. Five pixels outside the bar still counts as staying; thirty
    // means closing.
    const Over overs[] = {
        {"its own place", {first.x + 20, first.y}, 7},
        {"just outside the bar", {first.x, bar.Height() + 5}, 7},
        {"far from the bar: closing", {first.x, bar.Height() + 30}, 44},
        {"right of c: moving", {third.right - 5, first.y}, 8},
    };
    for (const Over& o : overs) {
        SCOPED_TRACE(o.what);
        pu::SimulateMouseMove(bar, o.at.x, o.at.y);
        EXPECT_EQ(pu::ControlCursor(bar), o.cursor);
    }
    pu::SimulateMouseUp(bar, third.right - 5, first.y);
    // The release ends the drag, and the cursor goes back at once, before any events are pumped.
    EXPECT_EQ(pu::ControlCursor(bar), 1);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.rtf", "c.rtf", "a.rtf"}));
    EXPECT_EQ(bar.Buttons[2].Caption, "a");
    // The Window menu is filled by the UI update, so it is refreshed before its first entry is
    // compared with the new order.
    GetMainForm()->UpdateUI();
    pu::MenuItem* window = GetMainForm()->WindowMenu;
    ASSERT_NE(window, nullptr);
    pu::MenuItem* firstListed = window->FindByCommand(cmWindowActivate1);
    ASSERT_NE(firstListed, nullptr);
    EXPECT_NE(firstListed->Caption().find("b.rtf"), std::string::npos);

    // Dropped on itself: nothing moves.
    const platform::Point c = Middle(bar.Layout.Buttons[1]);
    pu::SimulateMouseDown(bar, c.x, c.y);
    pu::SimulateMouseMove(bar, c.x + 10, c.y);
    pu::SimulateMouseUp(bar, c.x + 10, c.y);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.rtf", "c.rtf", "a.rtf"}));

    // b dragged well away from the bar closes it.
    const platform::Point b = Middle(bar.Layout.Buttons[0]);
    pu::SimulateMouseDown(bar, b.x, b.y);
    pu::SimulateMouseMove(bar, b.x, b.y + 20);
    // The last move went only 20 pixels down, while the release is 30 below the bar: the outcome
    // follows the point of release.
    pu::SimulateMouseUp(bar, b.x, bar.Height() + 30);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.rtf", "a.rtf"}));
    EXPECT_EQ(bar.Buttons.size(), 2u);

    // The close button on the button under the pointer.
    const platform::Point a = Middle(bar.Layout.Buttons[1]);
    // Hovering comes first because it makes the button hot, and CloseRect is then asked for the
    // place of the close button on it.
    pu::SimulateMouseHover(bar, a.x, a.y);
    EXPECT_EQ(bar.HotIndex, 1);
    const platform::Point close = Middle(bar.CloseRect());
    pu::SimulateMouseDown(bar, close.x, close.y);
    pu::SimulateMouseUp(bar, close.x, close.y);
    Settle();
    EXPECT_EQ(Names(), std::vector<std::string>{"c.rtf"});
}

// Something dragged from elsewhere that rests over a button activates its
// document; dropping it there changes nothing and explains why.
TEST_F(DocBarTest, ADragRestingOverAButtonActivatesItsDocument) {
    TDocBar& bar = StartWithThree();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TDoc* target = dispatcher.Docs[0];
    // Were the target active already, the later check that the timer activates it would prove
    // nothing.
    ASSERT_NE(dispatcher.ActiveDoc, target);
    const platform::Point p = Middle(bar.Layout.Buttons[0]);
    const std::vector<platform::ClipboardItem> items{{"text/plain", "x"}};
    // This drag passes over the button and leaves without a drop. HoverDoc still names the
    // document afterwards, but the timer is off, so nothing gets activated later.
    EXPECT_EQ(pu::SimulateDrop(bar, items, p.x, p.y, 0, pu::deCopy | pu::deMove, nullptr, false), pu::deMove);
    EXPECT_EQ(bar.HoverDoc, target);
    EXPECT_FALSE(bar.HoverTimer->Enabled()) << "leaving stops the wait";
    // The drag data holds a pointer to items, so the vector has to outlive these calls.
    bar.DragEnter({&items, p, 0, pu::deCopy, nullptr});
    EXPECT_TRUE(bar.HoverTimer->Enabled());
    // The timer's handler is called directly, which spares the test the real wait.
    bar.HoverTimer->OnTimer(bar.HoverTimer);  // the second is up
    EXPECT_EQ(dispatcher.ActiveDoc, target);
    EXPECT_EQ(bar.Drop({&items, p, 0, pu::deCopy, nullptr}), pu::deNone);
    EXPECT_EQ(dispatcher.Docs.size(), 3u);
}

// Dragging the inner edge of a top bar downwards gives it more rows; the
// buttons move to the lower rows.
TEST_F(DocBarTest, DraggingTheInnerEdgeChangesTheRows) {
    TDocBar& bar = StartWithThree();
    Options.View.DocBarAlign = dbaTop;
    GetMainForm()->UpdateUI();
    Settle();
    const int oneRow = bar.Height();
    // The edge is a narrow strip: one pixel in from the border belongs to it, four pixels in no
    // longer does.
    ASSERT_TRUE(bar.InRowEdge({50, oneRow - 1}));
    pu::SimulateMouseHover(bar, 50, oneRow - 1);
    EXPECT_EQ(pu::ControlCursor(bar), 3) << "the rows' edge";
    pu::SimulateMouseHover(bar, 50, oneRow - 4);
    EXPECT_EQ(pu::ControlCursor(bar), 1);
    pu::SimulateMouseDown(bar, 50, oneRow - 1);
    // One pixel of movement is not enough for another row, so a slight slip of the hand changes
    // nothing.
    pu::SimulateMouseMove(bar, 50, oneRow);
    EXPECT_EQ(Options.View.DocBarRows, 1);
    pu::SimulateMouseMove(bar, 50, 2 * bar.RowHeight + 6);
    // The option follows the pointer during the drag, before the button is released.
    EXPECT_EQ(Options.View.DocBarRows, 2);
    pu::SimulateMouseUp(bar, 50, 2 * bar.RowHeight + 6);
    Settle();
    // With a RowHeight of 23 the bar is 54 high and the first button starts at 28, the same
    // numbers as the two-row cases of the layout test.
    EXPECT_EQ(bar.Height(), 2 * bar.RowHeight + 8);
    EXPECT_EQ(bar.Layout.EmptyRows, 1);
    EXPECT_EQ(bar.Layout.Buttons[0].top, bar.RowHeight + 5);
    Options.View.DocBarRows = 1;
}

// The close button and the Rarevi Vize's button show the program's pictures.
TEST_F(DocBarTest, CloseButtonAndRareviVizeShowTheirPictures) {
    // Counts the pixels that differ from the button face, which tells a drawn picture from a blank
    // one without comparing it exactly.
    auto inked = [](const platform::Bitmap& b) {
        const platform::ColorRef face = platform::SystemColor(platform::kColorBtnFace);
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != face;
        return n;
    };
    for (int size : {10, 16}) {
        SCOPED_TRACE(size);
        const platform::Bitmap glyph = DocBarCloseGlyph(size);
        ASSERT_EQ(glyph.Width(), size);
        // A single thin diagonal would ink just size pixels, 10 of a 10 by 10 glyph, so more than
        // that is needed for two strokes.
        EXPECT_GT(inked(glyph), size) << "the strokes of the cross";
        EXPECT_EQ(glyph.Pixel(0, size / 2), platform::SystemColor(platform::kColorBtnFace)) << "clear at the edge";
        EXPECT_NE(glyph.Pixel(size / 2, size / 2), platform::SystemColor(platform::kColorBtnFace)) << "the crossing";
    }
    TDocBar& bar = StartWithThree();
    // A copy, not a reference, because UpdateDocBar changes the icon of this button.
    const platform::Bitmap fileIcon = bar.Buttons[1].Icon;
    GetDocDispatcher().Docs[1]->SetFlag(dfRareviVize, true);
    bar.UpdateDocBar();
    const platform::Bitmap& bank = bar.Buttons[1].Icon;
    ASSERT_FALSE(bank.IsEmpty());
    EXPECT_EQ(bank.Width(), 16);
    EXPECT_GT(inked(bank), 20);
    GetDocDispatcher().Docs[1]->SetFlag(dfRareviVize, false);
    bar.UpdateDocBar();
    // Only being empty or not is compared, so the check holds whether or not the file type has a
    // picture.
    EXPECT_EQ(bar.Buttons[1].Icon.IsEmpty(), fileIcon.IsEmpty()) << "back to the file type's picture";
}

TEST_F(DocBarTest, NamesThatDifferOnlyInTheirExtensionKeepIt) {
    Options.View.DocBar = true;
    Options.View.DocBarFileExts = false;
    const std::string rtf = WriteDoc("edited.rtf");
    const std::string txt = (dir / "edited.txt").string();
    testing_support::WriteFileBytes(txt, "plain text\n");
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", rtf, txt, WriteDoc("other.rtf")}));
    Settle();
    GetMainForm()->UpdateUI();
    Settle();
    std::vector<std::string> captions;
    for (const auto& b : GetMainForm()->DocBar->Buttons) captions.push_back(b.FullCaption);
    // With extensions turned off, "edited" would name two buttons, so both keep theirs, while
    // "other" is unique and loses it.
    EXPECT_EQ(captions, (std::vector<std::string>{"edited.rtf", "edited.txt", "other"}));
}
