// Where the program's windows open on a desktop of two screens, the main
// window on the second, which is smaller than most of them (screens.json):
// on the main window's screen, whole inside its work area, in front of the
// window they belong to, and a modal dialog above every window that stays
// on top.
#include <functional>
#include <string>
#include <vector>

#include "app/MainTestSupport.h"
#include "app/core/Command.h"
#include "app/find/FindReplaceDlg.h"
#include "app/frame/MainForm.h"
#include "app/startup/ProgramMain.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "dialogs/proofing/OverusedWordsForm.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// The second screen of screens.json: the main window's.
const platform::Rect kSmall{1280, 0, 1280 + 360, 240};

bool Inside(const platform::Rect& r, const platform::Rect& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

std::string Show(const platform::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class WindowPlacementTest : public main_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const std::string path = WriteDoc("letter.rtf", 30);
        ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", path}));
        mainForm = GetMainForm();
        ASSERT_NE(mainForm, nullptr);
        pu::PumpEvents(20);
        mainForm->SetWindowState(pu::wsNormal);
        // As small as the main window goes; it still reaches past this screen.
        mainForm->SetBounds(kSmall.left + 10, 10, 340, 220);
        pu::PumpEvents(20);
        ASSERT_EQ(mainForm->Left(), kSmall.left + 10);
    }
    void TearDown() override {
        pu::SetBlockingWindowObserver({});
        ProgramTest::TearDown();
    }
    void Run(int32_t command) {
        GetCommandManager().Execute(command);
        pu::PumpEvents(20);
    }
    // The status bar's top in screen terms.
    int StatusBarTop() const {
        return mainForm->BoundsRect().bottom - (mainForm->StatusBarShown() ? mainForm->StatusBar->Height() : 0);
    }
    TMainForm* mainForm = nullptr;
};

struct Opener {
    const char* name;
    std::function<pu::Form*()> open;
    bool aboveStatusBar;  // its bottom clear of the main window's status bar
};

TEST_F(WindowPlacementTest, ToolWindowsOpenWholeOnTheMainWindowsScreenInFrontOfIt) {
    TDoc* doc = GetActiveDoc();
    ASSERT_NE(doc, nullptr);
    const std::vector<Opener> openers = {
        {"Go To", [this]() -> pu::Form* { Run(4500); return GoToWindow(); }, true},
        {"Insert Symbol", [this]() -> pu::Form* { Run(3580); return InsertSymbolFormIfExists(); }, false},
        {"Overused Words", [this]() -> pu::Form* { Run(890); return OverusedWordsWindowIfExists(); }, true},
        {"Find", [this]() -> pu::Form* { Run(3640); return FindReplaceFormIfExists(); }, true},
        {"AutoCorrect prompt",
         [doc]() -> pu::Form* {
             TAutocorrectPromptRequest request;
             request.Description = u"Replace \"teh\" with \"the\"";
             request.Corrected = u"the";
             request.Language = 9;
             AutoCorrectPrompt().Prepare(*doc, request);
             pu::PumpEvents(20);
             return &AutoCorrectPrompt();
         },
         true},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        pu::Form* form = o.open();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->Showing());
        const platform::Rect r = form->BoundsRect();
        EXPECT_TRUE(Inside(r, kSmall)) << Show(r);
        EXPECT_EQ(form->InFrontOf(), mainForm);
        if (o.aboveStatusBar) {
            EXPECT_LE(r.bottom, StatusBarTop()) << Show(r);
        }
        form->SetVisible(false);
    }
    AutoCorrectPrompt().BlinkTimer->SetEnabled(false);
}

TEST_F(WindowPlacementTest, TheHelpWindowOpensWholeOnTheMainWindowsScreen) {
    Run(100000);
    const pu::HelpPlacement p = pu::HelpWindowPlacement();
    ASSERT_TRUE(p.valid);
    const platform::Rect r{p.x, p.y, p.x + p.width, p.y + p.height};
    EXPECT_TRUE(Inside(r, kSmall)) << Show(r);
    pu::CloseHelpWindow();
}

TEST_F(WindowPlacementTest, AModalDialogStaysAboveTheWindowsThatStayOnTop) {
    Run(3640);
    TFindReplaceForm* find = FindReplaceFormIfExists();
    ASSERT_TRUE(find && find->Showing());
    ASSERT_TRUE(find->StaysOnTop());
    std::vector<std::string> seen;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<pu::Form*>(&window)) {
            seen.push_back(form->GetText());
            EXPECT_TRUE(form->StaysOnTop()) << form->GetText();
            EXPECT_TRUE(Inside(form->BoundsRect(), kSmall)) << Show(form->BoundsRect());
            EXPECT_NE(form->InFrontOf(), nullptr);
        }
        return true;
    });
    Run(12000);  // Font...
    ASSERT_FALSE(seen.empty());
    pu::SetBlockingWindowObserver({});
    // Without a window on top it is an ordinary dialog again.
    find->SetVisible(false);
    bool onTop = true;
    pu::SetBlockingWindowObserver([&](pu::Component& window) {
        if (auto* form = dynamic_cast<pu::Form*>(&window)) onTop = form->StaysOnTop();
        return true;
    });
    Run(12000);
    EXPECT_FALSE(onTop);
}

}  // namespace
