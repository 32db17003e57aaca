// The floating bars over the document: they keep the focus where it was,
// send their buttons' commands, and the side-by-side bar follows the view.
#include "MainTestSupport.h"
#include "app/FloatingToolbar.h"
#include "docwindow/DocForm.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"
#include "platform/ui/ToolBar.h"

namespace {

namespace pu = platform::ui;

class FloatingToolbarTest : public main_test::ProgramTest {
protected:
    // Flattens the bar into the Tags of its buttons, row by row and left to right. Children that
    // are not a ToolBar are skipped, so the result holds only what sits directly in a row.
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
    window->SetFocus();
    pu::PumpEvents();
    // Checked before the bar exists, so that the same comparison after Show and after the click
    // proves the focus never moved for good.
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
    // Returning true keeps the command's own routine from running; only its id is recorded.
    TCommandSpy saved = SetCommandSpy([&](TCommandGroup, int32_t id, const void*) {
        ran.push_back(id);
        return true;
    });
    auto* row = dynamic_cast<pu::ToolBar*>(bar->Controls(0));
    ASSERT_NE(row, nullptr);
    // Index 1 is the second button of the first row, which the list above gives as 4232.
    pu::SimulateClick(*row->Controls(1));
    pu::PumpEvents();
    // The spy holds a reference to the local ran, so it has to be gone before the test returns.
    SetCommandSpy(std::move(saved));
    EXPECT_EQ(ran, (std::vector<int32_t>{4232}));
    EXPECT_EQ(pu::FocusedControl(), window);
    bar->UpdateButtons();
}

TEST_F(FloatingToolbarTest, TheSideBySideBarFollowsTheView) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("a.rtf"), WriteDoc("b.rtf")}));
    pu::PumpEvents(20);
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_EQ(dispatcher.Docs.size(), 2u);
    dispatcher.SideBySide(dispatcher.Docs[0], dispatcher.Docs[1]);
    // The bar is brought in line with the dispatcher by UpdateUI, so the state is read only after
    // this call, here and again after the click.
    GetMainForm()->UpdateUI();
    TFloatingToolbar* bar = FloatingToolbar(ftkSideBySide, false);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    const std::vector<int32_t> ids = Buttons(*bar);
    EXPECT_EQ(ids.back(), 90400);  // "Close Side by Side", a captioned button
    // The captioned button lies one level deeper than the others are read: it is the first child
    // of the last item in the bar.
    auto* close = dynamic_cast<pu::SpeedButton*>(bar->Bar->Controls(bar->Bar->ControlCount() - 1)->Controls(0));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetText(), "Close Side by Side");
    // No spy is set in this test, so the click runs the real command and ends the side-by-side
    // view.
    close->Click();
    GetMainForm()->UpdateUI();
    EXPECT_FALSE(dispatcher.SideBySideOn());
    EXPECT_FALSE(bar->Visible());
}

} // namespace
