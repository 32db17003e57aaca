// The AutoCorrect options dialogs: live edits of the language's pairs and
// the switches, Cancel restoring all of them, the Smart Space rules and the
// language's additional options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/proofing/AutoCorrectOptionsDlg.h"
#include "dialogs/proofing/WordListEditor.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/AutoCorrect.h"
#include "support/TestSupport.h"

namespace {

// Exercises the options dialog and the dialogs opened from it by setting controls and calling
// handlers on the live forms. Each test passes an action to RunOptions, which runs it once the
// form is shown and then presses OK or Cancel. Edits reach the form's language options at once, so
// the tests look at them inside the action and again through AutocorrectManager after closing, to
// see what was kept. The manager and the global options are shared state, so the fixture resets
// them around each test and gives the manager a store of its own.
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
        SetStrLstShownHook({});
        Options.Autocorrect = saved_;
        ResetAutocorrectManager();
        // The manager outlives the fixture, so it must not keep a pointer to store_, which is
        // destroyed with it.
        AutocorrectManager().Store = nullptr;
    }
    // Runs the main dialog: the action, then OK or Cancel.
    bool RunOptions(int32_t language, std::function<void(TAutocorrectOptionsForm&)> action, bool ok,
                    const std::string& replace = {}) {
        // The action is captured by value, since the hook stays installed after this function
        // returns.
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

// Add needs a text that is not yet in the list, and Replace needs a listed one with a different
// replacement. "teh" with "the" allows neither, "THE" allows Replace because case counts, and the
// unknown "velmo" allows only Add.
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
        // The row is looked up again after "velmo" was added, so that Delete acts on the row "teh"
        // holds now.
        f.RplcLstBx->SetItemIndex(f.Lang.FindReplacePair("teh"));
        f.DelBtnClick();
        f.InitCapsChkBx->SetChecked(false);
        f.QuoteRadBtns[2]->SetChecked(true);
        f.ControlChange();
        // The exception goes straight into the form's language options, standing in for an edit
        // made in the exceptions editor; Cancel has to take it back as well.
        TAutocorrectLangOptions::ListAdd(f.Lang.OtherEx, "Velmo", f.Lang.Locale());
    };
    for (bool ok : {false, true}) {
        // Both rounds start from the same state, so nothing left by the first can make the second
        // pass.
        ResetAutocorrectManager();
        Options.Autocorrect = saved_;
        EXPECT_EQ(RunOptions(9, edit, ok), ok);
        TAutocorrectLangOptions& en = AutocorrectManager().GetLangOptions(9);
        // Each check is written in terms of ok: after OK the edit is there, after Cancel the
        // former value. "teh", for instance, is gone only when ok is true.
        EXPECT_EQ(en.FindReplacePair("velmo") >= 0, ok);
        EXPECT_EQ(en.FindReplacePair("teh") < 0, ok);
        EXPECT_EQ(en.InOtherEx("Velmo"), ok);
        EXPECT_EQ(Options.Autocorrect.IniCaps, !ok);
        EXPECT_EQ(en.Quotes, ok ? 2 : 0);
    }
}

TEST_F(AutoCorrectOptionsDlgTest, FrenchHasThreeAdditionalOptionsEnglishNone) {
    RunOptions(9, [](TAutocorrectOptionsForm& f) { EXPECT_FALSE(f.MoreOptBtn->Visible()); }, false);
    // The starting value cannot be a real count, so a dialog that never opened shows up as -1 and
    // not as zero options.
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
        // The additional options open on top of the main dialog; both are closed with OK, so the
        // ticked item ends up in the manager's options.
        f.MoreOptBtnClick();
    }, true);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(AutocorrectManager().GetLangOptions(12).Flags, 0x7FFFFFFF);
}

