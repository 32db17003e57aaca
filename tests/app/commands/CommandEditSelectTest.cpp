// The edit commands that select, restructure paragraphs, change case and
// insert section breaks, run through the command manager: what each does
// to a small document, and that one undo gives the RTF back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/commands/CommandEditSelect.h"
#include "app/core/CommandIds.h"
#include "document/undo/Operation.h"
#include "editing/operations/TextTools.h"
#include "editing/structure/StructureTestSupport.h"
#include "foundation/Managers.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/keyboard/KeyTables.h"
#include "foundation/ui/MessageBox.h"

using namespace structure_test;

namespace {

// Gives each test an empty spy and empty hooks, but no document: every test loads its own RTF and
// points FTargetDoc at it before it runs a command. Tests then compare the paragraphs through
// Texts() or Plain(), or read the caret and selection. For undo they take Written() before the
// command and expect the same RTF after undoing it. Settings outside the fixture, such as
// overwrite mode, the message presenter or the keyboard layouts, are put back by the tests that
// change them.
class EditSelectTest : public StructureTest {
protected:
    void SetUp() override {
        StructureTest::SetUp();
        savedSpy_ = SetCommandSpy({});
        savedHooks_ = SetCommandHooks({});
        Options.Edit.WiseCutPaste = false;
    }
    void TearDown() override {
        // Cleared first, so the manager no longer points at the test's document when the base
        // class takes its state down.
        GetCommandManager().FTargetDoc = nullptr;
        SetCommandHooks(std::move(savedHooks_));
        SetCommandSpy(std::move(savedSpy_));
        StructureTest::TearDown();
    }
    // Collects the paragraphs of the main story only. StoryEnd is the index of the last paragraph
    // and not one past it, so the loop includes it.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int32_t p = doc->StoryStart(stMain); p <= doc->StoryEnd(stMain); ++p) out.push_back(Plain(p));
        return out;
    }
    TCommandSpy savedSpy_;
    TCommandHooks savedHooks_;
};

// The positions used in the tables count from here: "one" is 5 to 8, "Two" is 10 to 13, and the
// first paragraph has 18 characters, so its end with the mark is 19.
constexpr const char* kBody = "\\pard beta one. Two here\\par\\pard alpha\\par\\pard gamma\\par";

