// The Rarevi Vize in a document window: its view command shows it, and
// closing its window only hides it, the bank and its text staying.
#include "MainTestSupport.h"
#include "app/ClipboardManager.h"
#include "app/ProgramMain.h"
#include "app/RareviVize.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "platform/ui/Idle.h"

namespace {

namespace pu = platform::ui;

class RareviVizeWindowTest : public main_test::ProgramTest {};

TEST_F(RareviVizeWindowTest, ItsViewShowsItAndClosingOnlyHidesIt) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    pu::PumpEvents(20);
    TClipboardManager* manager = ClipboardManager();
    ASSERT_TRUE(manager);
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GetCommandManager().Execute(cmViewRareviVize);
        pu::PumpEvents(20);
        TDoc* bank = manager->GetRareviVize()->Doc.get();
        ASSERT_TRUE(dispatcher.HasDoc(bank));
        EXPECT_EQ(GetActiveDoc(), bank);
        pu::Form* window = DocFormOf(*bank);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->Visible());
        window->Close();
        pu::PumpEvents(20);
        EXPECT_FALSE(dispatcher.HasDoc(bank));
        EXPECT_FALSE(window->Visible());
        EXPECT_EQ(manager->GetRareviVize()->Doc.get(), bank) << "the bank stays";
    }
}

}  // namespace
