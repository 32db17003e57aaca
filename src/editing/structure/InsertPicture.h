#pragma once
// Picture files brought into a document: read by the picture codecs as the
// type asked for (or found from the file's first bytes), sized to fit the
// page, and inserted at the caret as one undo step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TDoc;
class TDocObject;
class TDocPicture;

// Picture types as the insert-picture dialog numbers them.
enum TPictureFileType : int32_t {
    pftBmp = 0, pftEmf, pftWmf, pftJpeg, pftGif, pftPng, pftTiff, pftPhotoCd, pftPcx, pftTarga,
    pftDetect = 10, pftDetectAlso = 11,
};
// Flags of LoadPicture.
enum : uint32_t { lpNoMessages = 1, lpInsertAtCaret = 2 };

// The bytes read as a picture of that type (0-9); nullptr when they are
// not one.
std::unique_ptr<TDocPicture> LoadPictureData(TDoc& doc, int32_t type, std::string_view bytes);
// LoadPictureData with the type, then with every other type in order
// until one reads them.
std::unique_ptr<TDocPicture> TryLoadPictureData(TDoc& doc, int32_t type, std::string_view bytes);

// Reads the picture file (a regular file) as the document's new picture;
// with lpInsertAtCaret it is fitted to the page and inserted at the caret
// (over the selection when ReplaceSel is on). nullptr, after a message
// unless lpNoMessages, when the file is missing or no picture.
TDocPicture* LoadPicture(TDoc& doc, const std::string& fileName, int32_t type, uint32_t flags);
// Both scales of the object so that it fits the caret's column and the
// page's height, never above 100 percent.
void FitObjectToPage(TDoc& doc, TDocObject& object);
