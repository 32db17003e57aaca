// Files in the shapes that other word processors write (a rich-edit
// control, an office suite, an open-source suite): generator groups, panose
// and alternative-name destinations, \ltrch/\rtlch pairs, \loch runs on
// their own lines, style sheets with their own extensions, and notes and
// footers as those programs lay them out.
#include <gtest/gtest.h>

#include <string>

#include "RtfReaderTestSupport.h"
#include "foundation/graphics/Fonts.h"
#include "support/TestSupport.h"

using namespace rtf_test;

namespace {

// Paragraph marks read as the special character 2.
TReadDoc ReadFixture(const std::string& name) {
    return Read(testing_support::ReadFileBytes(testing_support::FixturePath("rtf/others/" + name)));
}

TEST(RtfOtherWriters, RichEditControlFile) {
    TReadDoc r = ReadFixture("wordpad-style.rtf");
    ASSERT_TRUE(r.Ok);
    ASSERT_GE(r.MainCount(), 4);
    EXPECT_EQ(Plain(r.Main(0)), "Plain first line." "\x02");
    EXPECT_EQ(Plain(r.Main(1)), "Bold, italic and underlined." "\x02");
    EXPECT_EQ(FormatAt(r.Main(1), 0)[caBold], 1);
    EXPECT_EQ(FormatAt(r.Main(1), 6)[caItalic], 1);
    EXPECT_EQ(FormatAt(r.Main(1), 6)[caBold], 0);
    EXPECT_EQ(FormatAt(r.Main(2), 0)[caColor], 0x0000FF);  // red, as a colour reference
    EXPECT_EQ(FontManager->CharsetOf(FormatAt(r.Main(2), 14)[caFont]), 204);
    EXPECT_EQ(FormatAt(r.Main(0), 0)[caSize], 22);
    EXPECT_EQ(r.Main(3).Format[paAlignment], 1);
}

TEST(RtfOtherWriters, OfficeSuiteFile) {
    TReadDoc r = ReadFixture("office-style.rtf");
    ASSERT_TRUE(r.Ok);
    ASSERT_GE(r.MainCount(), 2);
    EXPECT_EQ(Plain(r.Main(0)), "Heading" "\x02");
    EXPECT_EQ(FormatAt(r.Main(0), 0)[caBold], 1);
    EXPECT_EQ(FormatAt(r.Main(0), 0)[caSize], 32);
    const std::string body = Plain(r.Main(1));
    EXPECT_EQ(body.find("Body text with a note"), 0u) << body;
    EXPECT_NE(body.find(" and a caf"), std::string::npos) << body;
    EXPECT_GE(r.Doc->StoryParCount[stFootnotes], 1);
    EXPECT_NE(Plain(r.StoryPar(stFootnotes, 0)).find("The note."), std::string::npos);
    EXPECT_GE(r.Doc->StoryParCount[stHeadersFooters], 1);
}

TEST(RtfOtherWriters, OpenSourceSuiteFile) {
    TReadDoc r = ReadFixture("writer-style.rtf");
    ASSERT_TRUE(r.Ok);
    ASSERT_GE(r.MainCount(), 3);
    EXPECT_EQ(Plain(r.Main(0)), "Writer heading" "\x02");
    EXPECT_EQ(FontManager->FaceNameOf(FormatAt(r.Main(0), 0)[caFont]), "Liberation Sans");
    EXPECT_EQ(FormatAt(r.Main(0), 0)[caSize], 28);
    const std::string body = Plain(r.Main(1));
    EXPECT_EQ(body.substr(0, 26), "First body paragraph with ") << body;
    EXPECT_EQ(FormatAt(r.Main(1), 26)[caBold], 1);
    EXPECT_EQ(FormatAt(r.Main(1), 31)[caBold], 0);
    EXPECT_EQ(Plain(r.Main(2)), "Justified second paragraph, italic." "\x02");
    EXPECT_EQ(r.Main(2).Format[paAlignment], 3);
    EXPECT_EQ(FormatAt(r.Main(2), 28)[caItalic], 1);
}

} // namespace
