// RTF reader: groups, text, special characters, Unicode and damaged input.
#include <gtest/gtest.h>

#include <filesystem>

#include "RtfReaderTestSupport.h"
#include "support/TestSupport.h"
#include "foundation/graphics/Fonts.h"

using namespace rtf_test;

namespace {

TEST(RtfReaderText, ParagraphsAndPlainText) {
    TReadDoc r = Read("{\\rtf1\\ansi Hello\\par}");
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.MainCount(), 2);
    EXPECT_EQ(Plain(r.Main(0)), "Hello\x02");
    EXPECT_EQ(Plain(r.Main(1)), "");

    // Word-style line breaks inside the file are no text; a backslash before one ends a paragraph.
    r = Read("{\\rtf1 one\r\ntwo\\\nthree}");
    ASSERT_EQ(r.MainCount(), 2);
    EXPECT_EQ(Plain(r.Main(0)), "onetwo\x02");
    EXPECT_EQ(Plain(r.Main(1)), "three");
}

TEST(RtfReaderText, SpecialCharactersEscapesAndSkippedGroups) {
    struct Case {
        const char* rtf;
        std::string plain;
    } cases[] = {
        {"a\\'e9b", "a\xe9" "b"},
        {"\\'96\\'97\\'a0", "\x0f\x0e\x0c"},  // en dash, em dash, no-break space as special characters
        {"x\\tab y\\line z", "x\x09y\x07z"},
        {"\\-\\_\\~", "\x10\x0d\x0c"},
        {"\\\\\\{\\}", "\\{}"},
        {"\\lquote\\rquote\\bullet", "\x91\x92\x95"},
        {"{\\*\\unknownword text}after", "after"},
        {"{\\unknownword text}", "text"},
        {"{\\listtext 1.\\tab}item", "item"},
        {"{\\deleted gone\\par}kept", "kept"},
        {"a\x01" "b", "ab"},
        {"{\\upr{ansi text}{\\*\\ud \\u8364?}}", "\x80"},
        {"{\\*\\fldinst junk}ok", "ok"},
    };
    for (const Case& c : cases) {
        TReadDoc r = Read(std::string("{\\rtf1 ") + c.rtf + "}");
        EXPECT_EQ(Plain(r.Main(0)), c.plain) << c.rtf;
        EXPECT_EQ(r.MainCount(), 1) << c.rtf;
    }
}

TEST(RtfReaderText, UnicodeCharactersAndFallbacks) {
    struct Case {
        const char* rtf;
        std::string plain;
    } cases[] = {
        {"\\u233?x", "\xe9x"},              // in the document's own code page: one byte, fallback skipped
        {"\\uc0\\u8364 x", "\x80x"},        // nothing to skip
        {"\\u8212\\'97", "\x0e"},           // em dash with a hex fallback: one special character
        {"\\uc2\\u233 ab c", "\xe9 c"},     // two fallback bytes
        {"\\u-4064?", "\x12"},              // the same code unit as 61472: kept as a Unicode character
        {"{\\u233}z", "\xe9z"},             // a fallback never eats the group's brace
    };
    for (const Case& c : cases) {
        TReadDoc r = Read(std::string("{\\rtf1 ") + c.rtf + "}");
        EXPECT_EQ(Plain(r.Main(0)), c.plain) << c.rtf;
    }
    TReadDoc r = Read("{\\rtf1 \\u-4064?}");
    bool found = false;
    for (auto [kind, value] : Tags(r.Main(0)))
        if (kind == tkUnicodeChar) found = value == 61472;
    EXPECT_TRUE(found);
}

TEST(RtfReaderText, CyrillicCharacterGoesIntoAFontOfThatCharacterSet) {
    TReadDoc r = Read("{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\\f0 a\\u1082?b}");
    const TPar& p = r.Main(0);
    ASSERT_EQ(Plain(p), "a\xea" "b");  // 0xEA is the letter in code page 1251
    const TCharFormat before = FormatAt(p, 0), inside = FormatAt(p, 1), after = FormatAt(p, 2);
    EXPECT_EQ(FontManager->CharsetOf(inside[caFont]), 204);
    EXPECT_EQ(FontManager->FontIdOf(inside[caFont]), FontManager->FontIdOf(before[caFont]));
    EXPECT_EQ(after[caFont], before[caFont]);
}

