// The Print dialog driven from inside its modal loop: what OK stores, the
// refused page ranges, booklets and the pages-per-sheet list, Collate.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/print/PrintDlg.h"
#include "dialogs/print/DuplexPictures.h"
#include "dialogs/print/TwoSidePrnOptDlg.h"
#include "foundation/text/CommandLine.h"
#include "platform/Application.h"
#include "platform/system/Folders.h"
#include "platform/ui/Simulate.h"
#include "services/print/PrintDocument.h"
#include "support/TestSupport.h"

namespace {

// A wizard nobody expected closes at once (a test must never hang on it).
void CancelWizard() {
    SetTwoSidePrnOptShownHook([](TTwoSidePrnOptForm& f) {
        forms_testing::AfterShow(f, [&f] { f.CancelBtn->Click(); });
    });
}

// Opens each test with a laid-out document of five pages and default print choices. The choices
// are global, so the earlier ones are saved and put back, and both hooks are removed at the end.
class PrintDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        CancelWizard();
        savedChoices_ = PrintChoices();
        // Starts from defaults, so that a value found after OK was stored by this test and not by
        // an earlier one.
        PrintChoices() = TPrintChoices{};
        Open("one\\page two\\page three\\page four\\page five\\par", 0, 0, 0, 0);
        Paginate();
        // Asserted because the tests count on five pages, for instance when "6" is refused as a
        // range or all pages are stored as 0 to 4.
        ASSERT_EQ(doc->Pages.size(), 5u);
    }
    void TearDown() override {
        SetPrintDialogShownHook({});
        SetTwoSidePrnOptShownHook({});
        PrintChoices() = savedChoices_;
        DialogTest::TearDown();
    }
    // Runs the dialog; act drives it and closes it.
    bool Run(std::function<void(TPrintForm&)> act, int32_t printable = 5) {
        // act is copied into both closures, as they run only once the dialog is up. It must close
        // the dialog on every path, or Run does not return. The result is true after an accepted
        // OK and false after Cancel.
        SetPrintDialogShownHook([act](TPrintForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        return RunPrintDialog(*doc, printable);
    }
    // A click on OK may leave the dialog open when one of its checks fails. Tests that expect this
    // look at GetModalResult afterwards and then cancel.
    static void Ok(TPrintForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TPrintForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // Finds the entry by the row number attached to it and not by its position, since booklets
    // shorten the list. If no entry carries the number the selection stays as it is, but the
    // handler is called all the same.
    static void SelectRow(TPrintForm& f, int32_t row) {
        for (int i = 0; i < f.PagesPerSheetCmbBx->ItemCount(); ++i)
            if (f.PagesPerSheetCmbBx->ItemObject(i) == row) f.PagesPerSheetCmbBx->SetItemIndex(i);
        f.PagesPerSheetSelect();
    }
    TPrintChoices savedChoices_;
};

// Typed pages count from 1 and stored ones from 0, so "3-5,1" becomes {2, 4} and {0, 0}, in the
// order typed and not sorted.
TEST_F(PrintDlgTest, PageRangesAreCheckedOnOk) {
    struct Case {
        const char* text;
        bool accepted;
        std::vector<TPageRange> ranges;
    };
    // Blanks and semicolons are accepted, and an empty field passes with no range at all. Refused
    // are a range running backwards, page 0, page 6 of five and a range without its end.
    const Case cases[] = {
        {"3-5,1", true, {{2, 4}, {0, 0}}},
        {" 2 - 4 ; 5", true, {{1, 3}, {4, 4}}},
        {"", true, {}},
        {"5-3", false, {}},
        {"0", false, {}},
        {"6", false, {}},
        {"2-", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each row, since an accepted row must produce no message and a refused one
        // exactly one.
        messages.clear();
        bool stayedOpen = false;
        const bool ok = Run([&](TPrintForm& f) {
            f.PagesEdt->SetFocus();
            // Entering the field is what selects the Pages button; the test never ticks it itself.
            f.PagesEdtEnter();
            EXPECT_TRUE(f.PagesRdBtn->Checked());
            f.PagesEdt->SetText(c.text);
            Ok(f);
            // A refused range leaves the dialog open without a result. It has to be cancelled
            // here, or the modal loop would go on and the test would hang.
            if (f.GetModalResult() == platform::ui::kModalNone) {
                stayedOpen = true;
                Cancel(f);
            }
        });
        EXPECT_EQ(ok, c.accepted);
        // Checked in both directions: a refused range must keep the dialog open, and an accepted
        // one must close it at the first OK.
        EXPECT_EQ(stayedOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(PrintChoices().Ranges, c.ranges);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"Page range is invalid."});
        }
    }
}

// Checks the dialog's starting state, changes nearly every field, and then compares what OK has
// stored. A second run covers a copy count that is no number and the current page.
TEST_F(PrintDlgTest, OkStoresTheChoices) {
    // With two-sided printing on, OK could first ask for the printer's profile, which has a test
    // of its own below.
    Options.Print.TwoSided = false;
    testing_support::TempDir dir;
    const std::string file = (dir / "print-dialog.pdf").string();
    ASSERT_TRUE(Run([&file](TPrintForm& f) {
        EXPECT_EQ(f.AllPagesRdBtn->GetText(), "&All pages (5)");
        EXPECT_EQ(f.CurrentPageRdBtn->GetText(), "Curr&ent page (1)");
        EXPECT_EQ(f.FilterCmbBx->ItemCount(), 3);
        EXPECT_EQ(f.PagesPerSheetCmbBx->ItemCount(), 6);
        EXPECT_EQ(f.PaperCmbBx->ItemCount(), 36);
        EXPECT_EQ(f.PaperCmbBx->Item(1).find('^'), std::string::npos);
        EXPECT_EQ(f.BookletSizeCmbBx->Item(f.BookletSizeCmbBx->ItemIndex()), "Max");
        EXPECT_EQ(f.PagesPerSheetLbl->GetText(), "Pages per s&heet:");
        // Printing to PDF is the last entry of the printer list. The handler is called by hand
        // after the selection, and the file name is entered only then, so nothing the handler does
        // can overwrite it.
        f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);  // Print to PDF
        f.PrinterChange();
        f.FileEdt->SetText(file);
        f.FilterCmbBx->SetItemIndex(1);
        f.ReverseChkBx->SetChecked(true);
        f.CopiesEdt->SetText("3");
        f.CollateChkBx->SetChecked(false);
        f.PaperCmbBx->SetItemIndex(1);
        Ok(f);
    }));
    // A reference to the global choices and not a copy; after the second run below it would show
    // the new values.
    const TPrintChoices& c = PrintChoices();
    // All pages are stored as one range from the first to the last, 0 to 4, although no range was
    // typed.
    EXPECT_EQ(c.Ranges, (std::vector<TPageRange>{{0, 4}}));
    EXPECT_EQ(c.Filter, pfOddPages);
    EXPECT_TRUE(c.Reverse);
    EXPECT_EQ(c.Copies, 3);
    EXPECT_FALSE(c.Collate);
    // Collate is kept twice, in the choices for this print job and in the options.
    EXPECT_FALSE(Options.Print.Collate);
    EXPECT_EQ(c.ActualPaperIndex, 1);
    EXPECT_EQ(c.PrinterName, platform::print::kPdfPrinterName);
    EXPECT_EQ(c.OutputFile, file);

    // not a number: one copy; the current page
    ASSERT_TRUE(Run([](TPrintForm& f) {
        // The digit in "x2" is not picked out: a text that is not a number as a whole counts as
        // one copy.
        f.CopiesEdt->SetText("x2");
        f.CurrentPageRdBtn->SetChecked(true);
        Ok(f);
    }));
    EXPECT_EQ(PrintChoices().Copies, 1);
    EXPECT_EQ(PrintChoices().Ranges, (std::vector<TPageRange>{{0, 0}}));
}

