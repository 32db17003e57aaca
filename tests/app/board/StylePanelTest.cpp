// The Styles page: names sorted, the based-on tree, the re-basing rules,
// and a style applied by a double click as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/board/ControlBoard.h"
#include "app/board/StylePanel.h"
#include "app/startup/ProgramMain.h"
#include "editing/structure/StructureTestSupport.h"
#include "dialogs/styles/EditStyleDlg.h"
#include "document/model/DocSelection.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/styles/Styles.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Supplies a small style sheet with a two-level based-on chain, which the tree, re-basing and
// command tests share. Tests that need other styles call Load again with their own sheet.
class StylePanelTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        // Tests switch the view kind and the description popups in the global options, so the
        // whole structure is saved first.
        saved_ = Options;
        // Normal; Heading 1 and Quote based on Normal; Heading 2 based on Heading 1.
        Load("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 heading 1;}{\\s2\\sbasedon1 heading 2;}"
             "{\\s3\\sbasedon0 Quote;}}\\pard\\s0 one\\par\\pard\\s0 two\\par");
    }
    // The board state belongs to this document, so it is dropped while doc still exists, before
    // the base class tears down.
    void TearDown() override {
        ForgetBoardState(doc.get());
        Options = saved_;
        StructureTest::TearDown();
    }
    // Gives the style's index, or a negative number when no style has that name. Tests use the
    // negative result to see that a deletion took effect.
    int32_t StyleNamed(const char* name) const { return doc->Styles->FindByName(name); }
    TOptions saved_;
};

} // namespace

// Checks the rules without any mouse input: the sort order, the shape of the tree, and which
// re-basings are accepted. The drag test below covers the same rules through the control.
TEST_F(StylePanelTest, TreeFollowsBasedOnAndRefusesItsOwnBranch) {
    const TStyleList& styles = *doc->Styles;
    const int32_t normal = StyleNamed("Normal"), h1 = StyleNamed("heading 1"), h2 = StyleNamed("heading 2"),
                  quote = StyleNamed("Quote");
    // A missing style has a negative index, so checking the smallest of the four covers them all
    // before they are used as indexes.
    ASSERT_GE(std::min({normal, h1, h2, quote}), 0);
    std::vector<std::string> sorted;
    for (const auto& entry : SortedStyleNames(styles)) sorted.push_back(entry.first);
    // The order ignores case. A plain byte comparison would put "Quote" before "heading 1",
    // because capitals have lower codes than small letters.
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    }));

    platform::ui::TreeView tree(nullptr);
    BuildStyleTree(tree, styles);
    platform::ui::TreeNode* root = nullptr;
    // Nodes carry the style's index in Data, so the node is found by style and not by its text or
    // position.
    for (int i = 0; i < tree.TopCount(); ++i)
        if (tree.TopItem(i)->Data == normal) root = tree.TopItem(i);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> under;
    for (int i = 0; i < root->Count(); ++i) under.push_back(root->Item(i)->Text());
    EXPECT_NE(std::find(under.begin(), under.end(), "Quote"), under.end());
    // The count takes in nested nodes too, so a style left out of the tree, or one added twice,
    // makes the totals differ.
    EXPECT_EQ(tree.Count(), styles.Count());

    // A style may not be based on itself or on a style below it: heading 1 on heading 2 would
    // close a loop, as heading 2 is already based on heading 1. Its present parent is refused
    // because nothing would change.
    struct Case {
        const char* what;
        int32_t dragged, target;
        bool accepted;
    } cases[] = {
        {"onto itself", h1, h1, false},
        {"onto its parent", h1, normal, false},
        {"onto its descendant", h1, h2, false},
        {"onto a sibling", h1, quote, true},
        {"a child onto its grandparent", h2, normal, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CanRebaseStyle(styles, c.dragged, c.target), c.accepted) << c.what;

    // Re-basing is one undo step; a refused one changes nothing.
    const int32_t undo = doc->UndoIndex;
    // The refused call comes first, so the unchanged undo index is compared before the accepted
    // call moves it by one.
    EXPECT_FALSE(RebaseStyle(*doc, h1, h2));
    EXPECT_EQ(doc->UndoIndex, undo);
    ASSERT_TRUE(RebaseStyle(*doc, h1, quote));
    EXPECT_EQ((*doc->Styles)[h1].BasedOn, quote);
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ((*doc->Styles)[h1].BasedOn, normal);
}

