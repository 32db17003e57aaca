// The operation protocol: commits, undo and redo, grouping of typing, the
// modified state and its markers, linked operations, and what a failing
// worker leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/documents/DocDispatcher.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/TextSubOperations.h"
#include "foundation/storage/Options.h"
#include "support/TestSupport.h"
#include "document/undo/UndoTestSupport.h"

using undo_test::Fill;
using undo_test::Plain;
using undo_test::Snapshot;

namespace {

// Inserts one character at the caret, as typing does.
bool TypeWorker(TDoc& doc, TOperationArgs args) {
    char c = *static_cast<const char*>(args[0]);
    auto step = std::make_unique<TInsDelOperation>(doc, false);
    step->StartPar = doc.Caret.Par;
    step->StartOffset = doc.Caret.Offset;
    step->Content.AppendByte(uint8_t(c));
    step->Redo();
    AddSubOperation(doc, std::move(step));
    ++doc.Caret.Offset;
    doc.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    return true;
}

// Deletes the first character of paragraph 0.
bool DeleteFirstWorker(TDoc& doc, TOperationArgs) {
    auto step = std::make_unique<TInsDelOperation>(doc, true);
    step->EndOffset = 1;
    step->Redo();
    AddSubOperation(doc, std::move(step));
    return true;
}

class OperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdit_ = Options.Edit;
        SetOperationWorker(okInsertChar, {TypeWorker, {}, {}});
        SetOperationWorker(okDeleteText, {DeleteFirstWorker, {}, {}});
    }
    void TearDown() override {
        Options.Edit = savedEdit_;
        for (uint8_t code : {okInsertChar, okDeleteText, okFormatParagraphs}) SetOperationWorker(code, {});
    }

    // Types like the document window: one operation per character, marked
    // as typing afterwards.
    void Type(TDoc& doc, std::string_view text) {
        for (char c : text) {
            void* args[] = {&c};
            ExecuteOperation(doc, okInsertChar, args);
            ASSERT_TRUE(doc.Flag(dfCommitted));
            TOperation& op = *doc.UndoList.back();
            (c == ' ' ? op.TypedSpace : op.TypedChar) = 1;
        }
    }
    void DeleteFirst(TDoc& doc) { ExecuteOperation(doc, okDeleteText); }

    TEditOptions savedEdit_;
};

TEST_F(OperationTest, TypingGroupsWordsWithTheSpaceAfterThem) {
    struct Case {
        const char* typed;
        bool group;
        std::vector<std::string> afterEachUndo;
        const char* afterFirstRedo;  // redo gives back a word with the space after it
    } cases[] = {
        {"ab cd ", true, {"ab ", ""}, "ab "},
        {"ab cd", true, {"ab", ""}, "ab "},
        {"ab c", false, {"ab ", "ab", "a", ""}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Options.Edit.GroupUndo = c.group;
        TDoc doc;
        Fill(doc, {""});
        Type(doc, c.typed);
        for (const std::string& expected : c.afterEachUndo) {
            UndoOperations(doc, true);
            EXPECT_EQ(Plain(doc, 0), expected);
        }
        EXPECT_FALSE(CanUndo(doc));
        RedoOperations(doc);
        EXPECT_EQ(Plain(doc, 0), c.afterFirstRedo);
        RedoAll(doc);
        EXPECT_EQ(Plain(doc, 0), c.typed);
    }
}

TEST_F(OperationTest, TypingFarApartOrInAnotherParagraphDoesNotGroup) {
    TDoc doc;
    Fill(doc, {"xyz", "q"});
    Type(doc, "a");            // caret after: (0, 1)
    doc.Caret.Offset = 3;      // two characters further on
    Type(doc, "b");
    doc.Caret = TDocPos{1, 0, 0, 0};
    Type(doc, "c");
    EXPECT_EQ(Plain(doc, 0), "axybz");
    EXPECT_EQ(Plain(doc, 1), "cq");
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 1), "q");
    EXPECT_EQ(Plain(doc, 0), "axybz");
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 0), "axyz");
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 0), "xyz");
}

