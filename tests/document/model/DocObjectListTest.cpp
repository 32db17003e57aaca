#include <gtest/gtest.h>

#include "document/model/DocObjectList.h"

TEST(DocObjectList, AddCloneAndDelete) {
    TDoc doc, other;
    auto picture = std::make_unique<TDocPicture>(&other);
    picture->Width = 1440;
    picture->Height = 720;
    picture->ScaleX = 50;
    picture->Fitted = 1;
    picture->Image->SetPackedMetafile(std::string("\x01\x02\x03\x04", 4), false, 4, true);
    TDocObject& added = AddObject(doc, std::move(picture));
    EXPECT_EQ(added.Doc, &doc);
    ASSERT_EQ(doc.Objects.size(), 1u);

    TDocObject& copy = CloneObject(doc, added);
    ASSERT_EQ(doc.Objects.size(), 2u);
    EXPECT_NE(&copy, &added);
    EXPECT_EQ(copy.Doc, &doc);
    EXPECT_TRUE(copy.GetFormat() == added.GetFormat());
    EXPECT_EQ(copy.Image->PackedData, added.Image->PackedData);
    EXPECT_EQ(copy.Image->Packed, 1);
    EXPECT_EQ(copy.Image->Kind, added.Image->Kind);
    EXPECT_EQ(copy.Image->IsWindowsMetafile, 1);
    EXPECT_EQ(copy.Image->Compressed, 0);
    EXPECT_EQ(copy.Image->UncompressedSize, 4);

    auto ole = std::make_unique<TDocOLEObject>(&doc);
    ole->NativeData = "native";
    TDocObject& oleCopy = CloneObject(doc, AddObject(doc, std::move(ole)));
    ASSERT_NE(dynamic_cast<TDocOLEObject*>(&oleCopy), nullptr);
    EXPECT_EQ(static_cast<TDocOLEObject&>(oleCopy).NativeData, "native");

    EXPECT_TRUE(DeleteObject(doc, &copy));
    EXPECT_FALSE(DeleteObject(doc, &copy));
    EXPECT_EQ(doc.Objects.size(), 3u);
    EXPECT_EQ(doc.Objects[0].get(), &added);
}
