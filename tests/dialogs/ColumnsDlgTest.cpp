// The Columns dialog opened by its command: ready-made and typed layouts,
// the rows of widths and spacings, mixed selections, refused counts, and
// OK as one undo step.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/sections/ColumnsDlg.h"
#include "document/model/PagePreview.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Simulate.h"

namespace {

// Opens the Columns dialog by its command on small documents, lets each test act on the form, and
// compares the resulting section formats. Run registers the action and executes the command; the
// action must end with Ok or Cancel, or the dialog stays open. Columns() then turns the sections
// into a short string that the tables of cases compare against, while Written() and the undo index
// show whether the document changed and in how many steps. Widths and spacings are in twips, 1440
// to the inch.
class ColumnsDlgTest : public dialog_test::DialogTest {
protected:
    // Drops the last hook, which may refer to locals of the finished test; Run only replaces it
    // and does not clear it.
    void TearDown() override {
        SetColumnsShownHook({});
        DialogTest::TearDown();
    }
    void Run(std::function<void(TColumnEditForm&)> act) {
        // The action is copied into the hook and again into the queued call, so neither depends on
        // the parameter staying alive.
        SetColumnsShownHook([act](TColumnEditForm& f) { forms_testing::AfterShow(f, [&f, act] { act(f); }); });
        GetCommandManager().Execute(15600);
    }
    static void Ok(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkOK]->Click(); }
    static void Cancel(TStdDlgForm& f) { f.Buttons->ButtonsByKind[dbkCancel]->Click(); }

    // Per section: its column count, 'E' for equal columns with the spacing
    // or 'U' with each width and spacing, and '|' when a line is between.
    std::string Columns() {
        // Brings the sorted list of sections up to date before it is read.
        doc->UpdateSections();
        std::string out;
        for (const TSection* s : doc->SortedSections) {
            const TSectFormat& f = s->Format;
            if (!out.empty()) out += " / ";
            out += std::to_string(f.ColumnCount);
            if (f.EqualColumns) {
                out += " E" + std::to_string(f.ColumnSpacing);
            } else {
                out += " U";
                for (int32_t i = 0; i < f.ColumnCount; ++i) {
                    out += " " + std::to_string(f.Columns[i].Width);
                    // The last column's spacing is left out, as no column follows it. Widths 2640
                    // and 5280 with 720 between them give "2 U 2640+720 5280".
                    if (i + 1 < f.ColumnCount) out += "+" + std::to_string(f.Columns[i].Spacing);
                }
            }
            if (f.LineBetween) out += " |";
        }
        return out;
    }
};

// The most text-bar runs along a row of a thumbnail: its columns.
int BarColumns(const platform::Bitmap& b) {
    // Each change from background to bar colour along a row starts a run. The largest count over
    // all rows is taken, since rows between the bars, or rows where a column's text has ended,
    // show fewer.
    int most = 0;
    for (int32_t y = 0; y < b.Height(); ++y) {
        int runs = 0;
        bool in = false;
        for (int32_t x = 0; x < b.Width(); ++x) {
            // Only the low 24 bits are compared, so the top byte of a pixel does not matter.
            const bool bar = (b.Pixel(x, y) & 0xFFFFFF) == PreviewTextBarColor;
            if (bar && !in) ++runs;
            in = bar;
        }
        most = std::max(most, runs);
    }
    return most;
}

// Sets no margins, which leaves a text width of 8640 twips, or 6 inches; the expected widths below
// add up to it, as in 2640 + 720 + 5280.
constexpr char kOneSection[] = "\\sectd\\pard one\\par\\pard two\\par";
// A text width of 6.5 inches.
constexpr char kNarrowMargins[] = "\\margl1440\\margr1440\\sectd\\pard one\\par";
constexpr char kTwoLayouts[] = "\\sectd\\cols2\\linebetcol\\pard one\\sect\\sectd\\cols3\\pard two\\par";

struct TColumnsCase {
    const char* Name;
    const char* Body;
    std::function<void(TColumnEditForm&)> Act;
    const char* Expected;  // Columns() after OK
};