// Dragging in the tree re-bases a style as one undo step; dropping it on
// its own branch or its parent leaves the undo list alone.
TEST_F(StylePanelTest, TreeDragRebasesTheDraggedStyle) {
    // Mouse input needs real node positions, so the panel sits on a form that is shown, and events
    // are pumped before any coordinate is read.
    platform::ui::Form form(nullptr);
    form.SetBounds(0, 0, 260, 420);
    auto* panel = new TStylePanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 240, 400);
    // View kind 0 shows the tree and 1 shows the list.
    Options.Internal.StyleManViewKind = 0;
    panel->Refresh(*doc);
    panel->ArrangeControls(panel->Width());
    form.Show();
    platform::ui::PumpEvents();
    const int32_t normal = StyleNamed("Normal"), h1 = StyleNamed("heading 1"), h2 = StyleNamed("heading 2"),
                  quote = StyleNamed("Quote");
    // Drags one style's node onto another's with simulated mouse events. Positions are looked up
    // anew on each call, because a successful drop rearranges the tree.
    auto drag = [&](int32_t from, int32_t onto) {
        platform::ui::TreeView& tree = *panel->Tree;
        auto at = [&](int32_t style) {
            std::vector<platform::ui::TreeNode*> all;
            for (int i = 0; i < tree.TopCount(); ++i) all.push_back(tree.TopItem(i));
            // Walks the tree level by level, with the vector serving as its own queue. It has to
            // go by index: push_back inside the loop can move the storage and would invalidate
            // iterators.
            for (size_t k = 0; k < all.size(); ++k)
                for (int i = 0; i < all[k]->Count(); ++i) all.push_back(all[k]->Item(i));
            for (auto* n : all)
                if (n->Data == style) {
                    const platform::Rect r = tree.NodeRect(n);
                    // Aims 8 pixels inside the node's left edge and at half its height, which
                    // keeps the point on the node.
                    return std::pair<int, int>{r.left + 8, (r.top + r.bottom) / 2};
                }
            // The lambda returns a value, so a fatal ASSERT cannot be used in it; the failure is
            // recorded and a dummy point returned.
            ADD_FAILURE() << "no node for style " << style;
            return std::pair<int, int>{0, 0};
        };
        const auto [fx, fy] = at(from);
        const auto [tx, ty] = at(onto);
        platform::ui::SimulateMouseDown(tree, fx, fy);
        // Moves 30 pixels sideways with the button held before heading for the target. In the
        // "onto itself" case both points are the same, so without this step the mouse would not
        // move at all.
        platform::ui::SimulateMouseMove(tree, fx + 30, fy);
        platform::ui::SimulateMouseMove(tree, tx, ty);
        platform::ui::SimulateMouseUp(tree, tx, ty);
    };
    // The accepted drop stands last, because the three refused ones expect heading 1 to be still
    // under Normal. Steps is how far the undo index must move: 0 for a refusal, 1 for a re-basing.
    struct TCase {
        const char* Name;
        int32_t Dragged, Target, BasedOn;
        int32_t Steps;
    } cases[] = {
        {"onto its descendant", h1, h2, normal, 0},
        {"onto its parent", h1, normal, normal, 0},
        {"onto itself", h1, h1, normal, 0},
        {"onto a sibling", h1, quote, quote, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t undo = doc->UndoIndex;
        drag(c.Dragged, c.Target);
        EXPECT_EQ((*doc->Styles)[c.Dragged].BasedOn, c.BasedOn);
        EXPECT_EQ(doc->UndoIndex, undo + c.Steps);
    }
    // The tree shows the new relation: heading 1 now sits under Quote.
    EXPECT_EQ(BoardStateOf(*doc).CurrentStyle, h1);
    ASSERT_NE(panel->Tree->Selected(), nullptr);
    // The dragged style stays selected after the drop, so its node's parent shows where the
    // rebuilt tree has placed it.
    EXPECT_EQ(panel->Tree->Selected()->Parent()->Data, quote);
    UndoOperations(*doc, true);
    EXPECT_EQ((*doc->Styles)[h1].BasedOn, normal);
    panel->ForgetDocument(doc.get());
}

