// Pictures of the clip library's dialogs for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/OrganizeClipLibFrm.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

TEST(ClipDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    SetOrganizeClipLibShownHook([](TOrganizeClipLibForm& f) {
        forms_testing::AfterShow(f, [&f] {
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/clip-library-options.png"));
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    ExecuteClipLibraryOptionsDialog("/home/user/Documents/Velmoria/Clip Library/");
    SetOrganizeClipLibShownHook({});
}

} // namespace
