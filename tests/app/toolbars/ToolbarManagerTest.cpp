// The toolbar rows as the user meets them: the default bars, the overflow
// window of a narrow window, button states following the commands, the
// drop-down arrows and double Ctrl.
#include <gtest/gtest.h>

#include <memory>

#include "app/CommandTestSupport.h"
#include "app/commands/CommandFormat.h"
#include "app/toolbars/ToolbarManager.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

// Drives a real toolbar manager through its window, commands and keys and reads the outcome from
// the controls it creates. RebuildToolbars turns the settings and the window's width into Rows,
// with row 0 of each toolbar on the form and further rows in its overflow window; UpdateButtons
// then brings the buttons in line with the commands. SetUp builds no rows, so tests adjust
// settings or size first and then rebuild. Controls are looked up again after a rebuild.
class ToolbarManagerTest : public command_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        host = std::make_unique<pu::Form>(nullptr);
        host->SetClientSize(1600, 500);
        manager = std::make_unique<TToolbarManager>();
        manager->Settings.SetDefaults();
        manager->SetHost(host.get(), nullptr);
        manager->CreatePopupMenus();
        // Made global before the hooks are installed, as InstallToolbarHooks is given no manager
        // to work with.
        previous_ = SetToolbarManager(manager.get());
        InstallToolbarHooks();
    }
    void TearDown() override {
        // Undone in reverse: the global pointer first, then the manager, then the form its rows
        // sit on.
        SetToolbarManager(previous_);
        manager.reset();
        host.reset();
        CommandTest::TearDown();
    }
    // The ids of a row's controls, in order.
    std::vector<int32_t> RowIds(int toolbar, size_t row) const {
        std::vector<int32_t> ids;
        // at() throws when the toolbar has no such row, so a missing row fails the test instead of
        // reading past the end.
        pu::ToolBar* bar = manager->Rows[size_t(toolbar)].at(row);
        // A control's Tag holds its command id. Separators are controls too and appear as
        // ToolbarSeparatorId.
        for (int i = 0; i < bar->ControlCount(); ++i) ids.push_back(int32_t(bar->Controls(i)->Tag));
        return ids;
    }
    // Null when the command is on no shown toolbar, and also when its control is not a plain
    // button, as with the size box.
    pu::ToolButton* Button(int32_t id) const { return dynamic_cast<pu::ToolButton*>(manager->FindCommandControl(id)); }

    std::unique_ptr<pu::Form> host;
    std::unique_ptr<TToolbarManager> manager;
    TToolbarManager* previous_ = nullptr;
};

TEST_F(ToolbarManagerTest, AWideWindowShowsTheThreeDefaultBarsWhole) {
    manager->RebuildToolbars();
    // One bit per toolbar, bit 0 for the first, so 0b111 means toolbars 0, 1 and 2.
    EXPECT_EQ(manager->ShownToolbars, 0b111);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(manager->Rows[size_t(i)].size(), 1u) << i;
        TCommandList expected = DefaultToolbarCommands(i);
        // Back and Forward join the last bar once they can be used (the
        // list already ends with a separator).
        if (i == 2 && (manager->Flags & tfBackForwardShown)) expected.insert(expected.end(), {4546, 4547});
        EXPECT_EQ(RowIds(i, 0), expected) << i;
        EXPECT_EQ(manager->Rows[size_t(i)][0]->Parent(), host.get());
    }
    // In index order under the menu bar, and the document area below them.
    EXPECT_EQ(manager->Rows[0][0]->Top(), 0);
    EXPECT_LT(manager->Rows[0][0]->Top(), manager->Rows[1][0]->Top());
    EXPECT_LT(manager->Rows[1][0]->Top(), manager->Rows[2][0]->Top());
    // The three rows are equally high and stacked without gaps, so the height is a plain multiple.
    EXPECT_EQ(manager->ToolbarsHeight(), 3 * manager->Rows[0][0]->Height());
    // The switch button closes the Standard row at its right end.
    pu::Control* last = manager->Rows[0][0]->Controls(manager->Rows[0][0]->ControlCount() - 1);
    EXPECT_EQ(last->Tag, cmViewSwitchToolbars);
    // The button is placed from the right edge with a margin of 6, not after the button before it.
    EXPECT_EQ(last->Left() + last->Width(), host->ClientWidth() - 6);
    // An overflow window exists only for a toolbar that needs one.
    EXPECT_EQ(manager->OverflowWindow(0), nullptr);
}

