// Pictures of the AutoCorrect dialogs and the suggestion prompt for a person
// to look at (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR
// names the folder the pictures go to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/proofing/AutoCorrectOptionsDlg.h"
#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "document/model/Doc.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

// Opens the AutoCorrect options dialog and the suggestion prompt, saves an image of each and
// clicks them shut. The shown hooks must be set before the options dialog runs, because its own
// action opens two further dialogs by button clicks, and their hooks take the pictures and cancel
// them. The prompt has no such hook here, so its action is queued on the form itself before it is
// shown.
void Snap(platform::ui::Form& f, const std::string& name) {
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

TEST(AutoCorrectPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TSettingsStorage store;
    ResetAutocorrectManager();
    // The manager is given the address of a local variable, so the test sets the pointer back to
    // null before the store goes out of scope.
    AutocorrectManager().Store = &store;
    SetLangSpecificFlagsShownHook([](TLangSpecificFlagsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "autocorrect-more-options.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    SetSmartSpaceRulesShownHook([](TAutocorrectRulesForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "autocorrect-smart-spaces.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    SetAutoCorrectOptionsShownHook([](TAutocorrectOptionsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "autocorrect-options.png");
            f.RulesBtnClick();
            f.MoreOptBtnClick();
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    RunAutoCorrectOptions(12, "teh");
    // Empty hooks replace the three lambdas, so that a later test opening these dialogs does not
    // save pictures or cancel them.
    SetAutoCorrectOptionsShownHook({});
    SetSmartSpaceRulesShownHook({});
    SetLangSpecificFlagsShownHook({});

    TDoc doc;
    TAutocorrectPromptRequest request;
    request.Description = u"Replace\r\"teh\" with\r\"the\"";
    request.Corrected = u"teh";
    request.Language = 9;
    TAutocorrectForm& prompt = AutoCorrectPrompt();
    forms_testing::AfterShow(prompt, [&prompt] {
        Snap(prompt, "autocorrect-prompt.png");
        // Any answer would do here; the click is what ends the prompt's wait.
        prompt.AnswerBtns[0]->Click();
    }, 50);
    ShowAutoCorrectPrompt(doc, request);
    FreeAutoCorrectPrompt();
    ResetAutocorrectManager();
    AutocorrectManager().Store = nullptr;
}

}  // namespace
