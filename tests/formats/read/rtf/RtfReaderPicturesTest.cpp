// RTF reader: pictures from hex data through the picture codecs.
#include <gtest/gtest.h>

#include "RtfReaderTestSupport.h"
#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

using namespace rtf_test;

namespace {

// Writes two digits for each byte. The cast to uint8_t comes before the shift because a plain char
// may be negative, which would give an index outside the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += digits[uint8_t(bytes[i]) >> 4];
        out += digits[uint8_t(bytes[i]) & 15];
        // The break comes after the 32nd byte, that is after 64 digits, so a reader that doesn't
        // skip line ends inside the data would fail on longer pictures.
        if (i % 32 == 31) out += "\r\n";  // writers wrap their hex lines
    }
    return out;
}

// Width and height differ so that a mix-up of the two shows in the size checks.
std::string SmallPng() {
    platform::Bitmap bitmap(3, 2);
    return EncodePng(bitmap);
}

TEST(RtfReaderPictures, PngAndJpegPicturesComeInWithTheirSizes) {
    const std::string png = SmallPng();
    ASSERT_FALSE(png.empty());
    TReadDoc r = Read("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picwgoal0\\pichgoal0 " + Hex(png) +
                      "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\pngblip\\picw10\\pich10\\picwgoal600\\pichgoal300"
                      "\\picscalex50\\picscaley2000{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}} " + Hex(png) + "}}");
    const TPar& p = r.Main(0);
    // The literal is split because "\x0ab" would be read as one hex escape that takes in the b.
    EXPECT_EQ(Plain(p), "a\x0a" "b\x0a");  // the metafile alternative is dropped
    ASSERT_EQ(r.Doc->Objects.size(), 2u);
    const TDocObject& first = *r.Doc->Objects[0];
    EXPECT_EQ(first.Width, r.Doc->BasePixelsToTwips(3));  // no goal size: the bitmap's own
    EXPECT_EQ(first.Height, r.Doc->BasePixelsToTwips(2));
    EXPECT_EQ(first.ScaleX, 100);
    const TDocObject& second = *r.Doc->Objects[1];
    EXPECT_EQ(second.Width, 600);
    EXPECT_EQ(second.Height, 300);
    EXPECT_EQ(second.ScaleX, 50);
    // The scale of 2000 in the file is cut to 1000.
    EXPECT_EQ(second.ScaleY, 1000);
    EXPECT_EQ(second.LockAspectRatio, 0);
    int pictures = 0;
    for (auto [kind, value] : Tags(p))
        if (kind == tkPicture) {
            // Picture tags count from 1, so the first tag has value 1 and refers to Objects[0].
            EXPECT_EQ(value, ++pictures);  // the object's place in the list
        }

    const std::string jpeg = testing_support::ReadFileBytes(testing_support::FixturePath("pictures/flat-red-16x8.jpg"));
    r = Read("{\\rtf1{\\pict\\jpegblip\\picwgoal0\\pichgoal0 " + Hex(jpeg) + "}}");
    ASSERT_EQ(r.Doc->Objects.size(), 1u);
    EXPECT_EQ(r.Doc->Objects[0]->Width, r.Doc->BasePixelsToTwips(16));
}

// In each case the b after the group must survive, which shows that the bad data was passed over
// up to its closing brace and no further. No object may stay behind in the document either.
TEST(RtfReaderPictures, PicturesWithoutUsableDataAreDropped) {
    const char* cases[] = {
        "{\\pict\\wmetafile8\\picw100\\pich100 zz}",   // no hex data
        "{\\pict 0102030405}",                          // no kind
        "{\\pict\\pngblip 0102030405}",                 // not a PNG file
        "{\\pict\\jpegblip ffd8ff00}",                  // a JPEG that does not decode
        "{\\pict\\pngblip\\bin3 \x89PN}",               // binary data, but no PNG file
        "{\\deleted{\\pict\\emfblip 0100}}",
    };
    for (const char* c : cases) {
        TReadDoc r = Read(std::string("{\\rtf1 a") + c + "b}");
        EXPECT_EQ(Plain(r.Main(0)), "ab") << c;
        EXPECT_TRUE(r.Doc->Objects.empty()) << c;
    }
}

TEST(RtfReaderPictures, ObjectsKeepTheirDataAndShowTheirResultPicture) {
    const std::string png = SmallPng();
    TReadDoc r = Read("{\\rtf1 a{\\object\\objemb\\objw600\\objh400{\\*\\objclass Paint.Picture}{\\*\\objdata 0102ff}"
                      "{\\result{\\pict\\pngblip\\picwgoal0\\pichgoal0 " + Hex(png) + "}}}b"
                      "{\\object\\objemb{\\*\\objdata 0102}{\\result nothing to show}}c}");
    EXPECT_EQ(Plain(r.Main(0)), "a\x0b" "bc");  // the object without a picture is dropped
    ASSERT_EQ(r.Doc->Objects.size(), 1u);
    const auto* object = dynamic_cast<const TDocOLEObject*>(r.Doc->Objects[0].get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->NativeData, std::string("\x01\x02\xff", 3));
    EXPECT_EQ(object->ClassName, "Paint.Picture");  // the class other programs activate it by
    EXPECT_EQ(object->ObjectName, "");
    // The size comes from "\objw" and "\objh", not from the result picture, which has no goal size
    // here.
    EXPECT_EQ(object->Width, 600);
    EXPECT_EQ(object->Height, 400);
    ASSERT_NE(object->Image, nullptr);
    // The picture belongs to the object and is no entry of its own, which is why Objects holds one
    // item and not two.
    EXPECT_EQ(object->Image->Owner, object);
}

TEST(RtfReaderPictures, AnEmptyLinkAfterAPictureTakesThePictureAsItsResult) {
    const std::string pict = "{\\pict\\pngblip\\picwgoal100\\pichgoal100 " + Hex(SmallPng()) + "}";
    TReadDoc r = Read("{\\rtf1 a" + pict + "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt }}}");
    ASSERT_EQ(r.Doc->FieldTable.size(), 1u);
    EXPECT_EQ(Plain(r.Main(0)), "a\x0a");
    std::vector<int> kinds;
    for (auto [kind, value] : Tags(r.Main(0))) kinds.push_back(kind);
    // The picture was read before the field, yet the start mark has to stand in front of it, so
    // that the picture lies between the two marks.
    EXPECT_EQ(kinds, (std::vector<int>{tkFieldStart, tkPicture, tkFieldEnd}));

    // With text after the picture the empty link has nothing to show and goes.
    r = Read("{\\rtf1 a" + pict + "b{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt }}}");
    EXPECT_TRUE(r.Doc->FieldTable.empty());
    EXPECT_EQ(Plain(r.Main(0)), "a\x0a" "b");
}

// The file named in the instruction isn't needed: the placeholder is 1440 by 1440 twips, one inch
// each way, and the field is kept around it.
TEST(RtfReaderPictures, AnIncludedPictureWithoutResultGetsAPlaceholder) {
    TReadDoc r = Read("{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"a.png\" \\\\d}{\\fldrslt }}}");
    EXPECT_EQ(Plain(r.Main(0)), "\x0a");
    ASSERT_EQ(r.Doc->Objects.size(), 1u);
    EXPECT_EQ(r.Doc->Objects[0]->Width, 1440);
    EXPECT_EQ(r.Doc->Objects[0]->Height, 1440);
    ASSERT_EQ(r.Doc->FieldTable.size(), 1u);
}

}  // namespace
