// The Options dialog opened by its commands: every page changed by the
// user's input and confirmed, Cancel undoing what "Apply" and the sub-
// dialogs changed at once, the colour schemes, the settings files and the
// restart on a settings file handed to the launcher as an argument vector.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/commands/CommandFile.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/options/BackupFilesDlg.h"
#include "dialogs/options/OptionalMessagesDlg.h"
#include "dialogs/options/OptionsDlg.h"
#include "editing/operations/FormatCharacter.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/OptionalMessages.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/system/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Simulate.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::Choose;

// A built-in scheme as the options store it.
std::string StoredScheme(int index) {
    TColorScheme s;
    // Loading a built-in text and saving it again gives the spelling SaveToHex writes. Comparing
    // ColorSchemeText with the table's raw text could fail for equal colours.
    s.LoadFromHex(kBuiltInColorSchemes[index].Text);
    return s.SaveToHex();
}

// The dialog works on global state: the options, the options holder, the hooks, the font sizes and
// the last page. SetUp saves what the program had and starts from defaults, and TearDown puts it
// back. Between them a test calls Run with a command and a function that works the open form and
// closes it.
class OptionsDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedHooks_ = OptionsDialogHooks();
        TOptionsHolder& h = OptionsHolder();
        savedScheme_ = h.ColorSchemeText;
        savedUserSchemes_ = h.UserColorSchemes;
        savedAnswers_ = h.OptionalMessageAnswers;
        const auto sizes = PredefinedFontSizes();
        // The sizes are copied into a vector of the fixture's own, so later calls of
        // SetPredefinedFontSizes in a test cannot change what TearDown restores.
        savedSizes_.assign(sizes.begin(), sizes.end());
        h.ColorSchemeText.clear();
        h.UserColorSchemes.clear();
        // Tests rely on the defaults by number, for example 10 documents to remember, an interval
        // of 3 and 5 backup files.
        Options = TOptions{};
        Options.General.Measurements = muInches;
        ResetOptionsDialogState();
        ProgramToStartAtExit().clear();
        // Messages are recorded instead of shown. The answer is read at the moment of the
        // question, so a test may set it at any time before the click that leads there.
        SetMessagePresenter([this](const TMessageRequest& r) {
            messages.push_back(r.Text);
            return answer;
        });
        // The process id in the name keeps the folders of test programs running side by side
        // apart.
        dir_ = fs::temp_directory_path() / ("vel-options-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Open("\\pard one\\par", 0, 0, 0, 0);
    }
    void TearDown() override {
        SetOptionsShownHook({});
        SetStrEditShownHook({});
        platform::ui::SetDialogHook({});
        platform::SetLauncher({});
        OptionsDialogHooks() = savedHooks_;
        TOptionsHolder& h = OptionsHolder();
        h.ColorSchemeText = savedScheme_;
        h.UserColorSchemes = savedUserSchemes_;
        h.OptionalMessageAnswers = savedAnswers_;
        SetPredefinedFontSizes(savedSizes_);
        // A test may have queued a restart; clearing it keeps the test program from starting
        // anything when it ends.
        ProgramToStartAtExit().clear();
        ResetOptionsDialogState();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not stop the rest of the clean-up.
        fs::remove_all(dir_, ec);
        DialogTest::TearDown();
    }
    // The command returns only after the dialog has closed, so act runs while Execute is still on
    // the stack, and it must end with Ok or Cancel or the call does not come back. The form is
    // gone afterwards: whatever a test wants to know about it has to be copied out inside act.
    void Run(int32_t command, std::function<void(TOptionsEditorForm&)> act) {
        SetOptionsShownHook([act](TOptionsEditorForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(command);
        SetOptionsShownHook({});
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // The control's page comes to the front first, as the user would bring it.
    static void ShowPageOf(platform::ui::Control* c) {
        // The walk goes through all parents and not just to the first sheet, so a control on
        // nested pages gets each of its sheets activated.
        for (platform::ui::Control* p = c->Parent(); p; p = p->Parent())
            if (auto* sheet = dynamic_cast<platform::ui::TabSheet*>(p)) sheet->GetPageControl()->SetActivePage(sheet);
    }
    static void Click(platform::ui::Control* c) {
        ShowPageOf(c);
        // A check box is clicked on its box, a button anywhere.
        if (dynamic_cast<platform::ui::CheckBox*>(c)) platform::ui::SimulateClick(*c, 6, 10);
        else platform::ui::SimulateClick(*c);
    }
    static void Type(platform::ui::Control* e, const std::string& text) {
        ShowPageOf(e);
        forms_testing::FocusOn(*e);
        // Selecting the old text makes the typing replace it. Otherwise typing 25 into an edit
        // holding 10 would add to the number instead of setting it.
        if (auto* edit = dynamic_cast<platform::ui::Edit*>(e)) edit->SelectAll();
        EXPECT_TRUE(platform::ui::SimulateTyping(text));
    }
    // The file dialogs answer with `file`.
    void AnswerFileDialogs(const std::string& file) {
        // Each request is accepted with the same file, and its title is kept so that a test can
        // tell which dialog was opened.
        platform::ui::SetDialogHook([file, this](platform::ui::DialogRequest& r) {
            fileDialogs.push_back(r.Title);
            r.FileName = file;
            return true;
        });
    }

    uint16_t answer = mrYes;
    std::vector<std::string> fileDialogs;
    fs::path dir_;

private:
    TOptionsDialogHooks savedHooks_;
    std::string savedScheme_;
    std::vector<TUserColorScheme> savedUserSchemes_;
    std::vector<uint8_t> savedAnswers_;
    std::vector<int32_t> savedSizes_;
};

// A row per page: the page opened by the command, the user's input there,
// OK, and the options it left.
TEST_F(OptionsDlgTest, OkTakesTheInputOfEveryPage) {
    // Act runs inside the open dialog and Check after it has closed, so Check sees only what OK
    // wrote to the live options.
    struct Case {
        const char* Name;
        int Page;
        std::function<void(TOptionsEditorForm&)> Act;
        std::function<void()> Check;
    } cases[] = {
        {"General", TOptionsEditorForm::kGeneral,
         [](TOptionsEditorForm& f) {
             Click(f.FullPathsChkBx);
             Click(f.NewDocAtStartUpChkBx);
             Type(f.DocsToRememberUpDnEdt, "25");
             Choose(*f.MeasSysCmbBx, 2);
             Type(f.UserNameEdt, "Ann Lee");
         },
         [] {
             EXPECT_TRUE(Options.General.FullPaths);
             EXPECT_FALSE(Options.General.NewDocAtStartUp);
             EXPECT_EQ(25, Options.General.DocsToKeep);
             EXPECT_EQ(2, Options.General.Measurements);
             EXPECT_EQ("Ann Lee", Options.General.UsrName);
         }},
        {"View", TOptionsEditorForm::kView,
         [](TOptionsEditorForm& f) {
             Click(f.ViewSymbChkBx[1]);   // spaces
             // With one kind switched off, the box for all symbols has to lose its check at once,
             // before OK.
             EXPECT_FALSE(f.ViewAllSymbChkBx->Checked());
             Click(f.FSChkBx[2]);         // rulers stay in full screen
             Choose(*f.FieldShadingCmbBx, 0);
             Click(f.DraftWrapToWndChkBx);
         },
         [] {
             // All kinds start switched on, and the click on box 1 clears bit 1 alone: 0xFF - 0x02
             // = 0xFD.
             EXPECT_EQ(0xFD, Options.View.SpecSymbTypesEx);
             EXPECT_EQ(0x84, Options.View.FS_GUI);
             EXPECT_EQ(0, Options.View.FldShading);
             EXPECT_TRUE(Options.View.Draft_WrapToWnd);
         }},
        {"Edit", TOptionsEditorForm::kEdit,
         [](TOptionsEditorForm& f) {
             Click(f.DragDropChkBx);
             Click(f.ClickTypeChkBx);
             Click(f.HLinkULineChkBx);
             f.HLinkColorCmbBx->SetSelectedColor(0x0000FF);
             // The colour is set from code, so the change handler is called by hand, as a user's
             // choice would call it.
             f.HLinkColorCmbBx->OnChange(f.HLinkColorCmbBx);
         },
         [] {
             EXPECT_FALSE(Options.Edit.DragDrop);
             EXPECT_TRUE(Options.Edit.ClickType);
             EXPECT_EQ(0, Options.Edit.HLinkULine);
             EXPECT_EQ(0x0000FF, Options.Edit.HLinkColor);
         }},
        {"Load / Save", TOptionsEditorForm::kLoadSave,
         [](TOptionsEditorForm& f) {
             Type(f.SafeguardIntervalUpDnEdt, "7");
             Click(f.OfferDocPropChkBx);
             Click(f.UseDocFldrChkBx);
             // Without a document folder of one's own there is nothing to browse for, so the
             // button follows the box immediately.
             EXPECT_FALSE(f.BrowseFldrBtn->Enabled());
         },
         [] {
             EXPECT_EQ(7, Options.LoadSave.AutoSave);
             EXPECT_TRUE(Options.LoadSave.OfferDocProp);
             EXPECT_FALSE(Options.LoadSave.UseDocFolder);
         }},
        {"Colors", TOptionsEditorForm::kColors,
         [](TOptionsEditorForm& f) {
             Choose(*f.ColorSchemeCmbBx, 1);
             Click(f.SmrtClrsChkBx);
         },
         [] {
             EXPECT_EQ(StoredScheme(1), OptionsHolder().ColorSchemeText);
             EXPECT_FALSE(Options.ColorScheme.SmrtClrs);
         }},
        {"Spellcheck", TOptionsEditorForm::kSpellcheck,
         [](TOptionsEditorForm& f) {
             Click(f.ReportDbldWordsChkBx);
             Click(f.IgnoreCapWordsChkBx);
         },
         [] { EXPECT_EQ(0x01B1, Options.Flags2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh options for each row, so a value checked here cannot be left over from the page
        // before.
        Options = TOptions{};
        Options.LoadSave.DocFolder = "/tmp/docs/";
        Run(640, [&](TOptionsEditorForm& f) {
            f.Pages->SetActivePageIndex(c.Page);
            c.Act(f);
            Ok(f);
        });
        c.Check();
        // OK also records the page that was in front, which is where the dialog opens next time.
        EXPECT_EQ(c.Page, OptionsDialogLastPage());
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    }
}

TEST_F(OptionsDlgTest, AllSymbolsBoxWritesEveryBit) {
    struct Case {
        // The six low bits are the kinds of symbols, and the two high bits are not touched: 0xFF
        // becomes 0xC0 and not 0. A partly set value such as 0xD5 counts as unchecked, so the
        // click turns everything on instead of off.
        uint8_t Start;
        uint8_t Expected;
    } cases[] = {{0xC0, 0xFF}, {0xFF, 0xC0}, {0xD5, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Start));
        Options.View.SpecSymbTypesEx = c.Start;
        Run(640, [&](TOptionsEditorForm& f) {
            f.Pages->SetActivePageIndex(TOptionsEditorForm::kView);
            Click(f.ViewAllSymbChkBx);
            for (platform::ui::CheckBox* b : f.ViewSymbChkBx) EXPECT_EQ(c.Expected == 0xFF, b->Checked());
            Ok(f);
        });
        EXPECT_EQ(c.Expected, Options.View.SpecSymbTypesEx);
    }
}

// Cancel puts back what changed at once: the applied colours, the font
// sizes and the optional-message answers; the edits of the pages never
// reached the options.
TEST_F(OptionsDlgTest, CancelAfterApplyRestoresEverything) {
    OptionsHolder().ColorSchemeText = kBuiltInColorSchemes[3].Text;
    OptionsHolder().OptionalMessageAnswers.assign(49, 0);
    const std::vector<int32_t> sizes = {16, 20, 24};
    SetPredefinedFontSizes(sizes);
    // This replaces the sub-dialog and switches off one question in the block it is given, a
    // change that takes effect before the Options dialog is confirmed.
    OptionsDialogHooks().ExecuteOptionalMessagesDialog = [](std::vector<uint8_t>& answers) {
        answers[5] = 0x80;
        return true;
    };
    Options.General.UsrName = "before";
    const TOptions before = Options;
    std::string applied;
    Run(640, [&](TOptionsEditorForm& f) {
        Type(f.UserNameEdt, "after");
        Click(f.OptionalMsgBtn);
        // The sizes are changed behind the form's back, so Cancel can restore them only from a
        // copy taken before this point.
        SetPredefinedFontSizes({18});
        f.Pages->SetActivePageIndex(TOptionsEditorForm::kColors);
        Choose(*f.ColorSchemeCmbBx, 9);
        Click(f.ApplyColorsBtn);
        // The applied text has to be read while the dialog is open, because Cancel replaces it a
        // moment later.
        applied = OptionsHolder().ColorSchemeText;
        Cancel(f);
    });
    EXPECT_EQ(StoredScheme(9), applied);
    // The comparison is with the table's raw text and not with StoredScheme(3): Cancel puts back
    // the very text that was there before, not a rewritten one.
    EXPECT_EQ(kBuiltInColorSchemes[3].Text, OptionsHolder().ColorSchemeText);
    EXPECT_EQ(0, OptionsHolder().OptionalMessageAnswers[5]);
    const auto now = PredefinedFontSizes();
    EXPECT_EQ(sizes, std::vector<int32_t>(now.begin(), now.end()));
    EXPECT_EQ("before", Options.General.UsrName);
    EXPECT_EQ(before.Flags2, Options.Flags2);

    // OK after Apply keeps the applied colours.
    Run(640, [&](TOptionsEditorForm& f) {
        Choose(*f.ColorSchemeCmbBx, 9);
        Click(f.ApplyColorsBtn);
        Ok(f);
    });
    // The same scheme was undone after the first run, so its presence here comes from this run's
    // OK.
    EXPECT_EQ(StoredScheme(9), OptionsHolder().ColorSchemeText);
}

TEST_F(OptionsDlgTest, SpellingToolsOpenTheSpellcheckPageAndTheLastPageComesBack) {
    // -1 is no page, so the checks fail if the form was never shown.
    int shown = -1;
    Run(831, [&](TOptionsEditorForm& f) {
        shown = f.Pages->ActivePageIndex();
        // The form is left on another page and then cancelled. The next opening by command 640
        // shows that page, so the last page is remembered after Cancel as well, while command 831
        // goes to its own page regardless.
        f.Pages->SetActivePageIndex(TOptionsEditorForm::kEdit);
        Cancel(f);
    });
    EXPECT_EQ(TOptionsEditorForm::kSpellcheck, shown);
    Run(640, [&](TOptionsEditorForm& f) {
        shown = f.Pages->ActivePageIndex();
        Cancel(f);
    });
    EXPECT_EQ(TOptionsEditorForm::kEdit, shown);
}

// Word completion needs spelling as you type: the question and its answers.
TEST_F(OptionsDlgTest, SpellingAsYouTypeAndWordCompletion) {
    // With completion on, the click switches spelling off and the question asks whether completion
    // may go too: No leaves both on, Yes turns both off and notes that completion was disabled
    // automatically. With completion off, the click switches spelling on and the question offers
    // completion: the box stays checked either way, and the answer decides only about completion.
    struct Case {
        bool CompletionOn;
        uint16_t Answer;
        bool Checked;            // the box after the click
        bool Completion;         // ZorizIzid after OK
        bool AutoDisabled;
    } cases[] = {
        {true, mrNo, true, true, false},
        {true, mrYes, false, false, true},
        {false, mrYes, true, true, false},   // switched on: completion offered
        {false, mrNo, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.CompletionOn) + "/" + std::to_string(c.Answer));
        Options = TOptions{};
        Options.Edit.ZorizIzid = c.CompletionOn;
        // Bit 0x80 is spelling as you type. It is cleared for the last two rows so that the same
        // click switches it on there instead of off.
        if (!c.CompletionOn) Options.Flags2 &= uint16_t(~0x80);
        messages.clear();
        answer = c.Answer;
        bool checked = false;
        Run(640, [&](TOptionsEditorForm& f) {
            f.Pages->SetActivePageIndex(TOptionsEditorForm::kSpellcheck);
            Click(f.SplChkAsYouTypeChkBx);
            checked = f.SplChkAsYouTypeChkBx->Checked();
            // The underline box depends on spelling as you type and must follow the state after
            // the question, not the click itself.
            EXPECT_EQ(checked, f.UlineSpellMistChkBx->Enabled());
            Ok(f);
        });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.Checked, checked);
        EXPECT_EQ(c.Checked, (Options.Flags2 & 0x80) != 0);
        EXPECT_EQ(c.Completion, Options.Edit.ZorizIzid);
        EXPECT_EQ(c.AutoDisabled, Options.Edit.ZorizIzid_AutoDisabled);
    }
}

// An edit holding no valid number keeps OK from closing; its page shows.
TEST_F(OptionsDlgTest, InvalidNumbersBlockOk) {
    struct Case {
        // A pointer to member lets the table name an edit before any form exists. It is resolved
        // with f.*c.Edit once the dialog is open.
        TUpDownEdit* TOptionsEditorForm::*Edit;
        int Page;
        const char* Text;
    } cases[] = {
        {&TOptionsEditorForm::DocsToRememberUpDnEdt, TOptionsEditorForm::kGeneral, "31"},
        {&TOptionsEditorForm::DocsToRememberUpDnEdt, TOptionsEditorForm::kGeneral, "99"},
        {&TOptionsEditorForm::SafeguardIntervalUpDnEdt, TOptionsEditorForm::kLoadSave, "121"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        messages.clear();
        Options = TOptions{};
        bool stayed = false;
        int page = -1;
        Run(640, [&](TOptionsEditorForm& f) {
            Type(f.*c.Edit, c.Text);
            // Another page is brought to the front before OK, so the check below proves that the
            // dialog returns to the page with the wrong number.
            f.Pages->SetActivePageIndex(TOptionsEditorForm::kColors);
            Ok(f);
            // A form that refused to close still has no modal result.
            stayed = f.GetModalResult() == platform::ui::kModalNone;
            page = f.Pages->ActivePageIndex();
            // The refused dialog is still open and would keep Run from returning, so it is
            // cancelled here.
            if (stayed) Cancel(f);
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(c.Page, page);
        EXPECT_EQ(1u, messages.size());
        // Both values are the defaults: the refused number reached the options neither through OK
        // nor through the Cancel after it.
        EXPECT_EQ(10, Options.General.DocsToKeep);
        EXPECT_EQ(3, Options.LoadSave.AutoSave);
    }
}

TEST_F(OptionsDlgTest, SafeguardBoxSwitchesTheInterval) {
    // An interval of 0 means switched off, and the form shows it as an unchecked box with an empty
    // edit rather than as the number 0.
    Options.LoadSave.AutoSave = 0;
    Run(640, [&](TOptionsEditorForm& f) {
        EXPECT_FALSE(f.SafeguardChkBx->Checked());
        EXPECT_EQ("", f.SafeguardIntervalUpDnEdt->GetText());
        Click(f.SafeguardChkBx);
        // Switching the box on proposes 3, so OK finds a valid number without any typing.
        EXPECT_EQ("3", f.SafeguardIntervalUpDnEdt->GetText());
        Ok(f);
    });
    EXPECT_EQ(3, Options.LoadSave.AutoSave);
    // The second run starts from the 3 saved by the first. Unchecking empties the edit, and OK
    // takes the empty edit as 0 instead of refusing it as an invalid number.
    Run(640, [&](TOptionsEditorForm& f) {
        Click(f.SafeguardChkBx);
        EXPECT_EQ("", f.SafeguardIntervalUpDnEdt->GetText());
        Ok(f);
    });
    EXPECT_EQ(0, Options.LoadSave.AutoSave);
}

// An underline style other than single shows unchecked and survives OK.
TEST_F(OptionsDlgTest, OtherUnderlineStylesSurvive) {
    Options.Edit.HLinkULine = 3;
    Run(640, [](TOptionsEditorForm& f) {
        // The check box can express only single underline or none. If OK wrote back every
        // unchecked box, the 3 would become 0 without the user having touched it.
        EXPECT_FALSE(f.HLinkULineChkBx->Checked());
        Ok(f);
    });
    EXPECT_EQ(3, Options.Edit.HLinkULine);
}

TEST_F(OptionsDlgTest, ColorSchemes) {
    // Colours of no scheme: nothing selected, Delete off, a free name proposed.
    TColorScheme odd;
    // One unusual colour is enough to make these colours match none of the schemes in the list.
    odd.Colors[0] = 0x123456;
    OptionsHolder().ColorSchemeText = odd.SaveToHex();
    OptionsHolder().UserColorSchemes = {{"Color Scheme 1", "00000001"}, {"Mine", "00000002"}};
    std::vector<std::string> typedNames;
    std::vector<bool> stayedOpen;
    SetStrEditShownHook([&](TStrEditForm& e) {
        forms_testing::AfterShow(e, [&e, &typedNames, &stayedOpen] {
            // Each opening of the input takes one name from the front of the queue, so a name must
            // be put there before every click on the save button.
            e.StrEdt->SetText(typedNames.front());
            typedNames.erase(typedNames.begin());
            Ok(e);
            // No modal result after OK means that the name was refused. The input is then
            // cancelled so that the Options dialog below it can go on.
            stayedOpen.push_back(e.GetModalResult() == platform::ui::kModalNone);
            if (stayedOpen.back()) Cancel(e);
        });
    });
    Run(640, [&](TOptionsEditorForm& f) {
        f.Pages->SetActivePageIndex(TOptionsEditorForm::kColors);
        // 17 built-in schemes come first and the 2 user schemes follow, so user schemes start at
        // index 17.
        EXPECT_EQ(19, f.ColorSchemeCmbBx->ItemCount());
        EXPECT_EQ(-1, f.ColorSchemeCmbBx->ItemIndex());
        EXPECT_FALSE(f.DelColSchemeAsBtn->Enabled());
        // The first numbered name is already taken by a user scheme, so the next free number is
        // proposed.
        EXPECT_EQ("Color Scheme 2", f.FreeSchemeName());
        // A built-in name is refused and the input stays open.
        typedNames = {"Deep Blue"};
        Click(f.SaveColSchemeAsBtn);
        ASSERT_EQ(1u, stayedOpen.size());
        EXPECT_TRUE(stayedOpen[0]);
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(0u, messages[0].find("\"Deep Blue\" is the name of a built-in color scheme"));
        // An existing user scheme takes the colours.
        typedNames = {"Mine"};
        Click(f.SaveColSchemeAsBtn);
        EXPECT_EQ(19, f.ColorSchemeCmbBx->ItemCount());
        // Mine is the second user scheme: 17 + 1 = 18. It was overwritten in place, so the list
        // still has 19 entries.
        EXPECT_EQ(18, f.ColorSchemeCmbBx->ItemIndex());
        EXPECT_EQ("Mine", f.ProposedName);
        // The slot's colour picked, then saved under a new name.
        f.ColorElementLstBx->SetItemIndex(3);
        // Selecting from code is followed by the click handler, which makes slot 3 the one that
        // the next colour goes to.
        f.ColorElementLstBx->OnClick(f.ColorElementLstBx);
        f.ColorCmbBx->SetSelectedColor(0x00FF00);
        f.ColorCmbBx->OnChange(f.ColorCmbBx);
        // The edited colours no longer equal those of Mine, so the selection is dropped.
        EXPECT_EQ(-1, f.ColorSchemeCmbBx->ItemIndex());
        typedNames = {"Green border"};
        Click(f.SaveColSchemeAsBtn);
        EXPECT_EQ(20, f.ColorSchemeCmbBx->ItemCount());
        // A new name is added at the end of the list and selected at once.
        EXPECT_EQ(19, f.ColorSchemeCmbBx->ItemIndex());
        // Built-in schemes stay; a user scheme goes, the colours stay.
        messages.clear();
        Choose(*f.ColorSchemeCmbBx, 0);
        Click(f.DelColSchemeAsBtn);
        EXPECT_EQ(std::vector<std::string>{"The built-in color schemes of Velmoria cannot be deleted."}, messages);
        Choose(*f.ColorSchemeCmbBx, 17);
        Click(f.DelColSchemeAsBtn);
        EXPECT_EQ(19, f.ColorSchemeCmbBx->ItemCount());
        // Entry 17 was the first user scheme; with it gone, Mine moves up from 18 to 17.
        EXPECT_EQ("Mine", f.ColorSchemeCmbBx->Item(17));
        Ok(f);
    });
    // Choosing entry 17 made its colours current, and deleting the scheme took away only the name,
    // so OK stores those colours.
    EXPECT_EQ("00000001", OptionsHolder().ColorSchemeText);
    TColorScheme mine, green;
    // Mine was saved before slot 3 was recoloured and keeps the odd colours alone, while the later
    // scheme has the same colours plus the new slot 3.
    mine.Assign(odd);
    green.Assign(odd);
    green.Colors[3] = 0x00FF00;
    const std::vector<TUserColorScheme> expected = {{"Mine", mine.SaveToHex()}, {"Green border", green.SaveToHex()}};
    EXPECT_EQ(expected, OptionsHolder().UserColorSchemes);
}

TEST_F(OptionsDlgTest, BuiltInSchemesReadAsTheirColors) {
    struct Case {
        int Index;
        int Slot;
        int32_t Color;
    } cases[] = {{0, 0, -1}, {1, 0, 0x00FFFF00}, {1, 12, -1}, {6, 0, -1}, {6, 2, 0x00F1C5C6},
                 {10, 8, 0x00C9F3F5}, {10, 9, -1}, {16, 10, 0x00000000}, {16, 11, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(kBuiltInColorSchemes[c.Index].Name);
        TColorScheme s;
        s.LoadFromHex(kBuiltInColorSchemes[c.Index].Text);
        EXPECT_EQ(c.Color, s.Colors[size_t(c.Slot)]);
    }
    // Every text holds whole colours of hexadecimal digits only.
    for (const TBuiltInColorScheme& b : kBuiltInColorSchemes) {
        const std::string text = b.Text;
        // A colour takes eight hexadecimal digits, so a text of 24 digits holds three colours, and
        // one of 25 would end in a broken one.
        EXPECT_EQ(0u, text.size() % 8) << b.Name;
        EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789ABCDEF")) << b.Name;
    }
}

// "Save to File..." writes the edited copy; the live options stay.
TEST_F(OptionsDlgTest, SaveToFileWritesTheEditedCopy) {
    const std::string file = (dir_ / "saved.ini").string();
    AnswerFileDialogs(file);
    Run(640, [&](TOptionsEditorForm& f) {
        Type(f.UserNameEdt, "Saved Name");
        Click(f.SaveSettingsBtn);
        // The dialog is cancelled after saving, so the name found in the file can have come only
        // from the edited copy.
        Cancel(f);
    });
    EXPECT_EQ(std::vector<std::string>{"Save Settings to File..."}, fileDialogs);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("Saved Name"));
    EXPECT_EQ("", Options.General.UsrName);
}

// "Load from File..." answered Yes ends this run and starts our own program
// again with the file as one argument of its own, whatever it holds.
TEST_F(OptionsDlgTest, LoadFromFileRestartsWithAnArgumentVector) {
    if (ProgramPath().empty()) GTEST_SKIP() << "the program's path is unknown";
    // The name contains a quotation mark, spaces and something that looks like a switch. Pasted
    // into a command line it would fall apart into several arguments; as one element of a vector
    // it stays whole.
    const std::string file = (dir_ / "a\" -dls \"b.ini").string();
    std::ofstream(file) << "[General]\n";
    AnswerFileDialogs(file);
    bool closeAccepted = false;
    // This stands for the main window agreeing or refusing to close, for instance because of an
    // unsaved document.
    CommandDialogs().CloseMainWindow = [&] { return closeAccepted; };
    std::vector<std::vector<std::string>> launched;
    // The launcher only records its arguments and reports success, so no program is started.
    platform::SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
        launched.push_back(argv);
        return true;
    });
    const std::vector<std::string> expected = {ProgramPath(), "-lsi", "-sfn", file};
    struct Case {
        // No leaves the dialog open and nothing queued. Yes closes the dialog, but the program
        // starts again only if the main window also agrees to close.
        uint16_t Answer;
        bool Close;
        bool Started;
    } cases[] = {{mrNo, true, false}, {mrYes, false, false}, {mrYes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Answer) + (c.Close ? " close" : " refused"));
        answer = c.Answer;
        closeAccepted = c.Close;
        messages.clear();
        launched.clear();
        Options.General.UsrName = "";
        bool closed = false;
        Run(640, [&](TOptionsEditorForm& f) {
            Type(f.UserNameEdt, "dropped");
            Click(f.LoadSettingsBtn);
            // The restart closes the form with the result of Cancel, so the edits made on the
            // pages are dropped and not confirmed.
            closed = f.GetModalResult() == platform::ui::kModalCancel;
            if (!closed) Cancel(f);
        });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ("Do you want to load the settings from \"" + file + "\", and restart Velmoria?", messages[0]);
        EXPECT_EQ(c.Answer == mrYes, closed);
        EXPECT_EQ("", Options.General.UsrName);
        // The launch is only queued while the dialog runs. This call does what the end of the
        // program would do and shows whether anything was queued.
        StartProgramQueuedAtExit();
        if (c.Started) {
            ASSERT_EQ(1u, launched.size());
            EXPECT_EQ(expected, launched[0]);
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

// OK hands the changes to the running program: toolbars rebuilt only when
// fonts or sizes changed, full screen entered anew when its elements
// changed, dropped files, Draft view wrapped anew.
TEST_F(OptionsDlgTest, OkPushesTheChangesIntoTheProgram) {
    // The hooks append to this list, so the comparison checks the order of the calls as well as
    // which ones were made.
    std::vector<std::string> calls;
    bool fullScreen = false;
    TOptionsDialogHooks& h = OptionsDialogHooks();
    h.RefreshToolbars = [&](bool rebuild) { calls.push_back(rebuild ? "rebuild" : "refresh"); };
    h.FullScreenOn = [&] { return fullScreen; };
    h.ReenterFullScreen = [&] { calls.push_back("full screen"); };
    h.AcceptDroppedFiles = [&](bool accept) { calls.push_back(accept ? "drop" : "no drop"); };
    h.RewrapDraftDocuments = [&] { calls.push_back("rewrap"); };
    // This replaces the list editor: with nothing offered it acts as cancelled, otherwise it
    // returns a list with the first offered entry alone.
    h.EditStringList = [](std::vector<std::string>& list, const std::vector<std::string>& offered,
                          const std::string& caption, const std::string&) {
        EXPECT_EQ("Favorite Fonts", caption);
        if (offered.empty()) return false;
        list = {offered.front()};
        return true;
    };
    // Each row expects one toolbar call and one call about dropped files. Entering full screen
    // again comes between the two, and wrapping Draft documents anew comes last.
    struct Case {
        const char* Name;
        bool FullScreen;
        std::function<void(TOptionsEditorForm&)> Act;
        std::vector<std::string> Expected;
    } cases[] = {
        {"nothing", false, [](TOptionsEditorForm&) {}, {"refresh", "drop"}},
        {"font sizes", false, [](TOptionsEditorForm&) { SetPredefinedFontSizes({14, 28}); }, {"rebuild", "drop"}},
        {"favourites only", false, [](TOptionsEditorForm& f) { Click(f.FavFntChkBx); }, {"rebuild", "drop"}},
        {"full screen elements", true, [](TOptionsEditorForm& f) { Click(f.FSChkBx[0]); },
         {"refresh", "full screen", "drop"}},
        {"full screen elements, not in full screen", false, [](TOptionsEditorForm& f) { Click(f.FSChkBx[0]); },
         {"refresh", "drop"}},
        {"drag and drop", false, [](TOptionsEditorForm& f) { Click(f.DragDropChkBx); }, {"refresh", "no drop"}},
        {"draft wrap", false, [](TOptionsEditorForm& f) { Click(f.DraftWrapToWndChkBx); },
         {"refresh", "drop", "rewrap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Options = TOptions{};
        calls.clear();
        fullScreen = c.FullScreen;
        // Every row makes its one change and confirms, so a call beyond the usual two can only
        // come from that change.
        Run(640, [&](TOptionsEditorForm& f) {
            c.Act(f);
            Ok(f);
        });
        EXPECT_EQ(c.Expected, calls);
    }
    // The favourites editor needs fonts to offer, so this part runs only where the font manager
    // has found some.
    if (FontManager && !FontManager->Families.empty()) {
        // The list starts empty so that the single font returned by the editor is a real change
        // and leads to a rebuild.
        FontManager->FavouriteFonts.clear();
        calls.clear();
        Run(640, [](TOptionsEditorForm& f) {
            Click(f.FavFntBtn);
            Ok(f);
        });
        EXPECT_EQ(1u, FontManager->FavouriteFonts.size());
        EXPECT_EQ((std::vector<std::string>{"rebuild", "drop"}), calls);
        FontManager->FavouriteFonts.clear();
    }
}

// The folder and colour choosers write into the copy.
TEST_F(OptionsDlgTest, ChoosersFillTheCopy) {
    const std::string folder = (dir_ / "home").string();
    platform::ui::SetDialogHook([&](platform::ui::DialogRequest& r) {
        // The request's kind decides the answer; any other dialog is treated as cancelled.
        if (r.Kind == platform::ui::DialogKind::Folder) {
            EXPECT_EQ("Choose a home folder for your Velmoria documents:", r.Title);
            r.FileName = folder;
        } else if (r.Kind == platform::ui::DialogKind::Color) {
            r.Color = 0x00123456;
        } else {
            return false;
        }
        return true;
    });
    // This folder does not exist yet. Browsing has to create it, which the check after the dialog
    // relies on.
    Options.LoadSave.DocFolder = (dir_ / "made").string() + "/";
    Run(640, [&](TOptionsEditorForm& f) {
        Click(f.BrowseFldrBtn);
        EXPECT_EQ(folder, f.DocFldrEdt->GetText());
        f.Pages->SetActivePageIndex(TOptionsEditorForm::kColors);
        f.ColorElementLstBx->SetItemIndex(2);
        // A double click on a colour element opens the colour chooser, and the chosen colour goes
        // to the selected slot, here 2.
        f.ColorElementLstBx->OnDblClick(f.ColorElementLstBx);
        EXPECT_EQ(0x00123456u, f.ColorCmbBx->SelectedColor());
        Ok(f);
    });
    EXPECT_TRUE(fs::is_directory(dir_ / "made")) << "the folder shown is made before browsing";
    // The edit shows the folder as the chooser returned it, and OK stores it with a slash at the
    // end so that file names can be appended.
    EXPECT_EQ(folder + "/", Options.LoadSave.DocFolder);
    TColorScheme s;
    s.LoadFromHex(OptionsHolder().ColorSchemeText);
    EXPECT_EQ(0x00123456, s.Colors[2]);
}

// "Backup Files..." opens its dialog on the copy: only the Options
// dialog's OK makes its choice live.
TEST_F(OptionsDlgTest, BackupFilesEditTheCopy) {
    // Setting the hooks returns the former ones, so installing an empty set is the way to read
    // them. The test then replaces one member and keeps the others.
    TBackupDialogHooks saved = SetBackupDialogHooks({});
    TBackupDialogHooks hooks = saved;
    hooks.BackupFilesShown = [](TBackupFilesForm& b) {
        forms_testing::AfterShow(b, [&b] {
            Click(b.DoBackupChkBx);
            Ok(b);
        });
    };
    SetBackupDialogHooks(hooks);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Set anew for both runs, since the click only unchecks the box when it starts out
        // checked.
        Options.LoadSave.CreateBackup = true;
        Run(640, [ok](TOptionsEditorForm& f) {
            Click(f.BackupFilesBtn);
            // The backup dialog has already been confirmed here, yet the live option next to the
            // copy is unchanged.
            EXPECT_FALSE(f.Copy.LoadSave.CreateBackup);
            EXPECT_TRUE(Options.LoadSave.CreateBackup);
            if (ok) Ok(f);
            else Cancel(f);
        });
        EXPECT_EQ(!ok, Options.LoadSave.CreateBackup);
    }
    // The fixture does not save these hooks, so the test has to put them back itself.
    SetBackupDialogHooks(saved);
}

// "Optional Messages..." changes the answers at once; the Options dialog's
// Cancel puts them back, its OK keeps them.
TEST_F(OptionsDlgTest, OptionalMessagesUndoneByCancel) {
    SetOptionalMsgShownHook([](TOptionalMsgForm& m) {
        forms_testing::AfterShow(m, [&m] {
            m.ChkLstBx->SetItemChecked(0, false);
            // Checking a row from code is followed by the handler that a user's click would call,
            // which is where the answer is worked out.
            m.ChkLstBxClickCheck(0);
            Ok(m);
        });
    });
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        OptionsHolder().OptionalMessageAnswers.assign(kOptionalMessageIds, 0);
        uint8_t during = 0;
        Run(640, [&](TOptionsEditorForm& f) {
            Click(f.OptionalMsgBtn);
            // The byte is read while the Options dialog is still open, to show that the
            // sub-dialog's OK took effect before the outer one was answered.
            during = OptionsHolder().OptionalMessageAnswers[0];
            if (ok) Ok(f);
            else Cancel(f);
        });
        EXPECT_NE(0, during & 0x80);
        // Cancel brings back the 0 assigned before the run, and OK leaves the byte exactly as the
        // sub-dialog wrote it.
        EXPECT_EQ(ok ? during : 0, OptionsHolder().OptionalMessageAnswers[0]);
    }
    // TearDown of this fixture does not remove this hook, so it is taken away here.
    SetOptionalMsgShownHook({});
}

// Sub-dialogs without their worker are disabled; present ones edit the copy.
TEST_F(OptionsDlgTest, SubDialogsEditTheCopy) {
    // With an empty set of hooks no sub-dialog has anything to call. The font sizes button stays
    // enabled, so it does not depend on a hook.
    OptionsDialogHooks() = TOptionsDialogHooks{};
    Run(640, [](TOptionsEditorForm& f) {
        for (platform::ui::Button* b : {f.FavFntBtn, f.OptionalMsgBtn, f.FormatsBtn, f.AdrBkBtn, f.BackupFilesBtn,
                                        f.SpellcheckSysBtn})
            EXPECT_FALSE(b->Enabled()) << b->GetText();
        EXPECT_TRUE(f.FntSizesBtn->Enabled());
        Cancel(f);
    });
    int restored = 0, ended = 0;
    TOptionsDialogHooks& h = OptionsDialogHooks();
    // The workers change the object they are handed and return true for confirmed. Since that
    // object is the copy, the live options must not move before the outer OK.
    h.ExecuteDocFormatsDialog = [](TOptions& copy) {
        copy.General.DefDocTemplates.Template_RTF = "Letter.rtf";
        return true;
    };
    h.ExecuteBackupFilesDialog = [](TLoadSaveOptions& o) {
        o.Backup_MaxFiles = 9;
        return true;
    };
    // Unlike the two workers above, this one gets no copy to edit. Its changes are undone through
    // the two hooks below, which restore the files or end their backup.
    h.ExecuteSpellcheckersDialog = [] {};
    h.RestoreSpellcheckFiles = [&] { ++restored; };
    h.EndSpellcheckFilesBackup = [&] { ++ended; };
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Run(640, [ok](TOptionsEditorForm& f) {
            Click(f.FormatsBtn);
            Click(f.BackupFilesBtn);
            Click(f.SpellcheckSysBtn);
            // All three sub-dialogs have been confirmed by now, and the live template is still the
            // default.
            EXPECT_EQ("Normal.rtf", Options.General.DefDocTemplates.Template_RTF);
            if (ok) Ok(f);
            else Cancel(f);
        });
        EXPECT_EQ(ok ? "Letter.rtf" : "Normal.rtf", Options.General.DefDocTemplates.Template_RTF);
        // 9 is what the worker wrote into the copy, and 5 is the default that remains after
        // Cancel.
        EXPECT_EQ(ok ? 9 : 5, Options.LoadSave.Backup_MaxFiles);
    }
    // Only the cancelled run restores the files, but both runs end the backup, so one restore
    // stands against two endings.
    EXPECT_EQ(1, restored);
    EXPECT_EQ(2, ended);
}

}  // namespace
