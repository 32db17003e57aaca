// Browsing by object through the command manager: each kind steps to the
// nearest object before or after the caret, skips the one selected, and
// leaves the caret alone when there is no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/commands/CommandBrowse.h"
#include "app/core/CommandIds.h"
#include "app/startup/ProgramMain.h"
#include "app/documents/DocDispatcher.h"
#include "app/find/FindReplaceDlg.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

// The two adjacent literals join into one unbroken run of hex digits, which Picture() places
// directly after \pngblip.
const char* const kPngHex =
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9"
    "fe92ef0000000049454e44ae426082";

// The space after \pngblip ends the control word, so the hex digits that follow are read as
// picture data. In the loaded paragraph the whole group counts as one character, which is why a
// selected picture spans offsets such as 2 to 3.
std::string Picture() { return std::string("{\\*\\shppict{\\pict\\picw1\\pich1\\pngblip ") + kPngHex + "}}"; }

// Paragraphs: 0 heading "Title", 1 text with a picture at 2 and a SYMBOL
// field, 2 heading "Part", 3 a hyperlink and a page field, 4 a second
// picture at 1.
std::string Body() {
    // The expected positions in the tests follow from this text. In paragraph 3, "see " fills
    // offsets 0 to 3, the link's result 4 to 7 and a space 8, so the hyperlink is selected as 4 to
    // 8 and the page field as 9 to 10. Changing a word here shifts those numbers.
    return "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 heading 1;}}"
           "\\pard\\s1\\outlinelevel0 Title\\par"
           "\\pard\\s0 ab" + Picture() + "cd {\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt A}} ef\\par"
           "\\pard\\s1\\outlinelevel0 Part\\par"
           "\\pard\\s0 see {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt link}} "
           "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par"
           "\\pard x" + Picture() + "y\\par";
}

// Gives each test a freshly loaded Body() and a command manager that targets it. A test sets
// Options.Internal.NavObjType to the kind to browse, places the caret or selection, executes a
// command and reads the caret or selection back. The browse kind, the command spy and the command
// hooks live outside the fixture, so they are saved before a test and put back after it.
class BrowseTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        InstallCommandManager();
        savedSpy_ = SetCommandSpy({});
        savedHooks_ = SetCommandHooks({});
        savedKind_ = Options.Internal.NavObjType;
        Load(Body());
        // The manager holds a plain pointer to the document, so it is set after the load; a test
        // that loads other text sets it again.
        GetCommandManager().FTargetDoc = doc.get();
    }
    void TearDown() override {
        Options.Internal.NavObjType = savedKind_;
        // The manager outlives the test, so its pointer is cleared before the base class takes its
        // own state down.
        GetCommandManager().FTargetDoc = nullptr;
        SetCommandHooks(std::move(savedHooks_));
        SetCommandSpy(std::move(savedSpy_));
        StructureTest::TearDown();
    }
    TCommandSpy savedSpy_;
    TCommandHooks savedHooks_;
    uint8_t savedKind_ = 0;
};

