#include <gtest/gtest.h>

#include "platform/system/Clipboard.h"

// Text goes on as UTF-8 and replaces everything before it: a marker left
// from an earlier put would tell the paste something false about new text.
TEST(Clipboard, TextReplacesContentAndMarkersGoWithIt) {
    ASSERT_TRUE(platform::PutClipboardText("7.50 \u20AC", {platform::kNonWholeWordsFormat}));
    EXPECT_EQ(platform::ClipboardText(), "7.50 \u20AC");
    EXPECT_TRUE(platform::ClipboardHasFormat(platform::kNonWholeWordsFormat));
    EXPECT_TRUE(platform::ClipboardHasFormat("text/plain"));

    ASSERT_TRUE(platform::PutClipboardText("plain"));
    EXPECT_EQ(platform::ClipboardText(), "plain");
    EXPECT_FALSE(platform::ClipboardHasFormat(platform::kNonWholeWordsFormat));
}