TEST_F(PrintDlgTest, PrintingToAFileThatExistsAsksBeforeReplacingIt) {
    // a document never saved prints into the documents folder
    ASSERT_TRUE(doc->FileName.empty());
    std::string offered;
    // This run only reads the file name offered on opening and cancels, so it returns false.
    ASSERT_FALSE(Run([&](TPrintForm& f) {
        offered = f.FileEdt->GetText();
        Cancel(f);
    }));
    EXPECT_EQ(offered, (std::filesystem::path(platform::DocumentsFolder()) / "Untitled.pdf").string());

    testing_support::TempDir dir;
    const std::string file = (dir / "letter.pdf").string();
    // Only the file's existence matters here; it makes the dialog ask before OK is accepted.
    testing_support::WriteFileBytes(file, "%PDF-1.4 kept");
    // No comes first and keeps the dialog open; Yes then lets the same input through. The file
    // path is checked after the loop and so comes from the round answered with Yes.
    for (uint16_t answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> asked;
        // Takes the place of the presenter in use, in order to record the question and give the
        // answer under test. It refers to variables of this round of the loop.
        TMessagePresenter previous = SetMessagePresenter([&](const TMessageRequest& r) {
            asked.push_back(r.Text);
            return answer;
        });
        bool stayedOpen = false;
        const bool ok = Run([&](TPrintForm& f) {
            f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);  // Print to PDF
            f.PrinterChange();
            f.FileEdt->SetText(file);
            Ok(f);
            stayedOpen = f.GetModalResult() == platform::ui::kModalNone;
            if (stayedOpen) Cancel(f);
        });
        // Put back before the round ends, since the presenter's variables go out of scope with it.
        SetMessagePresenter(std::move(previous));
        EXPECT_EQ(asked, (std::vector<std::string>{file + " already exists.\nDo you want to replace it?"}));
        EXPECT_EQ(ok, answer == mrYes);
        EXPECT_EQ(stayedOpen, answer == mrNo);
    }
    EXPECT_EQ(PrintChoices().OutputFile, file);
}

