#include <gtest/gtest.h>

#include "support/TestSupport.h"

TEST(MessageBox, SuppressedMessagesAnswerCancelAndShowNothing) {
    testing_support::MessageCatcher catcher(mrYes);
    SetMessagesSuppressed(true);
    EXPECT_EQ(ShowMessageBox("Save?", mkConfirmation, mbYes | mbNo | mbCancel), mrCancel);
    QueueMessageBox("later", mkInformation, mbOK);
    SetMessagesSuppressed(false);
    EXPECT_TRUE(catcher.messages.empty());
    EXPECT_FALSE(ShowNextQueuedMessage());
}

TEST(MessageBox, QueuedMessagesShowInOrder) {
    testing_support::MessageCatcher catcher;
    QueueMessageBox("first", mkWarning, mbOK);
    QueueMessageBox("second", mkError, mbOK);
    EXPECT_TRUE(ShowNextQueuedMessage());
    EXPECT_TRUE(ShowNextQueuedMessage());
    EXPECT_FALSE(ShowNextQueuedMessage());
    ASSERT_EQ(catcher.messages.size(), 2u);
    EXPECT_EQ(catcher.messages[0].Text, "first");
    EXPECT_EQ(catcher.messages[1].Kind, mkError);
    EXPECT_EQ(ShowInfo("x"), mrOk);
}
