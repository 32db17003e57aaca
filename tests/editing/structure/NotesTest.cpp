// Footnotes and endnotes: inserting them numbers every note in reference
// order, converting moves the text to the other story with its style, and
// undo gives back exactly the document before.
#include <gtest/gtest.h>

#include "editing/structure/FieldMarks.h"
#include "editing/structure/Notes.h"
#include "editing/structure/Sections.h"
#include "editing/structure/StructureTestSupport.h"
#include "document/model/FieldInstruction.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"

using namespace structure_test;

namespace {

class NotesTest : public StructureTest {
protected:
    void Insert(int32_t par, int32_t offset, int32_t story = stFootnotes, std::u16string mark = u"") {
        PlaceCaret(par, offset);
        TInsertNoteParams p;
        p.Story = story;
        p.CustomMark = std::move(mark);
        void* args[] = {&p};
        ExecuteOperation(*doc, okInsertNote, args);
        ASSERT_TRUE(doc->Flag(dfCommitted));
    }
    // The references in text order: their number texts and the note
    // texts' first words, as "1:alpha".
    std::vector<std::string> Notes(uint8_t kind) {
        Paginate();
        std::vector<std::pair<TFragment, TField*>> refs;
        for (TField* f : Fields(fkNoteReference)) {
            TFragment r;
            if (f->NoteText && f->NoteText->NoteKind == kind && FindFieldRange(*doc, *f, r)) refs.emplace_back(r, f);
        }
        std::sort(refs.begin(), refs.end(), [](auto& a, auto& b) { return CompareDocPos(a.first.Start, b.first.Start) < 0; });
        std::vector<std::string> out;
        for (auto& [r, f] : refs) {
            TFragment t;
            EXPECT_TRUE(FindFieldRange(*doc, *f->NoteText, t));
            out.push_back(f->NumberText + ":" + Plain(t.Start.Par).substr(2));
        }
        return out;
    }
    // The note texts of a story in story order, by their first words.
    std::vector<std::string> StoryTexts(int32_t story) {
        std::vector<std::string> out;
        for (TField* t : NoteTextsOf(*doc, story)) {
            TFragment r;
            FindFieldRange(*doc, *t, r);
            out.push_back(Plain(r.Start.Par).substr(2));
        }
        return out;
    }
    void TypeInNote(const char* text) {
        TMemory m;
        m.Append(text, int32_t(strlen(text)));
        uint16_t flags = 0;
        void* args[] = {&m, &flags};
        ExecuteOperation(*doc, okInsertChar, args);
    }
};

TEST_F(NotesTest, InsertedNotesAreNumberedInReferenceOrderAndUndoExactly) {
    Load("\\pard one two three four\\par");
    const std::string empty = Written();
    Insert(0, 3);
    // The caret waits in the note text, after its mark and a space.
    EXPECT_EQ(stFootnotes, doc->StoryOf(doc->Caret.Par));
    EXPECT_EQ(2, doc->Caret.Offset);
    TypeInNote("alpha");
    Insert(0, 12);  // after "two" (the first mark counts as a character)
    TypeInNote("gamma");
    std::string two = Written();
    Insert(0, 8);   // between them
    TypeInNote("beta");
    EXPECT_EQ((std::vector<std::string>{"1:alpha", "2:beta", "3:gamma"}), Notes(nkFootnote));
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "gamma"}), StoryTexts(stFootnotes));
    // The style of footnote texts came in with the first note.
    ASSERT_GE(doc->Styles->FindByType(29), 0);
    TFragment r;
    FindFieldRange(*doc, *NoteTextsOf(*doc, stFootnotes)[0], r);
    EXPECT_EQ(doc->Styles->FindByType(29), doc->Par(r.Start.Par)->Format[paStyle]);

    UndoOperations(*doc, false);  // the typing
    UndoOperations(*doc, false);  // the third note
    EXPECT_EQ(two, Written());
    EXPECT_EQ((std::vector<std::string>{"1:alpha", "2:gamma"}), Notes(nkFootnote));
    while (CanUndo(*doc)) UndoOperations(*doc, false);
    EXPECT_EQ(empty, Written());
    EXPECT_EQ(0, doc->StoryParCount[stFootnotes]);
}