// Each row shows the style's name in its own formatting: a huge font is
// held at 14 points and fits the row, a tiny one still reads, and indents
// that would push the text past 80 % of the row leave it inside.
TEST_F(StylePanelTest, RowsShowTheirSamplesInsideTheRow) {
    // \fs counts half points, so Huge is 100 points and Tiny is 2. Far's indent of 20000 twips is
    // nearly 14 inches, far beyond a 220-pixel panel.
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\fs200 Huge;}{\\s2\\li20000 Far;}{\\s3\\fs4 Tiny;}}"
         "\\pard\\s0 one\\par");
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    panel.Refresh(*doc);
    for (const char* name : {"Normal", "Huge", "Far", "Tiny"}) {
        SCOPED_TRACE(name);
        int row = -1;
        for (int i = 0; i < panel.List->ItemCount(); ++i)
            if (panel.List->Item(i) == name) row = i;
        ASSERT_GE(row, 0);
        // The row is drawn into a bitmap of its own, 34 pixels high like the list's rows, so the
        // pixels can be examined without showing a window.
        platform::Bitmap b(216, 34, 24);
        {
            // The inner block ends the device context before the bitmap's pixels are read.
            platform::DeviceContext dc(b);
            panel.List->OnDrawItem(panel.List, row, dc, platform::Rect{0, 0, 216, 34}, 0);
        }
        // The extremes start at the opposite ends, so the first dark pixel sets them all.
        int dark = 0, top = 34, bottom = -1, right = -1;
        // The outer two pixels on each side are skipped, so anything drawn at the row's very edge
        // is not taken for text.
        for (int y = 2; y < 32; ++y)
            for (int x = 2; x < 214; ++x) {
                const uint32_t p = b.Pixel(x, y);
                // A pixel counts as ink only if all three colour channels are below 0xB0, which
                // leaves out light backgrounds and strongly coloured pixels.
                if ((p & 0xFF) < 0xB0 && ((p >> 8) & 0xFF) < 0xB0 && ((p >> 16) & 0xFF) < 0xB0) {
                    ++dark;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
            }
        // More than a few dark pixels must be there, or a row that drew no sample would pass the
        // limits below.
        EXPECT_GT(dark, 8);
        // Scanned rows run from 2 to 31, so ink touching both ends would span 29. Allowing 28 at
        // most means that text cut off at top and bottom fails.
        EXPECT_LE(bottom - top, 28);
        // Column 213 is the last one scanned; ink there would mean that the text runs on to the
        // row's right edge.
        EXPECT_LT(right, 213);
    }
}

