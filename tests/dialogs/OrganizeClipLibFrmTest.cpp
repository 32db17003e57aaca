// Clip Library Options: the library's folder, opened (made first when
// missing), and the as-you-type switch stored the moment it is clicked.
#include "dialogs/OrganizeClipLibFrm.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace {

// Drives the Clip Library Options dialog from the inside and checks what reaches the file system,
// the message list and the stored option. A test hands Run a callback; the shown hook queues it to
// act on the live form, and the closing click comes last. The opener installed by SetUp records
// folders instead of launching anything, and openFails_ picks its answer at the moment of the
// click. The hook, the opener and the option are global, so TearDown puts them back.
class OrganizeClipLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetOpenClipFolder([this](const std::string& folder, std::string& error) {
            opened_.push_back(folder);
            if (!openFails_) return true;
            error = "no file manager";
            return false;
        });
    }
    void TearDown() override {
        SetOpenClipFolder({});
        SetOrganizeClipLibShownHook({});
        Options.ClipLib.ReplaceAsYouType = saved_;
    }
    // Shows the dialog, runs `act` in it, then closes it with Close.
    void Run(const std::string& path, std::function<void(TOrganizeClipLibForm&)> act) {
        SetOrganizeClipLibShownHook([act](TOrganizeClipLibForm& f) {
            // The act is queued until the form is up, and the Close click sits in the same
            // callback because ExecuteClipLibraryOptionsDialog is expected to return with the
            // dialog closed.
            forms_testing::AfterShow(f, [&f, act] {
                act(f);
                platform::ui::SimulateClick(*f.Buttons->ButtonsByKind[dbkCancel]);
            });
        });
        ExecuteClipLibraryOptionsDialog(path);
    }
    testing_support::TempDir dir_;
    std::vector<std::string> opened_;
    bool openFails_ = false;
    // Read while the fixture is constructed, which GoogleTest does anew for each test, so it holds
    // the value from before the test body changes it.
    bool saved_ = Options.ClipLib.ReplaceAsYouType;
};

TEST_F(OrganizeClipLibTest, ViewMakesTheMissingFolderAndOpensIt) {
    // Neither the folder nor its two parents exist in the fresh temporary directory, so one click
    // has to create three levels.
    const std::string path = (dir_.path() / "Documents" / "Velmoria" / "Clip Library").string() + "/";
    Run(path, [&](TOrganizeClipLibForm& f) {
        EXPECT_EQ(f.GetText(), "Clip Library Options");
        EXPECT_EQ(f.LocatEdt->GetText(), path);
        EXPECT_TRUE(f.LocatEdt->ReadOnly());
        EXPECT_EQ(f.LocatEdt->Hint(), path) << "the long path does not fit: the hint shows it";
        EXPECT_EQ(f.Buttons->ButtonsByKind[dbkCancel]->GetText(), "Close");
        EXPECT_EQ(f.Buttons->ButtonsByKind[dbkOK], nullptr);
        platform::ui::SimulateClick(*f.ViewFldrBtn);
    });
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(opened_, std::vector<std::string>{path});
}

TEST_F(OrganizeClipLibTest, FailuresToMakeOrOpenTheFolderAreReported) {
    testing_support::WriteFileBytes(dir_.path() / "file", "x");
    struct Row {
        const char* what;
        std::string path;
        bool openFails;
        // In the first row creating the folder fails, so the opener is not reached and 0 folders
        // are recorded; in the second the folder exists, the opener is called once and refuses.
        size_t opened;
    } rows[] = {
        {"a file stands where a parent folder goes", (dir_.path() / "file" / "Clip Library").string() + "/", false, 0},
        {"the desktop cannot open it", dir_.str() + "/", true, 1},
    };
    for (const Row& r : rows) {
        opened_.clear();
        openFails_ = r.openFails;
        testing_support::MessageCatcher messages;
        Run(r.path, [](TOrganizeClipLibForm& f) { platform::ui::SimulateClick(*f.ViewFldrBtn); });
        EXPECT_EQ(opened_.size(), r.opened) << r.what;
        ASSERT_EQ(messages.messages.size(), 1u) << r.what;
        EXPECT_NE(messages.messages[0].Text.find(r.path), std::string::npos) << r.what;
    }
}

TEST_F(OrganizeClipLibTest, TheSwitchIsStoredAtOnceAndCloseKeepsIt) {
    const std::string shortPath = "/c/";
    // Both starting values are tried, so the click is seen to clear the option as well as set it.
    for (bool start : {true, false}) {
        Options.ClipLib.ReplaceAsYouType = start;
        Run(shortPath, [start](TOrganizeClipLibForm& f) {
            EXPECT_EQ(f.RplcChkBx->Checked(), start);
            EXPECT_EQ(f.LocatEdt->Hint(), "") << "a path that fits needs no hint";
            platform::ui::SimulateClick(*f.RplcChkBx);
            EXPECT_EQ(Options.ClipLib.ReplaceAsYouType, !start) << "stored with the click";
        });
        EXPECT_EQ(Options.ClipLib.ReplaceAsYouType, !start) << "Close keeps the choice";
    }
}

} // namespace
