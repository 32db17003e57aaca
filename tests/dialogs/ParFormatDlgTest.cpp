// The Paragraph dialog opened by its command on documents read from RTF:
// what it shows, what OK writes into the paragraphs (one undo step), and
// that Cancel, Esc and refused entries leave the document as it was.
#include <functional>
#include <string>

#include "dialogs/ParFormatDlg.h"
#include "dialogs/DialogTestSupport.h"
#include "platform/ui/Simulate.h"

using dialog_test::Choose;

namespace {

// The base fixture supplies the document, the messages collected from the program and the RTF
// helpers; this class adds the way into the dialog. Lengths in the paragraph words are twips, 1440
// to the inch and 20 to the point, while the controls show inches and points, so the expected
// numbers convert between the two.
class ParFormatDlgTest : public dialog_test::DialogTest {
protected:
    // The hook is global and would run the last test's action on whichever paragraph dialog is
    // shown next, so it goes before the base fixture is torn down.
    void TearDown() override {
        SetParFormatShownHook({});
        DialogTest::TearDown();
    }
    // Opens the dialog by its command; `act` runs inside the dialog's loop
    // and ends by closing it.
    void Run(std::function<void(TParFormatForm&)> act) {
        // `act` is copied into both lambdas because the hook stays installed after Run returns,
        // until the next Run or TearDown replaces it. The form is captured by reference, so it may
        // be used only while the dialog is up.
        SetParFormatShownHook([act](TParFormatForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        // The callers read the document right after Run, so they count on Execute returning only
        // once the dialog has closed. An action that leaves the dialog open would keep the test
        // waiting here.
        GetCommandManager().Execute(9000);
    }
    static void Ok(TParFormatForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TParFormatForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Reads the stored word itself, not the text a control shows for it, so that units and signs
    // are checked too.
    int32_t Word(int32_t par, int word) const { return doc->Par(par)->Format[word]; }
};

// One RTF body and the exact text expected in each control. Left is the leftmost edge of the
// paragraph, not the stored left indent, and First is shown without a sign because FirstKind tells
// the direction.
struct TShownCase {
    const char* Name;
    const char* Body;
    std::string Left, FirstKind, First, Before, Spacing, SpacingValue;
};

TEST_F(ParFormatDlgTest, ShowsTheParagraphAndOkWithoutChangeChangesNothing) {
    // With \li1440\fi-720 the edge is 1440 - 720 = 720 twips, shown as 0.5", and the outdent of
    // 720 also reads 0.5". A multiple counts 240 to the line: 360 is 1.5 lines, which has an entry
    // of its own, while 300 is 1.25 and falls under Multiple. A negative \sl means exactly, so
    // -300 is 15 pt.
    const TShownCase cases[] = {
        {"an inch hanging indent shows its leftmost edge", "\\pard\\li1440\\fi-720 one\\par", "0.5\"", "Outdent",
         "0.5\"", "0 pt", "Single", ""},
        {"automatic spacing and one and a half lines", "\\pard\\sbauto1\\sl360\\slmult1 one\\par", "0\"", "(none)",
         "", "Auto", "1.5 lines", ""},
        {"at least and exactly in points", "\\pard\\li720\\fi360\\sl-300\\slmult0 one\\par", "0.5\"", "Indent",
         "0.25\"", "0 pt", "Exactly", "15 pt"},
        {"an odd multiple", "\\pard\\sl300\\slmult1 one\\par", "0\"", "(none)", "", "0 pt", "Multiple", "1.25"},
    };
    for (const TShownCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The numbers are the paragraph and position where the selection starts, then where it
        // ends; here both are the same point inside the first paragraph.
        Open(c.Body, 0, 1, 0, 1);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TParFormatForm& f) {
            EXPECT_EQ(f.LIUpDnEdt->GetText(), c.Left);
            EXPECT_EQ(f.FICmbBx->GetText(), c.FirstKind);
            EXPECT_EQ(f.FIUpDnEdt->GetText(), c.First);
            EXPECT_EQ(f.SpaceBeforeUpDnEdt->GetText(), c.Before);
            EXPECT_EQ(f.LineSpacingCmbBx->GetText(), c.Spacing);
            EXPECT_EQ(f.LineSpacingValUpDnEdt->GetText(), c.SpacingValue);
            Ok(f);
        });
        EXPECT_EQ(Written(), before);
        // An unchanged index shows that OK did not record an empty undo step, which comparing the
        // written text alone would miss.
        EXPECT_EQ(doc->UndoIndex, undo);
        EXPECT_TRUE(messages.empty());
    }
}

// Act edits the open form and leaves the closing to the test, which presses OK itself. Words pairs
// an index into the paragraph's format with the value expected there.
struct TSetCase {
    const char* Name;
    const char* Body;
    std::function<void(TParFormatForm&)> Act;
    std::vector<std::pair<int, int32_t>> Words;  // of the first paragraph after OK
};

TEST_F(ParFormatDlgTest, OkWritesTheValuesAsOneUndoStep) {
    // A number typed without a unit is taken as inches, so "1" becomes 1440. In the outdent typing
    // case the edge is 1440 - 720 = 720; the new outdent of 0.25" is 360, stored as -360, and the
    // left indent follows to 720 + 360 = 1080.
    const TSetCase cases[] = {
        {"indents, alignment and switches", "\\pard one\\par",
         [](TParFormatForm& f) {
             f.LIUpDnEdt->SetText("1");
             f.RIUpDnEdt->SetText("0.5\"");
             Choose(*f.AlignCmbBx, 1);
             f.KeepWithNextChkBx->SetChecked(true);
             f.NoHyphenChkBx->SetChecked(true);
         },
         {{paLeftIndent, 1440}, {paRightIndent, 720}, {paAlignment, 1}, {paKeepWithNext, 1}, {paNoHyphenation, 1}}},
        {"Outdent on a plain indent keeps the leftmost edge", "\\pard\\li720 one\\par",
         [](TParFormatForm& f) {
             // Item 2 is Outdent. It starts with 720 twips, and since the edge has to stay at 720
             // the stored left indent grows to 1440; the field therefore still reads 0.5" although
             // the word has doubled.
             Choose(*f.FICmbBx, 2);
             EXPECT_EQ(f.LIUpDnEdt->GetText(), "0.5\"");
         },
         {{paFirstIndent, -720}, {paLeftIndent, 1440}}},
        {"typing a first-line outdent", "\\pard\\li1440\\fi-720 one\\par",
         [](TParFormatForm& f) { f.FIUpDnEdt->SetText("0.25"); },
         {{paFirstIndent, -360}, {paLeftIndent, 1080}}},
        {"Auto typed, and a small negative spacing, are automatic", "\\pard\\sa120 one\\par",
         [](TParFormatForm& f) {
             // Case does not matter for the word. -0.5 pt would be -10 twips, yet it ends as -20,
             // the same stored value that Auto gives.
             f.SpaceBeforeUpDnEdt->SetText("auto");
             f.SpaceAfterUpDnEdt->SetText("-0.5 pt");
         },
         {{paSpaceBefore, -20}, {paSpaceAfter, -20}}},
        {"spinning below zero is automatic", "\\pard\\sb20 one\\par",
         [](TParFormatForm& f) {
             // The paragraph starts at 20 twips, or 1 pt. After two large steps down the field has
             // to rest on Auto and store -20, not run on to a larger negative number.
             f.SpaceBeforeUpDnEdt->Step(-100);
             f.SpaceBeforeUpDnEdt->Step(-100);
             EXPECT_EQ(f.SpaceBeforeUpDnEdt->GetText(), "Auto");
         },
         {{paSpaceBefore, -20}}},
        {"Multiple shows three lines, 1.5 typed stays Multiple", "\\pard\\sl360\\slmult1 one\\par",
         [](TParFormatForm& f) {
             // Choosing Multiple puts in 3 and does not carry over the paragraph's 1.5 lines.
             Choose(*f.LineSpacingCmbBx, 5);
             EXPECT_EQ(f.LineSpacingValUpDnEdt->GetText(), "3");
             // 1.5 gives the same two words as the "1.5 lines" entry, so a combo box refreshed
             // from the words alone would jump to that entry while the user is still typing.
             f.LineSpacingValUpDnEdt->SetText("1.5");
             EXPECT_EQ(f.LineSpacingCmbBx->GetText(), "Multiple");
             // 1.5 * 240 = 360. The form's own Format follows the text at once, before OK is
             // pressed.
             EXPECT_EQ(f.Format[paLineSpacing], 360);
             // Ends on 2.5 * 240 = 600, because 360 is what the paragraph had at the start and OK
             // would then have nothing to record as an undo step.
             f.LineSpacingValUpDnEdt->SetText("2.5");
         },
         {{paLineSpacing, 600}, {paLineSpacingMultiple, 1}}},
        {"at least in points", "\\pard one\\par",
         [](TParFormatForm& f) {
             // Item 3 is at least: 18 pt is stored as a positive 360 with the multiple word 0. The
             // same 360 with the multiple word 1 would mean 1.5 lines, so both words are checked.
             Choose(*f.LineSpacingCmbBx, 3);
             f.LineSpacingValUpDnEdt->SetText("18 pt");
         },
         {{paLineSpacing, 360}, {paLineSpacingMultiple, 0}}},
        {"outline level", "\\pard one\\par", [](TParFormatForm& f) { Choose(*f.OutlineLvlCmbBx, 3); },
         {{paOutlineLevel, 2}}},
    };
    for (const TSetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Body, 0, 1, 0, 1);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TParFormatForm& f) {
            c.Act(f);
            Ok(f);
        });
        for (auto [word, value] : c.Words) EXPECT_EQ(Word(0, word), value) << "word " << word;
        // Exactly one step, also for the case that changes five words at once.
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        // Undoing that one step has to bring back the whole text as written before, so a change
        // recorded outside the step would show up here.
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty());
    }
}