TEST_F(OperationTest, LinkedOperationsUndoAndRedoTogether) {
    TDoc doc;
    Fill(doc, {"abc"});
    DeleteFirst(doc);
    DeleteFirst(doc);
    LinkLastOperation(doc);
    DeleteFirst(doc);
    ASSERT_EQ(doc.UndoList.size(), 3u);
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 0), "c");
    UndoOperations(doc, true);  // the linked pair in one step
    EXPECT_EQ(Plain(doc, 0), "abc");
    EXPECT_EQ(doc.UndoIndex, -1);
    RedoOperations(doc);
    EXPECT_EQ(Plain(doc, 0), "c");
    EXPECT_EQ(doc.UndoIndex, 1);
}

TEST_F(OperationTest, ModifiedStateFollowsTheSavedMarker) {
    TDoc doc;
    Fill(doc, {"abcdef"});
    EXPECT_FALSE(doc.Modified);
    DeleteFirst(doc);
    EXPECT_TRUE(doc.Modified);
    MarkSaved(doc);
    EXPECT_EQ(doc.SavedUndoIndex, 0);
    EXPECT_FALSE(doc.Modified);

    UndoOperations(doc, true);  // away from the saved state
    EXPECT_TRUE(doc.Modified);
    RedoOperations(doc);        // back to it
    EXPECT_FALSE(doc.Modified);

    // A new operation after undoing past the saved state makes it unreachable.
    UndoOperations(doc, true);
    DeleteFirst(doc);
    EXPECT_EQ(doc.SavedUndoIndex, NotSet);
    UndoOperations(doc, true);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(doc.UndoIndex, -1);  // the index the save had, but not its state
    RedoOperations(doc);
    EXPECT_TRUE(doc.Modified);
}

TEST_F(OperationTest, SafeCopyMarkerAndClearingTheUndoPart) {
    TDoc doc;
    Fill(doc, {"abcdef"});
    for (int i = 0; i < 3; ++i) DeleteFirst(doc);
    doc.SafeCopyUndoIndex = doc.UndoIndex;  // a Safe Copy written now
    UndoOperations(doc, true);
    EXPECT_TRUE(doc.Flag(dfChangedSinceSafeCopy));
    RedoOperations(doc);
    EXPECT_FALSE(doc.Flag(dfChangedSinceSafeCopy));

    // Markers above the index move down with the list; one at or below it
    // is no longer reachable.
    UndoOperations(doc, true);  // UndoIndex 1, Safe Copy marker 2
    doc.SavedUndoIndex = 1;
    doc.BackupUndoIndex = 0;
    ClearUndo(doc);
    EXPECT_EQ(doc.UndoIndex, -1);
    EXPECT_EQ(doc.UndoList.size(), 1u);
    EXPECT_EQ(doc.SafeCopyUndoIndex, 0);
    EXPECT_EQ(doc.SavedUndoIndex, NotSet);
    EXPECT_EQ(doc.BackupUndoIndex, NotSet);
    ClearRedo(doc);
    EXPECT_TRUE(doc.UndoList.empty());
    EXPECT_EQ(doc.SafeCopyUndoIndex, NotSet);
    EXPECT_EQ(Plain(doc, 0), "cdef");
}

TEST_F(OperationTest, SavingWithoutUndoAfterSaveEmptiesTheUndoPart) {
    Options.Edit.UndoAfterSave = false;
    TDoc doc;
    Fill(doc, {"abc"});
    DeleteFirst(doc);
    DeleteFirst(doc);
    MarkSaved(doc);
    EXPECT_EQ(doc.UndoIndex, -1);
    EXPECT_TRUE(doc.UndoList.empty());
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.SavedUndoIndex, -1);
    EXPECT_FALSE(CanUndo(doc));
}

