#pragma once
// Shared set-up of the typing, deleting and smart-spacing tests: a
// document with a window's undo behaviour and the editing workers in the
// operation table, and helpers to run a worker through the whole protocol.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"

namespace editing_test {

inline void Bytes(std::string_view text, TMemory& m) {
    m.Clear();
    m.Append(text.data(), int32_t(text.size()));
}

inline TDocPos Pos(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdit_ = Options.Edit;
        InstallTypingWorkers();
    }
    void TearDown() override {
        Options.Edit = savedEdit_;
        for (uint8_t code : {okInsertString, okInsertChar, okDeleteText, okReplaceText}) SetOperationWorker(code, {});
    }

    // Starts the document again with one main-story paragraph per text.
    void Rebuild(std::initializer_list<std::string_view> texts) {
        ClearUndo(doc);
        while (doc.ParCount() > 1) {
            doc.Paragraphs.pop_back();
            --doc.StoryParCount[stMain];
        }
        doc.Selection->Reset();
        doc.Caret = Pos(0, 0);
        undo_test::Fill(doc, texts);
    }

    void PlaceCaret(int32_t par, int32_t offset) {
        doc.Caret = Pos(par, offset);
        doc.Selection->Reset();
        doc.Selection->SetSingle(par, offset, par, offset);
        UpdateSelectionFormat(doc);
    }
    void SelectRanges(std::initializer_list<TFragment> ranges) {
        doc.Selection->SetCount(int32_t(ranges.size()));
        int32_t i = 0;
        for (const TFragment& r : ranges) doc.Selection->Items(i++) = r;
        doc.Caret = ranges.begin()->Start;
    }
    void Type(std::string_view text, uint16_t flags = 0) {
        TMemory m;
        Bytes(text, m);
        void* args[] = {&m, &flags};
        ExecuteOperation(doc, okInsertChar, args);
    }

    // Undo puts back exactly the document before, redo exactly the one after.
    void ExpectExactUndoRedo(const std::string& before) {
        ASSERT_TRUE(doc.Flag(dfCommitted));
        std::string after = undo_test::Snapshot(doc);
        ASSERT_NE(before, after);
        UndoOperations(doc, false);
        EXPECT_EQ(before, undo_test::Snapshot(doc));
        RedoOperations(doc);
        EXPECT_EQ(after, undo_test::Snapshot(doc));
    }

    TDoc doc;
    TEditOptions savedEdit_;
};

}  // namespace editing_test
