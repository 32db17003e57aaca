// The hyphenation dialogs: the options opened by Tools | Hyphenation, the
// custom words, and the Manual Hyphenation dialog of the hand run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/commands/HyphenationCommands.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/proofing/HyphOptionsDlg.h"
#include "dialogs/proofing/ManualHyphDlg.h"
#include "document/undo/Operation.h"
#include "editing/operations/SpecialContent.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"
#include "proofing/Hyphenation.h"

namespace {

using Positions = std::vector<int32_t>;

// Works the options, custom words and manual hyphenation dialogs while they are open, then checks
// the results, the options and the word lists they leave. A test installs a shown hook, which acts
// once the dialog is up, and then starts the dialog by a command or a Run function. The custom
// words live in the language data shared by the tests, so SetUp resets the hyphenation manager and
// TearDown empties the words and removes the hooks.
class HyphenationDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        THyphModuleSetup setup;
        // None of the tests writes a file at this path, and user words are not read either, so the
        // results do not hang on what the machine has installed.
        setup.Path = (std::filesystem::temp_directory_path() / "vel-no-hyphenation.dat").string();
        setup.ReadUserWords = false;
        ResetHyphManager(setup);
        InstallHyphenationDialogs();
    }
    void TearDown() override {
        SetHyphOptShownHook({});
        SetCustomizeHyphShownHook({});
        SetManualHyphShownHook({});
        SetManualHyphenateWordDialog(nullptr);
        platform::ui::SetDialogHook({});
        // 9 is the primary language part of 0x0409 (0x0409 & 0x3FF = 9). The tests use both
        // numbers and expect the same data from them.
        GetLangHyphData(9)->SetUserWords({});
        DialogTest::TearDown();
    }
    // `act` is captured by value at both levels: the caller's function object may be gone when the
    // dialog opens, and the inner lambda runs later than the hook that made it.
    void OnOptions(std::function<void(THyphOptForm&)> act) {
        SetHyphOptShownHook([act](THyphOptForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
    }
    void OnCustomize(std::function<void(TCustomizeHyphForm&)> act) {
        SetCustomizeHyphShownHook([act](TCustomizeHyphForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
    }
    // Clicks the real button, so the dialog's own checks run and may keep it open; callers that
    // expect this look at GetModalResult.
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
};

TEST_F(HyphenationDlgTest, OptionsOkAppliesAsOneUndoStepAndCancelChangesNothing) {
    Open("\\pard\\lang1033 text\\par", 0, 0, 0, 0);
    // Fixed starting values, so that the undo below has a known state to return to.
    doc->AutoHyphenate = 0;
    doc->ConsecutiveHyphenLimit = 0;
    std::string caption;
    OnOptions([&](THyphOptForm& f) {
        caption = f.GetText();
        // A limit of 0 appears as words, not as a digit.
        EXPECT_EQ(f.ConsecHyphLimitUpDnEdt->GetText(), "No limit");
        f.AutoChkBx->SetChecked(true);
        f.ConsecHyphLimitUpDnEdt->SetText("3");
        // Half an inch is 720 twips (0.5 * 1440), the value expected in the document below.
        f.HyphZoneUpDnEdt->SetText("0.5\"");
        Ok(f);
    });
    GetCommandManager().Execute(870);
    EXPECT_NE(caption.find("Hyphenation: "), std::string::npos);
    EXPECT_EQ(doc->AutoHyphenate, 1);
    EXPECT_EQ(doc->ConsecutiveHyphenLimit, 3);
    EXPECT_EQ(doc->HyphenationZone, 720);
    // One call restores both the switch and the limit, which shows that OK made a single undo
    // step.
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->AutoHyphenate, 0);
    EXPECT_EQ(doc->ConsecutiveHyphenLimit, 0);

    OnOptions([](THyphOptForm& f) {
        f.AutoChkBx->SetChecked(true);
        Cancel(f);
    });
    GetCommandManager().Execute(870);
    EXPECT_EQ(doc->AutoHyphenate, 0);

    // 875 switches automatic hyphenation and shows it checked
    GetCommandManager().Execute(875);
    EXPECT_EQ(doc->AutoHyphenate, 1);
    EXPECT_TRUE(GetCommandManager().IsChecked(875));
    GetCommandManager().Execute(875);
    EXPECT_EQ(doc->AutoHyphenate, 0);
}

TEST_F(HyphenationDlgTest, TheLimitReadsNoLimitAsZeroAndBadNumbersKeepTheDialogOpen) {
    struct Case {
        const char* typed;
        int result;
        int32_t limit;
        const char* shown;
    };
    // Words are matched without regard to case, so "NO LIMIT" reads as 0. A refused row has the
    // result hoCancel and keeps the limit of 7, because the test itself cancels the dialog that
    // stayed open.
    const Case cases[] = {
        {"NO LIMIT", hoOk, 0, "NO LIMIT"},
        {"0", hoOk, 0, "No limit"},
        {"12", hoOk, 12, "12"},
        {"40000", hoCancel, 7, "40000"},  // out of range: reported, the dialog stays
        {"many", hoCancel, 7, "many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        THyphenationOptions options;
        // No accepted row gives 7, so finding it afterwards proves that nothing was written.
        options.ConsecutiveLimit = 7;
        std::string shown;
        OnOptions([&](THyphOptForm& f) {
            f.ConsecHyphLimitUpDnEdt->SetText(c.typed);
            // Read before OK, since the box already rewrites on setting: "0" turns into "No
            // limit", while "NO LIMIT" keeps its capitals.
            shown = f.ConsecHyphLimitUpDnEdt->GetText();
            Ok(f);
            if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
        });
        EXPECT_EQ(RunHyphenationOptions(options, 0x0409), c.result);
        EXPECT_EQ(options.ConsecutiveLimit, c.limit);
        EXPECT_EQ(shown, c.shown);
        // A message is expected exactly when the entry was refused.
        EXPECT_EQ(messages.empty(), c.result == hoOk);
    }
}

TEST_F(HyphenationDlgTest, ManualAsksToSwitchAutomaticHyphenationOff) {
    for (const uint16_t answer : {uint16_t(mrNo), uint16_t(mrYes)}) {
        SCOPED_TRACE(answer);
        int asked = 0;
        // Counts the one question of interest by its id and gives the same answer to anything else
        // that is asked.
        TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
            if (r.OptionalId == 28) ++asked;
            return answer;
        });
        THyphenationOptions options;
        options.AutoHyphenate = 1;
        OnOptions([](THyphOptForm& f) {
            f.ManualBtn->Click();
            // After No the options dialog is still open and must be cancelled by hand; after Yes
            // it has closed itself with hoManual.
            if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
        });
        const int result = RunHyphenationOptions(options, 0x0409);
        // Must happen in each round, because the presenter refers to `asked` and `answer`, which
        // end with the loop body.
        SetMessagePresenter(saved);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result, answer == mrYes ? hoManual : hoCancel);
        EXPECT_EQ(options.AutoHyphenate, answer == mrYes ? 0 : 1);
    }
}

