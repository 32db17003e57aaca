// Pictures of the small settings dialogs for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/ApplyTemplateDlg.h"
#include "dialogs/options/DocFormatsDlg.h"
#include "dialogs/options/FactorySettingsDlg.h"
#include "dialogs/options/StatusBarDlg.h"
#include "dialogs/options/OptionalMessagesDlg.h"
#include "dialogs/StringListPopup.h"
#include "foundation/ui/OptionalMessages.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

void Snap(platform::ui::Control& c, const std::string& name) {
    // Events still waiting are handled first, so that the control has had the chance to paint
    // before its image is saved. It takes any control because the popup list is snapped as well as
    // a form.
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(c, ShotDir() + "/" + name)) << name;
}

using dialog_test::SnapAndCancel;

class SettingsDialogPictures : public dialog_test::DialogTest {};

TEST_F(SettingsDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // One answer byte for each question. The vector is local, so the dialog works on made-up
    // answers.
    std::vector<uint8_t> answers(kOptionalMessageIds, 0);
    answers[0] = 0x81;  // the first question switched off: the answer box shows
    SetOptionalMsgShownHook([](TOptionalMsgForm& f) { SnapAndCancel(f, "optional-messages.png"); });
    ExecuteOptionalMessagesDialog(answers);
    SetOptionalMsgShownHook({});
    SetDocFmtShownHook([](TDocFmtAssocForm& f) { SnapAndCancel(f, "document-formats.png"); });
    // The dialog gets a copy, not the program's own options.
    TOptions options = Options;
    ExecuteDocFormatsDialog(options);
    SetDocFmtShownHook({});
    ShowStringListPopup({"Introduction", "Summary", "Appendix_A"}, {40, 40}, [](int) {});
    // The popup does not hold up the caller as the modal dialogs do, so it is snapped right after
    // it is shown, without a hook.
    Snap(*StringListPopup(), "string-list-popup.png");
    std::vector<std::string> many;
    // 200 names, "Chapter_1" to "Chapter_200", give the popup a list long enough to scroll.
    for (int i = 0; i < 200; ++i) many.push_back("Chapter_" + std::to_string(i + 1));
    ShowStringListPopup(many, {40, 40}, [](int) {});
    StringListPopup()->ScrollBy(bbLineDown);
    // Items count from 0, so this selects "Chapter_6", after the list has moved by one line.
    StringListPopup()->Select(5);
    Snap(*StringListPopup(), "string-list-popup-scrolling.png");
    CloseStringListPopup();
    uint16_t panels = 0x027F;
    SetStatusBarDlgShownHook([](TCustomizeStatusBar& f) { SnapAndCancel(f, "status-bar.png"); });
    ExecuteStatusBarDialog(panels);
    SetStatusBarDlgShownHook({});
    SetFactSettingsShownHook([](TFactSettingsForm& f) {
        // This form is closed by its own button, so it is snapped and closed here step by step.
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "factory-settings.png");
            f.CloseBtn->Click();
        }, 50);
    });
    ExecuteFactorySettingsDialog();
    SetFactSettingsShownHook({});
    TApplyTemplateSources sources;
    // Fixed paths stand in for the real templates, so the list does not depend on what is on the
    // disk. Two of them lie below the templates folder "/t/", one outside it.
    sources.List = [] { return std::vector<std::string>{"/t/Normal.rtf", "/t/Letters/Letter.rtf", "/d/Report.rtf"}; };
    sources.TemplatesFolder = [] { return std::string("/t/"); };
    SetApplyTemplateSources(sources);
    Open("\\pard one two\\par", 0, 0, 0, 0);
    Options.Internal.ApplyTemplatePreview = false;
    SetApplyTemplateShownHook([](TApplyTemplateForm& f) { SnapAndCancel(f, "apply-template.png"); });
    ExecuteApplyTemplateDialog(*doc);
    SetApplyTemplateShownHook({});
    // The sources are set for the whole program, so the made-up ones are taken out again.
    SetApplyTemplateSources({});
}

}  // namespace