// Each case starts from a fresh document. After OK the undo index must be exactly one higher, and
// a single undo must give back the document as it was written before.
TEST_F(ColumnsDlgTest, OkAppliesTheLayoutAsOneUndoStep) {
    const TColumnsCase cases[] = {
        {"Left at 8640", kOneSection, [](TColumnEditForm& f) { f.PresetBoxes[3]->Click(); }, "2 U 2640+720 5280"},
        {"Right at 8640", kOneSection, [](TColumnEditForm& f) { f.PresetBoxes[4]->Click(); }, "2 U 5280+720 2640"},
        {"Two by its accelerator", kOneSection,
         [](TColumnEditForm& f) {
             // The focus is put in an edit box first, to show that Alt+W reaches the tile from
             // there too and does not end up as typed text.
             forms_testing::FocusOn(*f.CountEdit);
             EXPECT_TRUE(platform::ui::SimulateKey('W', platform::ui::ssAlt));
             EXPECT_TRUE(f.PresetMarked(1));
         },
         "2 E720"},
        {"Three keeps the line between", kOneSection,
         [](TColumnEditForm& f) {
             f.LineBetweenChkBx->SetChecked(true);
             f.PresetBoxes[2]->Click();
             EXPECT_TRUE(f.PresetMarked(2));
             EXPECT_FALSE(f.PresetMarked(0));
             EXPECT_EQ(3, BarColumns(f.PreviewImage->Picture()));
         },
         "3 E720 |"},
        {"2 -> 4: four equal explicit widths", kOneSection,
         [](TColumnEditForm& f) {
             // The Left tile makes the columns unequal, so a new count yields explicit widths:
             // (8640 - 3 * 720) / 4 = 1620 each. Four columns are more than the rows hold, so the
             // scroll bar appears.
             f.PresetBoxes[3]->Click();
             f.CountEdit->SetText("4");
             EXPECT_EQ(f.WidthEdits[0]->GetText(), f.WidthEdits[1]->GetText());
             EXPECT_TRUE(f.RowScrollBar->Visible());
         },
         "4 U 1620+720 1620+720 1620+720 1620"},
        {"2 -> 4 -> 3: the first three widths, fitted on OK", kOneSection,
         [](TColumnEditForm& f) {
             f.PresetBoxes[3]->Click();
             f.CountEdit->SetText("4");
             f.CountEdit->SetText("3");
             // Going back to three only drops the fourth column, and 3 * 1620 + 2 * 720 = 6300
             // falls short of 8640. OK stretches the widths to fill the line: (8640 - 2 * 720) / 3
             // = 2400.
             EXPECT_EQ(1620, f.Layout.Columns[2].Width);
             EXPECT_FALSE(f.RowScrollBar->Visible());
         },
         "3 U 2400+720 2400+720 2400"},
        {"equal widths of 2 inches on 6.5 inches", kNarrowMargins,
         [](TColumnEditForm& f) {
             ASSERT_EQ(9360, f.Page.TextWidth);
             f.CountEdit->SetText("3");
             // With equal columns the spacing follows from the width: 9360 - 3 * 2880 = 720 is
             // left for two gaps, which makes 360 twips or 0.25 inch. The second row is disabled
             // because the first one sets every column.
             f.WidthEdits[0]->SetText("2");
             EXPECT_EQ("0.25\"", f.SpacingEdits[0]->GetText());
             EXPECT_FALSE(f.WidthEdits[1]->Enabled());
         },
         "3 E360"},
        {"individual widths through the rows and the scroll bar", kOneSection,
         [](TColumnEditForm& f) {
             f.CountEdit->SetText("5");
             f.EqualChkBx->SetChecked(false);
             ASSERT_TRUE(f.RowScrollBar->Enabled());
             // Scrolled by two, the three rows stand for columns 3 to 5, so row index 2 edits the
             // fifth. Being the last column, it has no spacing box.
             f.RowScrollBar->SetPosition(2);
             EXPECT_EQ("5:", f.RowLabels[2]->GetText());
             EXPECT_FALSE(f.SpacingEdits[2]->Visible());
             EXPECT_EQ("0.8\"", f.WidthEdits[2]->GetText());
             // The widths now add up to 6048, but only 8640 - 4 * 720 = 5760 is available. OK
             // scales them by 5760 / 6048, which turns 1152 into 1097 and 1440 into 1371.
             f.WidthEdits[2]->SetText("1");  // 1152 twips each before, the last one now 1440
         },
         "5 U 1097+720 1097+720 1097+720 1097+720 1371"},
    };
    for (const TColumnsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(c.Body, 0, 0, 0, 0);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        Run([&](TColumnEditForm& f) {
            c.Act(f);
            Ok(f);
        });
        EXPECT_EQ(c.Expected, Columns());
        EXPECT_EQ(undo + 1, doc->UndoIndex);
        UndoOperations(*doc, false);
        EXPECT_EQ(before, Written());
        EXPECT_TRUE(messages.empty());
    }
}

// A refused value gives one message and leaves the dialog open with the document untouched. The
// width limit in the last message is the whole text width, 8640 twips or 6 inches.
TEST_F(ColumnsDlgTest, RefusedCountsAndCancelChangeNothing) {
    struct TRefusal {
        const char* Box;  // "count", or the first row's "width" of two columns
        const char* Text;
        const char* Message;
    };
    const TRefusal cases[] = {
        {"count", "0", "The number must be between 1 and 64."},
        {"count", "65", "The number must be between 1 and 64."},
        {"count", "x", "The specified number is invalid."},
        {"width", "7", "The number must be between 0\" and 6\"."},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.Text);
        Open(kOneSection, 0, 0, 0, 0);
        const std::string before = Written();
        const int32_t undo = doc->UndoIndex;
        messages.clear();
        Run([&](TColumnEditForm& f) {
            if (std::string(c.Box) == "count") {
                f.CountEdit->SetText(c.Text);
            } else {
                // The Left tile makes two unequal columns, so that the first row's width can be
                // edited at all; with one column it is disabled.
                f.PresetBoxes[3]->Click();
                f.WidthEdits[0]->SetText(c.Text);
            }
            Ok(f);
            EXPECT_EQ(platform::ui::kModalNone, f.GetModalResult());  // stays open
            Cancel(f);
        });
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(c.Message, messages[0]);
        EXPECT_EQ(before, Written());
        EXPECT_EQ(undo, doc->UndoIndex);
    }
    Open(kOneSection, 0, 0, 0, 0);
    const std::string before = Written();
    // Here the layout chosen is a valid one, so that Cancel alone is what keeps it out of the
    // document.
    Run([](TColumnEditForm& f) {
        f.PresetBoxes[1]->Click();
        Cancel(f);
    });
    EXPECT_EQ(before, Written());
}