TEST_F(ToolbarManagerTest, ANarrowWindowOverflows) {
    // The size is set before the rebuild, as that is where the commands are divided into rows.
    host->SetClientSize(592, 434);
    manager->RebuildToolbars();
    const auto& rows = manager->Rows[0];
    ASSERT_GT(rows.size(), 1u);
    std::vector<int32_t> first = RowIds(0, 0);
    // At least three controls are required because the last two, the switch and overflow buttons,
    // are cut off below.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[first.size() - 2], cmViewSwitchToolbars);
    EXPECT_EQ(first.back(), MoreButtonsId);
    pu::Control* more = rows[0]->Controls(rows[0]->ControlCount() - 1);
    EXPECT_LE(more->Left() + more->Width(), 592 - 6);
    // Every command of the list is on one of the rows, once; the overflow
    // rows hold no separators and no switch button.
    std::vector<int32_t> placed(first.begin(), first.end() - 2);
    // Ids are gathered in row order, so the comparison further down also catches a command that is
    // out of place, missing or placed twice.
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r]->Width(), pu::ScaleFrom96(150) + 2);
        for (int32_t id : RowIds(0, r)) {
            EXPECT_NE(id, ToolbarSeparatorId);
            EXPECT_NE(id, cmViewSwitchToolbars);
            placed.push_back(id);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t id : DefaultToolbarCommands(0))
        if (id != cmViewSwitchToolbars) expected.push_back(id);
    std::vector<int32_t> withoutSeparators;
    for (int32_t id : placed)
        if (id != ToolbarSeparatorId) withoutSeparators.push_back(id);
    // Separators are taken out of both lists, since those at a row break are not carried over to
    // the overflow rows.
    std::erase(expected, ToolbarSeparatorId);
    EXPECT_EQ(withoutSeparators, expected);

    // The overflow button opens the window below it, right-aligned to it.
    host->Show();
    // The control in the row is only a holder; the button to click is its first child.
    auto* button = dynamic_cast<pu::SpeedButton*>(more->Controls(0));
    ASSERT_NE(button, nullptr);
    button->Click();
    pu::Form* window = manager->OverflowWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(button->Down());
    // The button's lower right corner on the screen: the window's right edge meets it and its top
    // lies 2 below.
    const platform::Point corner = button->ClientToScreen({button->Width(), button->Height()});
    EXPECT_EQ(window->Left() + window->Width(), corner.x);
    EXPECT_EQ(window->Top(), corner.y + 2);
    // Not closed by the command the opening click ran, but by the next.
    manager->CloseDropDowns();
    EXPECT_TRUE(window->Visible());
    // While this flag is set CloseDropDowns leaves the window open, so it is cleared by hand to
    // play the next command. The cast is needed because ~ widens the value to int.
    manager->Flags &= uint8_t(~tfDropDownOpened);
    manager->CloseDropDowns();
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(button->Down());

    // Keys pressed while it shows are the hot keys' (Ctrl+A selects all);
    // Esc closes it.
    button->Click();
    ASSERT_TRUE(window->Visible());
    std::vector<int32_t> ran;
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    // A result of 1 means the window took the key and passed it on as a hot key, here to command
    // 3740.
    EXPECT_EQ(window->Perform(pu::WM_KEYDOWN, 'A', pu::ssCtrl), 1);
    window->Perform(pu::WM_KEYUP, 'A', pu::ssCtrl);
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(ran, std::vector<int32_t>{3740});
    EXPECT_TRUE(window->Visible());
    // Key 27 is Esc. Closing this way must also release the overflow button, or it would stay
    // pressed with no window below it.
    window->Perform(pu::WM_KEYDOWN, 27, 0);
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(button->Down());
}