// With no style chosen on the page, it shows the style of what the user
// works on: the caret's, a selection's common one, none over several.
TEST_F(StylePanelTest, NothingChosenShowsTheSelectionsCommonStyle) {
    // The first two paragraphs share Quote and the third has heading 1, so a range can cover one
    // style or two.
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 heading 1;}{\\s3\\sbasedon0 Quote;}}"
         "\\pard\\s3 one\\par\\pard\\s3 two\\par\\pard\\s1 three\\par");
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    // A ToPos of 0 stands for a plain caret in FromPar. For instance {0, 1, 2} selects from the
    // first paragraph into the second, both Quote, while {1, 2, 2} mixes Quote with heading 1 and
    // must show no row.
    struct TCase {
        int32_t FromPar, ToPar, ToPos;
        const char* Shown;  // nullptr: no row
    } cases[] = {{0, 0, 0, "Quote"}, {0, 1, 2, "Quote"}, {2, 2, 3, "heading 1"}, {1, 2, 2, nullptr}};
    for (const TCase& c : cases) {
        // Clears the choice before each case; otherwise a style left from the case before would
        // count as chosen and hide the selection's own.
        BoardStateOf(*doc).CurrentStyle = -1;
        if (c.ToPos == 0) PlaceCaret(c.FromPar, 0);
        else SelectRange(c.FromPar, 0, c.ToPar, c.ToPos);
        panel.Refresh(*doc);
        const int32_t wanted = c.Shown ? StyleNamed(c.Shown) : -1;
        const int row = panel.List->ItemIndex();
        // The row's object is its style index. With no row highlighted it is not read, and -1
        // stands in, matching the value wanted for mixed styles.
        EXPECT_EQ(row < 0 ? -1 : int32_t(panel.List->ItemObject(row)), wanted) << c.FromPar << "-" << c.ToPar;
        // The tree must agree with the list although only the list is the current view, so one
        // Refresh has to bring both up to date.
        const platform::ui::TreeNode* node = panel.Tree->Selected();
        EXPECT_EQ(node ? int32_t(node->Data) : -1, wanted) << c.FromPar << "-" << c.ToPar;
    }
}

TEST_F(StylePanelTest, DoubleClickAppliesTheStyleAsOneUndoStep) {
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    // The selection ends inside the second paragraph, yet both paragraphs must take the style,
    // since it is stored in the paragraph's format.
    SelectRange(0, 0, 1, 2);
    panel.Refresh(*doc);
    const int32_t quote = StyleNamed("Quote");
    int row = -1;
    for (int i = 0; i < panel.List->ItemCount(); ++i)
        if (panel.List->ItemObject(i) == quote) row = i;
    ASSERT_GE(row, 0);
    // The double click handler is called directly and is given no row, so the row has to be
    // highlighted first.
    panel.List->SetItemIndex(row);
    const int32_t undo = doc->UndoIndex;
    panel.List->OnDblClick(panel.List);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], quote);
    EXPECT_EQ(doc->Par(1)->Format[paStyle], quote);
    // Two paragraphs change but the undo index moves by one, so a single undo has to bring both
    // back.
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], StyleNamed("Normal"));
    EXPECT_EQ(doc->Par(1)->Format[paStyle], StyleNamed("Normal"));

    // The page's command does the same.
    InstallCommandManager();
    // Commands act on the manager's target document, so it is set before the command is asked
    // whether it is enabled.
    GetCommandManager().FTargetDoc = doc.get();
    EXPECT_TRUE(GetCommandManager().IsEnabled(9615));
    GetCommandManager().Execute(9615);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], quote);
    // The manager outlives this test, so its pointer is cleared before the fixture lets go of the
    // document.
    GetCommandManager().FTargetDoc = nullptr;
}

