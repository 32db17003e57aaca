// Saving parts of a document: a range as a file of its own (the old file
// kept when the save fails), pictures as picture files, the numbered
// picture names learnt from the user's choice, unique clip names, clip
// names from text, and names that may not leave their folder.
#include <gtest/gtest.h>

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

TEST(PartialSaves, PicturesAsFilesOfEachType) {
    testing_support::TempDir dir;
    TDoc doc;
    TDocPicture picture(&doc);
    picture.Image->SetPackedPng(EncodePng(platform::Bitmap(4, 3)));
    const struct { uint8_t type; const char* magic; } cases[] = {
        {pftPng, "\x89PNG"}, {pftGif, "GIF8"}, {pftJpeg, "\xFF\xD8\xFF"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / (std::string("p.") + PictureFileTypeExtension(c.type));
        ASSERT_TRUE(SavePictureToFile(picture, file.string(), c.type)) << int(c.type);
        EXPECT_EQ(ReadFileBytes(file).rfind(c.magic, 0), 0u) << int(c.type);
    }
    // Every picture type written reads back as a picture.
    for (const char* ext : {"png", "gif", "jpg"}) {
        TLoadedPicture loaded;
        std::string error;
        EXPECT_EQ(LoadPicture(ReadFileBytes(dir / (std::string("p.") + ext)), TPictureType::Unknown, loaded, error),
                  TPictureLoadResult::Loaded)
            << ext << ": " << error;
    }
    // A JPEG picture keeps its own file.
    const std::string jpeg = EncodeJpeg(platform::Bitmap(8, 8));
    TDocPicture photo(&doc);
    ASSERT_TRUE(photo.Image->SetJpeg(jpeg));
    ASSERT_TRUE(SavePictureToFile(photo, (dir / "photo.jpg").string(), pftJpeg));
    EXPECT_EQ(ReadFileBytes(dir / "photo.jpg"), jpeg);
    // A type not written yet says so and writes nothing.
    testing_support::MessageCatcher catcher;
    EXPECT_FALSE(SavePictureToFile(picture, (dir / "p.bmp").string(), pftBmp));
    EXPECT_EQ(catcher.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "p.bmp"));
}

}  // namespace
