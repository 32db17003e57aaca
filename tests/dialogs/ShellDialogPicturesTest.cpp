// Pictures of the file associations, favourites and hyperlink dialogs for a
// person to look at (scripts/screenshot-dialogs). Skipped unless
// VEL_SCREENSHOT_DIR names the folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/shell/AssociateDlg.h"
#include "foundation/Associations.h"
#include "platform/system/Registry.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

std::string ShotDir() {
    const char* d = std::getenv("VEL_SCREENSHOT_DIR");
    return d ? d : "";
}

void Snap(platform::ui::Form& f, const std::string& name) {
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

class ShellDialogPictures : public dialog_test::DialogTest {
protected:
    testing_support::TempDir dir;
    platform::RegistryStore store{(dir / "registry").string()};
    void SetUp() override {
        DialogTest::SetUp();
        TShellIntegration shell;
        shell.ProgramPath = (dir / "app" / "velmoria").string();
        shell.Desktop.DataHome = (dir / "data").string();
        shell.Desktop.ConfigHome = (dir / "config").string();
        shell.Registry = &store;
        SetShellIntegration(shell);
    }
    void TearDown() override {
        ResetShellIntegration();
        DialogTest::TearDown();
    }
};

TEST_F(ShellDialogPictures, Screenshots) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    AssociateFileExtension("txt", true);
    AssociateFileExtension("vdpr", true);
    SetAssociateShownHook([](TAssociateForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.CmbBx->SetText("doc");
            Snap(f, "file-associations.png");
            f.CloseBtn->Click();
        }, 50);
    });
    GetCommandManager().Execute(650);
    SetAssociateShownHook({});
}

}  // namespace
