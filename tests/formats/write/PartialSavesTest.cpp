// Saving parts of a document: a range as a file of its own (the old file
// kept when the save fails), pictures as picture files, the numbered
// picture names learnt from the user's choice, unique clip names, clip
// names from text, and names that may not leave their folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "formats/read/rtf/RtfReaderTestSupport.h"
#include "formats/write/DocSave.h"
#include "formats/write/PartialSaves.h"
#include "formats/write/SaveTestSupport.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace {

TEST(PartialSaves, PictureNamesFollowTheChosenName) {
    TPictureNaming n;
    EXPECT_EQ(ProposedPictureName(n, "png"), "Picture001.png");
    // Photo07.jpg chosen for three pictures: the others are 08 and 09.
    LearnPictureName(n, "/home/u/Photo07.jpg", true, false);
    EXPECT_EQ(ProposedPictureName(n, "jpg"), "Photo08.jpg");
    LearnPictureName(n, ProposedPictureName(n, "jpg"), false, false);
    EXPECT_EQ(ProposedPictureName(n, "jpg"), "Photo09.jpg");
    // A single word restarts the counter; the others take the word and 002, 003.
    TPictureNaming fresh;
    LearnPictureName(fresh, "Holiday.png", true, false);
    EXPECT_EQ(ProposedPictureName(fresh, "png"), "Holiday002.png");
    // One picture through the dialog without digits: the default pattern.
    LearnPictureName(n, "Holiday.png", true, true);
    EXPECT_EQ(n.Pattern, "Picture%s.%s");
    // After 999 comes 1; a "%" in a name is no placeholder.
    TPictureNaming w;
    LearnPictureName(w, "100%s999.gif", true, false);
    EXPECT_EQ(w.Index, 1);
    EXPECT_EQ(ProposedPictureName(w, "gif"), "100%s001.gif");
}