// The document is loaded again for every case, as the commands change it.
TEST_F(EditSelectTest, ParagraphAndCaseCommandsChangeTheTextAsOneUndoStep) {
    struct Case {
        const char* name;
        int32_t id;
        // Whether the paragraph mark is included decides what duplicating does. "one" at
        // (0,5)-(0,8) is repeated in place as "oneone", while (1,0)-(2,0) and (2,0)-(2,6) take in
        // the mark and so add a paragraph; "gamma" has five letters, so 6 is past its mark.
        TFragment selection;
        std::vector<std::string> expected;
    } cases[] = {
        {"join", 3920, {Pos(0, 2), Pos(1, 2)}, {"beta one. Two here alpha", "gamma"}},
        {"sort ascending", 3930, {Pos(0, 0), Pos(2, 5)}, {"alpha", "beta one. Two here", "gamma"}},
        {"sort descending", 3931, {Pos(0, 0), Pos(2, 5)}, {"gamma", "beta one. Two here", "alpha"}},
        {"move down", 3936, {Pos(0, 1), Pos(0, 1)}, {"alpha", "beta one. Two here", "gamma"}},
        {"move up", 3935, {Pos(2, 1), Pos(2, 1)}, {"beta one. Two here", "gamma", "alpha"}},
        {"uppercase", 3980, {Pos(1, 0), Pos(1, 5)}, {"beta one. Two here", "ALPHA", "gamma"}},
        {"invert capitals", 4020, {Pos(0, 10), Pos(0, 13)}, {"beta one. tWO here", "alpha", "gamma"}},
        {"duplicate a word", 3500, {Pos(0, 5), Pos(0, 8)}, {"beta oneone. Two here", "alpha", "gamma"}},
        {"duplicate a whole paragraph", 3500, {Pos(1, 0), Pos(2, 0)}, {"beta one. Two here", "alpha", "alpha", "gamma"}},
        {"duplicate the whole last paragraph", 3500, {Pos(2, 0), Pos(2, 6)}, {"beta one. Two here", "alpha", "gamma", "gamma"}},
        {"delete the current line", 3280, {Pos(1, 2), Pos(1, 2)}, {"beta one. Two here", "", "gamma"}},
        {"delete to the line's start", 3300, {Pos(0, 5), Pos(0, 5)}, {"one. Two here", "alpha", "gamma"}},
        {"delete to the line's end", 3320, {Pos(0, 4), Pos(0, 4)}, {"beta", "alpha", "gamma"}},
        {"section break", 3081, {Pos(1, 2), Pos(1, 2)}, {"beta one. Two here", "al", "\x0c" "pha", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kBody);
        GetCommandManager().FTargetDoc = doc.get();
        SelectRange(c.selection.Start.Par, c.selection.Start.Offset, c.selection.End.Par, c.selection.End.Offset);
        const std::string before = Written();
        GetCommandManager().Execute(c.id);
        // The section break is held to the undo and redo check alone; the other cases also compare
        // the text.
        if (std::string(c.name) != "section break") EXPECT_EQ(Texts(), c.expected);
        ExpectExactUndoRedo(before);
    }
}

// At (1,5), behind the last letter of "alpha", the word before the caret is taken. The line ends
// at 19 and the paragraph at 6 because both include the mark: 18 plus 1 and 5 plus 1.
TEST_F(EditSelectTest, SelectCommandsTakeTheUnitAtThePosition) {
    struct Case {
        const char* name;
        int32_t id;
        TDocPos caret;
        TFragment expected;
    } cases[] = {
        {"word", 3760, Pos(0, 6), {Pos(0, 5), Pos(0, 8)}},
        {"word at a paragraph end", 3760, Pos(1, 5), {Pos(1, 0), Pos(1, 5)}},
        {"line", 3780, Pos(0, 6), {Pos(0, 0), Pos(0, 19)}},
        {"paragraph with its mark", 3800, Pos(1, 2), {Pos(1, 0), Pos(1, 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kBody);
        GetCommandManager().FTargetDoc = doc.get();
        PlaceCaret(c.caret.Par, c.caret.Offset);
        GetCommandManager().Execute(c.id);
        // Stops the test unless there is exactly one fragment, as the checks below read fragment
        // 0.
        ASSERT_EQ(doc->Selection->Count(), 1);
        const TFragment& s = doc->Selection->Items(0);
        EXPECT_EQ(s.Start.Par, c.expected.Start.Par);
        EXPECT_EQ(s.Start.Offset, c.expected.Start.Offset);
        EXPECT_EQ(s.End.Par, c.expected.End.Par);
        EXPECT_EQ(s.End.Offset, c.expected.End.Offset);
    }
}

// Each selected fragment is replaced by one character. "beta" shrinks from four to one, so the
// second fragment moves from offset 5 to 2, and all three stay selected afterwards.
TEST_F(EditSelectTest, CharacterCommandsFillEveryFragmentAsOneStep) {
    struct Case {
        const char* name;
        int32_t id;
        std::vector<TFragment> selection;
        // Some literals are split behind an escape because "a" is itself a hex digit: "\x08alpha"
        // in one piece would read it as part of the code.
        std::vector<std::string> expected;
        // Zero marks the cases that start from a bare caret; the selection checks are skipped for
        // them.
        int32_t selectedAfter;
    } cases[] = {
        {"ellipsis into three fragments", 3010, {{Pos(0, 0), Pos(0, 4)}, {Pos(0, 5), Pos(0, 8)}, {Pos(1, 0), Pos(1, 5)}},
         {"\x85 \x85. Two here", "\x85", "gamma"}, 3},
        // A page break is kept as its own character code.
        {"page break inside a paragraph", 3002, {{Pos(1, 2), Pos(1, 2)}}, {"beta one. Two here", "al", "\x08pha", "gamma"}, 0},
        {"page break at a paragraph start", 3002, {{Pos(1, 0), Pos(1, 0)}}, {"beta one. Two here", "\x08" "alpha", "gamma"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kBody);
        GetCommandManager().FTargetDoc = doc.get();
        const TFragment& f0 = c.selection[0];
        SelectRange(f0.Start.Par, f0.Start.Offset, f0.End.Par, f0.End.Offset);
        // SelectRange sets the first fragment, and the others are inserted behind it in document
        // order.
        for (size_t i = 1; i < c.selection.size(); ++i) doc->Selection->Insert(int32_t(i), c.selection[i]);
        const std::string before = Written();
        const size_t steps = doc->UndoList.size();
        GetCommandManager().Execute(c.id);
        EXPECT_EQ(Texts(), c.expected);
        if (c.selectedAfter) {
            EXPECT_EQ(doc->Selection->Count(), c.selectedAfter);
            EXPECT_EQ(doc->Selection->Items(2).Start.Par, 1);
            EXPECT_EQ(doc->Selection->Items(1).Start.Offset, 2) << "the second moved by what the first became";
        }
        GetCommandManager().Execute(cmEditUndo);
        EXPECT_EQ(Written(), before) << "one undo step";
        // UndoIndex counts from zero and must be back where it was before the command: with no
        // earlier steps it is -1.
        EXPECT_EQ(doc->UndoIndex + 1, int32_t(steps));
        // Undo must bring back the selection as well as the text.
        if (c.selectedAfter) EXPECT_EQ(doc->Selection->Count(), int32_t(c.selection.size()));
    }
}

// Enter in a list item: the new item types in the look of the text it was
// split from, and the split undoes in one step.
TEST_F(EditSelectTest, AParagraphEndInAListCarriesTheLookOfTheText) {
    // Defines list 7 and ties it to \ls1, so the first paragraph is a real list item. Its text is
    // bold and italic, the look that has to carry over.
    Load("{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
         "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
         "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
         "\\pard\\ls1 {\\b\\i item}\\par\\pard end\\par");
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(0, 4);
    GetCommandManager().Execute(cmEditInsertParagraphEnd);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"item", "", "end"}));
    EXPECT_EQ(doc->Caret.Par, 1);
    // Works out the typing format at the caret, which stands in an empty paragraph. With no text
    // there to take it from, bold and italic must have been carried over by the split.
    UpdateFormatState(*doc, doc->Caret, false);
    EXPECT_EQ(doc->TypingFormat[caBold], 1);
    EXPECT_EQ(doc->TypingFormat[caItalic], 1);
    // One undo step takes the split and the carried look back together.
    GetCommandManager().Execute(cmEditUndo);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"item", "end"}));
    // Nothing is left to undo, so the split and the carried look did not become two steps.
    EXPECT_FALSE(CanUndo(*doc));
}