TEST_F(NotesTest, ConvertedNotesMoveToTheOtherStoryAndBack) {
    Load("\\pard one two three\\par");
    Insert(0, 3);
    TypeInNote("alpha");
    Insert(0, 8);
    TypeInNote("beta");
    Insert(0, 15, stEndnotes);
    TypeInNote("omega");
    const std::string before = Written();
    std::vector<TField*> second{NoteTextsOf(*doc, stFootnotes)[1]};
    void* args[] = {&second};
    ExecuteOperation(*doc, okConvertNotes, args);
    ASSERT_TRUE(doc->Flag(dfCommitted));
    EXPECT_EQ((std::vector<std::string>{"1:alpha"}), Notes(nkFootnote));
    // Endnotes count apart, lower-case roman here, and stay in reference order.
    EXPECT_EQ((std::vector<std::string>{"i:beta", "ii:omega"}), Notes(nkEndnote));
    EXPECT_EQ((std::vector<std::string>{"beta", "omega"}), StoryTexts(stEndnotes));
    TFragment r;
    FindFieldRange(*doc, *second[0], r);
    EXPECT_EQ(stEndnotes, doc->StoryOf(r.Start.Par));
    EXPECT_EQ(doc->Styles->FindByType(43), doc->Par(r.Start.Par)->Format[paStyle]);
    ExpectExactUndoRedo(before);

    // And back again: the endnote is a footnote once more.
    UndoOperations(*doc, false);
    std::vector<TField*> last{NoteTextsOf(*doc, stEndnotes)[0]};
    void* back[] = {&last};
    ExecuteOperation(*doc, okConvertNotes, back);
    EXPECT_EQ((std::vector<std::string>{"1:alpha", "2:beta", "3:omega"}), Notes(nkFootnote));
    EXPECT_EQ(0, doc->StoryParCount[stEndnotes]);
}

TEST_F(NotesTest, NoteOptionsRenumberAndRestyleTheReferences) {
    Load("\\pard one two\\par");
    Insert(0, 3);
    TypeInNote("alpha");
    Insert(0, 8);
    TypeInNote("beta");
    const std::string before = Written();
    TSection& s = *doc->SortedSections.front();
    TNoteOptions foot = s.FootnoteOptions, end = s.EndnoteOptions;
    foot.NumberFormat = 1;  // upper roman
    TCharFormat bold = doc->FootnoteRefFormat;
    bold[caBold] = 1;
    TFragment all;
    MainTextRange(*doc, all);
    BeginOperation(*doc, nullptr);
    FormatNotes(*doc, all, foot, end, bold, doc->EndnoteRefFormat);
    EndOperationScope(*doc);
    EXPECT_EQ((std::vector<std::string>{"I:alpha", "II:beta"}), Notes(nkFootnote));
    TCharFormat f{};
    FormatOfChar(*doc->Par(0), 3, f);
    EXPECT_EQ(1, f[caBold]);
    EXPECT_NE(before, Written());
    // The same options again change nothing.
    TOperation op(*doc, 0);
    BeginOperation(*doc, &op);
    FormatNotes(*doc, all, foot, end, bold, doc->EndnoteRefFormat);
    EndOperationScope(*doc);
    EXPECT_TRUE(op.IsEmpty());
}

TEST_F(NotesTest, AMovedReferenceTakesItsNoteTextAlong) {
    Load("\\pard one two three\\par");
    Insert(0, 3);
    TypeInNote("alpha");
    Insert(0, 8);
    TypeInNote("beta");
    // "one" and its note mark go behind "three".
    const std::string before = Written();
    TDocPos s = Pos(0, 0), e = Pos(0, 4), d = Pos(0, 15);
    uint16_t flags = 0;
    void* args[] = {nullptr, &s, &e, &d, &flags};
    ExecuteOperation(*doc, okMoveText, args);
    EXPECT_EQ((std::vector<std::string>{"1:beta", "2:alpha"}), Notes(nkFootnote));
    EXPECT_EQ((std::vector<std::string>{"beta", "alpha"}), StoryTexts(stFootnotes));
    UndoOperations(*doc, false);
    EXPECT_EQ(before, Written());
}

TEST_F(NotesTest, ACustomMarkIsKeptAndLeftOutOfTheNumbering) {
    Load("\\pard one two\\par");
    Insert(0, 3, stFootnotes, u"*");
    TypeInNote("star");
    Insert(0, 8);
    TypeInNote("first");
    auto notes = Notes(nkFootnote);
    ASSERT_EQ(2u, notes.size());
    EXPECT_EQ("1:first", notes[1]);
    EXPECT_EQ("one*", Plain(0).substr(0, 4));
}

TEST_F(NotesTest, AMarkInASymbolFontKeepsTheSymbolCharacterSet) {
    Load("\\pard one\\par");
    PlaceCaret(0, 3);
    TInsertNoteParams p;
    p.CustomMark = u"\u00b7";
    p.MarkFont = "Symbol";
    void* args[] = {&p};
    ExecuteOperation(*doc, okInsertNote, args);
    ASSERT_TRUE(doc->Flag(dfCommitted));
    // The mark stands in a SYMBOL field in the reference and in the note text.
    std::vector<TField*> symbols;
    for (TField* f : Fields(fkField))
        if (f->Type == ftSymbol) symbols.push_back(f);
    ASSERT_EQ(2u, symbols.size());
    EXPECT_EQ(BuildSymbolField(0xB7, "Symbol"), symbols[0]->Instruction);
    TCharFormat f{};
    FormatOfChar(*doc->Par(0), 3, f);
    EXPECT_EQ(2, FontManager->CharsetOf(f[caFont]));
}

}  // namespace
