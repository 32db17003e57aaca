// Keys at the document window as the user presses them: typing goes into
// the document as undoable operations, editing keys reach their commands
// through the hot-key manager, and the navigation keys move and extend the
// caret as the layout shows the text.
#include <gtest/gtest.h>

#include "DocWindowFixture.h"
#include "docwindow/ViewLines.h"
#include "app/menus/HotKeys.h"
#include "editing/fields/FieldTable.h"
#include "document/layout/Line.h"
#include "document/model/Par.h"

using namespace docwindow_test;
using namespace platform::ui;

namespace {

class DocFormKeysTest : public DocWindowFixture {
protected:
    int32_t LineCount(int32_t par) {
        const TPar* p = doc().Par(par);
        return p && p->Lines ? int32_t(p->Lines->size()) : 0;
    }
    const TLine& LineAt(int32_t par, int32_t line) { return *(*doc().Par(par)->Lines)[size_t(line)]; }
    TFragment Selected() { return doc().Selection->Items(0); }
};

TEST_F(DocFormKeysTest, TypingBackspaceAndUndoGoThroughTheDocument) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 \\par}");
    ASSERT_TRUE(SimulateTyping("Hello"));
    PumpEvents();
    EXPECT_EQ(Text(0), "Hello");
    EXPECT_EQ(doc().Caret.Offset, 5);
    EXPECT_TRUE(doc().Modified);
    EXPECT_EQ(doc().UndoList.size(), 5u);
    EXPECT_TRUE(doc().UndoList.back()->TypedChar);

    // Backspace is a hot key, never a typed control character.
    Key(VK_BACK);
    EXPECT_EQ(Text(0), "Hell");

    const std::string edited = Text(0);
    // Undo takes the deletion back alone; redo brings it again.
    Key('Z', ssCtrl);
    EXPECT_EQ(Text(0), "Hello");
    Key('Y', ssCtrl);
    EXPECT_EQ(Text(0), edited);
    EXPECT_EQ(doc().Caret.Offset, int32_t(edited.size()));
}

TEST_F(DocFormKeysTest, TypedCharactersOutsideTheCodePageGoInAsUnicode) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ab\\par}");
    Caret(0, 1);
    ASSERT_TRUE(form().CNChar(u'\u03A9'));  // Greek capital omega: not in Windows-1252
    ASSERT_TRUE(form().CNChar(u'\u00E9'));  // e acute: one byte of the code page
    EXPECT_EQ(doc().Par(0)->Text.Size, 5);  // a, the tagged omega, e acute, b, the mark
    EXPECT_EQ(doc().Par(0)->Text.Data[2], 0xE9);
    EXPECT_EQ(doc().Caret.Offset, 3);
    // Control characters are never text.
    EXPECT_FALSE(form().CNChar(u'\t'));
    EXPECT_FALSE(form().CNChar(u'\b'));
    EXPECT_FALSE(form().CNChar(char16_t(127)));
    EXPECT_EQ(doc().Par(0)->Text.Size, 5);
}

