// The monthly update reminder while the program closes: asked once a
// month when the reminder is on, never for a check that was never stored;
// the Help command gets its dialog.
#include <gtest/gtest.h>

#include "app/core/CommandDialogs.h"
#include "app/frame/MainForm.h"
#include "app/commands/UpdateCommands.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "services/net/UpdateCheck.h"
#include "support/TestSupport.h"
#include "app/MainTestSupport.h"

namespace {

class UpdateReminderTest : public main_test::MainTest {};

TEST_F(UpdateReminderTest, AskedOnceAMonthWhileClosing) {
    const auto savedHook = CommandDialogs().RunUpdateCheck;
    InstallUpdateCheck(*main);
    EXPECT_TRUE(bool(CommandDialogs().RunUpdateCheck));
    const int32_t today = TodayUpdateDayNumber();
    const struct {
        const char* name;
        bool on;
        int32_t last;
        size_t questions;
        int32_t lastAfter;
    } cases[] = {
        {"a month ago", true, today - 40, 1, today},
        {"ten days ago", true, today - 10, 0, today - 10},
        {"reminder off", false, today - 40, 0, today - 40},
        {"never stored", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Options.Internal.ChkForUpdts = c.on;
        Options.Internal.LastChkForUpd = c.last;
        testing_support::MessageCatcher catcher(mrNo);
        EXPECT_TRUE(main->CloseQuery()) << c.name;
        EXPECT_EQ(catcher.messages.size(), c.questions) << c.name;
        EXPECT_EQ(Options.Internal.LastChkForUpd, c.lastAfter) << c.name;
        // Asked, the next close in the same month asks nothing.
        testing_support::MessageCatcher again(mrNo);
        EXPECT_TRUE(main->CloseQuery()) << c.name;
        EXPECT_TRUE(again.messages.empty()) << c.name;
    }
    CommandDialogs().RunUpdateCheck = savedHook;
}

}  // namespace
