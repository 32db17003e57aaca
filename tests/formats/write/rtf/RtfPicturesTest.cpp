// Pictures in RTF written without compact saving: every picture goes out
// as a Windows metafile that other programs show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Positions.h"
#include "document/model/TextAccess.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/storage/Options.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/rtf/RtfSlotSupport.h"
#include "formats/write/rtf/RtfWriter.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "support/TestSupport.h"

namespace {

// Two lower-case digits for each byte, the high half first, to match the digits the writer puts
// out. The loop variable is unsigned because a signed 0x89 would shift to a negative index.
std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Compact saving off for one test: pictures go out as metafiles.
struct MetafilePictures {
    // The initializer runs before the constructor body, so Saved holds the setting from before it
    // is cleared. The destructor puts it back even when an ASSERT leaves the test early.
    bool Saved = Options.LoadSave.SuperCmpctSave;
    MetafilePictures() { Options.LoadSave.SuperCmpctSave = false; }
    ~MetafilePictures() { Options.LoadSave.SuperCmpctSave = Saved; }
};

// A bitmap with a different colour in each quarter, 96 x 48 pixels.
platform::Bitmap Quarters() {
    platform::Bitmap b(96, 48, 24);
    // Red is the low byte of a colour: the left half is red over green, the right half blue over
    // yellow. With four different quarters, a picture that is flipped or has red and blue swapped
    // no longer matches.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x)
            b.SetPixel(x, y, x < 48 ? (y < 24 ? 0x0000FF : 0x00FF00) : (y < 24 ? 0xFF0000 : 0x00FFFF));
    return b;
}

// A document holding one picture between "a" and "b", from RTF.
rtf_test::TReadDoc DocWithPicture(const std::string& kind, const std::string& bytes) {
    // The goal sizes are in twips, 1440 to the inch, so 96 x 48 pixels at 15 twips each fill 1440
    // x 720. The space after 720 ends the control word; without it the first digits of the data
    // would be read as part of the number.
    return rtf_test::Read("{\\rtf1\\ansi a{\\pict\\" + kind + "\\picwgoal1440\\pichgoal720 " + Hex(bytes) + "}b\\par}");
}

std::string WriteAll(TDoc& doc) {
    TFragment range{};
    // Covers paragraph 0 alone, up to the end of its text. The empty paragraph that the reader
    // leaves at the end stays out.
    MakeFragment(0, 0, 0, doc.Par(0)->Text.Size, range);
    std::string rtf;
    EXPECT_TRUE(WriteRtfToString(doc, range, rtf));
    return rtf;
}

} // namespace

TEST(RtfPictures, ABitmapGoesOutAsAWindowsMetafileThatDrawsItsPixels) {
    MetafilePictures metafiles;
    const platform::Bitmap bitmap = Quarters();
    rtf_test::TReadDoc first = DocWithPicture("pngblip", EncodePng(bitmap));
    ASSERT_TRUE(first.Ok);
    const std::string rtf = WriteAll(*first.Doc);
    // The first two sizes are in hundredths of a millimetre: 1440 twips are one inch, or 2540, and
    // 720 twips are 1270. The closing space belongs to the mark, so the metafile's digits start
    // right at its end.
    const std::string head = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 ";
    const size_t at = rtf.find(head);
    ASSERT_NE(at, std::string::npos) << rtf.substr(0, 400);
    // Bare metafile bits: the in-memory header, version 3.
    EXPECT_EQ(rtf.compare(at + head.size(), 12, "010009000003"), 0);
    EXPECT_EQ(rtf, WriteAll(*first.Doc)); // the same bytes each time

    // Read back, the metafile draws the bitmap's own pixels.
    rtf_test::TReadDoc second = rtf_test::Read(rtf);
    ASSERT_EQ(second.Doc->Objects.size(), 1u);
    TDocObjectImage& image = *second.Doc->Objects[0]->Image;
    image.SetPacked(false);
    ASSERT_EQ(image.Kind, TDocObjectImage::ikMetafile);
    ASSERT_TRUE(image.Metafile);
    // Its size comes from the picture's size words, as the file gives it.
    const platform::Metafile& mf = *image.Metafile;
    EXPECT_EQ(mf.FrameSize(), (platform::Size{96, 48}));
    platform::Bitmap shown(96, 48, 32);
    {
        platform::DeviceContext dc(shown);
        // The target is as large as the bitmap, so nothing is scaled and the pixels can be
        // compared exactly. The inner block ends the device context before the bitmap is changed
        // to 24 bits, the depth of the original.
        mf.Play(dc, {0, 0, 96, 48});
    }
    shown.SetBitCount(24);
    EXPECT_TRUE(shown.SamePixels(bitmap));
}