TEST_F(HyphenationDlgTest, CustomWordsAreNormalisedAndCancelInTheOptionsDiscardsThem) {
    TLangHyphData& data = *GetLangHyphData(0x0409);
    data.SetUserWords({"velmo-ria"});
    data.Modified = 0;
    std::vector<std::string> seen;
    OnOptions([&](THyphOptForm& f) {
        // Installed before CustomizeBtnClick, which opens the second dialog on top of this one and
        // returns when it closes.
        OnCustomize([&](TCustomizeHyphForm& c) {
            // Hyphens at the ends and the trailing blank are dropped and a double hyphen becomes
            // one, which leaves "hy-phen".
            c.PatternEdt->SetText("-hy--phen- ");
            EXPECT_EQ(c.NormalizedText(), "hy-phen");
            EXPECT_TRUE(c.AddBtn->Enabled());
            EXPECT_EQ(c.AddBtn->GetText(), "&Add");
            c.AddBtnClick();
            // Entries are compared without their hyphens: "hy-phen" and "hyp-hen" are both
            // "hyphen", so the new division replaces the old one and the list still holds two
            // words.
            c.PatternEdt->SetText("hyp-hen");  // the same word: Replace
            EXPECT_EQ(c.AddBtn->GetText(), "&Replace");
            c.AddBtnClick();
            for (int i = 0; i < c.PatternLstBx->ItemCount(); ++i) seen.push_back(c.PatternLstBx->Item(i));
            Ok(c);
        });
        f.CustomizeBtnClick();
        // OK in the custom words dialog reaches the shared language data at once, before the
        // options dialog is decided.
        EXPECT_EQ(GetLangHyphData(9)->UserWordsHyphenated, (std::vector<std::string>{"hyp-hen", "velmo-ria"}));
        EXPECT_TRUE(GetLangHyphData(9)->Modified);
        Cancel(f);
    });
    THyphenationOptions options;
    EXPECT_EQ(RunHyphenationOptions(options, 0x0409), hoCancel);
    EXPECT_EQ(seen, (std::vector<std::string>{"hyp-hen", "velmo-ria"}));
    // Cancelling the options takes back what the inner dialog had stored, the Modified mark
    // included.
    EXPECT_EQ(data.UserWordsHyphenated, (std::vector<std::string>{"velmo-ria"}));
    EXPECT_FALSE(data.Modified);
}

