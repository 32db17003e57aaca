// Pictures of the formatting dialogs for a person to look at
// (scripts/screenshot-dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/ParFormatDlg.h"
#include "dialogs/TabsDlg.h"
#include "dialogs/print/PrintDlg.h"
#include "dialogs/print/TwoSidePrnOptDlg.h"
#include "foundation/Managers.h"
#include "platform/ui/Simulate.h"

namespace {

std::string ShotDir() {
    const char* d = std::getenv("VEL_SCREENSHOT_DIR");
    return d ? d : "";
}

void Snap(platform::ui::Form& f, const std::string& name) {
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

class DialogPictures : public dialog_test::DialogTest {};

TEST_F(DialogPictures, Screenshots) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open("\\pard\\li1440\\fi-720\\sbauto1\\sl360\\slmult1\\tx720\\tqr\\tldot\\tx2880 {\\b\\fs24 Quarterly report}\\par",
         0, 0, 0, 8);
    SetParFormatShownHook([](TParFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "paragraph.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(9000);
    SetParFormatShownHook({});
    SetFontFormatShownHook([](TFontFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "font.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(12000);
    SetFontFormatShownHook({});
    SetEditTabsShownHook([](TEditTabsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "tabs.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    GetCommandManager().Execute(9280);
    SetEditTabsShownHook({});
    SetTabPositionShownHook([](TEditTabStopForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "tab-position.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    int32_t position = PackTabStop(2160, 0, 0);
    ExecuteTabPositionDialog(position);
    SetTabPositionShownHook({});
    SetPrintDialogShownHook([](TPrintForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "print.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    RunPrintDialog(*doc, 1);
    SetPrintDialogShownHook({});
    SetTwoSidePrnOptShownHook([](TTwoSidePrnOptForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "two-sided-options.png");
            f.NextClick();
            Snap(f, "two-sided-options-tray.png");
            f.CancelBtn->Click();
        }, 50);
    });
    TDuplexCode code{};
    ExecuteTwoSidePrnOptions(code, "Office");
    SetTwoSidePrnOptShownHook({});
}

}  // namespace
