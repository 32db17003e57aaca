// The page-number dialogs opened by their commands: where automatic page
// numbers go, with the thumbnail of the choice, and a section's number
// style and start; Cancel changes nothing and one undo step restores.
#include <functional>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/sections/PageNumberDlg.h"
#include "platform/gdi/Bitmap.h"

using dialog_test::Choose;

namespace {

// The tests open a dialog through its real command and act on it from a shown hook, so commands,
// controls, document and undo list are exercised together. RunInsert and RunFormat install the
// hook and execute the command; the results are read once they return. Most checks compare the
// written document and the undo index from before the dialog with those after it. TearDown clears
// both hooks before the base fixture goes, so no later test meets an old one.
class PageNumberDlgTest : public dialog_test::DialogTest {
public:
    void TearDown() override {
        SetPageNumShownHook({});
        SetPgnFmtShownHook({});
        DialogTest::TearDown();
    }
    // The action is deferred through AfterShow and captured by value in both lambdas, so it does
    // not depend on the caller's object. Every action passed in must finish with a click that
    // closes the dialog, or the command would not return.
    void RunInsert(std::function<void(TPageNumForm&)> act) {
        SetPageNumShownHook([act](TPageNumForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(15750);
    }
    void RunFormat(std::function<void(TPgnFmtForm&)> act) {
        SetPgnFmtShownHook([act](TPgnFmtForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(15700);
    }
    static void Click(TStdDlgForm& f, TDlgButtonKind kind) { f.Buttons->ButtonsByKind[kind]->Click(); }
    // Sections are brought up to date before the list is read, since a dialog may just have
    // changed them. The reference is to the document's own section, so it should be read at once
    // and not kept across an edit.
    const TSection& First() {
        doc->UpdateSections();
        return *doc->SortedSections.front();
    }
};

// The pages of a thumbnail: the black frame lines crossing its middle row, two a page.
int Pages(const platform::Bitmap& b) {
    // Adjacent black pixels count as one line, because only the step from not black to black adds
    // to the count. Two facing pages cross the row with four such lines, and 4 / 2 gives 2. The
    // mask drops the top byte, so only the colour bits are compared.
    int lines = 0;
    bool in = false;
    const int32_t y = b.Height() / 2;
    for (int32_t x = 0; x < b.Width(); ++x) {
        const bool black = (b.Pixel(x, y) & 0xFFFFFF) == 0;
        if (black && !in) ++lines;
        in = black;
    }
    return lines / 2;
}

constexpr char kPlain[] = "\\sectd\\pard one\\par\\pard two\\par";
// The second section has lower-case roman numbers and no restart, so it continues from the first;
// its paragraph has index 1.
constexpr char kContinues[] = "\\sectd\\pard one\\sect\\sectd\\pgnlcrm\\pard two\\par";
constexpr char kRestarts[] = "\\sectd\\pgnrestart\\pgnstarts3\\pard one\\par";

TEST_F(PageNumberDlgTest, InsertPageNumbersPlacesThemAsOneUndoStep) {
    Open(kPlain, 0, 1, 0, 1);
    const std::string before = Written();
    // The options are reset so that the two combo indexes expected below come from the defaults
    // and not from an earlier run.
    Options.PageNum = TPageNumOptions{};
    RunInsert([](TPageNumForm& f) {
        EXPECT_EQ(1, f.PositionCmbBx->ItemIndex());  // the remembered placement
        EXPECT_EQ(2, f.AlignmentCmbBx->ItemIndex());
        Choose(*f.PositionCmbBx, 0);
        Choose(*f.AlignmentCmbBx, 1);
        f.FirstPageChkBx->SetChecked(false);
        Click(f, dbkOK);
    });
    EXPECT_EQ(0, Options.PageNum.PageNumPos);
    EXPECT_EQ(1, Options.PageNum.PageNumAlign);
    EXPECT_FALSE(Options.PageNum.FirstPage);
    EXPECT_NE(nullptr, First().HeaderFooter[hfHeader]);
    EXPECT_NE(before, Written());
    // Undo takes back the document only. The remembered placement stays at 0, which is what the
    // cancelled run below is measured against.
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());

    // Cancel: nothing changes, the placement stays as it was.
    RunInsert([](TPageNumForm& f) {
        Choose(*f.PositionCmbBx, 1);
        Click(f, dbkCancel);
    });
    EXPECT_EQ(0, Options.PageNum.PageNumPos);
    EXPECT_EQ(before, Written());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PageNumberDlgTest, ThePreviewShowsFacingPagesForInsideAndOutside) {
    Open(kPlain, 0, 1, 0, 1);
    RunInsert([](TPageNumForm& f) {
        // The first three alignments show a single page; the last two depend on which side of the
        // spread a page lies, so they need a pair.
        const int expected[5] = {1, 1, 1, 2, 2};
        for (int align = 0; align < 5; ++align) {
            SCOPED_TRACE(align);
            Choose(*f.AlignmentCmbBx, align);
            EXPECT_EQ(expected[align], Pages(f.PreviewImage->Picture()));
        }
        Click(f, dbkCancel);
    });
}

TEST_F(PageNumberDlgTest, FormatFromInsertPageNumbersTurnsCancelIntoClose) {
    Open(kPlain, 0, 1, 0, 1);
    const int32_t undo = doc->UndoIndex;
    // This hook must be in place before the outer dialog runs: the click on its format button
    // opens the second dialog, and this hook closes it with OK before that click returns.
    SetPgnFmtShownHook([](TPgnFmtForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Choose(*f.FormatCmbBx, 3);
            Click(f, dbkOK);
        });
    });
    RunInsert([](TPageNumForm& f) {
        EXPECT_EQ("Cancel", f.Buttons->ButtonsByKind[dbkCancel]->GetText());
        f.FormatBtn->Click();
        EXPECT_EQ("Close", f.Buttons->ButtonsByKind[dbkCancel]->GetText());
        Click(f, dbkCancel);
    });
    EXPECT_EQ(3, First().PageNumberFormat);
    // The numbering change stays as one undo step although the outer dialog was then left through
    // its cancel button, which is why that button now reads Close.
    EXPECT_EQ(undo + 1, doc->UndoIndex);
}

struct TNumberingCase {
    const char* Name;
    const char* Body;
    int32_t Par;
    // Makes the changes and checks inside the dialog; the loop clicks OK afterwards, so a case
    // must not close the dialog itself.
    std::function<void(TPgnFmtForm&)> Act;
    uint8_t Format;  // of the caret's section after OK
    // A start of -1 means the section continues the numbering before it.
    int32_t Start;
};

TEST_F(PageNumberDlgTest, PageNumberingFormatAsOneUndoStep) {
    const TNumberingCase cases[] = {
        {"upper roman from 5", kPlain, 0,
         [](TPgnFmtForm& f) {
             Choose(*f.FormatCmbBx, 4);
             f.StartAtBtn->SetChecked(true);
             EXPECT_EQ("1", f.StartAtEdt->GetText());
             f.StartAtEdt->SetText("5");
         },
         4, 5},
        {"continue from the section before", kRestarts, 0,
         [](TPgnFmtForm& f) {
             EXPECT_EQ("3", f.StartAtEdt->GetText());
             f.ContinueBtn->SetChecked(true);
             // Choosing to continue empties the box, so the old start of 3 cannot linger beside
             // it.
             EXPECT_EQ("", f.StartAtEdt->GetText());
         },
         0, -1},
        {"a number typed while continuing starts anew", kContinues, 1,
         [](TPgnFmtForm& f) {
             EXPECT_EQ(3, f.FormatCmbBx->ItemIndex());
             EXPECT_TRUE(f.ContinueBtn->Checked());
             f.StartAtEdt->SetText("7");
             EXPECT_TRUE(f.StartAtBtn->Checked());
         },
         3, 7},
    };
    for (const TNumberingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Body, c.Par, 1, c.Par, 1);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        RunFormat([&](TPgnFmtForm& f) {
            c.Act(f);
            Click(f, dbkOK);
        });
        doc->UpdateSections();
        // The section is looked up by the caret's paragraph, as the third case changes the second
        // section and not the first.
        const TSection* s = doc->SectionOf(c.Par);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.Format, s->PageNumberFormat);
        EXPECT_EQ(c.Start, s->PageNumberStart);
        EXPECT_EQ(undo + 1, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(PageNumberDlgTest, UnchangedOkRefusedStartsAndCancelLeaveTheDocument) {
    Open(kContinues, 1, 1, 1, 1);
    const std::string before = Written();
    const int32_t undo = doc->UndoIndex;
    // Continuing numbering: an empty box; OK without a change records nothing.
    RunFormat([](TPgnFmtForm& f) {
        EXPECT_EQ("", f.StartAtEdt->GetText());
        Click(f, dbkOK);
    });
    // Calling the dialog directly shows that OK without a change still returns true and hands back
    // the same values, including the -1 for continuing.
    TPageNumbering numbering{2, -1};
    SetPgnFmtShownHook([](TPgnFmtForm& f) { forms_testing::AfterShow(f, [&f] { Click(f, dbkOK); }); });
    EXPECT_TRUE(ExecutePageNumberFormatDialog(numbering));
    EXPECT_EQ(2, numbering.Format);
    EXPECT_EQ(-1, numbering.Start);
    // A number too large, a negative one and text that is no number: each brings one message and
    // leaves the dialog open, so the action has to cancel it.
    for (const char* start : {"32767", "-1", "x"}) {
        SCOPED_TRACE(start);
        messages.clear();
        RunFormat([&](TPgnFmtForm& f) {
            f.StartAtEdt->SetText(start);
            Click(f, dbkOK);
            EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult());
            Click(f, dbkCancel);
        });
        EXPECT_EQ(1u, messages.size());
    }
    EXPECT_EQ(before, Written());
    EXPECT_EQ(undo, doc->UndoIndex);
}

}  // namespace