TEST_F(DocFormKeysTest, ArrowsHomeEndAndCtrlMoveTheCaret) {
    Open(ThreeParagraphs());
    ASSERT_GT(LineCount(1), 2);
    const TLine& second = LineAt(1, 1);
    const int32_t lastPar = doc().StoryEnd(stMain);
    const int32_t lastLength = doc().Par(lastPar)->Text.Size;
    struct Case {
        const char* name;
        TDocPos from;
        uint16_t key;
        ShiftState shift;
        int32_t par, offset;
    } cases[] = {
        {"Right steps one character", {1, 3, 0, 0}, VK_RIGHT, 0, 1, 4},
        {"Left steps back", {1, 3, 0, 0}, VK_LEFT, 0, 1, 2},
        {"Left at a paragraph start goes before the previous mark", {1, 0, 0, 0}, VK_LEFT, 0, 0, 16},
        {"Right before a mark goes to the next paragraph", {0, 16, 0, 0}, VK_RIGHT, 0, 1, 0},
        {"Left at the story start stays", {0, 0, 0, 0}, VK_LEFT, 0, 0, 0},
        {"Home goes to the line start", {1, second.Start + 3, 0, 1}, VK_HOME, 0, 1, second.Start},
        {"End goes to the line end", {1, second.Start + 3, 0, 1}, VK_END, 0, 1, second.Start + second.Count},
        {"End of a paragraph's last line stays before the mark", {0, 2, 0, 0}, VK_END, 0, 0, 16},
        {"Ctrl+Home goes to the story start", {2, 3, 0, 0}, VK_HOME, ssCtrl, 0, 0},
        {"Ctrl+End goes to the story end", {0, 3, 0, 0}, VK_END, ssCtrl, lastPar, lastLength - 1},
        {"Ctrl+Right goes to the next word", {0, 0, 0, 0}, VK_RIGHT, ssCtrl, 0, 6},
        {"Ctrl+Up goes to the paragraph start", {1, 9, 0, 0}, VK_UP, ssCtrl, 1, 0},
        {"Ctrl+Up at a paragraph start goes to the previous one", {1, 0, 0, 0}, VK_UP, ssCtrl, 0, 0},
        {"Ctrl+Down goes to the next paragraph", {0, 5, 0, 0}, VK_DOWN, ssCtrl, 1, 0},
        {"Down from a paragraph's last line enters the next", {0, 0, 0, 0}, VK_DOWN, 0, 1, 0},
        {"Up past the end of a shorter line goes to its end", {1, second.Start - 2, 0, 0}, VK_UP, 0, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caret(c.from.Par, c.from.Offset);
        Key(c.key, c.shift);
        EXPECT_EQ(doc().Caret.Par, c.par);
        EXPECT_EQ(doc().Caret.Offset, c.offset);
        EXPECT_FALSE(HasSelection(doc()));
    }
}

// Deleting moves the line breaks of the paragraph under the caret: after
// every key the caret stands on the line that holds its offset, and is
// drawn there (it once kept the line it had, below the text it edits).
TEST_F(DocFormKeysTest, DeletingKeepsTheCaretOnTheLineOfItsOffset) {
    for (const uint16_t key : {uint16_t(VK_BACK), uint16_t(VK_DELETE)}) {
        SCOPED_TRACE(key == VK_BACK ? "Backspace" : "Delete");
        Open(ThreeParagraphs());
        ASSERT_GT(LineCount(1), 3);
        Caret(1, LineAt(1, 2).Start);
        for (int k = 0; k < 120; ++k) {
            SCOPED_TRACE(k);
            Key(key);
            const TDocPos& c = doc().Caret;
            ASSERT_EQ(c.Par, 1);
            ASSERT_GE(c.Line, 0);
            ASSERT_LT(c.Line, LineCount(1));
            const TLine& line = LineAt(1, c.Line);
            ASSERT_GE(c.Offset, line.Start);
            ASSERT_LE(c.Offset, line.Start + line.Count);
            // drawn on that line, beside the character at its offset
            TLine& shown = const_cast<TLine&>(line);
            const platform::Rect r = LineViewRect(doc(), shown);
            EXPECT_GE(CaretStateOf(doc()).Y, r.top);
            EXPECT_LT(CaretStateOf(doc()).Y, r.bottom);
            EXPECT_NEAR(CaretStateOf(doc()).X, LineViewX(doc(), shown, c.Offset - line.Start), 1);
        }
    }
}

TEST_F(DocFormKeysTest, UpAndDownKeepTheColumnUntilTheCaretMovesOtherwise) {
    Open(ThreeParagraphs());
    const TLine& second = LineAt(1, 1);
    Caret(1, second.Start + 20);
    const int32_t x = CaretStateOf(doc()).X;
    Key(VK_DOWN);  // the character nearest the column on the line below
    EXPECT_EQ(doc().Caret.Line, 2);
    EXPECT_NEAR(CaretStateOf(doc()).X, x, 8);
    Key(VK_UP);  // and back to the very same place
    EXPECT_EQ(doc().Caret.Offset, second.Start + 20);
    EXPECT_EQ(CaretStateOf(doc()).X, x);

    // A caret put elsewhere by a command or a click starts a new column.
    Caret(1, second.Start + 1);
    const int32_t lineStartX = CaretStateOf(doc()).X;
    Key(VK_DOWN);
    EXPECT_EQ(doc().Caret.Line, 2);
    EXPECT_NEAR(CaretStateOf(doc()).X, lineStartX, 2);
}

TEST_F(DocFormKeysTest, ShiftExtendsFromTheAnchorAndPlainKeysCollapse) {
    Open(ThreeParagraphs());
    Caret(0, 2);
    Key(VK_RIGHT, ssShift);
    Key(VK_RIGHT, ssShift);
    EXPECT_TRUE(HasSelection(doc()));
    EXPECT_EQ(Selected().Start.Offset, 2);
    EXPECT_EQ(Selected().End.Offset, 4);
    EXPECT_EQ(doc().Caret.Offset, 4);

    Key(VK_LEFT, ssShift);  // the moving end comes back, the anchor stays
    EXPECT_EQ(Selected().Start.Offset, 2);
    EXPECT_EQ(Selected().End.Offset, 3);

    Key(VK_LEFT);  // collapses at the start
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 2);

    Key(VK_END, ssShift);
    Key(VK_RIGHT);  // collapses at the end
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 16);

    Caret(0, 16);
    Key(VK_DOWN, ssShift);  // text order: into the next paragraph
    EXPECT_TRUE(HasSelection(doc()));
    EXPECT_EQ(Selected().End.Par, 1);

    // To the story's end the selection takes the last mark; a plain
    // Ctrl+End then collapses it before the mark.
    const int32_t last = doc().StoryEnd(stMain);
    Key(VK_END, ssCtrl | ssShift);
    EXPECT_EQ(Selected().End.Par, last);
    EXPECT_EQ(Selected().End.Offset, doc().Par(last)->Text.Size);
    Key(VK_END, ssCtrl);
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Par, last);
    EXPECT_EQ(doc().Caret.Offset, doc().Par(last)->Text.Size - 1);
}

