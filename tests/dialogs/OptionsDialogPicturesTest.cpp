// Pictures of every page of the Options dialog for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/OptionsDlg.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

class OptionsDialogPictures : public dialog_test::DialogTest {};

TEST_F(OptionsDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open("\\pard one\\par", 0, 0, 0, 0);
    // The scheme lives in the shared options holder, so it is remembered here and put back after
    // the last picture.
    const std::string scheme = OptionsHolder().ColorSchemeText;
    OptionsHolder().ColorSchemeText = kBuiltInColorSchemes[1].Text;
    Options.General.UsrName = "Ann Lee";
    Options.LoadSave.DocFolder = "/home/ann/Documents/Velmoria/";
    const char* const names[] = {"options-general.png", "options-view.png",   "options-edit.png",
                                 "options-load-save.png", "options-colors.png", "options-spellcheck.png"};
    for (int i = 0; i < 6; ++i) {
        // The page number is captured by value because the inner function runs later, once the
        // form is up. The names array is captured by reference and outlives every run.
        SetOptionsShownHook([i, &names](TOptionsEditorForm& f) {
            forms_testing::AfterShow(f, [&f, i, &names] {
                f.Pages->SetActivePageIndex(i);
                // The page has just been switched, so events are processed for a moment to let it
                // paint before it is saved.
                platform::ui::PumpEvents(150);
                EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + names[i])) << names[i];
                // Cancel closes each run without writing the pages back to the options.
                f.Buttons->ButtonsByKind[dbkCancel]->Click();
            }, 50);
        });
        ExecuteOptionsDialog(i);
    }
    SetOptionsShownHook({});
    ResetOptionsDialogState();
    OptionsHolder().ColorSchemeText = scheme;
}

}  // namespace