// Ticks, unticks and ticks Booklets again within one dialog, and checks that each change restricts
// or frees the other fields, before OK stores the last state.
TEST_F(PrintDlgTest, BookletsRestrictPagesPerSheetAndForceTwoSided) {
    Options.Print.TwoSided = false;
    // With an entry for this printer, OK does not stop to ask for its profile.
    Options.Print.PrnDuplexInfoEx = "print to pdf||001||";  // described before, letter case aside
    ASSERT_TRUE(Run([&](TPrintForm& f) {
        f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);
        f.PrinterChange();
        // A row that booklets do not offer is chosen on purpose. Ticking Booklets must then fall
        // back to 2 pages, and unticking must bring back both the full list and the 6 pages.
        SelectRow(f, 3);  // 6 pages
        f.BookletsChkBx->SetChecked(true);
        EXPECT_EQ(f.PagesPerSheetCmbBx->ItemCount(), 4);
        EXPECT_EQ(f.PagesPerSheetCmbBx->GetText(), "2 pages");
        // Booklets tick the two-sided box and lock it. Unticking them returns the box to its
        // earlier state, which was off.
        EXPECT_TRUE(f.TwoSidedChkBx->Checked());
        EXPECT_FALSE(f.TwoSidedChkBx->Enabled());
        EXPECT_TRUE(f.BookletSizeCmbBx->Enabled());
        EXPECT_TRUE(f.CutLinesChkBx->Enabled());
        EXPECT_EQ(f.PagesPerSheetLbl->GetText(), "Pages per s&heet side:");
        f.BookletsChkBx->SetChecked(false);
        EXPECT_EQ(f.PagesPerSheetCmbBx->ItemCount(), 6);
        EXPECT_EQ(f.PagesPerSheetCmbBx->GetText(), "6 pages");
        EXPECT_FALSE(f.TwoSidedChkBx->Checked());
        EXPECT_TRUE(f.TwoSidedChkBx->Enabled());
        EXPECT_FALSE(f.CutLinesChkBx->Enabled());
        // booklets of eight, ticked again, stored on OK
        f.BookletsChkBx->SetChecked(true);
        f.BookletSizeCmbBx->SetItemIndex(1);
        Ok(f);
    }));
    EXPECT_TRUE(PrintChoices().Booklets);
    EXPECT_TRUE(Options.Print.TwoSided);
    // The option now says two-sided because booklets forced it, while the user's own choice from
    // before, off, is kept here beside it.
    EXPECT_FALSE(PrintChoices().SavedTwoSided);
    EXPECT_EQ(Options.Print.BookletSize, 8);
    // The row stored is that of the 2 pages booklets had selected, not that of the 6 pages chosen
    // earlier.
    EXPECT_EQ(PrintChoices().PagesPerSheetIndex, 1);
}

// With several pages on a sheet Collate is ticked and locked; with one page on a sheet the user's
// own state must come back.
TEST_F(PrintDlgTest, SeveralPagesASheetAreCollated) {
    ASSERT_FALSE(Run([&](TPrintForm& f) {
        // Unticked first, so that the later checks can tell the forced tick from the user's
        // setting.
        f.CollateChkBx->SetChecked(false);
        SelectRow(f, 2);  // 4 pages
        EXPECT_TRUE(f.CollateChkBx->Checked());
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        // the service timer leaves it so
        SyncPrintDialogCollate();
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        SelectRow(f, 0);
        EXPECT_FALSE(f.CollateChkBx->Checked());
        EXPECT_TRUE(f.CollateChkBx->Enabled());
        Cancel(f);
    }));
    // one printable page: nothing to collate
    ASSERT_FALSE(Run([&](TPrintForm& f) {
        // Run gets a single printable page here. The box must be disabled from the start and must
        // stay so after the synchronising call, which could otherwise enable it again.
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        SyncPrintDialogCollate();
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        Cancel(f);
    }, 1));
}

