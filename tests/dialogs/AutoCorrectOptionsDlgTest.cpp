// The AutoCorrect options dialogs: live edits of the language's pairs and
// the switches, Cancel restoring all of them, the Smart Space rules and the
// language's additional options.
#include <gtest/gtest.h>

#include "dialogs/proofing/AutoCorrectOptionsDlg.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/AutoCorrect.h"
#include "support/TestSupport.h"

namespace {

class AutoCorrectOptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAutocorrectManager();
        AutocorrectManager().Store = &store_;
        saved_ = Options.Autocorrect;
    }
    void TearDown() override {
        SetAutoCorrectOptionsShownHook({});
        SetSmartSpaceRulesShownHook({});
        SetLangSpecificFlagsShownHook({});
        Options.Autocorrect = saved_;
        ResetAutocorrectManager();
        AutocorrectManager().Store = nullptr;
    }
    // Runs the main dialog: the action, then OK or Cancel.
    bool RunOptions(int32_t language, std::function<void(TAutocorrectOptionsForm&)> action, bool ok,
                    const std::string& replace = {}) {
        SetAutoCorrectOptionsShownHook([action, ok](TAutocorrectOptionsForm& form) {
            forms_testing::AfterShow(form, [&form, action, ok] {
                action(form);
                form.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click();
            });
        });
        return RunAutoCorrectOptions(language, replace);
    }
    TSettingsStorage store_;
    TAutocorrectOptions saved_;
    testing_support::MessageCatcher messages_{mrYes};
};

TEST_F(AutoCorrectOptionsDlgTest, ButtonsFollowTheReplaceAndWithTexts) {
    RunOptions(9, [](TAutocorrectOptionsForm& f) {
        f.RplcEdt->SetText("teh");
        EXPECT_FALSE(f.AddBtn->Enabled());  // already in the list
        EXPECT_EQ(f.RplcLstBx->ItemIndex(), f.Lang.FindReplacePair("teh"));  // the list shows it
        f.RplcLstBxClick();
        EXPECT_EQ(f.WithEdt->GetText(), "the");
        EXPECT_FALSE(f.RplcBtn->Enabled());  // the same replacement
        f.WithEdt->SetText("THE");
        EXPECT_TRUE(f.RplcBtn->Enabled());
        f.RplcEdt->SetText("velmo");
        EXPECT_TRUE(f.AddBtn->Enabled());
        EXPECT_FALSE(f.RplcBtn->Enabled());
    }, false);
}

TEST_F(AutoCorrectOptionsDlgTest, CancelRestoresEverythingAndOkKeepsIt) {
    auto edit = [](TAutocorrectOptionsForm& f) {
        f.RplcEdt->SetText("velmo");
        f.WithEdt->SetText("Velmoria");
        f.AddBtnClick();
        f.RplcEdt->SetText("teh");
        f.RplcLstBxClick();
        f.RplcLstBx->SetItemIndex(f.Lang.FindReplacePair("teh"));
        f.DelBtnClick();
        f.InitCapsChkBx->SetChecked(false);
        f.QuoteRadBtns[2]->SetChecked(true);
        f.ControlChange();
        TAutocorrectLangOptions::ListAdd(f.Lang.OtherEx, "Velmo", f.Lang.Locale());
    };
    for (bool ok : {false, true}) {
        ResetAutocorrectManager();
        Options.Autocorrect = saved_;
        EXPECT_EQ(RunOptions(9, edit, ok), ok);
        TAutocorrectLangOptions& en = AutocorrectManager().GetLangOptions(9);
        EXPECT_EQ(en.FindReplacePair("velmo") >= 0, ok);
        EXPECT_EQ(en.FindReplacePair("teh") < 0, ok);
        EXPECT_EQ(en.InOtherEx("Velmo"), ok);
        EXPECT_EQ(Options.Autocorrect.IniCaps, !ok);
        EXPECT_EQ(en.Quotes, ok ? 2 : 0);
    }
}

TEST_F(AutoCorrectOptionsDlgTest, FrenchHasThreeAdditionalOptionsEnglishNone) {
    RunOptions(9, [](TAutocorrectOptionsForm& f) { EXPECT_FALSE(f.MoreOptBtn->Visible()); }, false);
    int32_t count = -1;
    SetLangSpecificFlagsShownHook([&count](TLangSpecificFlagsForm& form) {
        forms_testing::AfterShow(form, [&form, &count] {
            count = form.Count;
            form.Items[1]->SetChecked(true);  // separate thousands
            form.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    RunOptions(12, [](TAutocorrectOptionsForm& f) {
        EXPECT_TRUE(f.MoreOptBtn->Visible());
        f.MoreOptBtnClick();
    }, true);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(AutocorrectManager().GetLangOptions(12).Flags, 0x7FFFFFFF);
}

TEST_F(AutoCorrectOptionsDlgTest, SmartSpaceRulesEditTheSets) {
    TAutocorrectLangOptions& fr = AutocorrectManager().GetLangOptions(12);
    ASSERT_FALSE(fr.SepR['?']);
    SetSmartSpaceRulesShownHook([](TAutocorrectRulesForm& form) {
        forms_testing::AfterShow(form, [&form] {
            std::string text = form.RightAdjEdt->GetText();
            EXPECT_NE(text.find('?'), std::string::npos);
            text.erase(text.find('?'), 1);
            form.RightAdjEdt->SetText(text);
            form.TwoSpacesChkBx->SetChecked(false);
            form.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    TAutocorrectLangOptions before(12, nullptr);
    EXPECT_TRUE(RunSmartSpaceRules(fr));
    EXPECT_TRUE(fr.SepR['?']);  // "?" now attaches to the word before it
    EXPECT_FALSE(fr.TwoSentSpcs);
    for (int c = 33; c < 256; ++c)
        if (c != '?') EXPECT_EQ(fr.SepR[size_t(c)], before.SepR[size_t(c)]) << c;
    EXPECT_EQ(fr.SepL, before.SepL);
}

}  // namespace