TEST_F(ToolbarManagerTest, SwitchButtonInTheMiddleIsAnOrdinaryButton) {
    // Only the last place in a list makes the switch button special: in the middle it is a
    // ToolButton, at the end a Panel.
    manager->Settings.Toolbars[1].Commands = {12120, cmViewSwitchToolbars, 12140};
    manager->RebuildToolbars();
    EXPECT_NE(dynamic_cast<pu::ToolButton*>(manager->Rows[1][0]->Controls(1)), nullptr);
    manager->Settings.Toolbars[1].Commands = {12120, cmViewSwitchToolbars};
    manager->RebuildToolbars();
    EXPECT_NE(dynamic_cast<pu::Panel*>(manager->Rows[1][0]->Controls(1)), nullptr);
}

TEST_F(ToolbarManagerTest, DropDownArrows) {
    manager->RebuildToolbars();
    const int32_t ids[] = {100, 120, 702, 704, 705, 12160, 9320, 3840};
    for (bool menus : {true, false}) {
        manager->Settings.DropDownMenus = menus;
        manager->RebuildToolbars();
        for (int32_t id : ids) {
            pu::ToolButton* b = Button(id);
            ASSERT_NE(b, nullptr) << id;
            // These three keep their arrow whatever the setting, while 3840 has no list and never
            // gets one.
            const bool always = id == 702 || id == 704 || id == 705;
            const bool listed = id != 3840;
            // For example 100 has an arrow only in the first round, 704 in both and 3840 in
            // neither.
            EXPECT_EQ(b->Style() == pu::tbsDropDown, always || (menus && listed)) << id << " menus " << menus;
        }
    }
}

TEST_F(ToolbarManagerTest, ButtonStatesFollowTheCommands) {
    manager->RebuildToolbars();
    manager->UpdateButtons();
    // Nothing to undo; the document's first paragraph is left-aligned.
    EXPECT_FALSE(Button(3840)->Enabled());
    EXPECT_TRUE(Button(9080)->Down());
    EXPECT_FALSE(Button(9082)->Down());
    // While customising every button is enabled and up.
    manager->Flags |= tfCustomizing;
    manager->UpdateButtons();
    EXPECT_TRUE(Button(3840)->Enabled());
    EXPECT_FALSE(Button(9080)->Down());
    manager->Flags &= uint8_t(~tfCustomizing);
    manager->UpdateButtons();
    EXPECT_FALSE(Button(3840)->Enabled());
    EXPECT_TRUE(Button(9080)->Down());
}

TEST_F(ToolbarManagerTest, AClickRunsTheButtonsCommand) {
    manager->RebuildToolbars();
    manager->UpdateButtons();
    Button(12140)->Click();
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back().Id, 12140);
    // Ignored while the manager itself changes the buttons.
    reached.clear();
    // With the handlers off a click must not reach the commands, or setting a button's state from
    // code could run its command.
    manager->HandlersEnabled = false;
    Button(12140)->Click();
    EXPECT_TRUE(reached.empty());
}

TEST_F(ToolbarManagerTest, SwitchingSetsShowsTheAlternativeLists) {
    std::vector<int32_t> sounds;
    TPlayEventSink savedSink = SetPlayEventSink([&](int32_t id) { sounds.push_back(id); });
    manager->RebuildToolbars();
    manager->SwitchToolbars();
    EXPECT_TRUE(manager->AlternativeSet);
    // Read through RowIds again, because switching replaces the controls of the row.
    EXPECT_EQ(RowIds(1, 0), DefaultAlternativeCommands(1));
    manager->SwitchToolbars();
    EXPECT_EQ(RowIds(1, 0), DefaultToolbarCommands(1));
    // Put back before the test ends, as the sink writes to the local vector.
    SetPlayEventSink(std::move(savedSink));
    EXPECT_EQ(sounds, (std::vector<int32_t>{300, 300})) << "each switch has its sound";
}

