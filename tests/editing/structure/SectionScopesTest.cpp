// Page settings, columns and note options applied to the "Apply to"
// scopes: the sections each scope makes and changes, and one undo step
// that gives the document back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/structure/SectionScopes.h"
#include "editing/structure/StructureTestSupport.h"

using namespace structure_test;

namespace {

// One section with a header and three paragraphs. When the section is cut, the header shows which
// of the new sections keeps it.
constexpr const char* kOneSection = "\\sectd{\\header\\pard head\\par}\\pard one\\par\\pard two\\par\\pard three\\par";
// Two sections without headers, the first with two paragraphs. The \sbkpage of the second appears
// in the descriptions as break kind 1 behind the first, because a section carries the kind of
// break that ends it.
constexpr const char* kTwoSections = "\\sectd\\pard one\\par\\pard two\\sect\\sectd\\sbkpage\\pard three\\par";

// Names the one value a case changes. The test turns it into the kind of request and reads the
// matching record.
enum TChangeKind { ckColumns, ckLeftMargin, ckFootnoteStart };

struct TScopeCase {
    const char* name;
    const char* body;
    TFragment selection;  // a caret when start and end are the same
    int32_t scope;
    TChangeKind change;
    // Per section in document order: its paragraphs' text, then after '|'
    // the break kind (none for the last section), the column count, the
    // left margin, the footnote start and 'H' when it holds a header.
    const char* expected;
};

class SectionScopesTest : public StructureTest {
protected:
    // Equal ends are placed as a caret, other fragments as a selection, since scopes such as "this
    // point forward" start from a caret and "selected text" needs a range.
    void Select(const TFragment& f) {
        if (f.Start.Par == f.End.Par && f.Start.Offset == f.End.Offset)
            PlaceCaret(f.Start.Par, f.Start.Offset);
        else
            SelectRange(f.Start.Par, f.Start.Offset, f.End.Par, f.End.Offset);
    }