TEST(RtfPictures, AJpegPictureKeepsItsBytesOnlyInMemoryCopies) {
    MetafilePictures metafiles;
    const std::string jpeg = testing_support::ReadFileBytes(testing_support::FixturePath("pictures/flat-red-16x8.jpg").string());
    ASSERT_FALSE(jpeg.empty());
    rtf_test::TReadDoc doc = DocWithPicture("jpegblip", jpeg);
    ASSERT_TRUE(doc.Ok);
    const std::string memory = WriteAll(*doc.Doc);
    // The JPEG group stands between the size words and the metafile bits. Its \* lets a reader
    // that does not know the word skip the group and still reach the metafile.
    const size_t at = memory.find("\\pichgoal720 {\\*\\jpegdata " + Hex(jpeg) + "}010009000003");
    EXPECT_NE(at, std::string::npos) << memory.substr(0, 600);
    EXPECT_NE(memory.find("{\\pict\\wmetafile8"), std::string::npos);

    // WriteRtfToString reaches the writer directly, but SaveDocToFile goes through the RTF slot,
    // so the real writer must be registered before the save.
    const rtf_write_test::RealRtfWriterScope realWriter;
    testing_support::TempDir dir;
    doc.Doc->FileName = (dir / "j.rtf").string();
    TDocSavingOptions options;
    options.Range = save_test::WholeMain(*doc.Doc);
    options.Format = dfmtRtf;
    options.Flags = sfCopy;
    ASSERT_EQ(SaveDocToFile(*doc.Doc, options), srSaved);
    const std::string file = testing_support::ReadFileBytes(doc.Doc->FileName);
    EXPECT_EQ(file.find("jpegdata"), std::string::npos);
    EXPECT_NE(file.find("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 010009000003"), std::string::npos)
        << file.substr(0, 600);
}

// Another word processor shows our picture: its page is not blank where
// the picture stands. Skipped where none is installed.
TEST(RtfPictures, AnotherWordProcessorShowsThePicture) {
    if (std::system("command -v soffice >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no other word processor here";
    MetafilePictures metafiles;
    // A bitmap, and an enhanced metafile from another program whose shapes
    // go out record by record.
    const std::string emf = testing_support::ReadFileBytes(testing_support::FixturePath("emf/shapes.emf").string());
    ASSERT_FALSE(emf.empty());
    rtf_test::TReadDoc doc = rtf_test::Read("{\\rtf1\\ansi a{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " +
                                            Hex(EncodePng(Quarters())) + "}b\\par c{\\pict\\emfblip\\picwgoal2880\\pichgoal1920 " +
                                            Hex(emf) + "}d\\par}");
    ASSERT_TRUE(doc.Ok);
    ASSERT_EQ(doc.Doc->Objects.size(), 2u);
    testing_support::TempDir dir;
    const std::string rtfPath = (dir / "picture.rtf").string();
    {
        TFragment range{};
        // WriteAll would stop after the first paragraph; the second picture is in paragraph 1.
        MakeFragment(0, 0, 1, doc.Doc->Par(1)->Text.Size, range);
        std::string rtf;
        ASSERT_TRUE(WriteRtfToString(*doc.Doc, range, rtf));
        // With neither source format in the text, the colours found on the page can come only from
        // the metafiles.
        ASSERT_EQ(rtf.find("pngblip"), std::string::npos);
        ASSERT_EQ(rtf.find("emfblip"), std::string::npos);
        testing_support::WriteFileBytes(rtfPath, rtf);
    }
    const std::string d = dir.path().string();
    // A profile of its own inside the temporary folder keeps the run apart from the user's
    // settings. Only the first page is drawn, at 48 dots per inch.
    const std::string convert = "cd '" + d + "' && soffice -env:UserInstallation=file://" + d +
                                "/profile --headless --convert-to pdf picture.rtf >/dev/null 2>&1 && "
                                "pdftoppm -r 48 -png -f 1 -l 1 picture.pdf page >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    std::string png;
    // The number in the file name is padded to suit the page count, so each width is tried until
    // one gives bytes.
    for (const char* name : {"page-1.png", "page-01.png", "page-001.png"}) {
        png = testing_support::ReadFileBytes((dir / name).string());
        if (!png.empty()) break;
    }
    platform::Bitmap page;
    ASSERT_TRUE(DecodePng(png, page));
    // The picture's four colours are on the page.
    int red = 0, green = 0, blue = 0, yellow = 0, purple = 0;
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const platform::ColorRef c = page.Pixel(x, y);
            const int r = platform::ColorRed(c), g = platform::ColorGreen(c), b = platform::ColorBlue(c);
            // Each test adds 0 or 1. The limits leave room for blurred edges but do not overlap,
            // so a pixel counts for one colour at most.
            red += r > 200 && g < 60 && b < 60;
            green += g > 200 && r < 60 && b < 60;
            blue += b > 200 && r < 60 && g < 60;
            yellow += r > 200 && g > 200 && b < 60;
            purple += r > 100 && r < 160 && g < 70 && b > 100 && b < 160;
        }
    // At 48 dots per inch the bitmap covers about 48 x 24 pixels, so each quarter has about 24 x
    // 12 = 288. A limit of 100 allows for edges lost to smoothing.
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    EXPECT_GT(blue, 100);
    EXPECT_GT(yellow, 100);
    EXPECT_GT(purple, 20); // the metafile's stroked line
}
