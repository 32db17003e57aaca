#include <gtest/gtest.h>

#include "platform/system/RecentDocuments.h"
#include "support/TestSupport.h"

TEST(RecentDocuments, MostRecentFirstBoundedAndEscaped) {
    testing_support::TempDir dir;
    const std::string list = (dir / "data" / "recent").string();
    EXPECT_TRUE(platform::RecentDocuments(list).empty());
    ASSERT_TRUE(platform::AddToRecentDocuments("/a/one.rtf", list));
    ASSERT_TRUE(platform::AddToRecentDocuments("/a/odd\nname%.rtf", list));
    ASSERT_TRUE(platform::AddToRecentDocuments("/a/one.rtf", list));  // moved, not repeated
    EXPECT_FALSE(platform::AddToRecentDocuments("relative.rtf", list));
    EXPECT_EQ(platform::RecentDocuments(list), (std::vector<std::string>{"/a/one.rtf", "/a/odd\nname%.rtf"}));

    for (size_t i = 0; i < platform::kMaxRecentDocuments + 5; ++i)
        ASSERT_TRUE(platform::AddToRecentDocuments("/f" + std::to_string(i), list));
    auto all = platform::RecentDocuments(list);
    ASSERT_EQ(all.size(), platform::kMaxRecentDocuments);
    EXPECT_EQ(all.front(), "/f" + std::to_string(platform::kMaxRecentDocuments + 4));

    // A foreign or damaged file reads as empty and is replaced on the next add.
    testing_support::WriteFileBytes(list, "something else\n/x\n");
    EXPECT_TRUE(platform::RecentDocuments(list).empty());
    ASSERT_TRUE(platform::AddToRecentDocuments("/b.rtf", list));
    EXPECT_EQ(platform::RecentDocuments(list), std::vector<std::string>{"/b.rtf"});
}
