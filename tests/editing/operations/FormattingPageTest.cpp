// Shrinking the page count by stepping every size down, and its two refusals.
#include <gtest/gtest.h>

#include "document/layout/PaginationTestSupport.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/UndoTestSupport.h"
#include "editing/operations/Formatting.h"
#include "support/TestSupport.h"

namespace {

class FormattingPageTest : public layout_test::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        doc().SetFlag(dfNoWindow, false);
        InstallFormattingWorkers();
    }
    void TearDown() override {
        for (uint8_t code = 0; code <= okStepParagraphFormat; ++code) SetOperationWorker(code, {});
        PageFixture::TearDown();
    }
    void Shrink() { ExecuteOperation(doc(), okShrinkPageCount); }
    int32_t SizeAt(int32_t par, int32_t k) {
        TCharFormat f;
        FormatOfChar(*doc().Par(par), k, f);
        return f[caSize];
    }
};

TEST_F(FormattingPageTest, ShrinkingStepsSizesDownUntilAPageGoesAndUndoes) {
    const Metrics m = Measure();
    AddFiller(m.Fit(m.TextArea) + 1);  // one line too many for one page
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    const std::string before = undo_test::Snapshot(doc());
    testing_support::MessageCatcher messages;
    Shrink();
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_TRUE(doc().Flag(dfCommitted));
    PaginateAll();
    EXPECT_EQ(PageCount(), 1);
    EXPECT_LT(SizeAt(0, 0), 24);
    EXPECT_EQ(SizeAt(0, 0), SizeAt(1, 0));
    UndoOperations(doc(), true);
    EXPECT_EQ(undo_test::Snapshot(doc()), before);
}

TEST_F(FormattingPageTest, ShrinkingRefusesOnePageAndTextAtTheSmallestSize) {
    {
        AddFiller(2);
        testing_support::MessageCatcher messages;
        Shrink();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].Text, "Cannot shrink page count. Document has only one page.");
        EXPECT_FALSE(CanUndo(doc()));
    }
    TearDown();
    SetUp();
    for (int i = 0; i < 2; ++i) {
        layout_test::ParBuilder b(MainPar());
        b.Attr(caFont, serif_).Attr(caSize, 2).Text("tiny").End();
    }
    doc().Par(1)->Format[paPageBreakBefore] = 1;
    PaginateAll();
    ASSERT_EQ(PageCount(), 2);
    const std::string before = undo_test::Snapshot(doc());
    testing_support::MessageCatcher messages;
    Shrink();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].Text, "Cannot shrink page count.");
    EXPECT_EQ(undo_test::Snapshot(doc()), before);
    EXPECT_FALSE(CanUndo(doc()));
}

}  // namespace