TEST_F(PrintDlgTest, TwoSidedOnAnOddPaperAsksForThePaperFirst) {
    // The printer's profile is known, so the only question that can come up is the one about the
    // paper.
    Options.Print.PrnDuplexInfoEx = "Print to PDF||001||";
    struct Case {
        const char* body;
        bool asks;
    };
    // At 1440 twips to the inch the first page is 8.5 x 14 inches. Two-sided printing on it leads
    // to a question, while the second size passes without one.
    const Case cases[] = {
        {"\\paperw12240\\paperh20160 one\\par", true},   // Legal
        {"\\paperw11906\\paperh16838 one\\par", false},  // A4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Replaces the five pages of the fixture by a single one, and the new document must be
        // laid out before the dialog opens. That is why Run is told of one printable page.
        Open(c.body, 0, 0, 0, 0);
        Paginate();
        messages.clear();
        bool stayedOpen = false;
        Run([&](TPrintForm& f) {
            f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);
            f.PrinterChange();
            f.TwoSidedChkBx->SetChecked(true);
            Ok(f);  // a message nobody answers says No: choose the paper
            if (f.GetModalResult() == platform::ui::kModalNone) {
                stayedOpen = true;
                // Answering No leaves the dialog open with the focus on the paper list, where the
                // user is to choose. The list is folded up before the dialog is cancelled.
                EXPECT_TRUE(f.PaperCmbBx->Focused());
                f.PaperCmbBx->SetDroppedDown(false);
                Cancel(f);
            }
        }, 1);
        EXPECT_EQ(stayedOpen, c.asks);
        EXPECT_EQ(messages.size(), c.asks ? 1u : 0u);
        if (c.asks) EXPECT_NE(messages[0].find("two-sided mode"), std::string::npos);
    }
}

// With these switches the dialog has to accept its own defaults and return true, as if OK had been
// clicked at once with all five pages selected.
TEST_F(PrintDlgTest, NoPrintDialogConfirmsItselfInPrintMode) {
    SetPrintDialogShownHook({});  // nobody drives it: it must not wait for anyone
    ParseCommandLine(std::vector<std::string>{"/p", "/npd", "/tmp/letter.rtf"});
    const bool ok = RunPrintDialog(*doc, 5);
    // The parsed command line is global. It is emptied right after the dialog, before any check,
    // so that later tests open an ordinary dialog again.
    ParseCommandLine(std::vector<std::string>{});
    EXPECT_TRUE(ok);
    EXPECT_EQ(PrintChoices().Ranges, (std::vector<TPageRange>{{0, 4}}));
}

TEST_F(PrintDlgTest, TheCurrentPageIsNoEnvelopePage) {
    // Pages count from 0, so this is the fifth page, while Run below is told that only four can be
    // printed. The caret is then outside the printable pages and the current page cannot be
    // offered.
    doc->Caret.Page = 4;
    ASSERT_FALSE(Run([](TPrintForm& f) {
        EXPECT_FALSE(f.CurrentPageRdBtn->Enabled());
        Cancel(f);
    }, 4));
}

}  // namespace

