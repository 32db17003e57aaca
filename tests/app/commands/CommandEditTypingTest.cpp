// The editing keys' commands: breaks and characters typed by id, and the
// deletions of Delete, Backspace and their word forms, each one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/CommandTestSupport.h"
#include "app/menus/HotKeys.h"
#include "app/find/FindReplaceDlg.h"
#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "platform/ui/Messages.h"

using command_test::CommandTest;

namespace {

// Runs typing, deleting and finding commands by id through the command manager and compares the
// whole text, selection or window page they leave. The document tests first install the typing
// workers, then place caret and selection together, then execute. The workers, the editing
// options, the manager's target and the find window are program-wide, so the tests put them back
// or empty them before they end. The hot key test runs no command; it only asks which command id a
// key leads to.
std::vector<std::string> Texts(const TDoc& doc) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < doc.StoryParCount[0]; ++i) out.push_back(undo_test::Plain(doc, i));
    return out;
}

struct TEditCase {
    const char* Name;
    int32_t Id;
    int32_t CaretPar, CaretOffset;
    int32_t SelEnd;  // -1: no selection; else a selection in the caret's paragraph up to this offset
    // The texts of all paragraphs after the command, so a join shows as one entry fewer and a
    // split as one more.
    std::vector<std::string> Expected;
};

}  // namespace

TEST_F(CommandTest, EditingKeyCommandsTypeAndDeleteAndUndoExactly) {
    runGroups = true;
    InstallTypingWorkers();
    // Held off for the table so that the expected spaces are exact: deleting "fox" has to leave
    // "brown " with its trailing space.
    const bool wise = Options.Edit.WiseCutPaste;
    Options.Edit.WiseCutPaste = false;
    // "Dog quick" is 9 characters long, so offset 9 is its paragraph end, and Delete there takes
    // the break and joins the paragraphs. Previous word at offset 9 of "brown fox" removes offsets
    // 6 to 9.
    const TEditCase cases[] = {
        {"backspace inside a word", cmEditDeleteBackspace, 0, 3, -1, {"Do quick", "brown fox"}},
        {"backspace at a paragraph start joins", cmEditDeleteBackspace, 1, 0, -1, {"Dog quickbrown fox"}},
        {"backspace at the story start does nothing", cmEditDeleteBackspace, 0, 0, -1, {"Dog quick", "brown fox"}},
        {"delete inside a word", cmEditDelete, 0, 0, -1, {"og quick", "brown fox"}},
        {"delete at a paragraph end joins", cmEditDelete, 0, 9, -1, {"Dog quickbrown fox"}},
        {"backspace takes the selection", cmEditDeleteBackspace, 0, 0, 4, {"quick", "brown fox"}},
        {"delete takes the selection", cmEditDelete, 1, 6, 9, {"Dog quick", "brown "}},
        {"enter splits the paragraph", cmEditInsertParagraphEnd, 0, 3, -1, {"Dog", " quick", "brown fox"}},
        {"tab", cmEditInsertTab, 1, 0, -1, {"Dog quick", "\tbrown fox"}},
        {"previous word", cmEditDeletePreviousWord, 1, 9, -1, {"Dog quick", "brown "}},
        {"next word", cmEditDeleteNextWord, 0, 0, -1, {"quick", "brown fox"}},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new document for every case, so neither text nor undo steps carry over from the case
        // before.
        TDoc d;
        undo_test::Fill(d, {"Dog quick", "brown fox"});
        d.Caret = TDocPos{c.CaretPar, c.CaretOffset, 0, 0};
        // Offsets 0 to 4 select "Dog ". Without a selection an empty range is set at the caret, so
        // the two agree.
        if (c.SelEnd >= 0)
            d.Selection->SetSingle(c.CaretPar, c.CaretOffset, c.CaretPar, c.SelEnd);
        else
            d.Selection->SetSingle(c.CaretPar, c.CaretOffset, c.CaretPar, c.CaretOffset);
        GetCommandManager().FTargetDoc = &d;
        const std::vector<std::string> before = Texts(d);
        GetCommandManager().Execute(c.Id);
        EXPECT_EQ(Texts(d), c.Expected);
        // A case that changes nothing, such as Backspace at the story start, has no change of its
        // own to take back, so undo is tried only after a real one.
        if (Texts(d) != before) {
            GetCommandManager().Execute(cmEditUndo);
            EXPECT_EQ(Texts(d), before) << "one undo step restores the text";
        }
        // The manager holds a bare pointer, and d ends with this round, so the target goes back to
        // the fixture's document first.
        GetCommandManager().FTargetDoc = &doc;
    }
    Options.Edit.WiseCutPaste = wise;
    for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText}) SetOperationWorker(code, {});
}

// The keys reach these commands through the built-in hot keys.
TEST(EditingHotKeys, EditingKeysRunTheirCommands) {
    using namespace platform::ui;
    const struct {
        uint16_t Key;
        ShiftState Shift;
        int32_t Command;
    } keys[] = {
        {VK_BACK, 0, cmEditDeleteBackspace},  {VK_BACK, ssShift, cmEditDeleteBackspace},
        {VK_DELETE, 0, cmEditDelete},         {VK_RETURN, 0, cmEditInsertParagraphEnd},
        {VK_RETURN, ssShift, cmEditInsertLineBreak}, {VK_RETURN, ssCtrl, cmEditInsertPageBreak},
        {VK_TAB, 0, cmEditInsertTab},         {VK_BACK, ssCtrl, cmEditDeletePreviousWord},
        {VK_DELETE, ssCtrl, cmEditDeleteNextWord},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Command);
        // The shift state is cut to its low three bits and the key code to a byte before they are
        // joined into one hot key.
        EXPECT_EQ(GetHotKeyManager().FindCommandForKey(MakeHotKey(uint8_t(k.Shift & 7), uint8_t(k.Key))), k.Command);
    }
}

// Find and Replace open the Find window on their page; Find Next repeats
// the search the window holds.
TEST_F(CommandTest, FindCommandsDriveTheFindWindow) {
    runGroups = true;
    InstallTypingWorkers();
    // "one" stands at offsets 0 to 3 and again at 8 to 11, so the start offset tells which match
    // was selected.
    undo_test::Fill(doc, {"one two one"});
    doc.Caret = TDocPos{0, 0, 0, 0};
    doc.Selection->SetSingle(0, 0, 0, 0);
    GetDocDispatcher().ActiveDoc = &doc;

    // Replace runs first, so that Find has to turn an already open window from page 1 back to page
    // 0.
    GetCommandManager().Execute(cmEditReplace);
    EXPECT_TRUE(FindReplaceForm().Visible());
    EXPECT_EQ(FindReplaceForm().Page, 1);
    GetCommandManager().Execute(cmEditFind);
    EXPECT_EQ(FindReplaceForm().Page, 0);

    FindReplaceForm().FindCmbBx->SetText("one");
    FindReplaceForm().FindNext();
    ASSERT_EQ(doc.Selection->Count(), 1);
    EXPECT_EQ(doc.Selection->Items(0).Start.Offset, 0);
    EXPECT_EQ(doc.Selection->Items(0).End.Offset, 3);
    // The command is given no text: it must take "one" from the window and go on past the first
    // match.
    GetCommandManager().Execute(cmEditFindNext);
    EXPECT_EQ(doc.Selection->Items(0).Start.Offset, 8);

    // Freed so that the search text and page do not reach a later test.
    FreeFindReplaceForm();
    GetDocDispatcher().ActiveDoc = nullptr;
    for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText}) SetOperationWorker(code, {});
}