TEST_F(HyphenationDlgTest, CustomizeDeletesLoadsSavesAndAsksAboutAPendingPattern) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vel-hyph-dlg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A reference to the program's own setting, not a copy, which is why the old value is saved
    // and put back at the end.
    auto& docs = OptionsHolder().Startup.ProgramDocumentsFolder;
    const std::string savedDocs = docs;
    docs = folder.string() + "/";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded. It mixes both line endings and has a blank line, which must not become a word.
    std::ofstream(folder / "in.txt") << "zeb-ra\r\n\r\nal-pha\n";
    std::vector<std::string> proposed;
    platform::ui::SetDialogHook([&](platform::ui::DialogRequest& r) {
        if (r.Kind == platform::ui::DialogKind::Open) {
            r.FileName = (folder / "in.txt").string();
            return true;
        }
        // The proposed name is noted before it is overwritten with the full path; the code reaches
        // this point for the save dialog.
        proposed.push_back(r.FileName);
        EXPECT_EQ(r.InitialDir, docs);
        r.FileName = (folder / r.FileName).string();
        return true;
    });
    std::vector<std::string> words = {"beta"}, hyphenated = {"be-ta"};
    int confirmations = 0;
    TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
        if (r.Text.find("without adding") != std::string::npos) ++confirmations;
        // The first question about the pending pattern gets No and the second Yes.
        return uint16_t(confirmations == 1 ? mrNo : mrYes);
    });
    OnCustomize([&](TCustomizeHyphForm& c) {
        c.LoadBtnClick();
        EXPECT_EQ(c.Words, (std::vector<std::string>{"alpha", "beta", "zebra"}));
        c.SaveBtnClick();
        // The first save has created number 1, so the second has to propose number 2.
        c.SaveBtnClick();
        // Index 2 is "zebra", the last of three; once it is deleted, the selection moves to index
        // 1, "be-ta".
        c.PatternLstBx->SetItemIndex(2);
        c.PatternLstBxClick();
        c.DelBtnClick();  // the last: the one before is selected
        EXPECT_EQ(c.PatternLstBx->ItemIndex(), 1);
        EXPECT_EQ(c.PatternEdt->GetText(), "be-ta");
        // Typed but never added: OK must ask about it, and "gam-ma" must be missing from the
        // result.
        c.PatternEdt->SetText("gam-ma");
        Ok(c);  // No: the dialog stays
        EXPECT_EQ(c.GetModalResult(), platform::ui::kModalNone);
        Ok(c);  // Yes: closes without the pattern
    });
    EXPECT_TRUE(RunCustomizeHyphenation(words, hyphenated, 0x0409, ""));
    SetMessagePresenter(saved);
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(hyphenated, (std::vector<std::string>{"al-pha", "be-ta"}));
    EXPECT_EQ(proposed, (std::vector<std::string>{"Hyphenation Patterns 1.txt", "Hyphenation Patterns 2.txt"}));
    std::ifstream in(folder / "Hyphenation Patterns 1.txt");
    std::string first;
    std::getline(in, first);
    // getline removes the line feed only, so the carriage return left over shows that the file is
    // saved with CRLF.
    EXPECT_EQ(first, "al-pha\r");
    docs = savedDocs;
    std::filesystem::remove_all(folder);
}