TEST_F(OperationTest, AWorkerThatFailsLeavesTheDocumentAsItWas) {
    SetOperationWorker(okFormatParagraphs, {[](TDoc& doc, TOperationArgs) -> bool {
                                                DeleteFirstWorker(doc, {});
                                                DeleteFirstWorker(doc, {});
                                                doc.PushFlag(dfNoCaretScroll);  // never popped
                                                BeginOperation(doc, nullptr);   // never ended
                                                throw std::runtime_error("disk on fire");
                                            },
                                            {}, {}});
    TDoc doc;
    Fill(doc, {"abcdef", "second"});
    DeleteFirst(doc);
    std::string before = Snapshot(doc);
    size_t flagDepth = doc.FlagStack.size();
    testing_support::MessageCatcher catcher;

    TOperation outer(doc, 0);  // a caller's own operation, open around the call
    BeginOperation(doc, &outer);
    ExecuteOperation(doc, okFormatParagraphs);
    EXPECT_EQ(CurrentOperation(doc), &outer);
    EXPECT_TRUE(outer.IsEmpty());
    EndOperationScope(doc);

    EXPECT_EQ(Snapshot(doc), before);
    EXPECT_EQ(doc.UndoList.size(), 1u);
    EXPECT_FALSE(doc.Flag(dfCommitted));
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].Kind, mkError);
    EXPECT_NE(catcher.messages[0].Text.find("disk on fire"), std::string::npos);
    // The change ended and the document is open and usable.
    EXPECT_EQ(GetDocDispatcher().ChangeNesting, 0);
    for (int32_t flag : {dfInOperation, dfNoPaint}) EXPECT_FALSE(doc.Flag(flag));
    EXPECT_EQ(doc.FlagStack.size(), flagDepth);
    EXPECT_TRUE(doc.OpenOperations.empty());
    DeleteFirst(doc);
    EXPECT_EQ(Plain(doc, 0), "cdef");
    UndoOperations(doc, true);
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 0), "abcdef");
}

TEST_F(OperationTest, EmptyOperationsLeaveNoUndoRecord) {
    SetOperationWorker(okFormatParagraphs, {[](TDoc&, TOperationArgs) { return false; }, {}, {}});
    TDoc doc;
    Fill(doc, {"abc"});
    testing_support::MessageCatcher catcher;
    ExecuteOperation(doc, okFormatParagraphs);  // the worker finds nothing to do
    ExecuteOperation(doc, 77);                  // no such code
    EXPECT_TRUE(catcher.messages.empty());
    ExecuteOperation(doc, okApplyStyle);        // no worker installed
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_NE(catcher.messages[0].Text.find("\"apply style\" operation is not available"), std::string::npos);

    std::unique_ptr<TOperation> op = std::make_unique<TOperation>(doc, 5);
    CommitOperation(doc, std::move(op));
    EXPECT_TRUE(doc.UndoList.empty());
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.Flag(dfCommitted));
    EXPECT_EQ(Plain(doc, 0), "abc");
}

TEST_F(OperationTest, HiddenDocumentsAndNilScopesKeepNoHistory) {
    TDoc hidden;  // no window
    undo_test::SetText(*hidden.Par(0), "abc");
    DeleteFirst(hidden);
    EXPECT_EQ(Plain(hidden, 0), "bc");  // the change stays
    EXPECT_TRUE(hidden.UndoList.empty());

    TDoc doc;
    Fill(doc, {"abc"});
    TOperation op(doc, 0);
    BeginOperation(doc, &op);
    BeginOperation(doc, nullptr);  // hides the operation below it
    DeleteFirstWorker(doc, {});
    EndOperationScope(doc);
    EXPECT_TRUE(op.IsEmpty());
    DeleteFirstWorker(doc, {});
    EndOperationScope(doc);
    EXPECT_EQ(op.SubOperations.size(), 1u);
    EXPECT_EQ(Plain(doc, 0), "c");
    EXPECT_EQ(CurrentOperation(doc), nullptr);
}

TEST_F(OperationTest, SerialsCaptionsAndOverrides) {
    TDoc doc;
    Fill(doc, {"abcdef"});
    EXPECT_EQ(LastOperationId(doc), 0);
    EXPECT_EQ(UndoCaption(doc), "&Undo");
    DeleteFirst(doc);
    SetCaptionOverride(doc, 21);
    DeleteFirst(doc);
    EXPECT_EQ(CaptionOverride(doc), 255);
    int32_t first = doc.UndoList[0]->Serial, second = LastOperationId(doc);
    EXPECT_GT(second, first);
    EXPECT_EQ(doc.UndoList[0]->Kind, 20);
    EXPECT_EQ(UndoCaption(doc), "&Undo Drag && Drop");
    UndoOperations(doc, true);
    EXPECT_EQ(NextOperationId(doc), second);
    EXPECT_EQ(RedoCaption(doc), "&Redo Drag && Drop");
    EXPECT_EQ(UndoCaption(doc), "&Undo delete text");
}

