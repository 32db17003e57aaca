// Pictures of the message dialog and of a standard dialog for a person to
// look at (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR
// names the folder the pictures go to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/MessageDlg.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

using namespace platform::ui;

namespace {

using testing_support::ShotDir;

void Snap(Form& f, const std::string& name) {
    PumpEvents(150);
    EXPECT_TRUE(SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

} // namespace

TEST(FormsDemo, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    ForgetAllOptionalAnswers();
    const TMessageDialogMode mode = SetMessageDialogMode(mdmAlways);
    TMessageDlgShownHook old = SetMessageDialogShownHook([](TMessageDlgForm& f) {
        forms_testing::AfterShow(f, [&f] {
            if (f.DontAskBox && f.Explanation) f.DontAskBox->SetChecked(true);
            Snap(f, f.DontAskBox ? "message-optional.png" : "message-error.png");
            f.Buttons.back()->Click();
        }, 50);
    });
    ShowMessageBox("Cannot open file \"/home/user/Documents/Quarterly report & notes.rtf\".\rThe file may be damaged "
                   "or in a format Velmoria does not read.",
                   mkError, mbOK);
    ShowOptionalMessage("The document \"Letter.rtf\" has been modified. Save the changes?", mkConfirmation, 6);
    SetMessageDialogShownHook(std::move(old));
    SetMessageDialogMode(mode);
    ForgetAllOptionalAnswers();

    TStrEditShownHook oldEdit = SetStrEditShownHook([](TStrEditForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "str-edit.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    std::string name = "Chapter_1";
    EditString(name, "Rename Bookmark");
    SetStrEditShownHook(std::move(oldEdit));

    TStdDlgForm dlg(nullptr);
    dlg.SetText("Standard Dialog");
    dlg.SetClientSize(360, 140);
    dlg.SetPosition(poScreenCenter);
    dlg.Buttons->ButtonIndexes = "021";
    dlg.Buttons->CreateButtons();
    auto* label = new Label(&dlg);
    label->SetParent(&dlg);
    label->SetBounds(8, 8, 300, 16);
    label->SetText("A dialog with the OK, Apply and Cancel row:");
    forms_testing::AfterShow(dlg, [&dlg] {
        Snap(dlg, "std-dialog.png");
        dlg.Buttons->ButtonsByKind[dbkCancel]->Click();
    }, 50);
    dlg.ShowModal();
}
