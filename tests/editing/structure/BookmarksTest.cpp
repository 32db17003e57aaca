// Bookmarks: made around each fragment with free names, removed by name in
// any letter case, reached by going to them and stepping between them.
#include <gtest/gtest.h>

#include "editing/structure/Bookmarks.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

class BookmarksTest : public StructureTest {
protected:
    // Runs the operation on the current selection, so callers select first. One call can make
    // several bookmarks, but only the one field the operation hands back is returned, or null if
    // it sets none.
    TField* Insert(const std::string& name) {
        std::string n = name;
        TField* made = nullptr;
        void* args[] = {&n, &made};
        ExecuteOperation(*doc, okInsertBookmark, args);
        return made;
    }
    // A missing bookmark gives an all-zero range, the same as an empty one at the start of the
    // document. Tests should therefore check for offsets other than zero.
    TFragment RangeOf(const std::string& name) {
        TFragment r{};
        TField* b = FindBookmark(*doc, name);
        if (b) FindFieldRange(*doc, *b, r);
        return r;
    }
    // Lists the names in the order of their places in the document, not the order of insertion.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (TField* b : BookmarksByLocation(*doc)) out.push_back(b->Instruction);
        return out;
    }
};

TEST_F(BookmarksTest, EachFragmentGetsAFreeNameAndUndoTakesThemAway) {
    Load("\\pard one two three four\\par");
    const std::string before = Written();
    doc->Selection->SetCount(3);
    doc->Selection->Items(0) = TFragment{Pos(0, 0), Pos(0, 3)};
    doc->Selection->Items(1) = TFragment{Pos(0, 4), Pos(0, 7)};
    doc->Selection->Items(2) = TFragment{Pos(0, 8), Pos(0, 13)};
    ASSERT_NE(nullptr, Insert("Intro"));
    // The first fragment gets the name as given, and numbering starts at 2 for those after it.
    EXPECT_EQ((std::vector<std::string>{"Intro", "Intro_2", "Intro_3"}), Names());
    TFragment r = RangeOf("intro_2");  // names compare without case
    EXPECT_EQ(4, r.Start.Offset);
    EXPECT_EQ(7, r.End.Offset);
    EXPECT_EQ("one two three four", Plain(0));
    ExpectExactUndoRedo(before);

    // A second "Intro" fragment skips the names already taken.
    PlaceCaret(0, 14);
    doc->Selection->SetCount(2);
    doc->Selection->Items(0) = TFragment{Pos(0, 14), Pos(0, 18)};
    // An empty fragment at offset 18, the end of the text, must also get its bookmark. The first
    // fragment takes "Intro_2x", so this one becomes "Intro_2x_2".
    doc->Selection->Items(1) = TFragment{Pos(0, 18), Pos(0, 18)};
    Insert("Intro_2x");
    EXPECT_NE(nullptr, FindBookmark(*doc, "Intro_2x_2"));
}

TEST_F(BookmarksTest, ATakenNameMovesTheBookmarkInsteadOfDoublingIt) {
    Load("\\pard one two\\par");
    SelectRange(0, 0, 0, 3);
    Insert("Mark");
    SelectRange(0, 4, 0, 7);
    Insert("MARK");
    // The names differ only in case and so count as the same bookmark. One field remains, with the
    // range and the spelling of the second insertion.
    ASSERT_EQ(1u, Fields(fkBookmark).size());
    TFragment r = RangeOf("mark");
    EXPECT_EQ(4, r.Start.Offset);
    EXPECT_EQ("MARK", FindBookmark(*doc, "Mark")->Instruction);
}

