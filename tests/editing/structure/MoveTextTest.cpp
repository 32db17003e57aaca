// Moving and duplicating text and paragraphs through the operation table:
// the text lands where it was dropped with its own look, and undo gives
// back exactly the document before.
#include <gtest/gtest.h>

#include "editing/operations/Typing.h"
#include "editing/structure/MoveText.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

// Loads short RTF texts into the fixture's document, runs operations on them by code and reads
// back the resulting text, formats and fields. Positions are pairs of paragraph and character
// offset, both counted from 0. Move packs its arguments for ExecuteOperation, while the paragraph
// test builds its own one-element array. Where undo is checked, the Written snapshot has to be
// taken before the operation, because ExpectExactUndoRedo compares against it.
class MoveTextTest : public StructureTest {
protected:
    // The operation takes untyped pointers, so their order here is a contract: fragments, start,
    // end, drop point, flags. They point at this call's own parameters and are valid only until it
    // returns. A null f means the single range from s to e is used.
    void Move(uint8_t code, TDocPos s, TDocPos e, TDocPos d, uint16_t flags = 0, TCompoundFragment* f = nullptr) {
        void* args[] = {f, &s, &e, &d, &flags};
        ExecuteOperation(*doc, code, args);
    }
    TCharFormat FormatAt(int32_t par, int32_t k) {
        // Zeroed first, so an attribute that FormatOfChar leaves alone reads as 0 and not as
        // garbage.
        TCharFormat f{};
        FormatOfChar(*doc->Par(par), k, f);
        return f;
    }
};

TEST_F(MoveTextTest, AWordDraggedForwardLandsWhereItWasDroppedWithItsLook) {
    Load("\\pard one {\\b two} three four\\par\\pard five\\par");
    const std::string before = Written();
    // "two " to just before "four": the drop point is counted in the text
    // as it was before the word left.
    Move(okMoveText, Pos(0, 4), Pos(0, 8), Pos(0, 14));
    // Taking out 4 characters ahead of the drop point shifts it from 14 to 10, so "two" starts at
    // 10 and "four" is at 14 again.
    EXPECT_EQ("one three two four", Plain(0));
    EXPECT_EQ(1, FormatAt(0, 10)[caBold]);
    EXPECT_EQ(0, FormatAt(0, 14)[caBold]);
    EXPECT_EQ(0, FormatAt(0, 4)[caBold]);
    ExpectExactUndoRedo(before);
}

TEST_F(MoveTextTest, ARangeOverParagraphsMovesBackwardsAndUndoesExactly) {
    Load("\\pard alpha\\par\\pard\\qc {\\i beta}\\par\\pard gamma\\par\\pard delta\\par");
    const std::string before = Written();
    // "beta\rgamma" (from the start of paragraph 1 to the end of "gam") to the start.
    Move(okMoveText, Pos(1, 0), Pos(2, 3), Pos(0, 0));
    EXPECT_EQ("beta", Plain(0));
    // The range holds the paragraph mark of "beta", so its centring comes along. "gam" brings no
    // mark and runs into "alpha".
    EXPECT_EQ(1, doc->Par(0)->Format[paAlignment]);
    EXPECT_EQ("gamalpha", Plain(1));
    EXPECT_EQ("ma", Plain(2));
    EXPECT_EQ(1, FormatAt(0, 0)[caItalic]);
    ExpectExactUndoRedo(before);
}

TEST_F(MoveTextTest, MovesThatGoNowhereRecordNothing) {
    Load("\\pard one two\\par\\pard three\\par");
    for (auto [s, e, d] : {std::tuple{Pos(0, 0), Pos(0, 3), Pos(0, 3)},   // onto its own end
                           std::tuple{Pos(0, 0), Pos(0, 3), Pos(0, 1)},   // into itself
                           std::tuple{Pos(0, 2), Pos(0, 2), Pos(1, 0)}}) { // nothing to move
        Move(okMoveText, s, e, d);
        EXPECT_FALSE(doc->Flag(dfCommitted));
    }
    EXPECT_EQ("one two", Plain(0));
}

TEST_F(MoveTextTest, AWholeHyperlinkTravelsWithItsText) {
    Load("\\pard see {\\field{\\*\\fldinst HYPERLINK \"http://example.com\"}{\\fldrslt here}} now\\par");
    const std::string before = Written();
    Move(okMoveText, Pos(0, 4), Pos(0, 8), Pos(0, 0));
    // Without ifSmartSpaces the spaces on both sides of the link stay, hence two before "now".
    EXPECT_EQ("heresee  now", Plain(0));
    TFragment range;
    ASSERT_EQ(1u, Fields().size());
    ASSERT_TRUE(FindFieldRange(*doc, *Fields()[0], range));
    EXPECT_EQ(0, range.Start.Offset);
    EXPECT_EQ(4, range.End.Offset);
    ExpectExactUndoRedo(before);
}

TEST_F(MoveTextTest, SmartSpacesTidyAllThreePlaces) {
    Load("\\pard the quick brown fox\\par");
    Move(okMoveText, Pos(0, 4), Pos(0, 9), Pos(0, 19), ifSmartSpaces);
    // A plain move would give "the  brown foxquick"; the flag drops the doubled space and adds one
    // before "quick".
    EXPECT_EQ("the brown fox quick", Plain(0));
}