namespace {

TEST(TwoSidePrnOptTest, PagesFollowTheAnswers) {
    // A plain test without the dialog fixture, so it has to see to the application itself before
    // any form is made.
    platform::EnsureApplication();
    // Each row drives the wizard through act and names the code and the result expected from it.
    struct Case {
        const char* name;
        std::function<void(TTwoSidePrnOptForm&)> act;
        TDuplexCode code;
        bool ok;
    };
    using F = TTwoSidePrnOptForm;
    // The last number of the code adds up the two tray answers: printing to the top side counts 1
    // and output with the printed side up counts 2. Both together give 3, and the first alone
    // gives 1, as in the third row. The first two numbers stand for duplex and tablet.
    const Case cases[] = {
        {"not duplex, front side, face up",
         [](F& f) {
             EXPECT_FALSE(f.BackBtn->Enabled());
             EXPECT_EQ(f.NextBtn->GetText(), "&Next >");
             f.NextClick();
             EXPECT_EQ(f.Page, F::pgNonDuplex1);
             f.PrintsToTopRadBtn->SetChecked(true);
             f.NextClick();
             EXPECT_EQ(f.Page, F::pgNonDuplex2);
             // On the last page the same button finishes the wizard, so its label changes, and the
             // next click closes the form with OK.
             EXPECT_EQ(f.NextBtn->GetText(), "OK");
             f.OutputTopPrintedRadBtn->SetChecked(true);
             f.NextClick();
         },
         {0, 0, 3}, true},
        {"duplex, tablet",
         [](F& f) {
             // This answer leads to the duplex page in place of the two tray pages, so the wizard
             // ends one step earlier and the tray number stays 0.
             f.DuplexRadBtn->SetChecked(true);
             f.NextClick();
             EXPECT_EQ(f.Page, F::pgDuplex);
             EXPECT_NE(f.MainLbl->GetText().find("Duplex printers"), std::string::npos);
             f.TabletRadBtn->SetChecked(true);
             f.NextClick();
         },
         {1, 1, 0}, true},
        {"back keeps the answers",
         [](F& f) {
             // Goes forward to the last page, back twice to the first, then forward again. The
             // tick set on the way must still be there, and the output answer is left as the
             // wizard offers it.
             f.NextClick();
             f.PrintsToTopRadBtn->SetChecked(true);
             f.NextClick();
             f.BackClick();
             EXPECT_EQ(f.Page, F::pgNonDuplex1);
             f.BackClick();
             EXPECT_EQ(f.Page, F::pgMain);
             f.NextClick();
             EXPECT_TRUE(f.PrintsToTopRadBtn->Checked());
             f.NextClick();
             f.NextClick();
         },
         {0, 0, 1}, true},
        {"cancel", [](F& f) { f.CancelBtn->Click(); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The closures refer to the row of this round. That holds because the wizard runs and
        // closes within the call below, before the loop moves on.
        SetTwoSidePrnOptShownHook([&c](F& f) {
            forms_testing::AfterShow(f, [&f, &c] {
                c.act(f);
                // If a row's steps stop short of the end, the wizard is cancelled here. The row
                // then fails on its result and does not hang.
                if (f.GetModalResult() == platform::ui::kModalNone) f.CancelBtn->Click();
            });
        });
        TDuplexCode code{};
        EXPECT_EQ(ExecuteTwoSidePrnOptions(code, "Office"), c.ok);
        // Holds for the cancelled row too: the code passed in must remain all zero.
        EXPECT_EQ(code, c.code);
    }
    // Removed by hand, since there is no fixture here to do it and the hook still refers to the
    // last row.
    SetTwoSidePrnOptShownHook({});
}

TEST_F(PrintDlgTest, TwoSidedPrintingAsksForAnUnknownPrintersProfile) {
    Options.Print.TwoSided = true;
    // The list knows another printer only, so choosing Print to PDF on two-sided paper must lead
    // to the wizard.
    Options.Print.PrnDuplexInfoEx = "Lab||100||";
    // The cancelled round comes first. It must store nothing, and that is proved by the second
    // round, in which the profile is asked for again with exactly one message.
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        messages.clear();
        SetTwoSidePrnOptShownHook([finish](TTwoSidePrnOptForm& f) {
            forms_testing::AfterShow(f, [&f, finish] {
                if (!finish) return f.CancelBtn->Click();
                // The path through the tray pages with only the first answer ticked, which the
                // wizard test above gives as the code 0, 0, 1.
                f.NextClick();
                f.PrintsToTopRadBtn->SetChecked(true);
                f.NextClick();
                f.NextClick();
            });
        });
        bool stayedOpen = false;
        const bool ok = Run([&](TPrintForm& f) {
            f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);  // Print to PDF
            f.PrinterChange();
            Ok(f);
            if (f.GetModalResult() == platform::ui::kModalNone) {
                stayedOpen = true;
                Cancel(f);
            }
        });
        EXPECT_EQ(ok, finish);
        // Cancelling the wizard does not cancel the Print dialog: it stays open without a result,
        // and the test closes it.
        EXPECT_EQ(stayedOpen, !finish);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("have not been defined for \"Print to PDF\""), std::string::npos);
    }
    // Puts the cancelling hook of the fixture back in place of the one this loop installed.
    CancelWizard();
    // The new entry goes in front and the one for the other printer is kept. Its three digits are
    // duplex 0, tablet 0 and tray flags 1, the same values the checks below find in the profile.
    EXPECT_EQ(Options.Print.PrnDuplexInfoEx, "Print to PDF||001||Lab||100||");
    EXPECT_EQ(PrintChoices().Profile.TrayFlags, 1);
    EXPECT_FALSE(PrintChoices().Profile.Duplex);
}

}  // namespace