    // Puts the sections into one line of text, so that a wrong cut, a lost header or a changed
    // neighbour shows up in a single comparison. "one|0,1,1800,1,H / two|,2,1800,1" reads as two
    // sections, the second with two columns.
    std::string Describe() {
        // The sorted list and the paragraph ranges are read below, so they have to be brought up
        // to date after an operation has cut or merged sections.
        doc->UpdateSections();
        std::string out;
        for (size_t i = 0; i < doc->SortedSections.size(); ++i) {
            const TSection& s = *doc->SortedSections[i];
            if (i) out += " / ";
            for (int32_t p = s.FirstPar; p <= s.LastPar; ++p) out += (p > s.FirstPar ? " " : "") + Plain(p);
            out += "|";
            if (i + 1 < doc->SortedSections.size()) out += std::to_string(s.Format.BreakKind);
            out += "," + std::to_string(s.Format.ColumnCount) + "," + std::to_string(s.PageParams.LeftMargin) + "," +
                   std::to_string(s.FootnoteOptions.StartAt);
            if (s.HeaderFooter[hfHeader]) out += ",H";
        }
        return out;
    }
};

TEST_F(SectionScopesTest, EachScopeChangesItsSectionsAsOneUndoStep) {
    // A position inside a paragraph cuts it: (1, 1) splits "two" into "t" and "wo" with a section
    // break between them. A position at a paragraph start cuts no text. A selection in the middle
    // makes three sections and changes the middle one, while one reaching the end of the text
    // makes just two. The header stays with the first piece.
    const TScopeCase cases[] = {
        {"whole document", kOneSection, {Pos(1, 1), Pos(1, 1)}, atWholeDocument, ckColumns,
         "one two three|,2,1800,1,H"},
        {"this point forward inside a word", kOneSection, {Pos(1, 1), Pos(1, 1)}, atThisPointForward, ckColumns,
         "one t|0,1,1800,1,H / wo three|,2,1800,1"},
        {"this point forward at a paragraph start", kOneSection, {Pos(1, 0), Pos(1, 0)}, atThisPointForward,
         ckColumns, "one|0,1,1800,1,H / two three|,2,1800,1"},
        {"selected whole paragraph", kOneSection, {Pos(1, 0), Pos(1, 3)}, atSelectedText, ckColumns,
         "one|0,1,1800,1,H / two|0,2,1800,1 / three|,1,1800,1"},
        {"selected text across paragraphs", kOneSection, {Pos(0, 1), Pos(2, 2)}, atSelectedText, ckColumns,
         "o|0,1,1800,1,H / ne two th|0,2,1800,1 / ree|,1,1800,1"},
        {"selected text up to the end", kOneSection, {Pos(1, 0), Pos(2, 5)}, atSelectedText, ckColumns,
         "one|0,1,1800,1,H / two three|,2,1800,1"},
        {"this section", kTwoSections, {Pos(2, 1), Pos(2, 1)}, atThisSection, ckColumns,
         "one two|1,1,1800,1 / three|,2,1800,1"},
        {"selected sections", kTwoSections, {Pos(1, 1), Pos(2, 1)}, atSelectedSections, ckColumns,
         "one two|1,2,1800,1 / three|,2,1800,1"},
        // Different page settings never share a page: the cut's breaks start new pages.
        {"page settings of selected text", kOneSection, {Pos(1, 0), Pos(1, 3)}, atSelectedText, ckLeftMargin,
         "one|1,1,1800,1,H / two|1,1,2880,1 / three|,1,1800,1"},
        {"note options from here on", kOneSection, {Pos(2, 0), Pos(2, 0)}, atThisPointForward, ckFootnoteStart,
         "one two|0,1,1800,1,H / three|,1,1800,5"},
        {"page settings of the whole document", kOneSection, {Pos(1, 1), Pos(1, 1)}, atWholeDocument, ckLeftMargin,
         "one two three|,1,2880,1,H"},
        {"page settings of this section", kTwoSections, {Pos(2, 1), Pos(2, 1)}, atThisSection, ckLeftMargin,
         "one two|1,1,1800,1 / three|,1,2880,1"},
        {"page settings from here on start a new page", kOneSection, {Pos(1, 1), Pos(1, 1)}, atThisPointForward,
         ckLeftMargin, "one t|1,1,1800,1,H / wo three|,1,2880,1"},
        {"note options of the selected sections", kTwoSections, {Pos(1, 1), Pos(2, 1)}, atSelectedSections,
         ckFootnoteStart, "one two|1,1,1800,5 / three|,1,1800,5"},
    };
    for (const TScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.body);
        Select(c.selection);
        const std::string before = Written();
        // Written checks the file text, this checks the sections in memory; both have to return
        // after an undo.
        const std::string shape = Describe();

        // All three records are filled for each case, and change.What decides which one counts. A
        // value from another record appearing in the result would mean that the wrong one was
        // applied.
        TSectFormat columns;
        SetDefaultSectFormat(columns);
        columns.ColumnCount = 2;
        columns.BreakKind = 255;  // not given: each section keeps its break
        TPageParams page;
        SetDefaultPageParams(page);
        page.LeftMargin = 2880;
        // Fields set to NotSet are left as they are in the section, so the left margin is the one
        // distance that may change.
        page.RightMargin = page.TopMargin = page.BottomMargin = page.HeaderDistance = page.FooterDistance = NotSet;
        TNoteFormatChange notes;
        // Starts from the options and reference formats the document already has, so that StartAt
        // is the sole difference.
        notes.Footnotes = doc->SortedSections.front()->FootnoteOptions;
        notes.Endnotes = doc->SortedSections.front()->EndnoteOptions;
        notes.Footnotes.StartAt = 5;
        notes.FootnoteRef = doc->FootnoteRefFormat;
        notes.EndnoteRef = doc->EndnoteRefFormat;
        TSectionFormatChange change;
        change.What = c.change == ckColumns ? awColumns : c.change == ckLeftMargin ? awPageSettings : awNoteOptions;
        // The request holds pointers to the local records, which therefore have to live until
        // ApplySectionFormat returns.
        change.Format = &columns;
        change.Page = &page;
        change.Notes = &notes;

        EXPECT_TRUE(ApplySectionFormat(*doc, c.scope, nullptr, change));
        EXPECT_EQ(c.expected, Describe());
        ExpectExactUndoRedo(before);
        // The exact undo and redo check leaves the operation applied, so one more undo is needed
        // before the sections can be compared with their first shape.
        UndoOperations(*doc, false);
        EXPECT_EQ(shape, Describe());
    }
}