TEST_F(HyphenationDlgTest, TheManualDialogOffersTheSuggestionsWithinTheProtectedEnds) {
    struct Case {
        const char* what;
        Positions suggestions;
        int32_t keepEnd, keepStart;
        int32_t selected;  // on opening
        std::function<void(TManualHyphForm&)> act;
        bool answered;
        int32_t position;
    };
    // Positions count the letters before the hyphen: 6 in "hyphenation" is "hyphen-ation". In the
    // first row 9 would leave just two of the 11 letters, fewer than the three protected at the
    // end, so 6 is chosen. Don't Hyphenate still counts as answered, with position -1; cancel does
    // not.
    const Case cases[] = {
        {"the last suitable suggestion is chosen", {2, 6, 9}, 3, 1, 6,
         [](TManualHyphForm& f) { f.YesBtn->Click(); }, true, 6},
        {"no suggestion: no marker, Don't Hyphenate is the default", {}, 1, 1, -1,
         [](TManualHyphForm& f) {
             EXPECT_FALSE(f.YesBtn->Enabled());
             EXPECT_TRUE(f.NoBtn->Default());
             EXPECT_FALSE(f.Lbl2->Visible());
             f.NoBtn->Click();
         },
         true, -1},
        {"a click in the protected start takes the first allowed place", {6}, 1, 3, 6,
         [](TManualHyphForm& f) {
             f.Box->Select(f.Box->PositionAt(1));
             // With three letters protected at the start, place 3 itself is not offered and the
             // first one allowed is 4.
             EXPECT_EQ(f.Box->Selected, 4);
             EXPECT_TRUE(f.YesBtn->Default());
             f.YesBtn->Click();
         },
         true, 4},
        {"a click picks the nearer edge", {6}, 1, 1, 6,
         [](TManualHyphForm& f) {
             const auto& r = f.Box->CharRight;
             f.Box->Select(f.Box->PositionAt(4 + r[3] + 1));
             EXPECT_EQ(f.Box->Selected, 3);
             f.YesBtn->Click();
         },
         true, 3},
        {"cancel", {6}, 1, 1, 6, [](TManualHyphForm& f) { f.CancelBtn->Click(); }, false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects -2, so the check below fails if the dialog is never shown. In the same
        // way, 99 in `position` shows that cancel leaves the caller's value alone.
        int32_t selected = -2;
        SetManualHyphShownHook([&](TManualHyphForm& f) {
            selected = f.Box->Selected;
            forms_testing::AfterShow(f, [&f, &c] { c.act(f); });
        });
        int32_t position = 99;
        EXPECT_EQ(ManualHyphenateWord("hyphenation", 0x0409, c.suggestions, position, c.keepEnd, c.keepStart),
                  c.answered);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(position, c.position);
    }
}

TEST_F(HyphenationDlgTest, HandHyphenationAsksWithTheWordsDivisions) {
    // The text width is 2400 - 300 - 300 = 1800 twips, or 1.25 inches, to force the long word to
    // the end of a line.
    Open("\\paperw2400\\margl300\\margr300\\sectd\\pard\\lang1033 aaaa hyphenation aaaa\\par", 0, 0, 0, 0);
    GetLangHyphData(0x0409)->SetUserWords({"hy-phen-ation"});
    Positions offered;
    SetManualHyphShownHook([&](TManualHyphForm& f) {
        offered = f.Box->Suggestions;
        forms_testing::AfterShow(f, [&f] { f.NoBtn->Click(); });
    });
    THyphenationOptions options;
    HyphenateManually(*doc, options);
    // "hy-phen-ation" divides after 2 and after 2 + 4 = 6 letters.
    EXPECT_EQ(offered, (Positions{2, 6}));
}

}  // namespace

namespace {

// Pictures for a person to look at (scripts/screenshot-dialogs); skipped
// unless VEL_SCREENSHOT_DIR names the folder they go to.
class DialogPicturesHyphenation : public HyphenationDlgTest {};

// Pumps events first so that the window is painted before its image is saved. The variable must be
// set, as a null pointer cannot be added to the string.
void Snap(platform::ui::Form& f, const std::string& name) {
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, std::string(std::getenv("VEL_SCREENSHOT_DIR")) + "/" + name)) << name;
}

TEST_F(DialogPicturesHyphenation, Screenshots) {
    // GTEST_SKIP returns from the test, so Snap is not reached without a folder.
    if (!std::getenv("VEL_SCREENSHOT_DIR")) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    GetLangHyphData(0x0409)->SetUserWords({"hy-phen-ation", "com-bi-na-tion", "draught"});
    OnOptions([](THyphOptForm& f) {
        Snap(f, "hyphenation-options.png");
        Cancel(f);
    });
    THyphenationOptions options;
    options.AutoHyphenate = 1;
    RunHyphenationOptions(options, 0x0409);
    OnCustomize([](TCustomizeHyphForm& c) {
        c.PatternEdt->SetText("hy-phen");
        Snap(c, "hyphenation-customize.png");
        Cancel(c);
    });
    // Copies, so that the dialog works on these lists and not on the shared language data.
    std::vector<std::string> words = GetLangHyphData(9)->UserWords, hyphenated = GetLangHyphData(9)->UserWordsHyphenated;
    RunCustomizeHyphenation(words, hyphenated, 0x0409, "");
    SetManualHyphShownHook([](TManualHyphForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "hyphenation-manual.png");
            f.CancelBtn->Click();
        }, 50);
    });
    int32_t position = 0;
    ManualHyphenateWord("hyphenation", 0x0409, {2, 6}, position, 3, 1);
}

}  // namespace