// The tiles answer the mouse as the user clicks them (press and release on
// the picture or on its name), not only a call of their click handler.
TEST_F(ColumnsDlgTest, MouseClicksOnTheTilesPickTheirLayouts) {
    // In the order of the tiles. A single column still carries the default spacing of 720.
    const char* expected[5] = {"1 E720", "2 E720", "3 E720", "2 U 2640+720 5280", "2 U 5280+720 2640"};
    for (int box = 0; box < 5; ++box) {
        for (bool onName : {false, true}) {
            SCOPED_TRACE(std::to_string(box) + (onName ? " name" : " picture"));
            Open("\\sectd\\cols2\\colsx360\\pard one\\par", 0, 0, 0, 0);  // every tile changes it
            Run([box, onName](TColumnEditForm& f) {
                // The name is a control of its own beside the picture, and a click on it has to
                // pick the same tile.
                if (onName) platform::ui::SimulateClick(*f.PresetLabels[box]);
                else platform::ui::SimulateClick(*f.PresetBoxes[box]);
                EXPECT_TRUE(f.PresetMarked(box));
                Ok(f);
            });
            EXPECT_EQ(expected[box], Columns());
        }
    }
}

TEST_F(ColumnsDlgTest, WhatTheDialogShows) {
    // One column: the text width, not editable; no spacing, no switches.
    Open(kOneSection, 0, 1, 0, 1);
    Run([](TColumnEditForm& f) {
        EXPECT_EQ("1", f.CountEdit->GetText());
        EXPECT_EQ("6\"", f.WidthEdits[0]->GetText());
        EXPECT_FALSE(f.WidthEdits[0]->Enabled());
        EXPECT_FALSE(f.SpacingEdits[0]->Visible());
        EXPECT_FALSE(f.LineBetweenChkBx->Visible());
        EXPECT_FALSE(f.EqualChkBx->Visible());
        EXPECT_FALSE(f.RowLabels[1]->Visible());
        EXPECT_TRUE(f.PresetMarked(0));
        EXPECT_EQ((std::vector<int32_t>{atWholeDocument, atThisPointForward}), f.Scopes);
        Cancel(f);
    });
    // Sections with different layouts: nothing to show for the count.
    Open(kTwoLayouts, 0, 1, 1, 1);
    // The sections have two and three columns, so there is no common count, no row to edit and no
    // tile to mark. Only the first has a line between, so that box shows the mixed state.
    Run([](TColumnEditForm& f) {
        EXPECT_EQ("", f.CountEdit->GetText());
        EXPECT_FALSE(f.RowLabels[0]->Visible());
        EXPECT_FALSE(f.WidthEdits[0]->Visible());
        EXPECT_EQ(platform::ui::cbGrayed, f.LineBetweenChkBx->State());
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(f.PresetMarked(i));
        // Only the line between changes: each section keeps its columns.
        f.LineBetweenChkBx->SetChecked(true);
        f.ApplyToCmbBx->SetItemIndex(0);  // "Selected sections"
        EXPECT_EQ(atSelectedSections, f.Scope());
        Ok(f);
    });
    // The second section gains the line, and the counts of 2 and 3 stay as they were: settings
    // left mixed are not written back.
    EXPECT_EQ("2 E720 | / 3 E720 |", Columns());
    EXPECT_TRUE(messages.empty());
}

}  // namespace

namespace {

// The preview, drawn from the section's column geometry, against pictures
// a person has looked at.
TEST_F(ColumnsDlgTest, PreviewsMatchTheirPictures) {
    struct TCase {
        const char* Body;
        const char* File;
    } cases[] = {
        {kOneSection, "sections/columns-preview-one.png"},
        {"\\sectd\\cols2\\colsx720\\pard one\\par", "sections/columns-preview-two.png"},
        {"\\sectd\\cols3\\linebetcol\\pard one\\par", "sections/columns-preview-three-line.png"},
    };
    // The three bodies cover one column, two columns and three with a line between. The picture is
    // compared while the form is still open, since the preview belongs to it.
    for (const TCase& c : cases) {
        Open(c.Body, 0, 1, 0, 1);
        Run([&c](TColumnEditForm& f) {
            dialog_test::ExpectGolden(f.PreviewImage->Picture(), c.File);
            Cancel(f);
        });
    }
}

}  // namespace