TEST_F(SectionScopesTest, AGivenRangeWinsOverTheScope) {
    Load(kTwoSections);
    PlaceCaret(0, 0);
    const std::string before = Written();
    TSectFormat columns;
    SetDefaultSectFormat(columns);
    columns.ColumnCount = 3;
    columns.BreakKind = 255;
    // An empty range is enough to name a section. The caret is in the first section and the scope
    // says whole document, yet the second section alone gets three columns.
    TFragment range{Pos(2, 0), Pos(2, 0)};
    EXPECT_TRUE(ApplySectionFormat(*doc, atWholeDocument, &range, TSectionFormatChange{awColumns, nullptr, &columns}));
    EXPECT_EQ("one two|1,1,1800,1 / three|,3,1800,1", Describe());
    ExpectExactUndoRedo(before);
}

TEST_F(SectionScopesTest, RequestsWithoutEffectChangeNothing) {
    Load(kOneSection);
    PlaceCaret(1, 1);
    const std::string before = Written();
    // The unchanged index shows that no undo step was recorded, which comparing the text alone
    // would miss.
    const int32_t undoIndex = doc->UndoIndex;
    TSectFormat same = doc->SortedSections.front()->Format;
    TSectFormat columns;
    SetDefaultSectFormat(columns);
    columns.ColumnCount = 2;
    struct {
        const char* name;
        int32_t scope;
        TSectionFormatChange change;
    } rows[] = {
        {"scope beyond the list", 5, {awColumns, nullptr, &columns}},
        {"negative scope", -1, {awColumns, nullptr, &columns}},
        {"no data for the kind", atWholeDocument, {awPageSettings, nullptr, &columns}},
        {"unknown kind", atWholeDocument, {7, nullptr, &columns}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(ApplySectionFormat(*doc, r.scope, nullptr, r.change));
        EXPECT_EQ(before, Written());
        EXPECT_EQ(undoIndex, doc->UndoIndex);
    }
    // The format the section has already: nothing is recorded.
    EXPECT_FALSE(ApplySectionFormat(*doc, atWholeDocument, nullptr, TSectionFormatChange{awColumns, nullptr, &same}));
    EXPECT_EQ(before, Written());
    EXPECT_EQ(undoIndex, doc->UndoIndex);
}

TEST_F(SectionScopesTest, BreaksGoOnlyWhereASectionDoesNotAlreadyEnd) {
    Load(kTwoSections);
    struct {
        TDocPos pos;
        bool edge;
    } rows[] = {
        {Pos(0, 0), true},  {Pos(0, 1), false}, {Pos(1, 0), false}, {Pos(1, 3), true},
        {Pos(2, 0), true},  {Pos(2, 5), true},  {Pos(2, 2), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.pos.Par) + ":" + std::to_string(r.pos.Offset));
        EXPECT_EQ(r.edge, IsSectionEdge(*doc, r.pos));
    }
    // Outside the main text there is no break to insert.
    bool split = true;
    // split starts as true, so finding it false afterwards proves that the function sets it even
    // when it inserts nothing and returns -1.
    EXPECT_EQ(-1, InsertContinuousBreak(*doc, Pos(doc->StoryStart(stHeadersFooters), 0), split));
    EXPECT_FALSE(split);
}

TEST_F(SectionScopesTest, SelectedTextOfSeveralFragmentsCutsEachOut) {
    Load("\\sectd{\\header\\pard head\\par}\\pard one\\par\\pard two\\par\\pard three\\par\\pard four\\par");
    SelectRange(0, 1, 0, 2);
    // The two fragments pick "n" out of "one" and "hr" out of "three".
    doc->Selection->Insert(1, TFragment{Pos(2, 1), Pos(2, 3)});
    ASSERT_EQ(doc->Selection->Count(), 2);
    const std::string before = Written();
    TSectFormat columns;
    SetDefaultSectFormat(columns);
    columns.ColumnCount = 2;
    columns.BreakKind = 255;
    EXPECT_TRUE(ApplySectionFormat(*doc, atSelectedText, nullptr, TSectionFormatChange{awColumns, nullptr, &columns}));
    // Four cuts make five sections, and the two columns go to the second and fourth. The text
    // between the fragments becomes a section of its own that keeps one column, and "four" stays
    // with the rest of "three".
    EXPECT_EQ("o|0,1,1800,1,H / n|0,2,1800,1 / e two t|0,1,1800,1 / hr|0,2,1800,1 / ee four|,1,1800,1", Describe());
    // Paragraph 1 is now the "n" cut out of the first paragraph, so the caret ends up in the first
    // changed piece.
    EXPECT_EQ(doc->Caret.Par, 1);
    ExpectExactUndoRedo(before);
}

