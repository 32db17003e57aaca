// The floating bars over the document: they keep the focus where it was,
// send their buttons' commands, and the side-by-side bar follows the view.
#include "app/MainTestSupport.h"
#include "app/toolbars/FloatingToolbar.h"
#include "docwindow/DocForm.h"
#include "document/layout/Caret.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

// Starts the whole program with real documents, because the bars depend on the focus, the caret
// and the current view.
class FloatingToolbarTest : public main_test::ProgramTest {
protected:
    // Collects the command ids, kept in the Tag of each control, row after row from left to right.
    // Children of the bar that are not tool bar rows fail the cast and are passed over.
    std::vector<int32_t> Buttons(TFloatingToolbar& bar) {
        std::vector<int32_t> ids;
        for (int r = 0; r < bar.ControlCount(); ++r)
            if (auto* row = dynamic_cast<pu::ToolBar*>(bar.Controls(r)))
                for (int c = 0; c < row->ControlCount(); ++c) ids.push_back(int32_t(row->Controls(c)->Tag));
        return ids;
    }
};

TEST_F(FloatingToolbarTest, BarsTakeNeitherFocusNorCaret) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("one.rtf")}));
    pu::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    TDocForm* window = DocFormOf(doc);
    // The document gets the focus before the bar exists. Without the ASSERT on this starting
    // point, the later checks could not tell who took the focus.
    window->SetFocus();
    pu::PumpEvents();
    ASSERT_EQ(pu::FocusedControl(), window);

    TFloatingToolbar* bar = FloatingToolbar(ftkSelectObject, true);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->FloatingBar());
    EXPECT_EQ(Buttons(*bar), (std::vector<int32_t>{4230, 4232, 4236, 4238, 4240, 4234, 4231, 4235, 4237, 4239,
                                                   4241, 4233}));
    bar->Show();
    pu::PumpEvents();
    EXPECT_EQ(pu::FocusedControl(), window);

    // A click picks the browse object; the document keeps the keyboard.
    std::vector<int32_t> ran;
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    auto* row = dynamic_cast<pu::ToolBar*>(bar->Controls(0));
    ASSERT_NE(row, nullptr);
    // Control 1 of the first row is the second id in the list above, 4232, and so that is the one
    // command expected.
    pu::SimulateClick(*row->Controls(1));
    pu::PumpEvents();
    // The spy writes to a local vector, so the earlier spy is put back before the test ends.
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(ran, (std::vector<int32_t>{4232}));
    EXPECT_EQ(pu::FocusedControl(), window);
    // No result is checked here; the call only has to run through.
    bar->UpdateButtons();
}

TEST(BulletBarPositionTest, LeftOfTheLineOrAboveIt) {
    struct Case {
        const char* what;
        platform::Point start;
        int32_t viewLeft;
        // The current position matters only when this is set. The third row passes {7, 7} with it
        // off, and neither number appears in the result.
        bool keepLeft;
        platform::Point current, expect;
    };
    // The bar stands 5 left of the line: 300 - 5 - 100 = 195. With the view's edge at 150, 40 -
    // 105 = -65 gives way to 150 - 100 = 50. If the result is negative, as with 90 - 105 = -15,
    // the bar starts at 90 - 5 = 85 and stands 10 above the line: 200 - 40 - 10 = 150.
    const platform::Size bar{100, 40};
    // In the last three rows the height stays at 90 and x is the smaller of the current 120 and
    // the new place: 400 - 105 = 295 is capped at 120, while 200 - 105 = 95 and the fallback 85
    // are taken.
    const Case cases[] = {
        {"left of the line's start", {300, 200}, 50, false, {0, 0}, {195, 200}},
        {"never right of the view's edge", {40, 200}, 150, false, {0, 0}, {50, 200}},
        {"no room on the left: above the line", {90, 200}, 0, false, {7, 7}, {85, 150}},
        {"keeping the left edge: no further right, same height", {400, 200}, 50, true, {120, 90}, {120, 90}},
        {"keeping the left edge: may move left", {200, 200}, 50, true, {120, 90}, {95, 90}},
        {"keeping the left edge without room: height kept", {90, 200}, 0, true, {120, 90}, {85, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Point at = BulletBarPosition(c.start, c.viewLeft, bar, c.keepLeft, c.current);
        EXPECT_EQ(at.x, c.expect.x);
        EXPECT_EQ(at.y, c.expect.y);
    }
}

TEST_F(FloatingToolbarTest, TheBulletsBarStandsBesideTheCaretLine) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("one.rtf")}));
    pu::PumpEvents(20);
    TDoc& doc = *GetDocDispatcher().Docs.at(0);
    TDocForm* window = DocFormOf(doc);
    window->SetFocus();
    pu::PumpEvents(20);
    auto* bar = dynamic_cast<TBulletModeForm*>(FloatingToolbar(ftkBullets, true));
    ASSERT_NE(bar, nullptr);
    // Moved far off first, so that the bar can only be in the right place if PlaceNearCaret put it
    // there.
    bar->SetBounds(-500, -500, bar->Width(), bar->Height());
    bar->PlaceNearCaret(false);
    // The caret stands at the start of the first line: the bar's right edge
    // is 5 pixels left of it, level with the caret, or above it.
    const TCaretState& state = CaretStateOf(doc);
    // The caret is known in document coordinates, while the bar is placed on the screen, so the
    // point is converted through the window's client area.
    const platform::Point start = window->ClientToScreen(window->DocToClient({state.X + state.SlantOffset, state.Y}));
    const platform::Point first{bar->Left(), bar->Top()};
    const int32_t lineStartX = state.X;
    // Where the window lies on the screen decides whether there is room on the left, so both
    // outcomes are accepted, each with its own exact position.
    if (first.x >= 0 && start.x - 5 - bar->Width() >= 0) {
        EXPECT_EQ(first.x + bar->Width(), start.x - 5);
        EXPECT_EQ(first.y, start.y);
    } else {
        EXPECT_EQ(first.x, start.x - 5);
        EXPECT_EQ(first.y, start.y - bar->Height() - 10);
    }
    // Further along the same line the bar goes to the same place.
    GoTo(doc, 0, 3, 0, -1);
    pu::PumpEvents();
    // Makes sure the caret really moved to the right; otherwise finding the same place again would
    // prove nothing.
    ASSERT_GT(CaretStateOf(doc).X, lineStartX);
    bar->SetBounds(-500, -500, bar->Width(), bar->Height());
    bar->PlaceNearCaret(false);
    EXPECT_EQ(bar->Left(), first.x);
    EXPECT_EQ(bar->Top(), first.y);
}