TEST_F(ToolbarManagerTest, DoubleCtrl) {
    int64_t now = 1000;
    // Clock and limit are replaced so that the timing is exact: now moves only when a step sets
    // it, and two presses count as double within 500.
    manager->Clock = [&] { return now; };
    manager->DoubleClickTime = [] { return int64_t(500); };
    // One key event: its direction, the key, the modifiers held and its time counted from the
    // start of the case.
    struct Step {
        bool down;
        uint16_t key;
        pu::ShiftState shift;
        int64_t at;
    };
    // The virtual key codes of Ctrl and Shift.
    constexpr uint16_t ctrl = 17, shiftKey = 16;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        size_t switches;
    } cases[] = {
        {"twice quickly", {{true, ctrl, pu::ssCtrl, 0}, {false, ctrl, 0, 50}, {true, ctrl, pu::ssCtrl, 200},
                           {false, ctrl, 0, 250}}, 1},
        {"second press too late", {{true, ctrl, pu::ssCtrl, 0}, {false, ctrl, 0, 50}, {true, ctrl, pu::ssCtrl, 900},
                                   {false, ctrl, 0, 950}}, 0},
        {"with Shift", {{true, ctrl, pu::ssCtrl | pu::ssShift, 0}, {false, ctrl, pu::ssShift, 50},
                        {true, ctrl, pu::ssCtrl | pu::ssShift, 100}, {false, ctrl, pu::ssShift, 150}}, 0},
        {"a key between", {{true, ctrl, pu::ssCtrl, 0}, {false, ctrl, 0, 50}, {true, shiftKey, pu::ssShift, 60},
                           {true, ctrl, pu::ssCtrl, 100}, {false, ctrl, 0, 150}}, 0},
    };
    for (const Case& c : cases) {
        // Cleared so that a half-finished sequence does not count as the first press of the next
        // case, all the more as every case starts again at 1000.
        manager->CtrlKeyState = 0;
        reached.clear();
        for (const Step& s : c.steps) {
            // The second press of the first case comes at 1200, 200 after the first, and switches;
            // in the next case it comes at 1900 and is too late.
            now = 1000 + s.at;
            if (s.down) manager->TrackKeyDown(s.key, s.shift);
            else manager->TrackKeyUp(s.key, s.shift);
        }
        size_t switches = 0;
        // Only the switch command is counted, as a bool of 0 or 1, so other commands reached would
        // not disturb the result.
        for (const auto& r : reached) switches += r.Id == cmViewSwitchToolbars;
        EXPECT_EQ(switches, c.switches) << c.name;
    }
    // The clock now stands still at 1150, so the two presses below are as quick as can be; only
    // the setting keeps them from switching.
    manager->Settings.DblCtrl = false;
    manager->CtrlKeyState = 0;
    reached.clear();
    for (int i = 0; i < 2; ++i) {
        manager->TrackKeyDown(ctrl, pu::ssCtrl);
        manager->TrackKeyUp(ctrl, 0);
    }
    EXPECT_TRUE(reached.empty());
}

TEST_F(ToolbarManagerTest, TheToolbarMenuOptions) {
    manager->RebuildToolbars();
    runGroups = true;
    TCommandManager& commands = GetCommandManager();
    EXPECT_EQ(commands.GetCheckState(6041), 0);
    commands.Execute(6041);
    // A check mark here means the toolbar is hidden: the state goes to 1 as bit 1 leaves
    // ShownToolbars.
    EXPECT_EQ(commands.GetCheckState(6041), 1);
    EXPECT_EQ(manager->ShownToolbars, 0b101);
    EXPECT_TRUE(manager->Rows[1].empty());

    // Measured before the command, which rebuilds the row at another height.
    const int small = manager->Rows[0][0]->Height();
    commands.Execute(6250);
    // This option works the other way round: unchecked means large buttons.
    EXPECT_EQ(commands.GetCheckState(6250), 0);
    EXPECT_GT(manager->Rows[0][0]->Height(), small);
    EXPECT_EQ(Button(3840)->Width(), pu::ScaleFrom96(46));

    commands.Execute(6270);
    EXPECT_EQ(commands.GetCheckState(6270), 1);
    // Checking 6270 takes the drop-downs away. Button 100 shows it, since its arrow depends on the
    // setting.
    EXPECT_EQ(Button(100)->Style(), pu::tbsButton);
    EXPECT_EQ(Button(702), nullptr);  // on the hidden Formatting bar
}

