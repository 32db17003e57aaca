// The Tabs dialog opened by its command, and the Tab position dialog it
// asks with: adding, moving, deleting and restyling stops, the limit of a
// table, refused positions, and OK as one undo step.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/TabsDlg.h"
#include "foundation/Managers.h"

using dialog_test::Choose;

namespace {

// Opens the Tabs dialog on a small document or on bare parameters, works its controls from a
// callback and checks the tab stops, messages and undo index afterwards. Run sets the hook for the
// Tabs dialog, while AnswerPosition prepares the reply to the Tab position dialog that Add and
// Edit open from inside it. That reply therefore has to be set before the button is clicked.
// TearDown empties both hooks, which would otherwise reach into later tests.
class TabsDlgTest : public dialog_test::DialogTest {
protected:
    void TearDown() override {
        SetEditTabsShownHook({});
        SetTabPositionShownHook({});
        DialogTest::TearDown();
    }
    // The callback runs once the dialog is shown, and it has to end by closing the dialog with Ok
    // or Cancel so that the command can return.
    void Run(std::function<void(TEditTabsForm&)> act) {
        SetEditTabsShownHook([act](TEditTabsForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(9280);
    }

public:
    // The next Tab position dialog gets this text and OK.
    void AnswerPosition(const std::string& text) {
        SetTabPositionShownHook([text](TEditTabStopForm& f) {
            forms_testing::AfterShow(f, [&f, text] {
                f.TabPosUpDnEdt->SetText(text);
                f.Buttons->ButtonsByKind[dbkOK]->Click();
                // A refused text leaves the modal result at none, so Cancel closes the position
                // dialog and control gets back to the Tabs dialog.
                if (f.GetModalResult() == platform::ui::kModalNone) f.Buttons->ButtonsByKind[dbkCancel]->Click();
            });
        });
    }

protected:
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }
    // The paragraph format holds only an index into the tab manager. An index without a table
    // gives an empty list, which is what the case that deletes every stop expects.
    std::vector<int32_t> Stops(int32_t par) const {
        const TTabTable* t = TabManager->Table(doc->Par(par)->Format[paTabTable]);
        return t ? t->Stops() : std::vector<int32_t>{};
    }
};

// A plain left stop at 720 twips (0.5 inch) and a right-aligned one with a dotted leader at 2880
// (2 inches); \tqr and \tldot apply to the \tx that follows them.
constexpr char kTwoStops[] = "\\pard\\tx720\\tqr\\tldot\\tx2880 one\\par";

// Act works on the open dialog but leaves it open, as the test itself clicks OK afterwards.
struct TTabCase {
    const char* Name;
    std::function<void(TabsDlgTest&, TEditTabsForm&)> Act;
    std::vector<int32_t> Stops;  // of the paragraph after OK
};

TEST_F(TabsDlgTest, OkWritesTheTableAsOneUndoStep) {
    const TTabCase cases[] = {
        {"add a stop between the two",
         [](TabsDlgTest& t, TEditTabsForm& f) {
             // 1.5 inches is 1.5 * 1440 = 2160 twips, between 720 and 2880, so the new stop
             // becomes item 1.
             t.AnswerPosition("1.5");
             f.AddTabStopBtn->Click();
             EXPECT_EQ(f.TabStopLstBx->ItemIndex(), 1);
             EXPECT_EQ(f.TabStopLstBx->Item(1), "1.5\"");
         },
         {PackTabStop(720, 0, 0), PackTabStop(2160, 0, 0), PackTabStop(2880, ttRight, tlDots)}},
        {"adding at a position in use only selects that stop",
         [](TabsDlgTest& t, TEditTabsForm& f) {
             // 2 inches is 2880 twips, where a stop already stands. The count stays 2 and that
             // stop is selected, so the centre alignment set next goes to it while its dots
             // remain.
             t.AnswerPosition("2");
             f.AddTabStopBtn->Click();
             EXPECT_EQ(f.TabStopLstBx->ItemIndex(), 1);
             EXPECT_EQ(f.TabStopLstBx->ItemCount(), 2);
             f.AlignBtns[ttCenter]->SetChecked(true);
         },
         {PackTabStop(720, 0, 0), PackTabStop(2880, ttCenter, tlDots)}},
        {"moving a stop onto another leaves the other one",
         [](TabsDlgTest& t, TEditTabsForm& f) {
             // The stop at 720 is sent to 2880. One stop is left, and it has the right alignment
             // and dots of the one that was there, not the plain settings of the moved one.
             t.AnswerPosition("2");
             f.TabStopLstBx->SetItemIndex(0);
             // Setting the index is followed by the list's click handler, as a user's click would
             // do both.
             f.TabStopLstBxClick();
             f.EditTabStopBtn->Click();
             EXPECT_EQ(f.TabStopLstBx->ItemCount(), 1);
         },
         {PackTabStop(2880, ttRight, tlDots)}},
        {"alignment and leader of the selected stop",
         [](TabsDlgTest&, TEditTabsForm& f) {
             // Nothing is selected by hand here: the dialog opens on the first stop, so only the
             // one at 720 changes.
             f.AlignBtns[ttDecimal]->SetChecked(true);
             f.LeaderBtns[tlLine]->SetChecked(true);
         },
         {PackTabStop(720, ttDecimal, tlLine), PackTabStop(2880, ttRight, tlDots)}},
        {"deleting every stop leaves no table",
         [](TabsDlgTest&, TEditTabsForm& f) {
             // The second click works on the stop that remains after the first. With the list
             // empty, there is nothing left for Delete or the alignment buttons to act on.
             f.DelTabStopBtn->Click();
             f.DelTabStopBtn->Click();
             EXPECT_FALSE(f.DelTabStopBtn->Enabled());
             EXPECT_FALSE(f.AlignBtns[0]->Enabled());
         },
         {}},
    };
    for (const TTabCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh document, so stops and undo steps of the case before do not
        // count.
        Open(kTwoStops, 0, 1, 0, 1);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TEditTabsForm& f) {
            c.Act(*this, f);
            Ok(f);
        });
        EXPECT_EQ(Stops(0), c.Stops);
        EXPECT_EQ(doc->UndoIndex, undo + 1);
        // One undo has to bring back the whole document text, however many changes the case made
        // in the dialog.
        UndoOperations(*doc, false);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(messages.empty());
    }
}