// Each Act leaves the form in a state that OK has to refuse; an empty Act means that the
// paragraph's own values are already out of range.
struct TRefusedCase {
    const char* Name;
    const char* Body;
    std::function<void(TParFormatForm&)> Act;
    const char* Message;  // the start of the one message shown
};

TEST_F(ParFormatDlgTest, ABadEntryIsReportedAndTheDialogStaysOpen) {
    // The limit of 6" comes from the text width, so 20 is refused as 20 inches. \li20000 is nearly
    // 13.9", and OK refuses it although nobody touched the field: values are checked when OK is
    // pressed, not only when edited.
    const TRefusedCase cases[] = {
        {"not a number", "\\pard one\\par", [](TParFormatForm& f) { f.LIUpDnEdt->SetText("abc"); },
         "The specified number is invalid."},
        {"wider than the text", "\\pard one\\par", [](TParFormatForm& f) { f.RIUpDnEdt->SetText("20"); },
         "The number must be between -6\" and 6\"."},
        {"an indent too wide when opened", "\\pard\\li20000 one\\par", [](TParFormatForm&) {},
         "The number must be between"},
        {"exactly zero points", "\\pard one\\par",
         [](TParFormatForm& f) {
             Choose(*f.LineSpacingCmbBx, 4);
             f.LineSpacingValUpDnEdt->SetText("0 pt");
         },
         "The number must be between 0.1 pt"},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, since the count below must cover this case's message alone.
        messages.clear();
        Open(c.Body, 0, 1, 0, 1);
        const std::string before = Written();
        bool stayedOpen = false;
        Run([&](TParFormatForm& f) {
            c.Act(f);
            Ok(f);
            // Has to be read before Cancel, which sets a modal result of its own. Cancel is then
            // needed to end the dialog's loop.
            stayedOpen = f.GetModalResult() == platform::ui::kModalNone;
            Cancel(f);
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 tries only the start of the text, so this is a test for a prefix;
        // the rest of the message may vary.
        EXPECT_EQ(messages[0].rfind(c.Message, 0), 0u) << messages[0];
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(ParFormatDlgTest, CancelAndEscapeLeaveTheDocumentAlone) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        Open("\\pard\\li720 one\\par", 0, 1, 0, 1);
        const std::string before = Written();
        Run([&](TParFormatForm& f) {
            // Both edits would change the document if they were written, so an unchanged text
            // proves that they were dropped.
            f.LIUpDnEdt->SetText("2");
            Choose(*f.AlignCmbBx, 2);
            if (!escape) {
                Cancel(f);
                return;
            }
            forms_testing::FocusOn(*f.LIUpDnEdt);
            // A loaded machine may not have activated the window yet, so no
            // control holds the focus: hand the dialog the key directly then.
            if (!platform::ui::SimulateKey(platform::ui::VK_ESCAPE))
                f.Perform(platform::ui::CM_DIALOGKEY, platform::ui::VK_ESCAPE, 0);
            EXPECT_EQ(f.GetModalResult(), platform::ui::kModalCancel);
            // If Esc did not close the dialog, the check above has already failed; this ends the
            // loop so that the test can finish.
            if (f.GetModalResult() == platform::ui::kModalNone) Cancel(f);
        });
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(ParFormatDlgTest, AMixedSelectionShowsBlanksAndKeepsWhatItDidNotTouch) {
    // The selection runs from the start of the first paragraph to the end of the second. They
    // differ in left indent, 720 against 1440, and in alignment, 1 against 0, because \pard resets
    // the centring.
    Open("\\pard\\li720\\qc one\\par\\pard\\li1440 two\\par", 0, 0, 1, 3);
    Run([&](TParFormatForm& f) {
        // Values that differ show as an empty field or as item -1. On OK such a blank means "leave
        // each paragraph as it is", not zero.
        EXPECT_EQ(f.LIUpDnEdt->GetText(), "");
        EXPECT_EQ(f.AlignCmbBx->ItemIndex(), -1);
        // The one field touched: 0.25" is 360 twips and goes into both paragraphs.
        f.RIUpDnEdt->SetText("0.25");
        Ok(f);
    });
    EXPECT_EQ(Word(0, paLeftIndent), 720);
    EXPECT_EQ(Word(1, paLeftIndent), 1440);
    EXPECT_EQ(Word(0, paAlignment), 1);
    EXPECT_EQ(Word(1, paAlignment), 0);
    EXPECT_EQ(Word(0, paRightIndent), 360);
    EXPECT_EQ(Word(1, paRightIndent), 360);
}

TEST_F(ParFormatDlgTest, TheCommandIsOfferedOnceTheDialogIsInstalled) {
    EXPECT_TRUE(CommandHasWorker(9000));
    // An empty set of dialogs takes the worker away from the command, which shows that the worker
    // comes from the installed dialog and not from the command itself.
    SetCommandDialogs({});
    EXPECT_FALSE(CommandHasWorker(9000));
}

}  // namespace

namespace {

// Where fields may stay unset (the brush, styles), "Set Undefined State"
// clears the field's word; the hanging indent's lines keep their place.
TEST_F(ParFormatDlgTest, SetUndefinedStateClearsTheFieldsWord) {
    // Works on a bare format record with no document behind it. The edge is again 1440 - 720 =
    // 720.
    TParFormat format = DefaultParFormat;
    format[paLeftIndent] = 1440;
    format[paFirstIndent] = -720;
    format[paAlignment] = 3;
    format[paLineSpacing] = 360;
    format[paLineSpacingMultiple] = 1;
    TPageParams page{};
    SetDefaultPageParams(page);
    // The hook is set by hand because Run would go through the command, and the command works on
    // the open document.
    SetParFormatShownHook([](TParFormatForm& f) {
        forms_testing::AfterShow(f, [&f] {
            ASSERT_NE(f.UndefMenu, nullptr);
            for (platform::ui::Control* field :
                 std::initializer_list<platform::ui::Control*>{f.FIUpDnEdt, f.AlignCmbBx, f.LineSpacingCmbBx}) {
                // The menu acts on its PopupComponent, which a right click would normally set;
                // without this line the click would have no field to clear.
                f.UndefMenu->PopupComponent = field;
                f.UndefMenu->Items()->Items(0)->Click();
            }
            EXPECT_EQ(f.FIUpDnEdt->GetText(), "");
            // Clearing the outdent must not move the lines: the edge stays at 720, so the left
            // indent word drops from 1440 to 720.
            EXPECT_EQ(f.LIUpDnEdt->GetText(), "0.5\"");
            EXPECT_EQ(f.AlignCmbBx->ItemIndex(), -1);
            EXPECT_EQ(f.LineSpacingCmbBx->ItemIndex(), -1);
            Ok(f);
        });
    });
    ASSERT_TRUE(ExecuteParagraphFormatDialog(format, page, pfdUndefinedAllowed, 10100));
    EXPECT_EQ(format[paFirstIndent], NotSet);
    EXPECT_EQ(format[paLeftIndent], 720);
    EXPECT_EQ(format[paAlignment], NotSet);
    EXPECT_EQ(format[paLineSpacing], NotSet);
    // One combo box stands for two words, so clearing it has to unset the multiple word along with
    // the spacing.
    EXPECT_EQ(format[paLineSpacingMultiple], NotSet);
    EXPECT_TRUE(messages.empty());
}

}  // namespace

#include "document/model/Par.h"
#include "document/undo/ExecuteOperation.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Memory.h"

namespace {

// Copy fills the paragraph-format clipboard and Paste takes its look, tab
// stops included, into another paragraph that keeps its style; Default
// asks and formats the default template's text with its styles kept. None
// of them closes the dialog.
TEST_F(ParFormatDlgTest, CopyPasteAndDefault) {
    // The clipboard is global; emptying it makes Paste start out disabled whatever ran before.
    TParFormatClipboard = TParFormatClipboardRecord{};
    bool changed = false;
    TParFormatServices services;
    dialog_test::ScratchTemplate scratch;
    TDoc& templ = scratch.Doc;
    const std::string& asked = scratch.Asked;
    services.ApplyToDefaultTemplate = scratch.Apply();
    // This callback refers to a local variable, so the services must not be called after the test
    // has returned.
    services.FormatClipboardChanged = [&] { changed = true; };
    SetParFormatServices(services);

    Open("\\pard\\qc\\li720\\tx1440 one\\par", 0, 0, 0, 3);
    // Kept as a number to compare with the paragraph pasted into later, which belongs to another
    // document.
    const int32_t tabs = Word(0, paTabTable);
    const std::string first = Written();
    Run([](TParFormatForm& f) {
        EXPECT_FALSE(f.PasteFrmtBtn->Enabled());
        f.CopyFrmtBtn->Click();
        // Copy has to enable Paste in the same dialog, without reopening it.
        EXPECT_TRUE(f.PasteFrmtBtn->Enabled());
        ASSERT_TRUE(f.DefBtn->Enabled());
        f.DefBtn->Click();
        EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
        Cancel(f);
    });
    // Copy and Default act elsewhere, and the dialog is cancelled, so the open document stays as
    // it was.
    EXPECT_EQ(Written(), first);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(TParFormatClipboard.Filled);
    EXPECT_EQ(asked, "Do you want the current paragraph settings to become the default paragraph settings?");
    EXPECT_EQ(templ.Par(0)->Format[paAlignment], 1);
    EXPECT_EQ(templ.Par(0)->Format[paLeftIndent], 720);
    // The template's paragraph takes alignment and indent but stays on style 0.
    EXPECT_EQ(templ.Par(0)->Format[paStyle], 0);

    Open("{\\stylesheet{\\s0 Normal;}{\\s1 Quote;}}\\pard\\s1 two\\par", 0, 0, 0, 3);
    Run([](TParFormatForm& f) {
        f.LIUpDnEdt->SetText("bad");  // overwritten by Paste
        f.PasteFrmtBtn->Click();
        EXPECT_EQ(f.AlignCmbBx->ItemIndex(), 1);
        EXPECT_EQ(f.LIUpDnEdt->GetText(), "0.5\"");
        Ok(f);
    });
    EXPECT_EQ(Word(0, paAlignment), 1);
    EXPECT_EQ(Word(0, paLeftIndent), 720);
    EXPECT_EQ(Word(0, paTabTable), tabs);
    // The format was copied from a paragraph of style 0, so a 1 here shows that Paste left the
    // style alone.
    EXPECT_EQ(Word(0, paStyle), 1);
    InstallFormattingDialogs();
}

}  // namespace
