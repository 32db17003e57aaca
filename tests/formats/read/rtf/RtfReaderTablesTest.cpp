// RTF reader: font table, stylesheet and the information group.
#include <gtest/gtest.h>

#include "RtfReaderTestSupport.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"

using namespace rtf_test;

namespace {

TEST(RtfReaderTables, FontTableEntriesWithAndWithoutBraces) {
    TReadDoc r = Read(
        "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Liberation Sans;}{\\f1\\froman\\fcharset204"
        "{\\*\\panose 02020603050405020304}Liberation Serif;}}a\\f1 b\\f7 c}");
    const TPar& p = r.Main(0);
    const TCharFormat a = FormatAt(p, 0), b = FormatAt(p, 1), c = FormatAt(p, 2);
    EXPECT_EQ(FontManager->FaceNameOf(a[caFont]), "Liberation Sans");
    EXPECT_EQ(FontManager->CharsetOf(a[caFont]), 0);
    EXPECT_EQ(FontManager->FaceNameOf(b[caFont]), "Liberation Serif");
    EXPECT_EQ(FontManager->CharsetOf(b[caFont]), 204);
    EXPECT_EQ(c[caFont], a[caFont]);  // an unknown number: the font with the smallest number

    r = Read("{\\rtf1{\\fonttbl\\f0\\fnil Liberation Mono;\\f1\\fnil\\fcharset77 DejaVu Sans;}\\f1 x}");
    const TCharFormat x = FormatAt(r.Main(0), 0);
    EXPECT_EQ(FontManager->FaceNameOf(x[caFont]), "DejaVu Sans");
    EXPECT_EQ(FontManager->CharsetOf(x[caFont]), 0);  // the Macintosh set is read as ANSI

    // A font without a character set takes the document's code page.
    r = Read("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}\\f1 \\'ea}");
    EXPECT_EQ(FontManager->CharsetOf(FormatAt(r.Main(0), 0)[caFont]), 204);
    EXPECT_EQ(Plain(r.Main(0)), "\xea");
}

TEST(RtfReaderTables, StylesheetNamesNumbersAndBasedOn) {
    TReadDoc r = Read(
        "{\\rtf1{\\stylesheet{\\ql\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
        "{\\s2\\sbasedon1 Quote;}{\\s3 Quote;}{\\*\\cs10 \\ul Hyperlink;}{\\s4\\i}{\\s5\\sbasedon6 a;}"
        "{\\s6\\sbasedon5 b;}{no number;}}\\s2 x\\par\\s9 y}");
    const TStyleList& s = *r.Doc->Styles;
    ASSERT_EQ(s.Count(), 6);  // Normal, heading 1, Quote, the unnamed one, a, b
    EXPECT_EQ(s[0].Name, "Normal");
    EXPECT_EQ(s[0].CharFormat[caSize], 24);
    EXPECT_EQ(s[1].Name, "heading 1");
    EXPECT_EQ(s[1].BasedOn, 0);
    EXPECT_EQ(s[1].Next, 0);
    EXPECT_EQ(s[1].CharFormat[caBold], 1);
    EXPECT_EQ(s[2].Name, "Quote");  // the second "Quote" is dropped
    EXPECT_EQ(s[2].BasedOn, 1);
    EXPECT_EQ(s[3].Name, "Style 1");
    // a and b were based on each other: one of them is now based on Normal.
    EXPECT_TRUE((s[4].BasedOn == 0) != (s[5].BasedOn == 0));
    EXPECT_EQ(r.Main(0).Format[paStyle], 2);
    EXPECT_EQ(r.Main(1).Format[paStyle], 0);  // an unknown number: the first style
    EXPECT_EQ(Plain(r.Main(0)), "x\x02");    // nothing of the stylesheet reaches the text
}

// Past the style limit entries are passed over whole, "{\*" ones too: the
// rest of the stylesheet never turns into text.
TEST(RtfReaderTables, StylesPastTheLimitArePassedOver) {
    std::string rtf = "{\\rtf1{\\stylesheet{Normal;}";
    for (int i = 1; i <= 4100; ++i) rtf += "{\\s" + std::to_string(i) + " S" + std::to_string(i) + ";}";
    rtf += "{\\*\\cs5000 Late character;}{\\s5001 Late;}}after}";
    TReadDoc r = Read(rtf);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Doc->Styles->Count(), 4096);
    EXPECT_EQ(Plain(r.Main(0)), "after");
}

TEST(RtfReaderTables, InformationGroup) {
    TReadDoc r = Read(
        "{\\rtf1{\\info{\\title Caf\\'e9 \\u1082?}{\\author Ann}{\\operator Bob}{\\keywords k}{\\doccomm c}"
        "{\\subject s}{\\creatim\\yr2024\\mo2\\dy29\\hr10\\min30}{\\revtim\\yr2024\\mo2\\dy30\\hr10}{\\printim\\yr0}"
        "{\\*\\generator Velmoria Word Processor 1.6.1.5;}}x}");
    const TDocProps& p = r.Doc->DocProps;
    EXPECT_EQ(p.Title, u"Caf\u00e9 \u043a");
    EXPECT_EQ(p.Author, u"Ann");
    EXPECT_EQ(p.LastAuthor, u"Bob");
    EXPECT_EQ(p.Keywords, u"k");
    EXPECT_EQ(p.Comments, u"c");
    EXPECT_EQ(p.Subject, u"s");
    EXPECT_DOUBLE_EQ(p.Created, 45351.0 + 10.5 / 24.0);  // 2024-02-29 10:30
    EXPECT_GT(p.Revised, 45500.0);                       // no such day: the current date
    EXPECT_EQ(p.Printed, 0.0);                           // year 0: never printed
    EXPECT_EQ(r.Result.GeneratorVersion, 10601005);
    EXPECT_EQ(Plain(r.Main(0)), "x");

    r = Read("{\\rtf1{\\*\\generator Other Writer 1.0;}x}");
    EXPECT_EQ(r.Result.GeneratorVersion, 0);
}

}  // namespace
