// Deleting over ranges and selections, and replacing text.
#include <gtest/gtest.h>

#include "editing/operations/DeleteText.h"
#include "editing/operations/EditingTestSupport.h"

using namespace editing_test;
using undo_test::Fill;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

class DeleteTextTest : public EditingTest {
protected:
    // With a null fragment the range from start to end is deleted, otherwise the fragments are.
    void Delete(const TCompoundFragment* fragment, TDocPos start, TDocPos end, uint16_t flags = 0) {
        // The operation takes untyped pointers, so their order and exact types must match what it
        // reads. They point at this call's own parameters, which live until it returns.
        void* args[] = {const_cast<TCompoundFragment*>(fragment), &start, &end, &flags};
        ExecuteOperation(doc, okDeleteText, args);
    }
};

TEST_F(DeleteTextTest, SingleRangesAndTheirExactUndo) {
    struct Case {
        const char* name;
        TDocPos start, end;
        const char* expected;  // paragraphs joined by "|"
    } cases[] = {
        {"inside a paragraph", Pos(0, 1), Pos(0, 4), "ae|fgh|ijk"},
        {"over a paragraph break", Pos(0, 2), Pos(1, 1), "abgh|ijk"},
        {"whole middle paragraph", Pos(1, 0), Pos(1, 4), "abcde|ijk"},
        // The story's last mark stays when a deletion runs to the end.
        {"to the end of the text", Pos(1, 1), Pos(2, 4), "abcde|f"},
        {"everything", Pos(0, 0), Pos(2, 4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The asterisks switch a format and are not text: the first paragraph reads "abcde", and
        // the offsets count only its letters. Offset 4 in "fgh" lies behind the mark, so a range
        // up to there takes the paragraph break too.
        Rebuild({"ab*c*de", "fgh", "ijk"});
        std::string before = Snapshot(doc);
        Delete(nullptr, c.start, c.end);
        std::string got;
        for (int32_t p = 0; p < doc.ParCount(); ++p) {
            if (p) got += "|";
            got += Plain(doc, p);
        }
        EXPECT_EQ(c.expected, got);
        if (doc.Flag(dfCommitted)) ExpectExactUndoRedo(before);
    }
}

TEST_F(DeleteTextTest, JoinedParagraphKeepsTheFirstParagraphsFormat) {
    Fill(doc, {"left text", "right text"});
    // Differs from the first paragraph's 0, so the check below can tell whose format survived.
    doc.Par(1)->Format[paAlignment] = 2;
    std::string before = Snapshot(doc);
    Delete(nullptr, Pos(0, 4), Pos(1, 5));
    ASSERT_EQ(1, doc.ParCount());
    EXPECT_EQ("left text", Plain(doc, 0));
    EXPECT_EQ(0, doc.Par(0)->Format[paAlignment]);
    ExpectExactUndoRedo(before);
}

TEST_F(DeleteTextTest, BackspaceTakesTrailingEmptyParagraphsDeleteKeepsTheLastMark) {
    // The range covers both empty paragraphs including the last mark. Deleting forward leaves
    // "text" and one empty paragraph, backward only "text".
    for (uint16_t flags : {uint16_t(0), uint16_t(ifBackward)}) {
        SCOPED_TRACE(flags);
        Rebuild({"text", "", ""});
        Delete(nullptr, Pos(1, 0), Pos(2, 1), flags);
        EXPECT_EQ(flags ? 1 : 2, doc.ParCount());
        EXPECT_EQ("text", Plain(doc, 0));
    }
}

TEST_F(DeleteTextTest, SeveralFragmentsGoLastFirstAndUndoTogether) {
    Fill(doc, {"alpha beta gamma", "delta *epsilon* zeta"});
    TCompoundFragment sel;
    sel.SetCount(3);
    sel.Items(0) = TFragment{Pos(0, 0), Pos(0, 6)};    // "alpha "
    // This fragment joins the two paragraphs. Were it deleted before the third one, the positions
    // in paragraph 1 would no longer hold.
    sel.Items(1) = TFragment{Pos(0, 10), Pos(1, 6)};   // " gamma" and "delta "
    sel.Items(2) = TFragment{Pos(1, 13), Pos(1, 18)};  // " zeta"
    std::string before = Snapshot(doc);
    Delete(&sel, Pos(0, 0), Pos(0, 0));
    ASSERT_EQ(1, doc.ParCount());
    EXPECT_EQ("betaepsilon", Plain(doc, 0));
    // Three fragments, but a single entry in the undo list.
    ASSERT_EQ(1u, doc.UndoList.size());
    ExpectExactUndoRedo(before);
}

TEST_F(DeleteTextTest, EmptyRangesDeleteNothing) {
    Fill(doc, {"abc"});
    TCompoundFragment sel;
    sel.SetCount(2);
    sel.Items(0) = TFragment{Pos(0, 1), Pos(0, 1)};
    sel.Items(1) = TFragment{Pos(0, 2), Pos(0, 2)};
    Delete(&sel, Pos(0, 0), Pos(0, 0));
    // Nothing was deleted, so no operation may be committed, whether the empty range comes as
    // fragments or as positions.
    EXPECT_FALSE(doc.Flag(dfCommitted));
    Delete(nullptr, Pos(0, 2), Pos(0, 2));
    EXPECT_FALSE(doc.Flag(dfCommitted));
    EXPECT_EQ("abc", Plain(doc, 0));
}

TEST_F(DeleteTextTest, ReplacingTakesTheReplacedTextsLookAndUndoesExactly) {
    Fill(doc, {"keep /old/ text"});
    std::string before = Snapshot(doc);
    TMemory text;
    Bytes("new\rline", text);
    // The slashes are format switches, so 5 to 8 is "old" in "keep old text".
    TDocPos start = Pos(0, 5), end = Pos(0, 8);
    uint16_t flags = 0;
    // Unlike deleting, replacing takes no fragment in front; the range comes first.
    void* args[] = {&start, &end, &text, &flags};
    ExecuteOperation(doc, okReplaceText, args);
    ASSERT_EQ(2, doc.ParCount());
    EXPECT_EQ("keep new", Plain(doc, 0));
    EXPECT_EQ("line text", Plain(doc, 1));
    TCharFormat f{};
    // Offset 5 is the "n" of "new", which took the italic of "old". In the next paragraph offset 4
    // is the space behind "line", old text that was never italic.
    FormatOfChar(*doc.Par(0), 5, f);
    EXPECT_EQ(1, f[caItalic]);
    FormatOfChar(*doc.Par(1), 4, f);
    EXPECT_EQ(0, f[caItalic]);
    ExpectExactUndoRedo(before);
}

}  // namespace