TEST_F(ToolbarManagerTest, KeyboardActivationOfACommandControl) {
    manager->RebuildToolbars();
    host->Show();
    pu::PumpEvents();
    // Not on any toolbar; a plain button without a drop-down.
    EXPECT_FALSE(manager->ActivateCommandControl(999));
    EXPECT_FALSE(manager->ActivateCommandControl(12120));
    // Only on the alternative Formatting list: the sets switch to show it.
    EXPECT_FALSE(manager->AlternativeSet);
    manager->ActivateCommandControl(12320);
    EXPECT_TRUE(manager->AlternativeSet);
    // Back to the default set before the size box is looked for.
    manager->SwitchToolbars();
    // The size box takes the keyboard and opens its list.
    EXPECT_TRUE(manager->ActivateCommandControl(cmParamFontSize));
    // Events are processed first, so that the list has had its chance to open before it is
    // checked.
    pu::PumpEvents();
    auto* box = dynamic_cast<pu::ComboBox*>(manager->FindCommandControl(cmParamFontSize)->Controls(0));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->DroppedDown());
    // The list is closed again so that it is not left open while the form is torn down.
    box->SetDroppedDown(false);
}

TEST_F(ToolbarManagerTest, PreviewAndHeaderFooterBarsSwapIn) {
    // The manager learns of the preview through the active document, so the fixture's document is
    // made active, and released again at the end.
    GetDocDispatcher().ActiveDoc = &doc;
    doc.PrintPreview = 1;
    manager->RebuildToolbars();
    // Bit 3 alone: the preview bar replaces the three usual ones instead of joining them.
    EXPECT_EQ(manager->ShownToolbars, 0b01000);
    EXPECT_EQ(RowIds(3, 0), DefaultToolbarCommands(3));
    doc.PrintPreview = 0;
    manager->RebuildToolbars();
    EXPECT_EQ(manager->ShownToolbars, 0b00111);
    EXPECT_TRUE(manager->Rows[3].empty());
    GetDocDispatcher().ActiveDoc = nullptr;
}

// While the Format Brush is the pointer tool its buttons are framed: aqua
// leaves an attribute alone, red switches it on, blue off; its boxes turn
// red when they set a value and aqua when they leave it alone.
TEST_F(ToolbarManagerTest, FormatBrushMarks) {
    const TFormatBrushState saved = FormatBrush();
    manager->RebuildToolbars();
    host->Show();
    pu::PumpEvents();
    FormatBrush().Tool = ptFormatBrush;
    // All attributes start as left alone; only colour and underline are then set, underline to 0,
    // which is off and therefore blue.
    for (int i = 0; i < CharAttributeCount; ++i) FormatBrush().CharFormat[i] = NotSet;
    FormatBrush().CharFormat[caColor] = 0x000000FF;
    FormatBrush().CharFormat[caUnderline] = 0;
    manager->UpdateButtons();
    const struct {
        int32_t id;
        uint32_t frame;
    } cases[] = {{702, 0x00FFFF00}, {704, 0x00FFFF00}, {705, 0x000000FF}, {12160, 0x00FF0000}};
    for (const auto& c : cases) {
        pu::ToolButton* b = Button(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        const platform::Bitmap shot = pu::CaptureControl(*b);
        // Columns 0 and 1 are both read at half height, so the frame has to be two pixels wide.
        // The mask drops the top byte, which is no part of the colour.
        EXPECT_EQ(shot.Pixel(0, b->Height() / 2) & 0x00FFFFFF, c.frame) << c.id;
        EXPECT_EQ(shot.Pixel(1, b->Height() / 2) & 0x00FFFFFF, c.frame) << c.id;
    }
    auto* size = dynamic_cast<pu::ComboBox*>(manager->FindCommandControl(cmParamFontSize)->Controls(0));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->Color(), 0x00FFFF00u);  // the brush leaves the size alone
    FormatBrush() = saved;
    // Restoring the brush does not repaint anything by itself; the box gets its window colour back
    // in this update.
    manager->UpdateButtons();
    EXPECT_EQ(size->Color(), pu::clWindow);
}

TEST_F(ToolbarManagerTest, EmptyListHidesItsToolbar) {
    // Two separate reasons to hide a bar: toolbar 2 has nothing to show, while toolbar 1 keeps its
    // commands but is switched off. Only bit 0 remains.
    manager->Settings.Toolbars[2].Commands.clear();
    manager->Settings.Toolbars[1].Visible = false;
    manager->RebuildToolbars();
    EXPECT_EQ(manager->ShownToolbars, 0b001);
    EXPECT_TRUE(manager->Rows[1].empty());
    EXPECT_TRUE(manager->Rows[2].empty());
}

} // namespace