namespace {

// The prompt before each pass of manual two-sided printing: its text, its
// picture, and the tip that only the second pass offers; Cancel stops.
class TwoSidePrintPromptTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        SetTwoSidePrintShownHook({});
        DialogTest::TearDown();
    }
};

}  // namespace

TEST_F(TwoSidePrintPromptTest, EachPassSaysWhatToPutInTheTray) {
    // The tip depends on the pass alone: both rows for pass 1 have it, whether the front or the
    // back is printed.
    struct Case {
        int32_t pass;
        bool printsFront;
        bool ok;
        bool tip;
    } cases[] = {{0, true, true, false}, {1, true, true, true}, {1, false, false, true}};
    for (const Case& c : cases) {
        bool tip = false;
        std::string caption, text;
        // The row is copied into the closures, while the results are written through references to
        // the variables above, which live until the prompt has returned.
        SetTwoSidePrintShownHook([&, c](TTwoSidePrintForm& f) {
            forms_testing::AfterShow(f, [&, c] {
                caption = f.GetText();
                text = f.TextLbl->GetText();
                tip = f.TipBtn != nullptr;
                // The button does not exist on the first pass, so it is tested for null. The tip
                // is opened before the prompt is closed, and its message is counted afterwards.
                if (f.TipBtn) f.TipBtn->Click();
                f.Buttons->ButtonsByKind[c.ok ? dbkOK : dbkCancel]->Click();
            });
        });
        messages.clear();
        EXPECT_EQ(ExecuteTwoSidePrintPrompt("Lab", "Put the sheets in.", c.pass, c.printsFront), c.ok);
        EXPECT_EQ(caption, "Two-Sided Printing (Lab)");
        EXPECT_EQ(text, "Put the sheets in.");
        EXPECT_EQ(tip, c.tip);
        EXPECT_EQ(messages.size(), c.tip ? 1u : 0u);  // the tip about turning the stack
    }
    // The pictures differ by what they show.
    const platform::Bitmap blank = ComposeDuplexPicture(dpStackInTray);
    // The picture is composed from flags joined by "or". These two differ only in the arrow, so
    // each pixel counted below as different comes from its direction.
    const platform::Bitmap up = ComposeDuplexPicture(dpStackInTray | dpArrowUp);
    const platform::Bitmap down = ComposeDuplexPicture(dpStackInTray | dpArrowDown);
    ASSERT_EQ(blank.Width(), kDuplexPictureSize);
    int differ = 0;
    for (int y = 0; y < kDuplexPictureSize; ++y)
        for (int x = 0; x < kDuplexPictureSize; ++x) differ += up.Pixel(x, y) != down.Pixel(x, y);
    EXPECT_GT(differ, 20);
}

// Produces screenshots for people to look at, of the prompt and of the wizard's first two pages,
// and is skipped unless a folder for them is set.
TEST_F(TwoSidePrintPromptTest, Pictures) {
    if (testing_support::ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    SetTwoSidePrintShownHook([](TTwoSidePrintForm& f) {
        dialog_test::SnapAndCancel(f, "two-side-prompt.png");
    });
    ExecuteTwoSidePrintPrompt("Lab", TwoSidePrintPromptText(12, 1, TDuplexProfile{}), 1, false);
    SetTwoSidePrnOptShownHook([](TTwoSidePrnOptForm& f) {
        forms_testing::AfterShow(f, [&f] {
            // Events are pumped before each snapshot, so that the form has had the chance to paint
            // itself after opening or changing its page.
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, testing_support::ShotDir() + "/two-side-wizard.png"));
            // No duplex answer has been given, so this leads to the first tray page, which the
            // second snapshot shows.
            f.NextClick();
            platform::ui::PumpEvents(150);
            EXPECT_TRUE(platform::ui::SaveControlImage(f, testing_support::ShotDir() + "/two-side-wizard-tray.png"));
            f.CancelBtn->Click();
        }, 50);
    });
    TDuplexCode code{};
    ExecuteTwoSidePrnOptions(code, "Lab");
    // The fixture's TearDown removes only the hook of the prompt, so the wizard's hook is removed
    // here.
    SetTwoSidePrnOptShownHook({});
}
