// Field update on laid-out documents: page numbers, page counts, page and
// note references after pagination, the texts of results that cannot be
// computed, nested fields, and the exact undo of an update.
#include <gtest/gtest.h>

#include "editing/fields/PagedDocTestSupport.h"
#include "platform/text/CodePages.h"

using namespace fields_test;

namespace {

// The instruction passes through two levels of escaping: "\\\\* roman" in C++ is \\* roman in the
// RTF, which the reader takes as the switch \* roman. The placeholder result shows whether an
// update replaced it.
std::string Fld(const std::string& instruction, const std::string& result) {
    return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt " + result + "}}";
}

// Three pages; a bookmark on page 2; a footnote on page 3 with a bookmark around its reference.
const std::string kThreePages =
    "Page " + Fld("PAGE", "x") + " of " + Fld("NUMPAGES", "x") + "\\par "
    "Points to " + Fld("PAGEREF target", "x") + " and " + Fld("NOTEREF noted", "x") + "\\par "
    "Missing " + Fld("PAGEREF nowhere", "x") + " and " + Fld("NOTEREF nowhere", "x") + "\\par "
    "\\page {\\*\\bkmkstart target}Target{\\*\\bkmkend target} on two " + Fld("PAGE", "x") + "\\par "
    "\\page Note{\\*\\bkmkstart noted}{\\super\\chftn{\\footnote\\pard\\plain{\\super\\chftn} The note.}}"
    "{\\*\\bkmkend noted} on three " + Fld("PAGE \\\\* roman", "x") + "\\par ";

TEST_F(PagedDocTest, PageFieldsAndReferencesAfterPagination) {
    Load(kThreePages);
    // The expected numbers below rest on the two page breaks giving exactly three pages.
    ASSERT_EQ(3, int32_t(D().Pages.size()));
    const std::string before = Rtf();
    UpdateAll();
    ASSERT_TRUE(D().Flag(dfCommitted));
    // Fields of one type are picked in document order, so the three PAGE fields stand on pages 1,
    // 2 and 3; the roman switch turns the last into "iii".
    EXPECT_EQ("1", ResultOf(*FieldOfType(ftPage, 0)));
    EXPECT_EQ("2", ResultOf(*FieldOfType(ftPage, 1)));
    EXPECT_EQ("iii", ResultOf(*FieldOfType(ftPage, 2)));
    EXPECT_EQ("3", ResultOf(*FieldOfType(ftNumPages)));
    // Both targets come after the fields that refer to them. The bookmark is on page 2, and the
    // bookmarked note is the first in the document.
    EXPECT_EQ("2", ResultOf(*FieldOfType(ftPageRef, 0)));
    EXPECT_EQ("1", ResultOf(*FieldOfType(ftNoteRef, 0)));
    // Results that cannot be computed are written as text.
    EXPECT_EQ("?", ResultOf(*FieldOfType(ftPageRef, 1)));
    EXPECT_EQ("Note reference not found!", ResultOf(*FieldOfType(ftNoteRef, 1)));

    // The whole update is one undoable step.
    const std::string after = Rtf();
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
    RedoOperations(D());
    EXPECT_EQ(after, Rtf());
}

TEST_F(PagedDocTest, DraftViewCountsThePrintedPages) {
    // Draft view ignores breaks before paragraphs; the printed pages have them.
    Load(Fld("NUMPAGES", "x") + "\\par \\pard\\pagebb Two\\par \\pard\\pagebb Three\\par ");
    // Taken before the switch to draft view, as the count the field must still give afterwards.
    const int32_t printed = int32_t(D().Pages.size());
    D().ViewMode = vmDraft;
    ClearLayout(D());
    RepaginateAll(D());
    // If both views had the same number of pages, the result could not show which count was used.
    ASSERT_NE(printed, int32_t(D().Pages.size()));
    UpdateAll();
    // The update must leave the view as it found it, even though its count is not that of the
    // draft layout.
    EXPECT_EQ(vmDraft, D().ViewMode);
    EXPECT_EQ(std::to_string(printed), ResultOf(*FieldOfType(ftNumPages)));
}

TEST_F(PagedDocTest, PageNumbersFollowASectionThatRestartsNumbering) {
    Load("One\\page Two\\sect\\sectd\\pgnrestart\\pgnstarts5 Three " + Fld("PAGE", "x") + "\\page Four " +
         Fld("PAGE", "x") + "\\par ");
    ASSERT_EQ(4, int32_t(D().Pages.size()));
    UpdateAll();
    // The second section starts on the third page with number 5, so the four pages are numbered 1,
    // 2, 5 and 6. PageNumberOfPage takes an index from 0: index 3 gives 6 and index 1 gives 2.
    EXPECT_EQ("5", ResultOf(*FieldOfType(ftPage, 0)));
    EXPECT_EQ("6", ResultOf(*FieldOfType(ftPage, 1)));
    RepaginateAll(D());
    EXPECT_EQ(6, PageNumberOfPage(D(), 3));
    EXPECT_EQ(2, PageNumberOfPage(D(), 1));
}

