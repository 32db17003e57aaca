// Pictures of the file associations, favourites and hyperlink dialogs for a
// person to look at (scripts/screenshot dialogs). Skipped unless
// VEL_SCREENSHOT_DIR names the folder the pictures go to.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/HyperlinkDlg.h"
#include "dialogs/shell/AssociateDlg.h"
#include "dialogs/shell/FavoritesDlg.h"
#include "foundation/Associations.h"
#include "foundation/Favorites.h"
#include "platform/system/Registry.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

void Snap(platform::ui::Form& f, const std::string& name) {
    // Waiting events are handled first so that the form can paint before its image is saved.
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

// Points the shell integration at a temporary folder, so that the associations made by the test go
// there and not into the user's own desktop settings.
class ShellDialogPictures : public dialog_test::DialogTest {
protected:
    testing_support::TempDir dir;
    // Must stay below the folder: members are built in the order they are declared, and the store
    // takes its path from the folder. They go in the opposite order, so the store is gone before
    // its folder.
    platform::RegistryStore store{(dir / "registry").string()};
    void SetUp() override {
        DialogTest::SetUp();
        TShellIntegration shell;
        shell.ProgramPath = (dir / "app" / "velmoria").string();
        shell.Desktop.DataHome = (dir / "data").string();
        shell.Desktop.ConfigHome = (dir / "config").string();
        // Only the address is handed over, so the store has to live as long as this integration is
        // set.
        shell.Registry = &store;
        SetShellIntegration(shell);
    }
    void TearDown() override {
        // Resets the integration while the store it points to still exists; the members are
        // destroyed only after TearDown.
        ResetShellIntegration();
        DialogTest::TearDown();
    }
};

TEST_F(ShellDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // Made before the dialog opens, so that the program already has two associations when the
    // picture is taken.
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

    const std::string root = (dir / "Favorites").string();
    SetFavoritesFolderPath(root);
    // Creates "Work" on the way to "Work/Old", so the tree has a nested folder as well as the
    // plain "Home".
    std::filesystem::create_directories(std::filesystem::path(root) / "Work" / "Old");
    std::filesystem::create_directories(std::filesystem::path(root) / "Home");
    SetOrgFavShownHook([](TOrgFavForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "organize-favorites.png");
            f.CloseBtn->Click();
        }, 50);
    });
    GetCommandManager().Execute(1270);
    SetOrgFavShownHook({});
    SetAddToFavShownHook([](TAddToFavFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "add-to-favorites.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    std::vector<std::string> folders = FavoriteFolders(root);
    // A folder's entries come from the file system in no fixed order; sorting keeps the picture
    // the same from run to run.
    std::sort(folders.begin(), folders.end());
    // Names one of the folders created above and has to be set before the dialog is opened.
    Options.Internal.LastFavSubfolder = "Work/Old";
    AskFavoriteFolder(folders);
    SetAddToFavShownHook({});
    SetFavoritesFolderPath("");

    // Four backslashes here are two in the RTF, which stand for one in the field's instruction.
    // The field therefore reads \l "Summary" and \o "The yearly report" after the file name.
    Open("\\pard Read {\\field{\\*\\fldinst HYPERLINK \"report.rtf\" \\\\l \"Summary\" \\\\o \"The yearly report\"}"
         "{\\fldrslt the report}} first.\\par",
         0, 7, 0, 7);
    SetHyperlinkShownHook([](THyperlinkForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "edit-hyperlink.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(4540);
    // The selection starts in the first paragraph and ends in the second, and holds no field. The
    // same command as before now opens the dialog for a new link.
    Open("\\pard one\\par two\\par", 0, 1, 1, 2);
    SetHyperlinkShownHook([](THyperlinkForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.URLEdt->SetText("https://example.org/");
            Snap(f, "insert-hyperlink.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(4540);
    SetHyperlinkShownHook({});
}

}  // namespace
