// The Styles page: names sorted, the based-on tree, the re-basing rules,
// and a style applied by a double click as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Command.h"
#include "app/ControlBoard.h"
#include "app/StylePanel.h"
#include "editing/structure/StructureTestSupport.h"
#include "dialogs/styles/EditStyleDlg.h"
#include "document/model/DocSelection.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/styles/Styles.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Loads a document whose four styles form a small based-on tree: Normal at the root, heading 1 and
// Quote under it, heading 2 under heading 1. Both paragraphs start in Normal, so a style change
// shows up plainly against it. The tests look styles up by name, since the numbers in the loaded
// list need not match those in the RTF.
class StylePanelTest : public structure_test::StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        saved_ = Options;
        // Normal; Heading 1 and Quote based on Normal; Heading 2 based on Heading 1.
        Load("{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0 heading 1;}{\\s2\\sbasedon1 heading 2;}"
             "{\\s3\\sbasedon0 Quote;}}\\pard\\s0 one\\par\\pard\\s0 two\\par");
    }
    void TearDown() override {
        // The page's state is kept per document, so it is dropped while doc is still there, before
        // the base class tears down.
        ForgetBoardState(doc.get());
        // Options is global and the tests set the page's view kind in it; without this the setting
        // would reach later tests.
        Options = saved_;
        StructureTest::TearDown();
    }
    // A negative result means there is no such style; the delete test relies on that.
    int32_t StyleNamed(const char* name) const { return doc->Styles->FindByName(name); }
    TOptions saved_;
};

} // namespace

TEST_F(StylePanelTest, TreeFollowsBasedOnAndRefusesItsOwnBranch) {
    const TStyleList& styles = *doc->Styles;
    const int32_t normal = StyleNamed("Normal"), h1 = StyleNamed("heading 1"), h2 = StyleNamed("heading 2"),
                  quote = StyleNamed("Quote");
    // One check on the smallest of the four numbers covers them all. A negative one must stop the
    // test here, because the numbers index the style list further down.
    ASSERT_GE(std::min({normal, h1, h2, quote}), 0);
    std::vector<std::string> sorted;
    for (const auto& entry : SortedStyleNames(styles)) sorted.push_back(entry.first);
    // The order ignores case: "heading 1" comes before "Normal" here, while a plain byte
    // comparison would put the capital N (0x4E) before the small h (0x68).
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    }));

    platform::ui::TreeView tree(nullptr);
    BuildStyleTree(tree, styles);
    platform::ui::TreeNode* root = nullptr;
    // A node carries its style's number in Data. Normal is searched for by that number because its
    // place among the top nodes is not fixed.
    for (int i = 0; i < tree.TopCount(); ++i)
        if (tree.TopItem(i)->Data == normal) root = tree.TopItem(i);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> under;
    for (int i = 0; i < root->Count(); ++i) under.push_back(root->Item(i)->Text());
    EXPECT_NE(std::find(under.begin(), under.end(), "Quote"), under.end());
    // Count takes in the nodes below the top level too, so a style left out of the tree or listed
    // twice would upset the equality.
    EXPECT_EQ(tree.Count(), styles.Count());

    // A style may not go onto itself or its own branch: heading 1 based on heading 2, which is
    // based on heading 1, would be a loop. The present parent is refused as well, since nothing
    // would change. Moving heading 2 up to Normal only skips a level and is allowed.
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
    EXPECT_FALSE(RebaseStyle(*doc, h1, h2));
    EXPECT_EQ(doc->UndoIndex, undo);
    ASSERT_TRUE(RebaseStyle(*doc, h1, quote));
    EXPECT_EQ((*doc->Styles)[h1].BasedOn, quote);
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ((*doc->Styles)[h1].BasedOn, normal);
}