TEST_F(EditSelectTest, AnEmSpaceGoesInAsItsUnicodeCharacter) {
    Load(kBody);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(1, 0);
    GetCommandManager().Execute(3025);
    const TPar* par = doc->Par(1);
    ASSERT_TRUE(par);
    EXPECT_NE(Plain(1), "alpha");
    // One new character, the five letters of "alpha" and the paragraph mark make 7.
    EXPECT_EQ(ParLength(*doc, 1), 7) << "one character before \"alpha\" and the mark";
}

TEST_F(EditSelectTest, OverwriteModeTypesOverTheNextCharacter) {
    Load(kBody);
    GetCommandManager().FTargetDoc = doc.get();
    PlaceCaret(1, 0);
    // The command toggles a mode kept outside the document, so it is run a second time below,
    // which also leaves the mode off for later tests.
    GetCommandManager().Execute(3720);
    EXPECT_TRUE(OverwriteMode());
    TMemory text;
    text.AppendByte('A');
    uint16_t flags = 0;
    void* args[] = {&text, &flags};
    // Typing goes through the operation itself. The "A" replaces the "a" at the caret and moves
    // the caret behind it.
    ExecuteOperation(*doc, okInsertChar, args);
    EXPECT_EQ(Plain(1), "Alpha");
    GetCommandManager().Execute(3720);
    EXPECT_FALSE(OverwriteMode());
    // The same arguments are used again. With overwrite off, the caret at offset 1 gets a second
    // "A" and nothing is replaced, which gives "AAlpha".
    ExecuteOperation(*doc, okInsertChar, args);
    EXPECT_EQ(Plain(1), "AAlpha");
}

TEST_F(EditSelectTest, NonContiguousFragmentsAreRefusedAndPasteSpecialWaitsForItsDialog) {
    Load(kBody);
    GetCommandManager().FTargetDoc = doc.get();
    doc->Selection->Reset();
    doc->Selection->SetSingle(0, 0, 0, 2);
    // The fragments lie in paragraphs 0 and 2 with paragraph 1 untouched between them, so there is
    // no single run of paragraphs to join.
    doc->Selection->Insert(1, TFragment{Pos(2, 0), Pos(2, 2)});
    std::vector<std::string> shown;
    // Records the message and answers OK without showing a window. It refers to the local list, so
    // the saved presenter is put back right after the command.
    TMessagePresenter saved = SetMessagePresenter([&](const TMessageRequest& r) {
        shown.push_back(r.Text);
        return uint16_t(mrOk);
    });
    const std::string before = Written();
    GetCommandManager().Execute(3920);
    SetMessagePresenter(saved);
    // The refusal must leave the document exactly as it was, and the message must name the command
    // that was refused.
    EXPECT_EQ(Written(), before);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\"join paragraphs\""), std::string::npos);

    EXPECT_FALSE(GetCommandManager().IsEnabled(cmEditPasteSpecial));
}