// Both runs use the same document: OK with nothing changed must add no undo step, then a typed
// width of 1 inch must arrive as 1440 twips.
TEST_F(TabsDlgTest, TheDefaultWidthAndOkWithoutChange) {
    Open(kTwoStops, 0, 1, 0, 1);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    Run([](TEditTabsForm& f) {
        EXPECT_EQ(f.DefTabStopUpDnEdt->GetText(), "0.5\"");
        EXPECT_EQ(f.TabStopLstBx->Item(0), "0.5\"");
        EXPECT_TRUE(f.AlignBtns[ttLeft]->Checked());
        EXPECT_TRUE(f.LeaderBtns[tlNone]->Checked());
        Ok(f);
    });
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(doc->UndoIndex, undo);
    Run([](TEditTabsForm& f) {
        f.DefTabStopUpDnEdt->SetText("1");
        Ok(f);
    });
    EXPECT_EQ(doc->DefaultTabWidth, 1440);
}

// Act makes one entry that is refused; the test then cancels the dialog, so Act must leave it
// open.
struct TRefusedCase {
    const char* Name;
    std::function<void(TabsDlgTest&, TEditTabsForm&)> Act;
    const char* Message;  // the start of the one message shown
};

TEST_F(TabsDlgTest, RefusedEntriesChangeNothing) {
    const TRefusedCase cases[] = {
        {"a position below the smallest",
         [](TabsDlgTest& t, TEditTabsForm& f) {
             // The position dialog refuses 0 and AnswerPosition cancels it, so the list keeps its
             // two stops and one message is shown.
             t.AnswerPosition("0");
             f.AddTabStopBtn->Click();
             EXPECT_EQ(f.TabStopLstBx->ItemCount(), 2);
         },
         "The number must be between 0.01\" and 22\"."},
        {"a position that is no number",
         [](TabsDlgTest& t, TEditTabsForm& f) {
             t.AnswerPosition("x");
             f.AddTabStopBtn->Click();
         },
         "The specified number is invalid."},
        {"a default width out of range",
         [](TabsDlgTest&, TEditTabsForm& f) {
             f.DefTabStopUpDnEdt->SetText("30");
             Ok(f);
             // No modal result means that OK was refused and the dialog is still open for the
             // Cancel that follows.
             EXPECT_EQ(f.GetModalResult(), platform::ui::kModalNone);
         },
         "The number must be between"},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Messages pile up over the cases of one test, and the check below wants exactly one for
        // this case.
        messages.clear();
        Open(kTwoStops, 0, 1, 0, 1);
        const std::string before = Written();
        Run([&](TEditTabsForm& f) {
            c.Act(*this, f);
            Cancel(f);
        });
        ASSERT_EQ(messages.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and prints the full text when it fails.
        EXPECT_EQ(messages[0].rfind(c.Message, 0), 0u) << messages[0];
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(TabsDlgTest, AFullTableRefusesAnotherStopWithoutAsking) {
    TTabTable full;
    // Fifty different positions, 100 to 5000 twips, fill the table to its limit.
    for (int i = 1; i <= 50; ++i) full.Add(PackTabStop(i * 100, 0, 0));
    TTabParams params;
    params.TabTable = TabManager->InternTable(full);
    bool asked = false;
    // If the position dialog did open, it is noted and cancelled, so the test goes on to fail at
    // its check.
    SetTabPositionShownHook([&](TEditTabStopForm& f) {
        asked = true;
        forms_testing::AfterShow(f, [&f] { Cancel(f); });
    });
    SetEditTabsShownHook([](TEditTabsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.AddTabStopBtn->Click();
            Ok(f);
        });
    });
    ASSERT_TRUE(ExecuteTabsDialog(params, *TabManager, NotSet, false));
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The Number of Tab Positions in a Tab Table cannot exceed 50.");
    EXPECT_EQ(TabManager->Table(params.TabTable)->Count(), 50);
}

// A width of 0 would be refused if OK looked at the field. Since the field is hidden, OK succeeds
// and the 0 comes back, as does Extra; without stops the table index is -1.
TEST_F(TabsDlgTest, AHiddenDefaultWidthComesBackAsItCame) {
    TTabParams params;
    params.DefaultTabWidth = 0;  // out of range, never shown
    params.Extra = 7;
    SetEditTabsShownHook([](TEditTabsForm& f) {
        forms_testing::AfterShow(f, [&f] {
            EXPECT_FALSE(f.DefTabStopUpDnEdt->Visible());
            Ok(f);
        });
    });
    ASSERT_TRUE(ExecuteTabsDialog(params, *TabManager, NotSet, true));
    EXPECT_EQ(params.DefaultTabWidth, 0);
    EXPECT_EQ(params.TabTable, -1);
    EXPECT_EQ(params.Extra, 7);
    EXPECT_TRUE(messages.empty());
}

// The ruler's double click on a stop opens the dialog on that stop; the
// command from the menu opens it on the first.
TEST_F(TabsDlgTest, TheRulersStopIsSelectedWhenTheDialogOpens) {
    struct TCase {
        int32_t Stop;  // the command's parameter
        int Selected;
        bool Right;  // the selected stop's alignment shows as right
    };
    // Stop counts from 0: 1 is the right-aligned stop at 2880, while 5 lies beyond the two stops
    // and falls back to the first, as NotSet does.
    const TCase cases[] = {{NotSet, 0, false}, {1, 1, true}, {5, 0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stop);
        Open(kTwoStops, 0, 1, 0, 1);
        const std::string before = Written();
        // -2 is neither an item nor the -1 of an empty selection, so a callback that never ran
        // cannot pass for a result.
        int selected = -2;
        bool rightChecked = false;
        SetEditTabsShownHook([&](TEditTabsForm& f) {
            forms_testing::AfterShow(f, [&] {
                selected = f.TabStopLstBx->ItemIndex();
                rightChecked = f.AlignBtns[ttRight]->Checked();
                Cancel(f);
            });
        });
        // The parameter goes in as a pointer to the stop number, which stays alive in the case
        // table during the call.
        GetCommandManager().ExecuteWithParam(209100, &c.Stop);
        EXPECT_EQ(c.Selected, selected);
        EXPECT_EQ(c.Right, rightChecked);
        EXPECT_EQ(before, Written());
    }
}

}  // namespace