TEST_F(AutoCorrectOptionsDlgTest, SmartSpaceRulesEditTheSets) {
    TAutocorrectLangOptions& fr = AutocorrectManager().GetLangOptions(12);
    // The test turns this entry from false to true, so it must begin as false.
    ASSERT_FALSE(fr.SepR['?']);
    SetSmartSpaceRulesShownHook([](TAutocorrectRulesForm& form) {
        forms_testing::AfterShow(form, [&form] {
            // The box lists the characters whose SepR entry is false. Deleting "?" from the text
            // therefore sets SepR['?'] to true.
            std::string text = form.RightAdjEdt->GetText();
            EXPECT_NE(text.find('?'), std::string::npos);
            text.erase(text.find('?'), 1);
            form.RightAdjEdt->SetText(text);
            form.TwoSpacesChkBx->SetChecked(false);
            form.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    // A second French object, built directly, gives the values to compare with; fr itself is about
    // to be changed in place.
    TAutocorrectLangOptions before(12, nullptr);
    EXPECT_TRUE(RunSmartSpaceRules(fr));
    EXPECT_TRUE(fr.SepR['?']);  // "?" now attaches to the word before it
    EXPECT_FALSE(fr.TwoSentSpcs);
    // Every byte value above the space is compared, so an edit to one character that disturbs
    // another is noticed. "?" is left out because it was changed on purpose.
    for (int c = 33; c < 256; ++c)
        if (c != '?') EXPECT_EQ(fr.SepR[size_t(c)], before.SepR[size_t(c)]) << c;
    EXPECT_EQ(fr.SepL, before.SepL);
}

}  // namespace

// A capitalisation exception must finish as a sentence would: "etc." and "x-ray!" pass, "ab" does
// not, and neither do "a,b." and "(c).", which hold a comma or brackets. A file extension may hold
// these but must not be empty or start with a dot.
TEST(AutoCorrectExceptionEntries, WhatTheListsAccept) {
    struct Case {
        const char* text;
        bool capSent, fileExt;
    } cases[] = {
        {"etc.", true, true}, {"Mr.", true, true},   {"e.g.", true, true}, {"x-ray!", true, true},
        {".", false, false},  {"ab", false, true},   {"a,b.", false, true}, {"(c).", false, true},
        {"", false, false},   {".txt", false, false}, {"tar.gz", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCapSentException(c.text), c.capSent) << c.text;
        EXPECT_EQ(IsFileExtension(c.text), c.fileExt) << c.text;
    }
}

TEST_F(AutoCorrectOptionsDlgTest, ListButtonsEditTheListsAndCancelPutsThemBack) {
    // The extension list belongs to the shared options holder, which the fixture does not reset,
    // so the test keeps a copy and puts it back at the end.
    const std::vector<std::string> exts = OptionsHolder().FileExts;
    std::vector<std::string> captions;
    // Each editor adds an entry of its own, refusing what its list refuses.
    SetStrLstShownHook([&](TStrLstEditForm& f) {
        captions.push_back(f.GetText() + " | " + f.MainLbl->GetText());
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText(".bad");
            const bool badAccepted = f.AddBtn->Enabled();
            f.StrEdt->SetText("zz.");
            f.AddBtnClick();
            f.StrEdt->SetText("velmo");
            // The handler is called directly, whatever the state of the button, so the list itself
            // has to refuse an entry it cannot take, such as "velmo" among the capitalisation
            // exceptions.
            f.AddBtnClick();
            // ".bad" starts with a dot, so the extension editor must not offer to add it; the
            // other two editors are free to.
            EXPECT_FALSE(badAccepted && f.GetText() == "Supported File Extensions");
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    auto inList = [](const std::vector<std::string>& l, const char* s) {
        return std::find(l.begin(), l.end(), s) != l.end();
    };
    const auto edit = [&](TAutocorrectOptionsForm& f) {
        EXPECT_TRUE(f.CapSentExceptBtn->Enabled() == f.CapSentChkBx->Checked());
        f.CapSentExceptBtnClick();
        f.OtherExBtnClick();
        f.FileExtBtnClick();
        EXPECT_TRUE(inList(f.Lang.CapSentEx, "zz."));
        EXPECT_FALSE(inList(f.Lang.CapSentEx, "velmo"));  // no sentence end
        // Added in lower case and found in upper case: this lookup ignores case.
        EXPECT_TRUE(f.Lang.InOtherEx("VELMO"));
        EXPECT_TRUE(inList(OptionsHolder().FileExts, "velmo"));
        EXPECT_TRUE(std::is_sorted(OptionsHolder().FileExts.begin(), OptionsHolder().FileExts.end()));
    };
    RunOptions(9, edit, false);
    // Checked before the second run, which appends the same three captions again.
    EXPECT_EQ(captions, (std::vector<std::string>{"AutoCorrect Exceptions | Do&n't capitalize after:",
                                                  "AutoCorrect Exceptions | Do&n't correct:",
                                                  "Supported File Extensions | File e&xtensions:"}));
    TAutocorrectLangOptions& lang = AutocorrectManager().GetLangOptions(9);
    EXPECT_FALSE(lang.InOtherEx("velmo"));
    EXPECT_FALSE(lang.InCapSentEx("zz."));
    EXPECT_EQ(OptionsHolder().FileExts, exts);

    RunOptions(9, edit, true);
    EXPECT_TRUE(AutocorrectManager().GetLangOptions(9).InOtherEx("velmo"));
    EXPECT_TRUE(AutocorrectManager().GetLangOptions(9).InCapSentEx("zz."));
    OptionsHolder().FileExts = exts;
}

TEST_F(AutoCorrectOptionsDlgTest, OrdinalsAreEditableOnlyWhenKeptInTheSettings) {
    // English has built-in ordinals; Italian keeps its own in the settings.
    RunOptions(9, [](TAutocorrectOptionsForm& f) { EXPECT_FALSE(f.OrdinalBtn->Visible()); }, false);
    SetStrLstShownHook([](TStrLstEditForm& f) {
        EXPECT_EQ(f.HelpContext, 20200);
        forms_testing::AfterShow(f, [&f] {
            f.StrEdt->SetText("mo");
            f.AddBtnClick();
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    // The language starts with no ordinals, so after one is added the list holds just "mo" and the
    // switch that depends on it becomes available.
    RunOptions(16, [](TAutocorrectOptionsForm& f) {
        // A failed ASSERT leaves only this lambda; RunOptions still closes the dialog.
        ASSERT_TRUE(f.OrdinalBtn->Visible());
        f.OrdinalBtnClick();
        EXPECT_EQ(f.Lang.Ordinals, (std::vector<std::string>{"mo"}));
        EXPECT_EQ(f.Lang.OrdinalsSorted, 0);
        EXPECT_TRUE(f.OrdinalChkBx->Enabled());  // the list is no longer empty
    }, true);
}
