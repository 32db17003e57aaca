// Text from the desktop's input method in the document window: the
// pre-edit shows at the caret while the user composes, a commit is typed
// as one undoable step with the caret after it, and the window tells the
// input method where the caret is so that its candidates open beside it.
#include "app/MainTestSupport.h"
#include "app/core/CommandIds.h"
#include "docwindow/DocForm.h"
#include "docwindow/DocWindow.h"
#include "document/model/Doc.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

class InputMethodTest : public main_test::ProgramTest {
protected:
    TDocForm& Start() {
        EXPECT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("ime.rtf", 1)}));
        pu::PumpEvents();
        TDocForm* window = DocFormOf(*GetDocDispatcher().Docs.at(0));
        window->SetFocus();
        pu::PumpEvents();
        return *window;
    }
};

struct Case {
    bool groupUndo;
    const char* preedit;
    const char* commit;
    int32_t units;  // UTF-16 units of the commit
};

class InputMethodCommitTest : public InputMethodTest, public ::testing::WithParamInterface<Case> {};

// Without undo grouping, and with a space that would end a group of typed characters.
INSTANTIATE_TEST_SUITE_P(Commits, InputMethodCommitTest,
                         ::testing::Values(Case{false, "にほんご", "日本語", 3}, Case{true, "にほん ご", "日本 語", 4}));

TEST_P(InputMethodCommitTest, IsTypedAtTheCaretAndUndoesInOneStep) {
    const Case& c = GetParam();
    {
        Options.Edit.GroupUndo = c.groupUndo;
        TDocForm& window = Start();
        TDoc& doc = *window.Doc();
        const pu::InputMethodAnswer before = pu::QueryInputMethod();
        EXPECT_TRUE(before.Enabled);
        EXPECT_EQ(before.SurroundingText, "Paragraph 1");
        EXPECT_EQ(before.CursorPosition, 0);
        EXPECT_FALSE(before.Cursor.IsEmpty());

        // Composing shows the pre-edit at the caret and types nothing yet;
        // the candidates go beside the composed text.
        ASSERT_TRUE(pu::SimulateInputMethod(c.preedit));
        EXPECT_EQ(pu::ShownComposition(window), c.preedit);
        const pu::InputMethodAnswer composing = pu::QueryInputMethod();
        EXPECT_EQ(composing.SurroundingText, "Paragraph 1");
        EXPECT_GT(composing.Cursor.left, before.Cursor.left);
        EXPECT_EQ(composing.Cursor.top, before.Cursor.top);

        ASSERT_TRUE(pu::SimulateInputMethod("", c.commit));
        pu::PumpEvents();
        EXPECT_EQ(pu::ShownComposition(window), "");
        const std::string typed = std::string(c.commit) + "Paragraph 1";
        const pu::InputMethodAnswer after = pu::QueryInputMethod();
        EXPECT_EQ(after.SurroundingText, typed);
        EXPECT_EQ(after.CursorPosition, c.units);
        EXPECT_EQ(doc.Caret.Offset, c.units);
        EXPECT_GT(after.Cursor.left, before.Cursor.left);
        EXPECT_TRUE(doc.Modified);

        GetCommandManager().Execute(cmEditUndo);
        EXPECT_EQ(pu::QueryInputMethod().SurroundingText, "Paragraph 1");
        EXPECT_EQ(doc.Caret.Offset, 0);
        EXPECT_FALSE(doc.Modified);
        GetCommandManager().Execute(cmEditRedo);
        EXPECT_EQ(pu::QueryInputMethod().SurroundingText, typed);
    }
}

}  // namespace
