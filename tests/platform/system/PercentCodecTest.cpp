#include <gtest/gtest.h>

#include "platform/system/PercentCodec.h"
#include "platform/system/RecentDocuments.h"
#include "support/TestSupport.h"

// Each store keeps the bytes it has always written, so files on disk still
// read; both read either case of hex.
TEST(PercentCodec, EachStoreKeepsItsBytesAndReadsBothCases) {
    struct Row {
        std::string plain;
        unsigned char lowestPlain;
        std::string escaped;
    };
    const Row rows[] = {
        {"a b", 0x20, "a b"},           // the recent list leaves spaces
        {"a b", 0x21, "a%20b"},         // the settings store escapes them
        {"x\n%\x7f", 0x20, "x%0A%25%7F"},
        {"\xff\x01", 0x21, "\xff%01"},  // bytes above 127 stay raw
        {"", 0x21, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(platform::PercentEscape(r.plain, r.lowestPlain), r.escaped) << r.escaped;
        std::string back;
        ASSERT_TRUE(platform::PercentUnescape(r.escaped, back, r.lowestPlain)) << r.escaped;
        EXPECT_EQ(back, r.plain);
    }

    std::string out;
    EXPECT_TRUE(platform::PercentUnescape("%0a%7f%2F", out));
    EXPECT_EQ(out, "\n\x7f/");
    for (const char* bad : {"%", "%4", "%G0", "a%0"}) EXPECT_FALSE(platform::PercentUnescape(bad, out)) << bad;
    // A strict reader refuses a raw byte its writer would have escaped.
    EXPECT_FALSE(platform::PercentUnescape("a b", out, 0x21));
    EXPECT_TRUE(platform::PercentUnescape("a b", out, 0x20));
}

TEST(PercentCodec, RecentListWithLowerCaseHexReads) {
    testing_support::TempDir dir;
    const std::string list = (dir / "recent").string();
    testing_support::WriteFileBytes(list, "VELMORIA-RECENT 1\n/a/odd%0aname%25.rtf\n");
    EXPECT_EQ(platform::RecentDocuments(list), std::vector<std::string>{"/a/odd\nname%.rtf"});
}
