// RTF reader: list definitions, overrides and list paragraphs.
#include <gtest/gtest.h>

#include "RtfReaderTestSupport.h"
#include "document/model/AutoList.h"
#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"

using namespace rtf_test;

namespace {

// In "\leveltext" the first byte is the length and a byte below 9 stands for the number of that
// level, so "\'02\'00." means two characters: the number of level 0 and a dot. The four overrides
// cover plain use (ls1, ls2), a new start number (ls3) and an unknown list id (ls4).
const char* const kListTable =
    "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720\\b}"
    "{\\listlevel\\levelnfc23\\leveljc5\\levelfollow1{\\leveltext\\'01\\u8226 ?;}\\li1440}"
    "{\\listname ;}\\listid42}}"
    "{\\*\\listoverridetable{\\listoverride\\listid42\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid42\\listoverridecount0\\ls2}"
    "{\\listoverride\\listid42\\listoverridestartat{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}"
    "{\\listoverride\\listid99\\ls4}}";

TEST(RtfReaderLists, DefinitionsAndOverridesBecomeTheDocumentsLists) {
    TReadDoc r = Read(std::string("{\\rtf1") + kListTable +
                      "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls2\\ilvl1 two\\par\\pard\\ls3 three\\par\\pard\\ls4 four\\par}");
    ASSERT_EQ(r.Doc->Lists.size(), 2u);  // ls2 joins ls1's list; ls3 restarts; ls4 names no definition
    const TAutoList& list = *r.Doc->Lists[0];
    EXPECT_EQ(list.ListId, 42);
    EXPECT_EQ(list.OverrideNumbers, (std::vector<int32_t>{1, 2}));
    // The length has to be given because the text begins with a zero character, at which a plain
    // literal would end.
    EXPECT_EQ(list.Levels[0].LevelText, std::u16string(u"\u0000.", 2));
    EXPECT_EQ(list.Levels[0].ParFormat[paFirstIndent], -360);
    EXPECT_EQ(list.Levels[0].ParFormat[paLeftIndent], 720);
    EXPECT_EQ(list.Levels[0].CharFormat[caBold], 1);
    EXPECT_EQ(list.Levels[1].NumberFormat, 23);
    EXPECT_EQ(list.Levels[1].Justification, 2);  // clamped
    EXPECT_EQ(list.Levels[1].Follow, 1);
    EXPECT_EQ(list.Levels[1].LevelText, u"\u2022");
    const TAutoList& restarted = *r.Doc->Lists[1];
    // The override changes the start number alone; the rest of the level is copied from the
    // definition, as the next check shows.
    EXPECT_EQ(restarted.Levels[0].StartAt, 5);
    EXPECT_EQ(restarted.Levels[0].LevelText, list.Levels[0].LevelText);

    EXPECT_EQ(r.Main(0).Format[paList], list.Handle);
    // Sharing one handle is what lets paragraphs of ls1 and ls2 count on in the same list.
    EXPECT_EQ(r.Main(1).Format[paList], list.Handle);
    EXPECT_EQ(r.Main(1).Format[paListLevel], 1);
    EXPECT_EQ(r.Main(2).Format[paList], restarted.Handle);
    EXPECT_EQ(r.Main(3).Format[paList], 0);
    EXPECT_EQ(Plain(r.Main(0)), "one\x02");  // nothing of the tables reaches the text
}

// Here the list is built from the paragraph itself: its indents and the "\pn" group fill one
// level. A "\pn" group without any text before or after the number makes no list, so three
// paragraphs give two lists.
TEST(RtfReaderLists, OldParagraphNumberingMakesASingleLevelList) {
    TReadDoc r = Read(
        "{\\rtf1{\\fonttbl{\\f0 Liberation Sans;}{\\f1\\fcharset2 Symbol;}}\\pard\\fi-360\\li720"
        "{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}bullet\\par"
        "\\pard{\\*\\pn\\pnlvl3\\pnstart4{\\pntxta .}}number\\par"
        "\\pard{\\*\\pn\\pnlvl2}no text\\par}");
    ASSERT_EQ(r.Doc->Lists.size(), 2u);
    const TAutoList& bullets = *r.Doc->Lists[0];
    EXPECT_EQ(bullets.SingleLevel, 1);
    EXPECT_EQ(bullets.Levels[0].NumberFormat, 23);
    EXPECT_EQ(bullets.Levels[0].LevelText, u"\u00b7");
    EXPECT_EQ(bullets.Levels[0].ParFormat[paLeftIndent], 720);
    EXPECT_EQ(r.Main(0).Format[paList], bullets.Handle);
    // The paragraph's own level holds the numbering (joining paragraphs into
    // lists after the load copies levels by the level the paragraph names).
    const TAutoList& numbers = *r.Doc->Lists[1];
    EXPECT_EQ(numbers.Levels[2].StartAt, 4);
    EXPECT_EQ(numbers.Levels[2].LevelText, std::u16string(u"\u0002.", 2));  // the number, then the text after it
    EXPECT_EQ(r.Main(1).Format[paListLevel], 2);
    EXPECT_EQ(r.Main(2).Format[paList], 0);
    EXPECT_EQ(Plain(r.Main(0)), "bullet\x02");
}

// "\levelpicture" counts from 0, so 1 picks the second of the two list pictures and 7 picks none.
TEST(RtfReaderLists, PictureBulletsComeFromTheListPictures) {
    platform::Bitmap bitmap(2, 2);
    const std::string png = EncodePng(bitmap);
    std::string hex;
    for (unsigned char ch : png) {
        static const char* d = "0123456789abcdef";
        hex += d[ch >> 4];
        hex += d[ch & 15];
    }
    const std::string pict = "{\\*\\shppict{\\pict\\pngblip\\picwgoal200\\pichgoal200 " + hex + "}}";
    TReadDoc r = Read("{\\rtf1{\\*\\listtable{\\*\\listpicture" + pict + pict +
                      "}{\\list\\listsimple{\\listlevel\\levelnfc23\\levelpicture1{\\leveltext\\'01\\u8226 ?;}}"
                      "{\\listlevel\\levelpicture7}\\listid5}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\ls1 item}");
    ASSERT_EQ(r.Doc->Objects.size(), 2u);  // owned by the document, not in the text
    EXPECT_EQ(Plain(r.Main(0)), "item");
    ASSERT_EQ(r.Doc->Lists.size(), 1u);
    const TAutoList& list = *r.Doc->Lists[0];
    // Both pictures have the same bytes, so only the pointer can show that the second one was
    // taken.
    EXPECT_EQ(list.Levels[0].PictureBullet, r.Doc->Objects[1].get());
    EXPECT_EQ(list.Levels[1].PictureBullet, nullptr);  // out of range: no picture
}

}  // namespace