TEST(RtfReaderText, GroupsRestoreTheFormatInForce) {
    TReadDoc r = Read("{\\rtf1 {\\b bold} plain}");
    const TPar& p = r.Main(0);
    EXPECT_EQ(Plain(p), "bold plain");
    EXPECT_EQ(FormatAt(p, 0)[caBold], 1);
    EXPECT_EQ(FormatAt(p, 4)[caBold], 0);
    const auto tags = Tags(p);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0], std::make_pair(int(caBold), 1));
    EXPECT_EQ(tags[1], std::make_pair(int(caBold), 0));

    // A paragraph ending inside a group starts the next one in the format in force.
    r = Read("{\\rtf1 {\\i one\\par two}three}");
    ASSERT_EQ(r.MainCount(), 2);
    EXPECT_EQ(FormatAt(r.Main(1), 0)[caItalic], 1);
    EXPECT_EQ(FormatAt(r.Main(1), 3)[caItalic], 0);
}

TEST(RtfReaderText, MacCharacterSetIsConverted) {
    TReadDoc r = Read("{\\rtf1\\mac caf\x8e}");  // 0x8E is e acute in Mac Roman
    EXPECT_EQ(Plain(r.Main(0)), "caf\xe9");
}

TEST(RtfReaderText, DamagedInputGivesTheDefinedResult) {
    struct Case {
        std::string rtf;
        std::string firstPlain;
    } cases[] = {
        {"{\\rtf1 open {\\b group", "open group"},      // groups left open at the end
        {"{\\rtf1 closed} ignored {more}", "closed"},   // nothing after the outermost group
        {"{\\rtf1 a}}}}b", "a"},
        {"{\\rtf1 x\\'e", "x"},                         // escape cut off
        {"{\\rtf1 x\\'", "x"},
        {"{\\rtf1 x\\u", "x"},
        {"{\\rtf1 x\\u12", "x"},
        {"{\\rtf1 x\\uc999999999\\u233 yyy}z", "x\xe9"},
        {"{\\rtf1 x\\", "x"},
        {"{\\rtf1 a\\bin5 {}}}}b}", "ab"},             // binary bytes are passed over by count
        {"{\\rtf1 a\\bin999999999 bbb}", "a"},          // a count beyond the end stops at the end
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 {\\*\\skipped {\\bin3 }}}}}kept}", "kept"},
        {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghij123456789012345 t}", "t"},
        {"", ""},
        {"plain text, no group", "plain text, no group"},
    };
    for (const Case& c : cases) {
        TReadDoc r = Read(c.rtf);
        EXPECT_TRUE(r.Ok) << c.rtf;
        EXPECT_EQ(Plain(r.Main(0)), c.firstPlain) << c.rtf;
    }
}

TEST(RtfReaderText, DeepNestingIsPassedOverWithoutRecursion) {
    std::string rtf = "{\\rtf1 a";
    for (int i = 0; i < 200000; ++i) rtf += "{\\b ";
    rtf += "deep";
    for (int i = 0; i < 200000; ++i) rtf += "}";
    rtf += "z}";
    TReadDoc r = Read(rtf);
    ASSERT_TRUE(r.Ok);
    const std::string plain = Plain(r.Main(0));
    EXPECT_EQ(plain.front(), 'a');
    EXPECT_EQ(plain.back(), 'z');
    EXPECT_EQ(plain.find("deep"), std::string::npos);  // beyond the depth limit
    EXPECT_EQ(FormatAt(r.Main(0), int(plain.size()) - 1)[caBold], 0);

    // The same depth of unknown "{\*" groups and destinations never recurses either.
    std::string stars = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i) stars += "{\\field{\\*\\fldinst {\\*\\x ";
    TReadDoc s = Read(stars);
    EXPECT_TRUE(s.Ok);
}

TEST(RtfReaderText, CrashInputsOnceFoundStayHarmless) {
    const auto dir = testing_support::FixturePath("rtf/crash");
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = testing_support::ReadFileBytes(entry.path());
        TReadDoc r = Read(bytes);
        EXPECT_TRUE(r.Ok) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
