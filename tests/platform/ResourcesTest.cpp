#include <gtest/gtest.h>

#include "platform/Resources.h"

TEST(Resources, BuiltInFilesAreFoundByRelativeName) {
    std::string_view data;
    ASSERT_TRUE(platform::FindResource("product.txt", data));
    EXPECT_EQ(data.substr(0, 8), "Velmoria");
    EXPECT_FALSE(platform::ResourceExists("no/such/resource"));
    auto all = platform::ListResources();
    EXPECT_FALSE(all.empty());
}
