// "Add Word To Dictionary": the capitalisation asked for a word with capitals.
#include <functional>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/proofing/AdjustWordCaseDlg.h"
#include "platform/ui/Simulate.h"

namespace {

class AdjustWordCaseDlgTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        SetAdjustWordCaseShownHook({});
        DialogTest::TearDown();
    }
    // Runs the dialog on the word's choice with `act` once it shows.
    int32_t Run(const std::string& word, std::function<void(TAdjustWordCaseFrm&)> act) {
        SetAdjustWordCaseShownHook(
            [act](TAdjustWordCaseFrm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        return RunAdjustWordCase(WordCaseChoiceFor(word, 1033));
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
};

} // namespace

TEST_F(AdjustWordCaseDlgTest, TheOptionTakenDecidesTheFormAndCancelAddsNothing) {
    std::string samples;
    bool thirdPreselected = false;
    EXPECT_EQ(Run("NASA",
                  [&](TAdjustWordCaseFrm& f) {
                      samples = f.L1->GetText();
                      thirdPreselected = f.RadBtn3->Checked();
                      Ok(f);
                  }),
              3);
    EXPECT_TRUE(thirdPreselected);
    EXPECT_EQ(samples, "nasa\nNasa\nNASA");

    EXPECT_EQ(Run("Paris", [](TAdjustWordCaseFrm& f) { Ok(f); }), 2);  // a capital first, preselected
    EXPECT_EQ(Run("Paris",
                  [](TAdjustWordCaseFrm& f) {
                      f.RadBtn1->SetChecked(true);
                      Ok(f);
                  }),
              1);
    EXPECT_EQ(Run("Paris", [](TAdjustWordCaseFrm& f) { Cancel(f); }), 0);
    // A click on a sample picks its option; a double click also closes with OK.
    EXPECT_EQ(Run("Paris",
                  [](TAdjustWordCaseFrm& f) {
                      f.L3->OnClick(f.L3);
                      EXPECT_TRUE(f.RadBtn3->Checked());
                      f.L1->OnDblClick(f.L1);
                  }),
              1);
}
