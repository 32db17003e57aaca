// The Print dialog driven from inside its modal loop: what OK stores, the
// refused page ranges, booklets and the pages-per-sheet list, Collate.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/print/PrintDlg.h"
#include "services/print/PrintDocument.h"

namespace {

class PrintDlgTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        savedChoices_ = PrintChoices();
        PrintChoices() = TPrintChoices{};
        Open("one\\page two\\page three\\page four\\page five\\par", 0, 0, 0, 0);
        Paginate();
        ASSERT_EQ(doc->Pages.size(), 5u);
    }
    void TearDown() override {
        SetPrintDialogShownHook({});
        PrintChoices() = savedChoices_;
        DialogTest::TearDown();
    }
    // Runs the dialog; act drives it and closes it.
    bool Run(std::function<void(TPrintForm&)> act, int32_t printable = 5) {
        SetPrintDialogShownHook([act](TPrintForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        return RunPrintDialog(*doc, printable);
    }
    static void Ok(TPrintForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TPrintForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    static void SelectRow(TPrintForm& f, int32_t row) {
        for (int i = 0; i < f.PagesPerSheetCmbBx->ItemCount(); ++i)
            if (f.PagesPerSheetCmbBx->ItemObject(i) == row) f.PagesPerSheetCmbBx->SetItemIndex(i);
        f.PagesPerSheetSelect();
    }
    TPrintChoices savedChoices_;
};

TEST_F(PrintDlgTest, PageRangesAreCheckedOnOk) {
    struct Case {
        const char* text;
        bool accepted;
        std::vector<TPageRange> ranges;
    };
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
        messages.clear();
        bool stayedOpen = false;
        const bool ok = Run([&](TPrintForm& f) {
            f.PagesEdt->SetFocus();
            f.PagesEdtEnter();
            EXPECT_TRUE(f.PagesRdBtn->Checked());
            f.PagesEdt->SetText(c.text);
            Ok(f);
            if (f.GetModalResult() == platform::ui::kModalNone) {
                stayedOpen = true;
                Cancel(f);
            }
        });
        EXPECT_EQ(ok, c.accepted);
        EXPECT_EQ(stayedOpen, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(PrintChoices().Ranges, c.ranges);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"Page range is invalid."});
        }
    }
}

TEST_F(PrintDlgTest, OkStoresTheChoices) {
    Options.Print.TwoSided = false;
    ASSERT_TRUE(Run([](TPrintForm& f) {
        EXPECT_EQ(f.AllPagesRdBtn->GetText(), "&All pages (5)");
        EXPECT_EQ(f.CurrentPageRdBtn->GetText(), "Curr&ent page (1)");
        EXPECT_EQ(f.FilterCmbBx->ItemCount(), 3);
        EXPECT_EQ(f.PagesPerSheetCmbBx->ItemCount(), 6);
        EXPECT_EQ(f.PaperCmbBx->ItemCount(), 36);
        EXPECT_EQ(f.PaperCmbBx->Item(1).find('^'), std::string::npos);
        EXPECT_EQ(f.BookletSizeCmbBx->Item(f.BookletSizeCmbBx->ItemIndex()), "Max");
        EXPECT_EQ(f.PagesPerSheetLbl->GetText(), "Pages per s&heet:");
        f.PrinterCmbBx->SetItemIndex(f.PrinterCmbBx->ItemCount() - 1);  // Print to PDF
        f.PrinterChange();
        f.FileEdt->SetText("/tmp/velmoria-print-dialog.pdf");
        f.FilterCmbBx->SetItemIndex(1);
        f.ReverseChkBx->SetChecked(true);
        f.CopiesEdt->SetText("3");
        f.CollateChkBx->SetChecked(false);
        f.PaperCmbBx->SetItemIndex(1);
        Ok(f);
    }));
    const TPrintChoices& c = PrintChoices();
    EXPECT_EQ(c.Ranges, (std::vector<TPageRange>{{0, 4}}));
    EXPECT_EQ(c.Filter, pfOddPages);
    EXPECT_TRUE(c.Reverse);
    EXPECT_EQ(c.Copies, 3);
    EXPECT_FALSE(c.Collate);
    EXPECT_FALSE(Options.Print.Collate);
    EXPECT_EQ(c.ActualPaperIndex, 1);
    EXPECT_EQ(c.PrinterName, platform::print::kPdfPrinterName);
    EXPECT_EQ(c.OutputFile, "/tmp/velmoria-print-dialog.pdf");

    // not a number: one copy; the current page
    ASSERT_TRUE(Run([](TPrintForm& f) {
        f.CopiesEdt->SetText("x2");
        f.CurrentPageRdBtn->SetChecked(true);
        Ok(f);
    }));
    EXPECT_EQ(PrintChoices().Copies, 1);
    EXPECT_EQ(PrintChoices().Ranges, (std::vector<TPageRange>{{0, 0}}));
}

TEST_F(PrintDlgTest, BookletsRestrictPagesPerSheetAndForceTwoSided) {
    Options.Print.TwoSided = false;
    ASSERT_TRUE(Run([&](TPrintForm& f) {
        SelectRow(f, 3);  // 6 pages
        f.BookletsChkBx->SetChecked(true);
        EXPECT_EQ(f.PagesPerSheetCmbBx->ItemCount(), 4);
        EXPECT_EQ(f.PagesPerSheetCmbBx->GetText(), "2 pages");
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
    EXPECT_FALSE(PrintChoices().SavedTwoSided);
    EXPECT_EQ(Options.Print.BookletSize, 8);
    EXPECT_EQ(PrintChoices().PagesPerSheetIndex, 1);
}

TEST_F(PrintDlgTest, SeveralPagesASheetAreCollated) {
    ASSERT_FALSE(Run([&](TPrintForm& f) {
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
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        SyncPrintDialogCollate();
        EXPECT_FALSE(f.CollateChkBx->Enabled());
        Cancel(f);
    }, 1));
}

TEST_F(PrintDlgTest, TheCurrentPageIsNoEnvelopePage) {
    doc->Caret.Page = 4;
    ASSERT_FALSE(Run([](TPrintForm& f) {
        EXPECT_FALSE(f.CurrentPageRdBtn->Enabled());
        Cancel(f);
    }, 4));
}

}  // namespace