TEST_F(DocFormKeysTest, TypingReplacesTheSelection) {
    Open(ThreeParagraphs());
    Caret(0, 0);
    Key(VK_RIGHT, ssCtrl | ssShift);  // "First "
    ASSERT_TRUE(HasSelection(doc()));
    ASSERT_TRUE(SimulateTyping("A"));
    PumpEvents();
    EXPECT_EQ(Text(0), "Aparagraph.");
    EXPECT_FALSE(HasSelection(doc()));
    EXPECT_EQ(doc().Caret.Offset, 1);
}

TEST_F(DocFormKeysTest, PageDownScrollsByAScreenAndPageUpReturnsToTheStart) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 200; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
    rtf += "}";
    Open(rtf, 600, 400);
    Caret(0, 0);
    const int32_t y0 = CaretStateOf(doc()).Y - doc().ScrollOrigin[1];
    Key(VK_NEXT);
    EXPECT_GT(doc().ScrollOrigin[1], 0);
    EXPECT_GT(doc().Caret.Par, 5);
    // The caret keeps its place on the screen, give or take a line.
    EXPECT_NEAR(CaretStateOf(doc()).Y - doc().ScrollOrigin[1], y0, 30);

    Key(VK_NEXT, ssShift);  // extends
    EXPECT_TRUE(HasSelection(doc()));
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    Key(VK_PRIOR);  // at the top: to the story's start
    EXPECT_EQ(doc().ScrollOrigin[1], 0);
    EXPECT_EQ(doc().Caret.Par, 0);
    EXPECT_EQ(doc().Caret.Offset, 0);
}

TEST_F(DocFormKeysTest, KeysFeedTheRandomPoolAndCountRepeats) {
    Open(ThreeParagraphs());
    Caret(0, 0);
    form().CNKeyDown(VK_RIGHT, 0);
    form().CNKeyDown(VK_RIGHT, 0);
    form().CNKeyDown(VK_SHIFT, ssShift);  // modifiers do not count as a held key
    EXPECT_EQ(form().KeyRepeatCount, 2);
    form().WMKeyUp(VK_RIGHT, 0);
    EXPECT_EQ(form().KeyRepeatCount, 0);
    EXPECT_EQ(form().LastKey, VK_SHIFT);
}

}  // namespace

// Typing beside fields keeps the field table current without a rescan of
// the document: the marks of the typed paragraph are read again at once.
TEST_F(DocFormKeysTest, TypingNextToAFieldKeepsTheFieldTableCurrent) {
    Open("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 "
         "ab{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}cd\\par "
         "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}");
    RebuildFieldTable(doc());
    ASSERT_EQ(doc().FieldTable.size(), 2u);
    TField& page = *doc().FieldTable[0];
    TFragment before;
    ASSERT_TRUE(GetFieldRange(doc(), page, before));
    Caret(0, 1);
    ASSERT_TRUE(SimulateTyping("XY"));
    PumpEvents();
    EXPECT_FALSE(doc().Flag(dfFieldTableDirty));
    TFragment after;
    ASSERT_TRUE(GetFieldRange(doc(), page, after));
    EXPECT_EQ(after.Start.Offset, before.Start.Offset + 2);
    EXPECT_EQ(after.End.Offset, before.End.Offset + 2);
    TFragment other;
    ASSERT_TRUE(GetFieldRange(doc(), *doc().FieldTable[1], other));
    EXPECT_EQ(other.Start.Par, 1);
}