TEST(PartialSaves, UniqueNamesAndFolders) {
    testing_support::TempDir dir;
    WriteFileBytes(dir / "Clip 1.png", "x");
    WriteFileBytes(dir / "Clip 2.png", "x");
    EXPECT_EQ(MakeUniqueName((dir / "Clip %d.png").string()), (dir / "Clip 3.png").string());
    fs::create_directories(dir / "lib" / "Images");
    fs::create_directory_symlink(dir.path(), dir / "lib" / "out");
    const std::string lib = (dir / "lib").string();
    const struct { std::string path; bool inside; } cases[] = {
        {lib + "/Images/Clip 1.png", true},
        {lib + "/new/sub/clip.rtf", true},
        {lib + "/../Clip 1.png", false},
        {lib + "/Images/../../x.rtf", false},
        {lib + "/out/x.rtf", false},
        {(dir / "x.rtf").string(), false},
        {lib, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PathInsideFolder(c.path, lib), c.inside) << c.path;
    const struct { std::string text, name; } names[] = {
        {"Hello, world!! ", "Hello, world"},
        {"a/b:c*d?", "a_b_c_d"},
        {std::string(60, 'x'), std::string(50, 'x')},
        {"...", ""},
        {"  ..", ""},
    };
    for (const auto& c : names) EXPECT_EQ(ClipNameFromText(c.text), c.name) << c.text;
}

TEST(PartialSaves, ARangeGoesToItsOwnFile) {
    rtf_test::EnsureManagers();
    RegisterRtfWriter();
    testing_support::TempDir dir;
    rtf_test::TReadDoc r = rtf_test::Read("{\\rtf1\\ansi first\\par second\\par third\\par}");
    ASSERT_TRUE(r.Ok);
    TDoc& doc = *r.Doc;
    doc.FileName = (dir / "whole.rtf").string();
    TFragment range{};
    MakeFragment(1, 0, 1, 6, range);
    ASSERT_TRUE(SaveRangeToFile(doc, range, (dir / "part.rtf").string(), dfmtRtf));
    EXPECT_EQ(doc.FileName, (dir / "whole.rtf").string());
    const std::string part = ReadFileBytes(dir / "part.rtf");
    EXPECT_NE(part.find("second"), std::string::npos);
    EXPECT_EQ(part.find("first"), std::string::npos);
    // A failed save keeps the file that was there.
    testing_support::MessageCatcher catcher;
    TDocWriter held = SetDocWriter(wsRtf, [](TSaveContext&) -> uint8_t { return srFailed; });
    EXPECT_FALSE(SaveRangeToFile(doc, range, (dir / "part.rtf").string(), dfmtRtf));
    SetDocWriter(wsRtf, held);
    EXPECT_EQ(ReadFileBytes(dir / "part.rtf"), part);
}

// Every type Save Picture As offers is written and reads back as a picture
// of the same size: a bitmap picture, and a metafile one, which stays a
// metafile in EMF and WMF files.
TEST(PartialSaves, PicturesAsFilesOfEachType) {
    testing_support::TempDir dir;
    TDoc doc;
    TDocPicture bitmap(&doc);
    bitmap.Image->SetPackedPng(EncodePng(platform::Bitmap(4, 3)));
    platform::Metafile drawing = platform::Metafile::FromBitmap(platform::Bitmap(4, 3));
    TDocPicture metafile(&doc);
    metafile.Image->SetMetafile(drawing);
    const struct {
        uint8_t type;
        const char* magic;
        size_t at;
    } cases[] = {
        {pftBmp, "BM", 0},      {pftEmf, " EMF", 40},         {pftWmf, "\xD7\xCD\xC6\x9A", 0}, {pftJpeg, "\xFF\xD8\xFF", 0},
        {pftGif, "GIF8", 0},    {pftPng, "\x89PNG", 0},        {pftTiff, "II*", 0},
    };
    for (TDocPicture* picture : {&bitmap, &metafile}) {
        for (const auto& c : cases) {
            const std::string ext = PictureFileTypeExtension(c.type);
            SCOPED_TRACE(ext + (picture == &metafile ? " of a metafile" : " of a bitmap"));
            const fs::path file = dir / ("p." + ext);
            testing_support::MessageCatcher catcher;
            ASSERT_TRUE(SavePictureToFile(*picture, file.string(), c.type));
            EXPECT_TRUE(catcher.messages.empty());
            const std::string bytes = ReadFileBytes(file);
            EXPECT_EQ(bytes.compare(c.at, std::strlen(c.magic), c.magic), 0);
            TLoadedPicture loaded;
            std::string error;
            ASSERT_EQ(LoadPicture(bytes, TPictureType::Unknown, loaded, error), TPictureLoadResult::Loaded) << error;
            if (loaded.Kind == TLoadedPicture::Bitmap) {
                EXPECT_EQ(loaded.Image.Width(), 4);
                EXPECT_EQ(loaded.Image.Height(), 3);
            } else {
                EXPECT_EQ(loaded.Kind, TLoadedPicture::Metafile);
                EXPECT_TRUE(c.type == pftEmf || c.type == pftWmf);
                EXPECT_EQ(loaded.Frame.cx, 4);
                EXPECT_EQ(loaded.Frame.cy, 3);
            }
        }
    }
    // A JPEG picture keeps its own file.
    const std::string jpeg = EncodeJpeg(platform::Bitmap(8, 8));
    TDocPicture photo(&doc);
    ASSERT_TRUE(photo.Image->SetJpeg(jpeg));
    ASSERT_TRUE(SavePictureToFile(photo, (dir / "photo.jpg").string(), pftJpeg));
    EXPECT_EQ(ReadFileBytes(dir / "photo.jpg"), jpeg);
    // A picture without an image says so and writes nothing.
    testing_support::MessageCatcher catcher;
    TDocPicture empty(&doc);
    empty.Image.reset();
    EXPECT_FALSE(SavePictureToFile(empty, (dir / "e.bmp").string(), pftBmp));
    EXPECT_EQ(catcher.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "e.bmp"));
}

}  // namespace