TEST_F(OperationTest, AMoveBetweenDocumentsUndoesBothHalves) {
    TDoc source, target;
    Fill(source, {"abc"});
    Fill(target, {"xyz"});
    DeleteFirst(source);
    DeleteFirst(target);
    TOperation& s = *source.UndoList.back();
    TOperation& t = *target.UndoList.back();
    s.PairedOperation = &t;
    t.PairedOperation = &s;
    t.ActivateAfterUndo = &source;
    static TDoc* activated = nullptr;
    TOperationHooks hooks;
    hooks.ActivateLater = [](TDoc* doc) { activated = doc; };
    SetOperationHooks(hooks);

    UndoOperations(target, true);
    EXPECT_EQ(Plain(target, 0), "xyz");
    EXPECT_EQ(Plain(source, 0), "abc");
    EXPECT_EQ(source.UndoIndex, -1);
    EXPECT_EQ(activated, &source);
    RedoOperations(source);  // the pair comes back from either side
    EXPECT_EQ(Plain(source, 0), "bc");
    EXPECT_EQ(Plain(target, 0), "yz");
    SetOperationHooks({});
    // Freeing one half unlinks the other.
    ClearUndo(source);
    EXPECT_EQ(t.PairedOperation, nullptr);
}

TEST_F(OperationTest, FollowUpsRunAfterACommitAndEndActionsAlways) {
    static int followUps = 0, endActions = 0;
    followUps = endActions = 0;
    static bool doSomething = true;
    SetOperationWorker(okFormatParagraphs,
                       {[](TDoc& doc, TOperationArgs) { return doSomething && DeleteFirstWorker(doc, {}); },
                        [](TDoc& doc, TOperationArgs) {
                            ++followUps;
                            ExecuteOperation(doc, okDeleteText);  // a second operation, linked to the first
                            if (doc.Flag(dfCommitted)) LinkLastOperation(doc);
                        },
                        [](TDoc&, TOperationArgs, bool) { ++endActions; }});
    TDoc doc;
    Fill(doc, {"abcd"});
    ExecuteOperation(doc, okFormatParagraphs);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(Plain(doc, 0), "cd");
    doSomething = false;
    ExecuteOperation(doc, okFormatParagraphs);
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(endActions, 2);
    UndoOperations(doc, true);
    EXPECT_EQ(Plain(doc, 0), "abcd");
    doSomething = true;
}

TEST_F(OperationTest, LongOperationsShowProgress) {
    static std::string text;
    static int steps = 0;
    steps = 0;
    TOperationHooks hooks;
    hooks.ProgressStart = [](int32_t, const std::string& t) { text = t; };
    hooks.ProgressStep = [] { ++steps; };
    SetOperationHooks(hooks);
    TDoc doc;
    Fill(doc, {std::string(60, 'x')});
    auto op = std::make_unique<TOperation>(doc, 20);
    BeginOperation(doc, op.get());
    for (int i = 0; i < 50; ++i) DeleteFirstWorker(doc, {});
    EndOperationScope(doc);
    CommitOperation(doc, std::move(op));
    UndoOperations(doc, true);
    EXPECT_EQ(text, "Undoing delete text ...");
    EXPECT_EQ(steps, 50);
    RedoOperations(doc);
    EXPECT_EQ(text, "Redoing delete text ...");
    EXPECT_EQ(Plain(doc, 0), std::string(10, 'x'));
    SetOperationHooks({});
}

TEST(OperationKinds, ArgumentDependentKinds) {
    uint8_t six = 6, zero = 0, three = 3;
    int32_t styleInfo[2] = {0, 1};
    void* stepArgs[] = {nullptr, nullptr, &six};
    void* resetArgs[] = {nullptr, nullptr, &zero};
    void* caseArgs[] = {nullptr, nullptr, &three};
    void* styleArgs[] = {styleInfo};
    EXPECT_EQ(OperationKindOfCode(okStepParagraphFormat, stepArgs), 60);
    EXPECT_EQ(OperationKindOfCode(okResetFormat, resetArgs), 5);
    EXPECT_EQ(OperationKindOfCode(okChangeCase, caseArgs), 32);
    EXPECT_EQ(OperationKindOfCode(okFormatStyleList, styleArgs), 8);
    EXPECT_EQ(OperationKindOfCode(okConvertNotes, {}), 62);
    EXPECT_STREQ(OperationName(OperationKindOfCode(okInsertChar, {})), "text input");
}

}  // namespace
