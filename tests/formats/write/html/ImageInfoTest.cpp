// The pictures of a web page: converted files of each format, the optimal
// format as the strictly smallest file, a JPEG kept as it came, and the
// "Img00001" names that skip taken ones and wrap after 99999.
#include <gtest/gtest.h>

#include <string>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "formats/write/html/ImageInfo.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "platform/gdi/Bitmap.h"
#include "support/TestSupport.h"

namespace {

// The fixed seed gives the same pixels on each run. The shift drops the low eight bits of the seed
// and the mask keeps 24 for the colour, so 64 x 64 pixels hold far more than 256 colours.
platform::Bitmap Noise(int w, int h) {
    platform::Bitmap b(w, h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245 + 12345;
            b.SetPixel(x, y, seed >> 8 & 0xFFFFFF);
        }
    return b;
}

TEST(ImageInfo, ConvertsAndChoosesTheSmallest) {
    testing_support::TempDir tmp;
    ASSERT_TRUE(SetTempFolderBase(tmp.str()));
    TDoc doc;
    TDocPicture flat(&doc), noisy(&doc);
    flat.Image->SetPackedPng(EncodePng(platform::Bitmap(40, 40)));
    noisy.Image->SetPackedPng(EncodePng(Noise(64, 64)));
    // Declared outside the block so that the path outlives info, whose end is what removes the
    // file.
    std::string kept;
    {
        TImageInfo info(flat);
        // The name ends in its dot. SetFormat puts the extension after it, and a second call
        // replaces that extension instead of adding another.
        info.FileName = "/pages/Img00001.";
        for (uint8_t f : {uint8_t(wifPng), uint8_t(wifGif), uint8_t(wifJpeg)}) {
            ASSERT_TRUE(info.MakeFile(f)) << int(f);
            EXPECT_NE(platform::FileSize(info.TempFile(f)), platform::kInvalidFileSize);
        }
        EXPECT_EQ(testing_support::ReadFileBytes(info.TempFile(wifGif)).substr(0, 3), "GIF");
        EXPECT_TRUE(IsJpegSignature(testing_support::ReadFileBytes(info.TempFile(wifJpeg))));
        ASSERT_TRUE(info.SetFormat(wifOptimal));
        EXPECT_EQ(info.ColorCount, 256);
        uint64_t smallest = UINT64_MAX;
        for (uint8_t f : {uint8_t(wifPng), uint8_t(wifGif), uint8_t(wifJpeg)})
            smallest = std::min(smallest, platform::FileSize(info.TempFile(f)));
        // Sizes are compared, not formats, so two files of equal length cannot fail the test.
        EXPECT_EQ(platform::FileSize(info.ChosenFile()), smallest);
        EXPECT_EQ(info.FileName, std::string("/pages/Img00001.") + WebImageExtension(info.Format));
        ASSERT_TRUE(info.SetFormat(wifJpeg));
        EXPECT_EQ(info.FileName, "/pages/Img00001.jpg");
        kept = info.TempFile(wifPng);
    }
    EXPECT_FALSE(platform::FileExists(kept)) << "converted files go with their picture";
    // Many colours: never GIF.
    TImageInfo many(noisy);
    ASSERT_TRUE(many.SetFormat(wifOptimal));
    EXPECT_EQ(many.ColorCount, 0xFFFFFF);
    EXPECT_NE(many.Format, wifGif);
    // The GIF was not made and then passed over: its path is still empty.
    EXPECT_TRUE(many.TempFile(wifGif).empty());
    // A JPEG picture keeps its own file.
    const std::string jpeg = EncodeJpeg(Noise(16, 16));
    TDocPicture photo(&doc);
    ASSERT_TRUE(photo.Image->SetJpeg(jpeg));
    TImageInfo info(photo);
    ASSERT_TRUE(info.SetFormat(wifJpeg));
    // JPEG encoding loses detail, so equal bytes show that the picture was not encoded again.
    EXPECT_EQ(testing_support::ReadFileBytes(info.ChosenFile()), jpeg);
    ResetTempFolder();
}

TEST(ImageInfo, NamesSkipTakenNumbersAndWrap) {
    testing_support::TempDir dir;
    const std::string folder = dir.str() + "/";
    testing_support::WriteFileBytes(dir / "Img00002.jpg", "x");
    int32_t index = 1;
    // The index is left one past the number used: 1 gives 00001 and leaves 2; the .jpg holds 2, so
    // the next call gives 00003 and leaves 4.
    EXPECT_EQ(NextImageName(folder, index, false), folder + "Img00001.");
    EXPECT_EQ(NextImageName(folder, index, false), folder + "Img00003.");
    EXPECT_EQ(index, 4);
    index = 2;
    // With true a taken number is used all the same, although Img00002.jpg exists.
    EXPECT_EQ(NextImageName(folder, index, true), folder + "Img00002.");
    index = 99999;
    EXPECT_EQ(NextImageName(folder, index, true, "123"), folder + "123Img99999.");
    EXPECT_EQ(index, 1);
}

}  // namespace