TEST_F(StylePanelTest, DoubleClickAppliesTheStyleAsOneUndoStep) {
    TStylePanel panel(nullptr);
    panel.SetBounds(0, 0, 220, 400);
    Options.Internal.StyleManViewKind = 1;
    // The selection ends after two characters of the second paragraph, yet the style must reach
    // that whole paragraph as well as the first.
    SelectRange(0, 0, 1, 2);
    panel.Refresh(*doc);
    const int32_t quote = StyleNamed("Quote");
    int row = -1;
    for (int i = 0; i < panel.List->ItemCount(); ++i)
        if (panel.List->ItemObject(i) == quote) row = i;
    ASSERT_GE(row, 0);
    // The handler is called directly, with no mouse position, so the row has to be highlighted
    // beforehand.
    panel.List->SetItemIndex(row);
    const int32_t undo = doc->UndoIndex;
    panel.List->OnDblClick(panel.List);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], quote);
    EXPECT_EQ(doc->Par(1)->Format[paStyle], quote);
    // Two paragraphs change but the undo index moves by one, so a single undo must bring both back
    // to Normal.
    EXPECT_EQ(doc->UndoIndex, undo + 1);
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], StyleNamed("Normal"));
    EXPECT_EQ(doc->Par(1)->Format[paStyle], StyleNamed("Normal"));

    // The page's command does the same.
    InstallCommandManager();
    // The command manager is not part of the fixture, so its target is set by hand and cleared
    // again at the end, before the document goes away.
    GetCommandManager().FTargetDoc = doc.get();
    EXPECT_TRUE(GetCommandManager().IsEnabled(9615));
    GetCommandManager().Execute(9615);
    EXPECT_EQ(doc->Par(0)->Format[paStyle], quote);
    GetCommandManager().FTargetDoc = nullptr;
}

TEST_F(StylePanelTest, PageCommandsEditTheStylesAsOneUndoStepEach) {
    std::vector<std::string> messages;
    // Messages are recorded and answered with the default of their buttons, so the question before
    // a deletion goes ahead with nobody at the screen. The earlier presenter is kept to be put
    // back.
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
    // Finds the row by style number. If the style has no row, the highlight stays where it was.
    auto highlight = [&](int32_t style) {
        for (int i = 0; i < panel.List->ItemCount(); ++i)
            if (panel.List->ItemObject(i) == style) panel.List->SetItemIndex(i);
    };
    const int32_t count = doc->Styles->Count();

    // New: OK adds "Style 1" in one step; Cancel adds nothing.
    struct Case {
        bool ok;
        int32_t added;
    } cases[] = {{false, 0}, {true, 1}};
    // Cancel runs first, so count still holds as the base for the OK round. The number of styles
    // added is also the number of undo steps expected: 0 and 0, then 1 and 1.
    for (const Case& c : cases) {
        SetEditStyleShownHook([&](TEditStyleForm& f) {
            // The command returns only once the dialog is closed, so the click has to be arranged
            // from the hook, before the dialog starts waiting.
            forms_testing::AfterShow(f, [&f, ok = c.ok] { f.Buttons->ButtonsByKind[ok ? dbkOK : dbkCancel]->Click(); });
        });
        const int32_t undo = doc->UndoIndex;
        GetCommandManager().Execute(9600);
        SetEditStyleShownHook({});
        EXPECT_EQ(doc->Styles->Count(), count + c.added);
        EXPECT_EQ(doc->UndoIndex, undo + c.added);
    }
    EXPECT_GE(doc->Styles->FindByName("Style 1"), 0);
    EXPECT_EQ(BoardStateOf(*doc).CurrentStyle, doc->Styles->FindByName("Style 1"));
    UndoOperations(*doc, true);
    EXPECT_EQ(doc->Styles->Count(), count);

    // Select paragraphs: both Normal paragraphs, or a message for an unused style.
    panel.Refresh(*doc, true);
    // The undo took "Style 1" away again, so the list had to be refreshed before its rows are
    // searched.
    highlight(StyleNamed("Normal"));
    ASSERT_TRUE(GetCommandManager().IsEnabled(9620));
    GetCommandManager().Execute(9620);
    EXPECT_FALSE(doc->Selection->IsCaret());
    EXPECT_EQ(doc->Selection->Count(), 1);  // the two adjacent paragraphs as one run
    highlight(StyleNamed("heading 2"));
    // Emptied so that the count below covers this command's message alone.
    messages.clear();
    GetCommandManager().Execute(9620);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no paragraphs are formatted with the \""), std::string::npos);

    // Delete: the highlighted style goes after the question.
    highlight(StyleNamed("Quote"));
    GetCommandManager().Execute(9610);
    EXPECT_LT(StyleNamed("Quote"), 0);
    UndoOperations(*doc, true);
    EXPECT_GE(StyleNamed("Quote"), 0);

    GetCommandManager().FTargetDoc = nullptr;
    SetMessagePresenter(std::move(presenter));
}
