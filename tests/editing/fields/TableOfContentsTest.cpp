// Tables of contents: built from the headings with page numbers, leaders
// and links, updated after an edit moves a heading to another page,
// replaced and removed, each undone exactly.
#include <gtest/gtest.h>

#include "editing/fields/PagedDocTestSupport.h"
#include "document/model/Section.h"
#include "editing/fields/TableOfContents.h"
#include "foundation/styles/TabStops.h"
#include "editing/operations/FormatCharacter.h"
#include "support/TestSupport.h"

using namespace fields_test;

namespace {

const std::string kHeadings =
    "Intro\\par {\\pard\\s1 Chapter 1\\par}\\pard Text\\par {\\pard\\s1 \\page Chapter 2\\par}"
    "{\\pard\\s2 Section 2.1\\par}\\pard More\\par ";

class TocTest : public PagedDocTest {
protected:
    int32_t Insert(bool update = false) {
        TTocRequest request;
        request.Update = update;
        int32_t count = -1;
        void* args[] = {&request, &count};
        ExecuteOperation(D(), okInsertTableOfContents, args);
        return count;
    }
    std::string Text(int32_t par) {
        std::string s;
        for (char c : undo_test::Plain(D(), par)) s += c == char(scTab) ? '>' : c;
        return s;
    }
    std::string StyleName(int32_t par) { return (*D().Styles)[D().Par(par)->Format[paStyle]].Name; }
    int32_t ParLength(TDoc& d, int32_t par) { return d.Par(par)->Text.Size; }
    int32_t ParOf(const std::string& text) {
        for (int32_t p = 0; p < D().StoryEnd(stMain) + 1; ++p)
            if (undo_test::Plain(D(), p) == text) return p;
        return -1;
    }
};

TEST_F(TocTest, TableFromHeadingsWithPageNumbersLeadersAndLinks) {
    Load(kHeadings, 8000);
    ASSERT_EQ(2, int32_t(D().Pages.size()));
    const std::string before = Rtf();
    EXPECT_EQ(4, Insert());
    EXPECT_EQ("Table Of Contents", Text(0));
    EXPECT_EQ("Chapter 1>1", Text(1));
    EXPECT_EQ("Chapter 2>2", Text(2));
    EXPECT_EQ("Section 2.1>2", Text(3));
    EXPECT_EQ("", Text(4));
    EXPECT_EQ("Intro", Text(5));
    EXPECT_EQ("TOC Title", StyleName(0));
    EXPECT_EQ("TOC 1", StyleName(1));
    EXPECT_EQ("TOC 2", StyleName(3));

    // One right tab stop at the text width with dot leaders.
    const TTabTable* tabs = TabManager->Table(D().Par(1)->Format[paTabTable]);
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(1, tabs->Count());
    EXPECT_EQ(2880u | 2u << 24 | 1u << 28, uint32_t((*tabs)[0]));

    // Each entry links to a bookmark on its heading; the table is a TOC field in a bookmark.
    TField* link = FieldOfType(ftHyperlink, 1);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ("HYPERLINK \\l \"Chapter_2\"", link->Instruction);
    TField* mark = FindBookmark(D(), "Chapter_2");
    ASSERT_NE(nullptr, mark);
    TFragment r;
    ASSERT_TRUE(GetFieldRange(D(), *mark, r));
    EXPECT_EQ(ParOf("\x08" "Chapter 2"), r.Start.Par);
    EXPECT_EQ(1, r.Start.Offset);
    EXPECT_EQ("PAGEREF Chapter_2", FieldOfType(ftPageRef, 1)->Instruction);
    ASSERT_NE(nullptr, FieldOfType(ftToc));
    EXPECT_EQ("TOC \\h \\o \"1-3\" \\r2 \\e \"Table Of Contents\"", FieldOfType(ftToc)->Instruction);
    EXPECT_NE(nullptr, FindBookmark(D(), "_Table_Of_Contents"));

    // Building and its page-number update undo together, exactly.
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
}

// The stop goes to the page's text width though the section was not laid
// out since its margins changed (as for a document without a view).
TEST_F(TocTest, TheRightTabStopFollowsTheMarginsNotAStaleWidth) {
    Load(kHeadings, 8000);
    TPageParams& p = D().Sections.front()->PageParams;
    p.RightMargin += 1000;
    const int32_t width = p.Width - p.LeftMargin - p.RightMargin;
    ASSERT_NE(width, p.TextWidth);
    EXPECT_EQ(4, Insert());
    const TTabTable* tabs = TabManager->Table(D().Par(1)->Format[paTabTable]);
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(1, tabs->Count());
    EXPECT_EQ(uint32_t(width) | 2u << 24 | 1u << 28, uint32_t((*tabs)[0]));
}

TEST_F(TocTest, UpdateAfterAHeadingMovesToAnotherPage) {
    Load(kHeadings, 8000);
    ASSERT_EQ(4, Insert());
    ASSERT_EQ("Chapter 2>2", Text(2));
    // Taking the page break out brings the second chapter onto page 1.
    const int32_t heading = ParOf("\x08" "Chapter 2");
    ASSERT_GE(heading, 0);
    TDocPos from = Pos(heading, 0), to = Pos(heading, 1);
    uint16_t flags = 0;
    void* deleteArgs[] = {nullptr, &from, &to, &flags};
    ExecuteOperation(D(), okDeleteText, deleteArgs);
    ASSERT_EQ("Chapter 2", undo_test::Plain(D(), heading));
    // The user's italics on the title survive the update through the "TOC Title" style.
    TCharFormat italic;
    std::fill(std::begin(italic.Values), std::end(italic.Values), NotSet);
    italic[caItalic] = 1;
    TFragment title;
    MakeFragment(0, 0, 0, ParLength(D(), 0) - 1, title);
    BeginOperation(D(), nullptr);
    FormatFont(D(), nullptr, &title, italic, 0);
    EndOperationScope(D());
    PlaceCaret(1, 3);  // inside the table
    D().Caret = Pos(1, 3);
    const std::string before = Rtf();
    EXPECT_EQ(4, Insert(true));
    EXPECT_EQ("Chapter 1>1", Text(1));
    EXPECT_EQ("Chapter 2>1", Text(2));
    EXPECT_EQ("Section 2.1>1", Text(3));
    TCharFormat now;
    CharFormatAt(D(), Pos(0, 2), now);
    EXPECT_EQ(1, now[caItalic]);
    // One table still: the old one was replaced, with its bookmarks and fields.
    EXPECT_EQ(nullptr, FieldOfType(ftToc, 1));
    EXPECT_EQ(nullptr, FindBookmark(D(), "_Table_Of_Contents_2"));
    EXPECT_EQ(nullptr, FindBookmark(D(), "Chapter_2_1"));
    EXPECT_EQ("Intro", Text(5));
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
}

TEST_F(TocTest, ASecondTableAboveTheFirstStopsBeforeItAndTakesTheNextName) {
    Load("Top\\par {\\pard\\s1 Early\\par}\\pard Intro\\par {\\pard\\s1 Chapter 1\\par}"
         "{\\pard\\s1 Chapter 1\\par}",
         8000);
    PlaceCaret(2, 0);
    D().Caret = Pos(2, 0);
    ASSERT_EQ(3, Insert());
    // Two headings with the same text get two bookmarks.
    EXPECT_NE(nullptr, FindBookmark(D(), "Chapter_1"));
    EXPECT_NE(nullptr, FindBookmark(D(), "Chapter_1_1"));
    EXPECT_EQ("PAGEREF Chapter_1_1", FieldOfType(ftPageRef, 1)->Instruction);

    PlaceCaret(0, 0);
    D().Caret = Pos(0, 0);
    ASSERT_EQ(2, Insert());
    EXPECT_EQ("Early>1", Text(1));
    EXPECT_EQ("", Text(2));
    EXPECT_EQ("Top", Text(3));
    EXPECT_NE(nullptr, FindBookmark(D(), "_Table_Of_Contents"));
    EXPECT_NE(nullptr, FindBookmark(D(), "_Table_Of_Contents_2"));
    EXPECT_NE(nullptr, FieldOfType(ftToc, 1));
}

TEST_F(TocTest, NoHeadingsGivesTheMessageAndRemovingKeepsTheText) {
    Load("Just text\\par ", 8000);
    {
        testing_support::MessageCatcher catcher;
        EXPECT_EQ(0, Insert());
        ASSERT_EQ(1u, catcher.messages.size());
        EXPECT_NE(std::string::npos, catcher.messages[0].Text.find("no paragraph associated with \"Heading\" styles"));
    }
    Load(kHeadings, 8000);
    ASSERT_EQ(4, Insert());
    const std::string before = Rtf();
    TField* toc = FieldOfType(ftToc);
    testing_support::MessageCatcher catcher(mrNo);
    void* args[] = {toc};
    ExecuteOperation(D(), okRemoveTableOfContents, args);
    EXPECT_EQ(nullptr, FieldOfType(ftToc));
    EXPECT_EQ(nullptr, FieldOfType(ftPageRef));
    EXPECT_EQ(nullptr, FieldOfType(ftHyperlink));
    EXPECT_EQ("Chapter 1>1", Text(1));
    ASSERT_EQ(1u, catcher.messages.size());
    EXPECT_NE(nullptr, FindBookmark(D(), "Chapter_1"));
    UndoOperations(D(), false);
    EXPECT_EQ(before, Rtf());
}

}  // namespace