TEST_F(BookmarksTest, RemovingByNameKeepsTheText) {
    Load("\\pard one two\\par");
    SelectRange(0, 4, 0, 7);
    Insert("Target");
    // Taken after the insertion, so undoing the removal has to bring the bookmark back, not just
    // the text.
    const std::string before = Written();
    std::string name = "TARGET";
    void* args[] = {&name};
    ExecuteOperation(*doc, okRemoveBookmark, args);
    EXPECT_EQ(nullptr, FindBookmark(*doc, "Target"));
    EXPECT_EQ("one two", Plain(0));
    ExpectExactUndoRedo(before);
    std::string missing = "Nothing";
    void* none[] = {&missing};
    ExecuteOperation(*doc, okRemoveBookmark, none);
    // An unknown name leaves nothing to undo, so no step is committed.
    EXPECT_FALSE(doc->Flag(dfCommitted));
}

TEST_F(BookmarksTest, GoingToABookmarkSelectsItAndSteppingWraps) {
    Load("\\pard alpha\\par\\pard beta gamma\\par\\pard delta\\par");
    SelectRange(0, 0, 0, 5);
    Insert("A");
    SelectRange(1, 5, 1, 10);
    Insert("B");
    SelectRange(2, 1, 2, 3);
    Insert("C");
    PlaceCaret(0, 0);
    // A failed search returns false and leaves the caret where it was.
    EXPECT_FALSE(GoToBookmark(*doc, "Missing", true, nullptr));
    EXPECT_EQ(0, doc->Caret.Par);
    ASSERT_TRUE(GoToBookmark(*doc, "b", true, nullptr));
    EXPECT_EQ(1, doc->Caret.Par);
    EXPECT_EQ(5, doc->Caret.Offset);
    ASSERT_TRUE(HasSelection(*doc));
    // The caret goes to the start of the bookmark at 5, while the selection reaches to its end at
    // 10.
    EXPECT_EQ(10, doc->Selection->Items(0).End.Offset);
    EXPECT_EQ(FindBookmark(*doc, "B"), doc->LastVisitedBookmark);

    // Stepping starts from the caret, not from the bookmark visited last. From the start of
    // paragraph 1, the next bookmark is B at offset 5, even though B was just visited.
    PlaceCaret(1, 0);
    GoToNextBookmark(*doc);
    EXPECT_EQ(FindBookmark(*doc, "B"), doc->LastVisitedBookmark);
    PlaceCaret(2, 4);
    GoToNextBookmark(*doc);  // after the last: the first
    EXPECT_EQ(FindBookmark(*doc, "A"), doc->LastVisitedBookmark);
    PlaceCaret(0, 0);
    GoToPreviousBookmark(*doc);  // before the first: the last
    EXPECT_EQ(FindBookmark(*doc, "C"), doc->LastVisitedBookmark);
    // C starts at offset 1, behind this caret, so the one before it is B.
    PlaceCaret(2, 0);
    GoToPreviousBookmark(*doc);
    EXPECT_EQ(FindBookmark(*doc, "B"), doc->LastVisitedBookmark);
}

TEST_F(BookmarksTest, ProposedNamesComeFromTheText) {
    Load("\\pard 2024 report: \"final\" draft\\par\\pard \\par");
    // Each character that cannot stand in a name becomes one underscore, without merging: the
    // colon, space and quote before "final" give three. A leading digit gets an underscore in
    // front. The empty range has no text to use and falls back to a numbered name.
    struct Case {
        TFragment range;
        const char* name;
    } cases[] = {
        {{Pos(0, 0), Pos(0, 11)}, "_2024_report"},
        {{Pos(0, 0), Pos(0, 26)}, "_2024_report___final__draft"},
        {{Pos(1, 0), Pos(1, 0)}, "Bookmark_1"},
    };
    for (const Case& c : cases) {
        PlaceCaret(c.range.Start.Par, c.range.Start.Offset);
        EXPECT_EQ(c.name, ProposeBookmarkName(*doc, c.range));
    }
    SelectRange(0, 0, 0, 11);
    Insert("_2024_report");
    // With the name taken, the proposal adds a number starting at 1, unlike insertion over several
    // fragments, which starts at 2.
    EXPECT_EQ("_2024_report_1", ProposeBookmarkName(*doc, TFragment{Pos(0, 0), Pos(0, 11)}));
}

}  // namespace