TEST_F(PagedDocTest, ResultsThatCannotBeComputedAndOtherTypes) {
    Load("{\\pard\\s1 Chapter\\par}\\pard " + Fld("STYLEREF \"heading 1\"", "x") + " " +
         Fld("STYLEREF \"heading 2\"", "x") + " " + Fld("STYLEREF \"heading 1\" \\\\n", "x") + " " +
         Fld("CREATEDATE", "x") + " " + Fld("TITLE \\\\* Upper", "x") + " " + Fld("FILESIZE \\\\k", "x") + "\\par ");
    D().DocProps.Title = u"my title";
    // A zero creation date stands for no date and is expected to give "(None)".
    D().DocProps.Created = 0;
    // With the \k switch 2047 bytes give 1: 2047 / 1024 is just under 2 and is cut down, not
    // rounded.
    D().DocProps.FileSize = 2047;
    UpdateAll();
    EXPECT_EQ("Chapter", ResultOf(*FieldOfType(ftStyleRef, 0)));
    // The style is in the style sheet but no paragraph uses it. The message spells it "Heading 2"
    // although the instruction has a small h.
    EXPECT_EQ("No paragraph with style \"Heading 2\" could be found!", ResultOf(*FieldOfType(ftStyleRef, 1)));
    // The \n switch asks for the paragraph's number, and the "Chapter" paragraph has none.
    EXPECT_EQ("The closest paragraph with style \"Heading 1\" does not include numbering!",
              ResultOf(*FieldOfType(ftStyleRef, 2)));
    EXPECT_EQ("(None)", ResultOf(*FieldOfType(21)));
    EXPECT_EQ("MY TITLE", ResultOf(*FieldOfType(ftTitle)));
    EXPECT_EQ("1", ResultOf(*FieldOfType(69)));
}

TEST_F(PagedDocTest, AnInsertedFieldShowsItsResultAndUndoesInOneStep) {
    Load("One\\page Two\\par ");
    const std::string before = Rtf();
    D().Caret = Pos(0, 3);
    D().Selection->Reset();
    uint8_t type = ftNumPages;
    void* args[] = {&type, nullptr, nullptr};
    ExecuteOperation(D(), okInsertField, args);
    ASSERT_NE(nullptr, FieldOfType(ftNumPages));
    EXPECT_EQ("2", ResultOf(*FieldOfType(ftNumPages)));
    // The caret was at 3, after "One", and ends behind the one-character result "2".
    EXPECT_EQ(4, D().Caret.Offset);
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
}

TEST_F(PagedDocTest, FooterWordCountsComeFromTheStoredCounts) {
    Load("{\\footer Words " + Fld("NUMWORDS", "x") + "\\par}One two three\\page four\\par ");
    TField* words = FieldOfType(ftNumWords);
    ASSERT_NE(nullptr, words);
    ASSERT_EQ(stHeadersFooters, D().StoryOf(words->Range.Start.Par));
    // Set by hand so that the check below proves that the refresh clears it.
    D().SetFlag(dfPageFieldsStale, true);
    UpdateStatisticsFields(D());
    EXPECT_FALSE(D().Flag(dfPageFieldsStale));
    // As pagination updates each page's footer: no undo record, the same total on every page.
    for (int32_t page : {0, 1}) {
        // The range is read again in each round, since the update before it has rewritten the
        // result.
        TFragment footer;
        ASSERT_TRUE(GetFieldRange(D(), *words, footer));
        SetPageBeingLaidOut(D(), page);
        // The flag and the operation scope are closed in reverse order before the result is read.
        D().PushFlag(dfHeaderFooterFields);
        BeginOperation(D(), nullptr);
        UpdateFields(D(), nullptr, &footer, AutoUpdatedFieldTypes());
        EndOperationScope(D());
        D().PopFlag();
        // Body words on both pages count, "One two three" and "four"; the footer's own word does
        // not.
        EXPECT_EQ("4", ResultOf(*words));
    }
    EXPECT_FALSE(CanUndo(D()));
}

TEST_F(PagedDocTest, AFieldNestedInAnUpdatedFieldGoesWithTheOuterResult) {
    // The inner field lies inside the outer one's result, so replacing that result with "1"
    // removes its marks too.
    Load("A " + Fld("PAGE", "x " + Fld("NUMPAGES", "y") + " z") + " B\\par ");
    ASSERT_NE(nullptr, FieldOfType(ftNumPages));
    const std::string before = Rtf();
    UpdateAll();
    EXPECT_EQ("1", ResultOf(*FieldOfType(ftPage)));
    EXPECT_EQ(nullptr, FieldOfType(ftNumPages));
    EXPECT_EQ("A 1 B", undo_test::Plain(D(), 0));
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
    // Undo has to bring back the inner field itself with its old result "y", not just the text
    // around it.
    ASSERT_NE(nullptr, FieldOfType(ftNumPages));
    EXPECT_EQ("y", ResultOf(*FieldOfType(ftNumPages)));
}

}  // namespace