// Closing the bullets bar ends bullet mode; a button whose command leaves a
// paragraph of the mode no list item closes the bar, others keep it; Ctrl
// alone keeps it too, any other key closes it.
TEST_F(FloatingToolbarTest, TheBulletsBarEndsBulletModeWhenItCloses) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("one.rtf")}));
    pu::PumpEvents(20);
    auto* bar = dynamic_cast<TBulletModeForm*>(FloatingToolbar(ftkBullets, true));
    ASSERT_NE(bar, nullptr);
    int ended = 0;
    bool lost = false;
    // A copy of all the hooks. The ones set below refer to locals of this test and must be
    // replaced before it ends.
    const TBulletModeHooks installed = BulletModeHooks();
    BulletModeHooks().EndBulletMode = [&](TDoc&) { ++ended; };
    BulletModeHooks().ListItemsLost = [&](TDoc&) { return lost; };
    TCommandSpy saved = SetCommandSpy([](TCommandGroup, int32_t, const void*) { return true; });
    // One button serves both command steps: whether the bar closes depends on lost alone, not on
    // the command.
    pu::Control* promote = bar->Bar->Controls(0);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
        int ended;
    };
    // The second step sets lost inside its action because the loop clears it before each step.
    const Step steps[] = {
        {"a command that keeps the list items", [&] { bar->ButtonClick(promote); }, true, 0},
        {"a command that ends a list item", [&] { lost = true; bar->ButtonClick(promote); }, false, 1},
        {"Ctrl alone", [&] { bar->Perform(pu::WM_KEYDOWN, 17, 0); }, true, 0},
        {"another key", [&] { bar->Perform(pu::WM_KEYDOWN, 'A', 0); }, false, 1},
        {"its close box", [&] { bar->Close(); }, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        lost = false;
        ended = 0;
        // An earlier step may have closed the bar, so it is shown again. The counter is reset too,
        // which makes each expected number count one step alone.
        bar->Show();
        s.act();
        EXPECT_EQ(bar->Visible(), s.shown);
        // A closing must end bullet mode exactly once, whichever way it came about; a bar that
        // stays open must not end it at all.
        EXPECT_EQ(ended, s.ended);
    }
    SetCommandSpy(std::move(saved));
    BulletModeHooks() = installed;
}

TEST_F(FloatingToolbarTest, TheSideBySideBarFollowsTheView) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("a.rtf"), WriteDoc("b.rtf")}));
    pu::PumpEvents(20);
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    dispatcher.SideBySide(dispatcher.Docs[0], dispatcher.Docs[1]);
    // The view changes first and the bar follows when the interface is updated, so UpdateUI runs
    // before the bar is checked, here and after the close.
    GetMainForm()->UpdateUI();
    TFloatingToolbar* bar = FloatingToolbar(ftkSideBySide, false);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    const std::vector<int32_t> ids = Buttons(*bar);
    EXPECT_EQ(ids.back(), 90400);  // "Close Side by Side", a captioned button
    // The captioned button is not itself the last control of the row: that control carries the
    // command id 90400 and holds the button as its first child.
    auto* close = dynamic_cast<pu::SpeedButton*>(bar->Bar->Controls(bar->Bar->ControlCount() - 1)->Controls(0));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetText(), "Close Side by Side");
    // The click has to end the side-by-side view itself, not just hide the bar, so both are
    // checked.
    close->Click();
    GetMainForm()->UpdateUI();
    EXPECT_FALSE(dispatcher.SideBySideOn());
    EXPECT_FALSE(bar->Visible());
}

} // namespace