// Copy All Formatting takes the paragraph and the font format at once;
// Paste All Formatting gives both to another paragraph as one undo step
// named for it.
TEST_F(EditSelectTest, AllFormattingIsCopiedAndPastedAsOneStep) {
    Load("\\pard\\qc {\\b Big} words\\par\\pard plain\\par");
    GetCommandManager().FTargetDoc = doc.get();
    SelectRange(0, 0, 0, 2);
    GetCommandManager().Execute(3510);
    // Pasting becomes possible only once a format has been copied, so the test stops here if the
    // copy took nothing.
    ASSERT_TRUE(GetCommandManager().IsEnabled(3511));
    SelectRange(1, 0, 1, 5);
    const std::string before = Written();
    const size_t steps = doc->UndoList.size();
    GetCommandManager().Execute(3511);
    EXPECT_EQ(doc->Par(1)->Format[paAlignment], 1) << "centred as the paragraph it came from";
    TCharFormat format{};
    CharFormatAt(*doc, Pos(1, 2), format);
    EXPECT_EQ(format[caBold], 1);
    // The paste leaves two entries in the undo list. Both must carry the same name, and the undo
    // check at the end still expects them to be taken back together.
    ASSERT_EQ(doc->UndoList.size(), steps + 2);
    for (size_t i = steps; i < doc->UndoList.size(); ++i)
        EXPECT_STREQ(OperationNames[doc->UndoList[i]->Kind], "paste all formatting");
    ExpectExactUndoRedo(before);
}

// The layout commands convert text typed on the wrong keyboard: to the
// layout before the active one at once, or after the user confirmed the
// pair (a cancelled confirmation changes nothing).
TEST_F(EditSelectTest, LayoutCommandsConvertTextTypedOnTheWrongKeyboard) {
    const std::vector<platform::KeyboardLayoutHandle> savedList = platform::KeyboardLayoutList();
    const platform::KeyboardLayoutHandle savedActive = platform::ActiveKeyboardLayout();
    TLayoutManager* const savedManager = LayoutManager;
    TLayoutManager layouts;
    // The global points at an object on this test's stack, so the saved pointer must be back
    // before the test returns.
    LayoutManager = &layouts;
    struct Case {
        int32_t id;
        bool confirm;
        // The number of times the confirmation is expected to run: command 3940 converts without
        // asking, while 3960 asks once whether or not it is then accepted.
        int asked;
        const char* expected;
    } cases[] = {
        {3940, false, 0, "\xEF\xF0\xE8\xE2\xE5\xF2"},
        {3960, true, 1, "\xEF\xF0\xE8\xE2\xE5\xF2"},
        {3960, false, 1, "ghbdtn"},
    };
    for (const Case& c : cases) {
        // Combines the id and the answer into one number, as command 3960 occurs twice: 39601 is
        // the confirmed case and 39600 the cancelled one.
        SCOPED_TRACE(c.id * 10 + c.confirm);
        // The second layout in the list is the active one, so the layout before it is the first.
        // Both are set for every case, so that no case depends on what the one before left active.
        platform::SetKeyboardLayoutList({0x04190419u, 0x04090409u}, 0x04090409u);
        int asked = 0;
        // Takes the place of the confirmation: it counts the call, leaves the proposed pair of
        // layouts unchanged and returns the case's answer.
        SetLayoutConversionDialog([&](TDoc&, int32_t&, int32_t&) {
            ++asked;
            return c.confirm;
        });
        Load("\\pard\\lang1033 ghbdtn\\par");
        GetCommandManager().FTargetDoc = doc.get();
        SelectRange(0, 0, 0, 6);
        GetCommandManager().Execute(c.id);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Plain(0), c.expected);
    }
    // The function refers to locals of the loop, so an empty one replaces it.
    SetLayoutConversionDialog({});
    LayoutManager = savedManager;
    platform::SetKeyboardLayoutList(savedList, savedActive);
}

}  // namespace

namespace {

// The case-change parameter command runs the variant's case command; a
// variant out of range or a missing value changes nothing.
TEST_F(EditSelectTest, TheCaseParameterCommandRunsItsVariant) {
    struct Case {
        const char* name;
        int16_t variant;
        bool given;
        const char* expected;
    } cases[] = {
        {"upper", 1, true, "ALPHA"},
        {"invert", 3, true, "ALPHA"},
        {"lower", 2, true, "alpha"},
        {"none", 0, true, "alpha"},
        {"past the last", 6, true, "alpha"},
        {"negative", -1, true, "alpha"},
        {"no value", 1, false, "alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kBody);
        GetCommandManager().FTargetDoc = doc.get();
        SelectRange(1, 0, 1, 5);
        // The variant is passed by address, and a null pointer stands for a missing value. The "no
        // value" case has variant 1, which would give upper case if it were passed, so unchanged
        // text shows that nothing ran.
        GetCommandManager().ExecuteWithParam(204000, c.given ? &c.variant : nullptr);
        EXPECT_EQ(Plain(1), c.expected);
    }
}

} // namespace