// Runs the page's commands through the command manager: create a style, select its paragraphs,
// delete it. Each change is undone before the next part, so every part starts from the fixture's
// four styles.
TEST_F(StylePanelTest, PageCommandsEditTheStylesAsOneUndoStepEach) {
    std::vector<std::string> messages;
    // Answers each message with its default button and keeps the text, so no box waits for a user.
    // The lambda refers to the local vector, so the former presenter must be back in place before
    // the test ends.
    TMessagePresenter presenter = SetMessagePresenter([&](const TMessageRequest& r) {
        messages.push_back(r.Text);
        return DefaultMessageResult(r.Buttons);
    });
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    panel.Refresh(*doc);
    InstallCommandManager();
    GetCommandManager().FTargetDoc = doc.get();
    // Highlights the list row that carries the given style, as the commands work on the
    // highlighted style.
    auto highlight = [&](int32_t style) {
        for (int i = 0; i < panel.List->ItemCount(); ++i)
            if (panel.List->ItemObject(i) == style) panel.List->SetItemIndex(i);
    };
    const int32_t count = doc->Styles->Count();

    // New: OK adds "Style 1" in one step; Cancel adds nothing.
    struct Case {
        // Cancel runs first so that both cases can be measured against the same starting count; OK
        // runs last and leaves "Style 1" for the checks that follow.
        bool ok;
        int32_t added;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        // The hook has to be set before the command opens the dialog, as the button is pressed
        // from inside it once it is shown. Clearing it afterwards keeps it away from later
        // dialogs.
        SetEditStyleShownHook([&](TEditStyleForm& f) {
            forms_testing::AfterShow(f, [&f, ok = c.ok] { f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click(); });
        });
        const int32_t undo = doc->UndoIndex;
        GetCommandManager().Execute(9600);
        SetEditStyleShownHook({});
        EXPECT_EQ(doc->Styles->Count(), count + c.added);
        EXPECT_EQ(doc->UndoIndex, undo + c.added);
    }
    EXPECT_GE(doc->Styles->FindByName("Style 1"), 0);
    // The new style also becomes the page's current one.
    EXPECT_EQ(BoardStateOf(*doc).CurrentStyle, doc->Styles->FindByName("Style 1"));
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->Styles->Count(), count);

    // Select paragraphs: both Normal paragraphs, or a message for an unused style.
    panel.Refresh(*doc, true);
    highlight(StyleNamed("Normal"));
    ASSERT_TRUE(GetCommandManager().IsEnabled(9620));
    GetCommandManager().Execute(9620);
    EXPECT_FALSE(doc->Selection->IsCaret());
    EXPECT_EQ(doc->Selection->Count(), 1);  // the two adjacent paragraphs as one run
    // No paragraph uses heading 2, so the command must report that in exactly one message.
    highlight(StyleNamed("heading 2"));
    messages.clear();
    GetCommandManager().Execute(9620);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no paragraphs are formatted with the \""), std::string::npos);

    // Delete: the highlighted style goes after the question.
    highlight(StyleNamed("Quote"));
    // The recorded presenter gives the default answer to the question, and that answer lets the
    // deletion go ahead.
    GetCommandManager().Execute(9610);
    EXPECT_LT(StyleNamed("Quote"), 0);
    UndoOperations(*doc, true);
    EXPECT_GE(StyleNamed("Quote"), 0);

    GetCommandManager().FTargetDoc = nullptr;
    SetMessagePresenter(std::move(presenter));
}