// Every case runs on the same loaded document. Browsing only moves the caret or selection, so no
// reload is needed between cases.
TEST_F(BrowseTest, EachKindStepsToTheNearestOtherObject) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t id;
        TFragment selection;
        TFragment expected;  // the selection afterwards (a caret when empty)
    } cases[] = {
        {"next heading", bkHeading, cmEditNextBrowseObject, {Pos(0, 2), Pos(0, 2)}, {Pos(2, 0), Pos(2, 0)}},
        {"next heading on the last one stays", bkHeading, cmEditNextBrowseObject, {Pos(2, 0), Pos(2, 0)},
         {Pos(2, 0), Pos(2, 0)}},
        {"previous heading", bkHeading, cmEditPreviousBrowseObject, {Pos(3, 2), Pos(3, 2)}, {Pos(2, 0), Pos(2, 0)}},
        {"next graphic", bkGraphic, cmEditNextBrowseObject, {Pos(0, 0), Pos(0, 0)}, {Pos(1, 2), Pos(1, 3)}},
        {"next graphic skips the selected one", bkGraphic, cmEditNextBrowseObject, {Pos(1, 2), Pos(1, 3)},
         {Pos(4, 1), Pos(4, 2)}},
        {"previous graphic", bkGraphic, cmEditPreviousBrowseObject, {Pos(4, 1), Pos(4, 2)}, {Pos(1, 2), Pos(1, 3)}},
        {"next field skips symbols and hyperlinks", bkField, cmEditNextBrowseObject, {Pos(0, 0), Pos(0, 0)},
         {Pos(3, 9), Pos(3, 10)}},
        {"next hyperlink finds only hyperlinks", bkHyperlink, cmEditNextBrowseObject, {Pos(0, 0), Pos(0, 0)},
         {Pos(3, 4), Pos(3, 8)}},
        {"no next hyperlink after the last", bkHyperlink, cmEditNextBrowseObject, {Pos(4, 0), Pos(4, 0)},
         {Pos(4, 0), Pos(4, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options.Internal.NavObjType = uint8_t(c.kind);
        SelectRange(c.selection.Start.Par, c.selection.Start.Offset, c.selection.End.Par, c.selection.End.Offset);
        // For a selected picture the caret stands on the picture itself. Stepping forward from
        // (1,2)-(1,3) must therefore pass over that picture and reach the one at (4,1).
        doc->Caret = c.selection.Start;
        GetCommandManager().Execute(c.id);
        // Starts as an empty range at the caret and is overwritten only when something is
        // selected. The same four checks then serve headings, which end as a caret, and pictures
        // and fields, which end as a selection.
        TFragment now{doc->Caret, doc->Caret};
        if (HasSelection(*doc)) doc->Selection->Bounds(now);
        EXPECT_EQ(now.Start.Par, c.expected.Start.Par);
        EXPECT_EQ(now.Start.Offset, c.expected.Start.Offset);
        EXPECT_EQ(now.End.Par, c.expected.End.Par);
        EXPECT_EQ(now.End.Offset, c.expected.End.Offset);
    }
}

// The page breaks sit inside paragraphs. In "two\page three" the break takes offset 3, so page two
// starts at (1,4); in "four\page five" it takes offset 4, so page three starts at (2,5). Stepping
// back from (2,2), which is still on page two, therefore lands at (0,0).
TEST_F(BrowseTest, PagesStepByTheirFirstLineAndStopAtTheEnds) {
    Load("\\pard one\\par\\pard two\\page three\\par\\pard four\\page five\\par");
    GetCommandManager().FTargetDoc = doc.get();
    Options.Internal.NavObjType = bkPage;
    struct Case {
        const char* name;
        int32_t id;
        TDocPos caret;
        TDocPos expected;
    } cases[] = {
        {"next page", cmEditNextBrowseObject, Pos(0, 1), Pos(1, 4)},
        {"previous page", cmEditPreviousBrowseObject, Pos(2, 2), Pos(0, 0)},
        {"previous on the first page stays", cmEditPreviousBrowseObject, Pos(0, 2), Pos(0, 0)},
        {"next on the last page stays at its start", cmEditNextBrowseObject, Pos(2, 6), Pos(2, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCaret(c.caret.Par, c.caret.Offset);
        GetCommandManager().Execute(c.id);
        EXPECT_EQ(doc->Caret.Par, c.expected.Par);
        EXPECT_EQ(doc->Caret.Offset, c.expected.Offset);
    }
    // Select Current Page: the page's text from its first line to its last.
    PlaceCaret(1, 6);
    // The caret at (1,6) is inside "three", so page two is taken: it starts behind the break at
    // (1,4) and ends in paragraph 2, before "five".
    GetCommandManager().Execute(3805);
    ASSERT_TRUE(HasSelection(*doc));
    TFragment page{};
    doc->Selection->Bounds(page);
    EXPECT_EQ(page.Start.Par, 1);
    EXPECT_EQ(page.Start.Offset, 4);
    EXPECT_EQ(page.End.Par, 2);
}

TEST_F(BrowseTest, TheChooserSetsTheKindAndTheOverusedWordsKindsWait) {
    // without the Overused Words window (another test may have installed it)
    const TOverusedWordsBrowse installed = SetOverusedWordsBrowse({});
    // The chooser commands are numbered by kind, so the id is the first one plus the kind's value.
    GetCommandManager().Execute(cmBrowseKindFirst + bkBookmark);
    EXPECT_EQ(Options.Internal.NavObjType, bkBookmark);
    // While no handler is set, executing the command must leave the bookmark kind chosen just
    // before in place.
    for (int32_t kind : {bkRepetition, bkOverlongSentence}) {
        EXPECT_FALSE(GetCommandManager().IsEnabled(cmBrowseKindFirst + kind));
        GetCommandManager().Execute(cmBrowseKindFirst + kind);
        EXPECT_EQ(Options.Internal.NavObjType, bkBookmark);
    }
    // with it the two kinds are chosen and browse through it
    std::vector<std::pair<int32_t, bool>> calls;
    // The handler keeps a reference to calls, so it must be replaced before this test returns.
    SetOverusedWordsBrowse([&calls](int32_t kind, bool forward) { calls.push_back({kind, forward}); });
    for (int32_t kind : {bkRepetition, bkOverlongSentence}) {
        EXPECT_TRUE(GetCommandManager().IsEnabled(cmBrowseKindFirst + kind));
        GetCommandManager().Execute(cmBrowseKindFirst + kind);
        EXPECT_EQ(Options.Internal.NavObjType, kind);
        // Passes true for the first kind and false for the second, so the recorded pairs show that
        // the direction reaches the handler as well as the kind.
        EXPECT_TRUE(BrowseObject(*doc, kind == bkRepetition));
    }
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, bool>>{{bkRepetition, true}, {bkOverlongSentence, false}}));
    SetOverusedWordsBrowse(installed);
}

TEST_F(BrowseTest, FindWithAnEmptyFindWindowOpensIt) {
    Options.Internal.NavObjType = bkFind;
    GetDocDispatcher().ActiveDoc = doc.get();
    GetCommandManager().Execute(cmEditNextBrowseObject);
    EXPECT_TRUE(FindReplaceForm().Visible());
    EXPECT_EQ(FindReplaceForm().Page, 0);
    // The form is reached through a global function and would otherwise stay open for the tests
    // that follow.
    FreeFindReplaceForm();
    GetDocDispatcher().ActiveDoc = nullptr;
}

}  // namespace
