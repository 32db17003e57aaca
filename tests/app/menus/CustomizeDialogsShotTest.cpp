// Pictures of the customisation dialogs for a person to look at; written
// only when VEL_SCREENSHOT_DIR names a folder (scripts/screenshot-dialogs).
#include <cstdlib>
#include <string>

#include "app/MainTestSupport.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/MenuCustomize.h"
#include "app/toolbars/NewCommandsDialog.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

class CustomizeDialogsShot : public main_test::MainTest {};

void Shoot(pu::Form& form, const std::string& name) {
    form.Show();
    pu::PumpEvents(30);
    EXPECT_TRUE(pu::SaveControlImage(form, std::string(std::getenv("VEL_SCREENSHOT_DIR")) + "/" + name + ".png"));
    form.Hide();
}

} // namespace

TEST_F(CustomizeDialogsShot, TheHotKeysMenusAndNewCommandsDialogs) {
    if (!std::getenv("VEL_SCREENSHOT_DIR")) GTEST_SKIP() << "no VEL_SCREENSHOT_DIR";
    {
        THotKeysFrm f(nullptr);
        f.SelectCategory(1);
        f.SelectCommand(3840);
        Shoot(f, "hotkeys");
        f.SelectCategory(8);  // the fonts, each shown in its own face too
        Shoot(f, "hotkeys-fonts");
    }
    {
        TChooseHotKeyFrm f(nullptr, true);
        Shoot(f, "choose-hotkey");
    }
    {
        TCustomizeMenuFrm f(nullptr);
        f.Editor.Select({2, 3});
        f.LayoutMenu();
        Shoot(f, "menus");
    }
    {
        TNewCmdFrm f(nullptr);
        f.LstBx->AddItem("Copy (Category: Edit)");
        f.LstBx->AddItem("Cut (Category: Edit)");
        Shoot(f, "new-commands");
    }
}
