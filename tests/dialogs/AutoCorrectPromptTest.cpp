// The AutoCorrect suggestion prompt: each button answers with its value,
// closing the window is Cancel, and the exception button keeps the
// corrected text out of AutoCorrect's reach.
#include <gtest/gtest.h>

#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "document/model/Doc.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/DialogDriver.h"
#include "platform/text/Locale.h"
#include "platform/ui/Forms.h"
#include "proofing/AutoCorrect.h"

namespace {

class AutoCorrectPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAutocorrectManager();
        AutocorrectManager().Store = &store_;
        request.Description = u"Replace\r\"teh\" with\r\"the\"";
        request.Corrected = u"teh";
        request.Language = 9;
    }
    void TearDown() override {
        FreeAutoCorrectPrompt();
        ResetAutocorrectManager();
        AutocorrectManager().Store = nullptr;
    }
    // Shows the prompt and runs the action once it waits.
    int32_t Ask(std::function<void(TAutocorrectForm&)> action) {
        TAutocorrectForm& form = AutoCorrectPrompt();
        forms_testing::AfterShow(form, [&form, action] { action(form); });
        return ShowAutoCorrectPrompt(doc, request);
    }
    TSettingsStorage store_;
    TDoc doc;
    TAutocorrectPromptRequest request;
};

TEST_F(AutoCorrectPromptTest, EachButtonAnswersItsValue) {
    for (int32_t answer = aaAccept; answer <= aaCancel; ++answer) {
        EXPECT_EQ(Ask([answer](TAutocorrectForm& f) { f.AnswerBtns[answer - 1]->Click(); }), answer);
        const TAutocorrectForm& f = AutoCorrectPrompt();
        EXPECT_EQ(f.DescriptionLbl->GetTextW(), u"Replace\n\"teh\" with\n\"the\"");
        EXPECT_EQ(f.GetText(), "AutoCorrect: " + platform::LocaleLanguageDisplayName(0x409));
    }
}

TEST_F(AutoCorrectPromptTest, ClosingThePromptIsCancel) {
    EXPECT_EQ(Ask([](TAutocorrectForm& f) { f.Close(); }), aaCancel);
}

TEST_F(AutoCorrectPromptTest, ExceptionButtonAddsTheTextAndRejects) {
    EXPECT_EQ(Ask([](TAutocorrectForm& f) { f.AddExceptSpdBtn->Click(); }), aaReject);
    EXPECT_TRUE(AutocorrectManager().GetLangOptions(9).InOtherEx("teh"));
}

TEST_F(AutoCorrectPromptTest, WaitingModeOnlyLetsCancelThrough) {
    request.Waiting = true;
    EXPECT_EQ(ShowAutoCorrectPrompt(doc, request), aaNone);
    const TAutocorrectForm& f = AutoCorrectPrompt();
    EXPECT_FALSE(f.AnswerBtns[0]->Enabled());
    EXPECT_TRUE(f.AnswerBtns[5]->Enabled());
    EXPECT_FALSE(f.OptSpdBtn->Visible());
}

// While a range run goes on, the windows shown at its start are disabled,
// the prompt excepted; they come back when it ends, and a window freed
// meanwhile is left out.
TEST_F(AutoCorrectPromptTest, ARunDisablesTheOtherWindowsUntilItEnds) {
    InstallAutoCorrectPrompt();
    TAutocorrectForm& prompt = AutoCorrectPrompt();
    prompt.Show();
    platform::ui::Form kept(nullptr), hidden(nullptr);
    kept.Show();
    auto* gone = new platform::ui::Form(nullptr);
    gone->Show();
    AutocorrectManager().BeginRun();
    EXPECT_FALSE(kept.Enabled());
    EXPECT_FALSE(gone->Enabled());
    EXPECT_TRUE(hidden.Enabled());
    EXPECT_TRUE(prompt.Enabled());
    delete gone;
    AutocorrectManager().EndRun();
    EXPECT_TRUE(kept.Enabled());
    EXPECT_FALSE(prompt.Visible());
}

}  // namespace