TEST_F(SectionScopesTest, SelectionsOutsideTheMainTextOrPastItsEndsChangeNothingAmiss) {
    // The main text has three paragraphs and "two" is three characters long, so offsets 40 and 90
    // and paragraph 9 do not exist. Such a selection has to be refused as a whole, not trimmed to
    // the part that fits.
    struct {
        const char* name;
        bool header;  // in the header story
        TFragment selection;
        bool changes;
    } rows[] = {
        {"offsets past the paragraph", false, {Pos(1, 40), Pos(1, 90)}, false},
        {"in the header story", true, {Pos(0, 0), Pos(0, 2)}, false},
        {"reaching past the last paragraph", false, {Pos(2, 2), Pos(9, 0)}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Load(kOneSection);
        const std::string before = Written();
        TFragment f = r.selection;
        // The row's paragraph numbers count from the start of the header story, so they are moved
        // to where that story begins in the document.
        if (r.header) f.Start.Par += doc->StoryStart(stHeadersFooters), f.End.Par += doc->StoryStart(stHeadersFooters);
        doc->Selection->Reset();
        // The fragment is written straight into the selection, so that its positions reach
        // ApplySectionFormat exactly as the row gives them.
        doc->Selection->Items(0) = f;
        TSectFormat columns;
        SetDefaultSectFormat(columns);
        columns.ColumnCount = 2;
        columns.BreakKind = 255;
        EXPECT_EQ(r.changes, ApplySectionFormat(*doc, atSelectedText, nullptr,
                                                TSectionFormatChange{awColumns, nullptr, &columns}));
        EXPECT_EQ(before, Written());
    }
}

}  // namespace

// A record with only the orientation set turns the pages to it, width and
// height swapped; a record asking for what is there, or for no orientation
// at all, records nothing.
TEST_F(SectionScopesTest, AnOrientationRecordTurnsThePagesToIt) {
    struct {
        const char* name;
        uint8_t orientation;
        bool changes;
    } rows[] = {{"landscape", 1, true}, {"portrait as it is", 0, false}, {"no orientation", 0xFF, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Load(kTwoSections);
        // The caret is in the second section, which is the one "this section" means; the first
        // serves as the unchanged neighbour.
        PlaceCaret(2, 1);
        const std::string before = Written();
        const int32_t undoIndex = doc->UndoIndex;
        // A copy, because the section's own record is overwritten by the operation and the old
        // width and height are needed for comparison.
        const TPageParams old = doc->SortedSections.back()->PageParams;
        ASSERT_EQ(0, old.Orientation);
        TPageParams page;
        SetDefaultPageParams(page);
        // With the sizes and distances not set, the orientation is the single request in the
        // record. The new width and height must then come from the section's own values.
        page.Width = page.Height = page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin =
            page.HeaderDistance = page.FooterDistance = NotSet;
        page.Orientation = r.orientation;
        TSectionFormatChange change;
        change.What = awPageSettings;
        change.Page = &page;
        EXPECT_EQ(r.changes, ApplySectionFormat(*doc, atThisSection, nullptr, change));
        // Looked up again after the operation, so the checks see the section's current settings.
        const TPageParams& now = doc->SortedSections.back()->PageParams;
        if (r.changes) {
            EXPECT_EQ(1, now.Orientation);
            EXPECT_EQ(old.Height, now.Width);
            EXPECT_EQ(old.Width, now.Height);
            // Turning the page swaps width and height but does not carry the left margin over to
            // another side.
            EXPECT_EQ(old.LeftMargin, now.LeftMargin);
            EXPECT_EQ(0, doc->SortedSections.front()->PageParams.Orientation);
            ExpectExactUndoRedo(before);
        } else {
            EXPECT_EQ(before, Written());
            EXPECT_EQ(undoIndex, doc->UndoIndex);
        }
    }
}
