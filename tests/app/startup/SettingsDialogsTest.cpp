// The Status Bar dialog changes the main window's panels at once and
// Cancel brings them back; Factory Settings starts the program's own file
// with an argument vector, brings a running test copy forward instead, and
// refuses the switch while another copy runs.
#include <string>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFile.h"
#include "app/startup/SmallSettingsDialogs.h"
#include "dialogs/options/FactorySettingsDlg.h"
#include "dialogs/options/StatusBarDlg.h"
#include "foundation/UtilsStartup.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/system/Shell.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// The number serves both as the row in the dialog's check list and as the bit in SBarPanels: 1 <<
// 9 is 0x0200.
constexpr int32_t kWordsPanel = 9;

// Runs the two settings dialogs through the command manager with a launcher that only records.
// Each start asked for lands in launched as one argument vector, so the tests can compare it
// element by element.
class SettingsDialogsTest : public main_test::MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // SetCommandDialogs hands back the set it replaces. It has to be called before
        // InstallSmallSettingsDialogs, so that TearDown can return to the state before either
        // call.
        savedDialogs_ = SetCommandDialogs({});
        InstallSmallSettingsDialogs();
        // The launcher reports success without starting anything. It captures this, so it must not
        // outlive the fixture.
        savedLauncher_ = platform::SetLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launched.push_back(argv);
            return true;
        });
        main->SetClientSize(800, 500);
        ASSERT_TRUE(GetDocDispatcher().OpenDocument(WriteDoc("a.rtf"), 7, odfNormalOpen));
    }
    void TearDown() override {
        // The tests' hooks and services hold references to locals of the test body, which are gone
        // by now. Left installed, they would be called with dangling references when the next
        // dialog opens.
        SetStatusBarDlgShownHook({});
        SetFactSettingsShownHook({});
        SetFactorySettingsServices({});
        platform::SetLauncher(std::move(savedLauncher_));
        SetCommandDialogs(std::move(savedDialogs_));
        // The queue lives outside the fixture, so a vector left in it would show up in the next
        // test.
        ProgramToStartAtExit().clear();
        MainTest::TearDown();
    }
    std::vector<std::vector<std::string>> launched;

private:
    TCommandDialogs savedDialogs_;
    platform::Launcher savedLauncher_;
};

TEST_F(SettingsDialogsTest, StatusBarPanelsChangeAtOnceAndCancelRestoresThem) {
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // 0xE27F sets bits 0 to 6, bit 9 and the three top bits. It is assigned anew for each
        // round because the OK round ends with a different value.
        Options.View.SBarPanels = 0xE27F;  // bits past the panels are dropped by a tick
        main->UpdateUI();
        ASSERT_GE(main->PanelIndexOfKind(kWordsPanel), 0);
        // The hook has to be in place before the command runs, because the dialog is worked from
        // inside it and is closed by the time Execute returns.
        SetStatusBarDlgShownHook([&](TCustomizeStatusBar& f) {
            forms_testing::AfterShow(f, [&] {
                for (int i = 0; i < kStatusPanelKinds; ++i)
                    EXPECT_EQ(f.ChkLstBx->ItemChecked(i), (0x027F >> i) & 1) << i;
                EXPECT_EQ(f.ChkLstBx->Item(kWordsPanel), "Words");
                // Home goes to row 0 and nine Downs reach row 9, where Space clears the tick. That
                // takes 0x0200 out of 0x027F and leaves 0x007F.
                forms_testing::FocusOn(*f.ChkLstBx);
                pu::SimulateKey(pu::VK_HOME);
                for (int i = 0; i < kWordsPanel; ++i) pu::SimulateKey(pu::VK_DOWN);
                pu::SimulateKey(pu::VK_SPACE);
                EXPECT_EQ(Options.View.SBarPanels, 0x007F);
                main->UpdateUI();
                EXPECT_LT(main->PanelIndexOfKind(kWordsPanel), 0) << "the panel goes at once";
                f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
            });
        });
        GetCommandManager().Execute(644);
        main->UpdateUI();
        // Cancel must return the whole starting value, including the top bits that the tick had
        // already dropped. OK keeps the reduced one.
        EXPECT_EQ(Options.View.SBarPanels, ok ? 0x007F : 0xE27F);
        EXPECT_EQ(main->PanelIndexOfKind(kWordsPanel) >= 0, !ok);
    }
}