// The pointer resting on a row or node shows the style's name and
// description, wrapped to 1.5 times the view's width; without popup
// descriptions nothing shows.
TEST_F(StylePanelTest, RestingPointerShowsTheStyleDescription) {
    // The many attributes make the description long, so that it has to wrap in a view only 120
    // pixels wide.
    Load("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b\\i\\ul\\fs28\\qc\\li720\\ri720\\sb240\\sa240 Quote;}}"
         "\\pard\\s0 one\\par");
    platform::ui::Form form(nullptr);
    form.SetBounds(0, 0, 140, 420);
    auto* panel = new TStylePanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 400);
    const int32_t quote = StyleNamed("Quote");
    ASSERT_GE(quote, 0);
    const std::string described = "Quote " + doc->Styles->Style(quote)->Describe(true);
    // Wrapping puts a line break where a space stood. Turning breaks back into spaces lets the
    // hint be compared with the unwrapped description.
    auto flat = [](std::string s) {
        std::replace(s.begin(), s.end(), '\n', ' ');
        return s;
    };
    // Runs all four combinations of list or tree with descriptions on or off, refreshing the same
    // panel after each change of options.
    for (const bool tree : {false, true})
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(tree ? "tree" : "list") + (on ? " on" : " off"));
            Options.Internal.StyleManViewKind = tree ? 0 : 1;
            Options.Internal.StlPal_ShowDesc = on;
            panel->Refresh(*doc);
            panel->ArrangeControls(panel->Width());
            form.Show();
            platform::ui::PumpEvents();
            // Tree and list are different classes, so the cast gives both branches of the
            // conditional a common base type.
            platform::ui::Control& view = tree ? static_cast<platform::ui::Control&>(*panel->Tree) : *panel->List;
            int x = 20, y = -1;
            if (tree) {
                // Quote is based on Normal, so looking among the children of the top nodes is
                // enough to find it.
                for (int i = 0; i < panel->Tree->TopCount(); ++i)
                    for (int k = 0; k < panel->Tree->TopItem(i)->Count(); ++k)
                        if (platform::ui::TreeNode* n = panel->Tree->TopItem(i)->Item(k); n->Data == quote) {
                            const platform::Rect r = panel->Tree->NodeRect(n);
                            x = r.left + 8;
                            y = (r.top + r.bottom) / 2;
                        }
            } else {
                // Rows are 34 pixels high, so 17 more reaches the middle: row 1 is hit at y = 51.
                for (int i = 0; i < panel->List->ItemCount(); ++i)
                    if (panel->List->ItemObject(i) == quote) y = i * 34 + 17;
            }
            ASSERT_GE(y, 0);
            const std::string shown = platform::ui::SimulateHintRest(view, x, y);
            if (!on) {
                EXPECT_EQ(shown, "");
                continue;
            }
            EXPECT_EQ(flat(shown), described);
            EXPECT_NE(shown.find('\n'), std::string::npos);
            size_t start = 0;
            // Steps through the hint line by line. For "ab\ncd" it takes 0 to 2, then 3 to 5, and
            // stops at 6; the min turns "no further break" into the end of the text, so the last
            // line is measured too.
            for (size_t end; start <= shown.size(); start = end + 1) {
                end = std::min(shown.find('\n', start), shown.size());
                // Each line is measured on its own against one and a half times the view's width.
                EXPECT_LE(platform::ui::HintLineWidth(shown.substr(start, end - start)), view.Width() * 3 / 2);
            }
        }
}

// A list style's sample starts with its label, at the level's first-line
// position, left of where the same text without the list would start.
TEST_F(StylePanelTest, ListStyleSampleShowsItsLabel) {
    // Both styles indent their text by 1440 twips, but the list level's first line starts 720
    // twips further left, and that is where the label goes. Any difference between the two samples
    // therefore comes from the list.
    Load("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}\\fi-720\\li1440}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1\\ilvl0 Numbered;}{\\s2\\li1440 Plain;}}\\pard\\s0 one\\par");
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    panel.Refresh(*doc);
    // Draws the named row into a bitmap and returns the first column holding ink.
    auto leftmostInk = [&](const char* name) {
        int row = -1;
        for (int i = 0; i < panel.List->ItemCount(); ++i)
            if (panel.List->Item(i) == name) row = i;
        EXPECT_GE(row, 0) << name;
        platform::Bitmap b(216, 34, 24);
        {
            platform::DeviceContext dc(b);
            panel.List->OnDrawItem(panel.List, row, dc, platform::Rect{0, 0, 216, 34}, 0);
        }
        // Columns form the outer loop, so the first dark pixel met is the leftmost one, whatever
        // its height.
        for (int x = 3; x < 213; ++x)
            for (int y = 3; y < 31; ++y)
                if ((b.Pixel(x, y) & 0xFF) < 0x80) return x;
        // The bitmap's width stands for "no ink", a value that no real column can have.
        return 216;
    };
    const int numbered = leftmostInk("Numbered"), plain = leftmostInk("Plain");
    // Checked first because an empty Plain row would return 216 and make the comparison below pass
    // without proving anything.
    EXPECT_LT(plain, 216);
    // The 720 twips between label and text are half an inch, 48 pixels at 96 dpi. Asking for more
    // than 20 leaves room for the shapes of the letters.
    EXPECT_LT(numbered, plain - 20);
}
