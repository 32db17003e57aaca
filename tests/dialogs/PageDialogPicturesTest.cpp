// Pictures of the page settings and password dialogs and the Go To window for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/page/GoToWnd.h"
#include "dialogs/page/PageSettingsDlg.h"
#include "dialogs/security/PasswordDlg.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

using dialog_test::SnapAndCancel;

// Each dialog is driven from a shown hook: the test sets the hook, opens the dialog by command or
// call, and the hook takes the picture and cancels it. The Go To window has no hook here, so the
// test shows it, pumps events and saves the image itself.
class DialogPicturesPage : public dialog_test::DialogTest {};

TEST_F(DialogPicturesPage, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open("\\margl1440\\margr2880\\sectd\\pard one two three\\par", 0, 0, 0, 0);
    const char* const pageNames[] = {"page-settings-margins.png", "page-settings-format.png",
                                     "page-settings-layout.png"};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value and the names by reference, which holds because the hook
        // is cleared after the loop while the array is still alive.
        SetPageSettingsShownHook([i, &pageNames](TPageFormatForm& f) {
            f.Pages->SetActivePageIndex(i);
            if (i == 0) f.MirrorMarginChkBx->SetChecked(true);
            SnapAndCancel(f, pageNames[i]);
        });
        GetCommandManager().Execute(260);
    }
    SetPageSettingsShownHook({});
    ResetPageSettingsState();
    const char* const goToNames[] = {"go-to-page.png", "go-to-bookmark.png"};
    const int32_t goToKinds[] = {gkPage, gkBookmark};
    for (int i = 0; i < 2; ++i) {
        ShowGoToWindow(doc.get(), goToKinds[i]);
        // Events are pumped first so the window has handled its pending messages before its image
        // is taken.
        platform::ui::PumpEvents(150);
        EXPECT_TRUE(platform::ui::SaveControlImage(*GoToWindow(), ShotDir() + "/" + goToNames[i]));
    }
    FreeGoToWindow();
    SetPasswordShownHook([](TEncPswdForm& f) {
        // One hook serves both password forms; the cast picks out the saving form, the only one
        // given text.
        if (auto* s = dynamic_cast<TEncPswdForSavingForm*>(&f)) {
            s->PasswordEdit->SetText("shown as stars");
            SnapAndCancel(f, "password-saving.png");
        } else {
            SnapAndCancel(f, "password-opening.png");
        }
    });
    std::string out;
    AskPasswordForSaving(out);
    AskPasswordForOpening(out);
    SetPasswordShownHook({});
    ForgetRememberedPasswords();
}

}  // namespace