TEST_F(SettingsDialogsTest, TestCopyStartsTheOwnProgramWithArgumentsOfTheirOwn) {
    // A quote in the path stays part of the path: no switch can be added.
    const std::string program = "/opt/odd \"-sfn x\" dir/velmoria";
    // The services capture this flag by reference, so each round changes their answer without
    // installing them again.
    bool testCopyRuns = false;
    TFactorySettingsServices s;
    s.ProgramPath = [&] { return program; };
    // True means that a running test copy was brought forward, and then nothing may be launched.
    s.RaiseTestCopy = [&] { return testCopyRuns; };
    s.OtherCopyRuns = [] { return false; };
    SetFactorySettingsServices(s);
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        testCopyRuns = running;
        launched.clear();
        SetFactSettingsShownHook([&](TFactSettingsForm& f) {
            forms_testing::AfterShow(f, [&] {
                // Btn1 leaves the dialog open, so CloseBtn has to be clicked as well or the modal
                // command would not return.
                pu::SimulateClick(*f.Btn1);
                EXPECT_EQ(f.GetModalResult(), pu::kModalNone) << "the dialog stays open";
                pu::SimulateClick(*f.CloseBtn);
            });
        });
        GetCommandManager().Execute(647);
        // The path with its quotes and blanks must arrive as one element, followed by exactly two
        // switches. Had it been joined into a command line and split again, the vector would have
        // more elements.
        if (running) EXPECT_TRUE(launched.empty()) << "the running test copy comes forward instead";
        else EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{program, "-dls", "-dss"}}));
        EXPECT_TRUE(ProgramToStartAtExit().empty());
    }
    EXPECT_EQ(TestCopyArguments(ProgramPath()).front(), ProgramPath());
}

TEST_F(SettingsDialogsTest, SwitchToFactorySettingsAsksAndRefusesWithOtherCopies) {
    bool otherCopy = false;
    TFactorySettingsServices s;
    s.ProgramPath = [] { return std::string("/usr/bin/velmoria"); };
    s.RaiseTestCopy = [] { return false; };
    s.OtherCopyRuns = [&] { return otherCopy; };
    SetFactorySettingsServices(s);
    // Answers that the main window has closed without closing it, since the fixture still needs
    // the window. TearDown replaces the whole set, and this entry with it.
    CommandDialogs().CloseMainWindow = [] { return true; };
    struct TCase {
        bool OtherCopy;
        uint16_t Answer;
        const char* Message;
        bool Queued;
    };
    // The first row answers Yes and still expects nothing queued: with another copy running, the
    // message is a refusal and the answer does not matter.
    const TCase cases[] = {
        {true, mrYes, "Please close other running instances of Velmoria.", false},
        {false, mrNo, "Are you sure that you want to switch to factory settings of Velmoria?", false},
        {false, mrYes, "Are you sure that you want to switch to factory settings of Velmoria?", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        otherCopy = c.OtherCopy;
        ProgramToStartAtExit().clear();
        testing_support::MessageCatcher catcher(c.Answer);
        SetFactSettingsShownHook([&](TFactSettingsForm& f) {
            forms_testing::AfterShow(f, [&] {
                pu::SimulateClick(*f.Btn2);
                // After a refusal or a No the dialog has no result and stays open, so it is closed
                // here. After a Yes it already has a result.
                if (f.GetModalResult() == pu::kModalNone) pu::SimulateClick(*f.CloseBtn);
            });
        });
        GetCommandManager().Execute(647);
        // Exactly one message also shows that the refusal is not followed by the question.
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].Text, c.Message);
        EXPECT_EQ(ProgramToStartAtExit().empty(), !c.Queued);
        if (!c.Queued || ProgramPath().empty()) continue;
        // The restart carries only -dls, while the test copy above gets -dss too.
        const std::vector<std::string> restart{ProgramPath(), "-dls"};
        EXPECT_EQ(ProgramToStartAtExit(), restart);
        // Queuing and starting are separate steps: the launcher must see nothing until
        // StartProgramQueuedAtExit runs, and that call also empties the queue.
        EXPECT_TRUE(launched.empty()) << "nothing starts before this run ends";
        // The end of the run hands the queued vector to the launcher as it is.
        StartProgramQueuedAtExit();
        EXPECT_EQ(launched, std::vector<std::vector<std::string>>{restart});
        EXPECT_TRUE(ProgramToStartAtExit().empty());
    }
}

}  // namespace