TEST_F(MoveTextTest, DuplicatedTextKeepsFormatsAndFieldsOrTurnsThemToText) {
    Load("\\pard a {\\b bold} {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt link}} z\\par\\pard end\\par");
    const std::string before = Written();
    Move(okDuplicateText, Pos(0, 2), Pos(0, 11), Pos(1, 0));
    EXPECT_EQ("bold linkend", Plain(1));
    EXPECT_EQ(1, FormatAt(1, 0)[caBold]);
    EXPECT_EQ(0, FormatAt(1, 4)[caBold]);
    ASSERT_EQ(2u, Fields().size());
    TFragment range;
    ASSERT_TRUE(FindFieldRange(*doc, *Fields()[1], range));
    // The copy "bold link" fills offsets 0 to 9 of paragraph 1, with the link text from 5 up to 9.
    EXPECT_EQ(1, range.Start.Par);
    EXPECT_EQ(5, range.Start.Offset);
    EXPECT_EQ(9, range.End.Offset);
    EXPECT_EQ(88, Fields()[1]->Type);
    ExpectExactUndoRedo(before);
    EXPECT_EQ(2u, Fields().size());
    // The undo and redo check leaves the copy in place. Without this undo the second run would
    // give "bold linkbold linkend".
    UndoOperations(*doc, false);
    EXPECT_EQ(1u, Fields().size());

    Move(okDuplicateText, Pos(0, 2), Pos(0, 11), Pos(1, 0), ifFieldsToText);
    EXPECT_EQ("bold linkend", Plain(1));
    EXPECT_EQ(1u, Fields().size());
}

TEST_F(MoveTextTest, ADuplicatedBookmarkStaysOneAndListsComeAlong) {
    Load("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard\\ls1 {\\*\\bkmkstart here}item{\\*\\bkmkend here}\\par\\pard\\ls1 next\\par\\pard end\\par");
    ASSERT_EQ(1u, Fields(fkBookmark).size());
    ASSERT_NE(0, doc->Par(0)->Format[paList]);
    const std::string before = Written();
    // Ending at the start of paragraph 1 takes in the mark of "item", so a whole paragraph is
    // copied and "end" moves down to 3.
    Move(okDuplicateText, Pos(0, 0), Pos(1, 0), Pos(2, 0));
    EXPECT_EQ("item", Plain(2));
    EXPECT_EQ("end", Plain(3));
    // Names are unique: the copy carries no second "here".
    EXPECT_EQ(1u, Fields(fkBookmark).size());
    // The copied item is an item of a list again.
    EXPECT_NE(0, doc->Par(2)->Format[paList]);
    ExpectExactUndoRedo(before);
}

TEST_F(MoveTextTest, SeveralFragmentsGatherAtTheDestination) {
    Load("\\pard one two three\\par\\pard four\\par\\pard end\\par");
    TCompoundFragment f;
    f.SetCount(2);
    f.Items(0) = TFragment{Pos(0, 0), Pos(0, 3)};
    f.Items(1) = TFragment{Pos(1, 0), Pos(1, 4)};
    const std::string before = Written();
    Move(okMoveText, Pos(0, 0), Pos(0, 3), Pos(2, 0), 0, &f);
    EXPECT_EQ(" two three", Plain(0));
    // The second fragment stops before the paragraph mark, so its emptied paragraph remains.
    EXPECT_EQ("", Plain(1));
    // The fragments arrive in order with a paragraph break between them; the last one joins the
    // text at the drop point.
    EXPECT_EQ("one", Plain(2));
    // The gathered text keeps a space from the text after it.
    EXPECT_EQ("four end", Plain(3));
    ExpectExactUndoRedo(before);
}

TEST_F(MoveTextTest, ParagraphsMoveUpAndDownWithinTheirStory) {
    Load("\\pard a\\par\\pard\\qr {\\b b}\\par\\pard c\\par");
    const std::string before = Written();
    PlaceCaret(1, 0);
    // The sign gives the direction, and the caret or selection decides which paragraphs move.
    int32_t up = -1, down = 1;
    void* upArgs[] = {&up};
    void* downArgs[] = {&down};
    ExecuteOperation(*doc, okMoveParagraphs, upArgs);
    EXPECT_EQ("b", Plain(0));
    EXPECT_EQ(2, doc->Par(0)->Format[paAlignment]);
    EXPECT_EQ("a", Plain(1));
    ExpectExactUndoRedo(before);
    // Back to a, b, c, since the checks below count on that order.
    UndoOperations(*doc, false);
    // The first paragraph cannot go up, the last one not down.
    PlaceCaret(0, 0);
    ExecuteOperation(*doc, okMoveParagraphs, upArgs);
    EXPECT_FALSE(doc->Flag(dfCommitted));
    PlaceCaret(2, 0);
    ExecuteOperation(*doc, okMoveParagraphs, downArgs);
    EXPECT_FALSE(doc->Flag(dfCommitted));
    // Two selected paragraphs go down together.
    SelectRange(0, 0, 1, 1);
    ExecuteOperation(*doc, okMoveParagraphs, downArgs);
    EXPECT_EQ("c", Plain(0));
    EXPECT_EQ("a", Plain(1));
    EXPECT_EQ("b", Plain(2));
}

}  // namespace
