#pragma once
// Saving part of a document into a file of its own: a range as a document
// (Save Selection As, text clips), a picture as a picture file (Save
// Picture As, picture clips), and the names these take - the numbered
// picture names learnt from the user's choice, unique clip names, clip
// names made from the text. A name that came from outside (a dialog, the
// document's text) never leads out of the folder it belongs to.
#include <cstdint>
#include <string>

#include "document/model/Positions.h"

class TDoc;
class TDocObject;

// The range saved as a document of the format under `fileName`, as a copy:
// the document keeps its own name and state. The file is replaced only
// once the whole new file is written, so a failed save keeps what was
// there. True when saved.
bool SaveRangeToFile(TDoc& doc, const TFragment& range, const std::string& fileName, int32_t format);

// Picture dialog types, in the dialog's order.
enum TPictureFileType : uint8_t { pftBmp = 0, pftEmf, pftWmf, pftJpeg, pftGif, pftPng, pftTiff };
const char* PictureFileTypeExtension(uint8_t type);  // "bmp", "emf", ...

// The picture as a file of the type; JPEG pictures keep the file they came
// from. False (after the message) when the type cannot be written or the
// file not created.
bool SavePictureToFile(TDocObject& picture, const std::string& fileName, uint8_t type);

// The automatic picture names: a pattern with two "%s" (number, extension),
// the next number (1-999) and its width in digits (1-10).
struct TPictureNaming {
    std::string Pattern = "Picture%s.%s";
    int32_t Index = 1;
    int32_t Digits = 3;
};
// The proposed name: the pattern filled with the number, zero-padded, and the extension.
std::string ProposedPictureName(const TPictureNaming& naming, const std::string& extension);
// Learns from the name the user chose (without its folder): trailing
// digits give the number and the width; otherwise the word before them
// becomes the pattern and the counter restarts at 1 (or "Picture" for a
// single picture chosen through the dialog). Then the counter advances.
void LearnPictureName(TPictureNaming& naming, const std::string& chosenName, bool asked, bool singleObject);

// The first of pattern(1), pattern(2), ... ("Clip %d.png") naming no
// existing file.
std::string MakeUniqueName(const std::string& pattern);

// True when the path, ".." and links resolved as far as it exists, lies
// inside the folder (or is the folder's own file).
bool PathInsideFolder(const std::string& path, const std::string& folder);

// A clip's file name from the text at the selection's start: cut at 50
// characters, trailing delimiters removed, characters no file name may
// hold replaced; empty when nothing is left.
std::string ClipNameFromText(const std::string& text);
