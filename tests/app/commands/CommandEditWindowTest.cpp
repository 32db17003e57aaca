// Edit commands that need a document window: the Rarevi Vize's view shows
// it (closing its window only hides it, the bank and its text staying), and
// centring scrolls a wide view to its middle.
#include "app/MainTestSupport.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/startup/ProgramMain.h"
#include "app/clipboard/RareviVize.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "platform/ui/Idle.h"

namespace {

namespace pu = platform::ui;

class EditWindowTest : public main_test::ProgramTest {};

TEST_F(EditWindowTest, ItsViewShowsItAndClosingOnlyHidesIt) {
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

namespace {

// Center Document Horizontally: a view wider than the window scrolls to
// its middle, the vertical position kept.
TEST_F(EditWindowTest, CenteringScrollsAWideViewToItsMiddle) {
    const std::string file = WriteDoc("wide.rtf", 3);
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", file}));
    pu::PumpEvents(20);
    TDoc* doc = GetActiveDoc();
    ASSERT_TRUE(doc && doc->Form);
    doc->SetZoom(400);
    pu::PumpEvents(20);
    const platform::Rect area = doc->Form->TextArea();
    const int32_t wider = (doc->ViewExtent.right - doc->ViewExtent.left) - (area.right - area.left);
    ASSERT_GT(wider, 1);
    const int32_t y = doc->ScrollOrigin[1];
    GetCommandManager().Execute(4220);
    EXPECT_EQ(doc->ScrollOrigin[0], wider / 2);
    EXPECT_EQ(doc->ScrollOrigin[1], y);
}

}  // namespace
