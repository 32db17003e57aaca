/*
 * Turns the bytes of a picture file into an object of the document and, when lpInsertAtCaret is
 * set, puts that object into the text. The file-level LoadPicture settles the type from the
 * signature or extension, then hands the bytes to TryLoadPictureData, which runs LoadPictureData
 * for one type after another until one yields a picture. The object joins doc.Objects first; the
 * text then refers to it by number through a tkPicture tag. Insertion goes through RunInsertion,
 * so all the targets of one call form a single operation.
 */
#include "editing/structure/InsertPicture.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocObjectList.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/ParTags.h"
#include "document/model/Section.h"
#include "document/undo/Operation.h"
#include "editing/operations/Typing.h"
#include "editing/structure/InsertFile.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"

namespace {
// Both kinds are handed to RunInsertion, and the chosen one also picks the OperationName shown
// with the progress.
constexpr uint8_t kInsertPictureKind = 17;  // "insert picture"
constexpr uint8_t kInsertClipKind = 58;     // "Insert Clip"
// Larger files are not read: no picture of a document needs them.
constexpr uint64_t kMaxPictureBytes = uint64_t(64) << 20;

// Any value outside the listed ones, the detect values included, becomes Unknown, which
// LoadPictureData answers with null.
TPictureType CodecType(int32_t type) {
    switch (type) {
    case pftBmp: return TPictureType::Bmp;
    case pftEmf: return TPictureType::Emf;
    case pftWmf: return TPictureType::Wmf;
    case pftJpeg: return TPictureType::Jpeg;
    case pftGif: return TPictureType::Gif;
    case pftPng: return TPictureType::Png;
    case pftTiff: return TPictureType::Tiff;
    case pftPhotoCd: return TPictureType::PhotoCd;
    case pftPcx: return TPictureType::Pcx;
    case pftTarga: return TPictureType::Targa;
    default: return TPictureType::Unknown;
    }
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void PictureError(const std::string& fileName, uint32_t flags) {
    if (flags & lpNoMessages) return;
    ShowError("Error opening picture " + Quoted(fileName) +
              ". This error might be caused by lack of system resources or by invalid picture type.");
}

// The type the first bytes show: PNG and GIF by their signatures, JPEG by
// its JFIF mark; -1 when they show none of these.
int32_t TypeOfSignature(std::string_view head) {
    if (head.size() >= 8 && head.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return pftPng;
    if (head.size() >= 3 && head.compare(0, 3, "GIF") == 0) return pftGif;
    // The mark sits at byte 6, after the two-byte start marker, the segment marker and the segment
    // length. A JPEG without it, such as one that opens with Exif data, is left to the file's
    // extension.
    if (head.size() >= 10 && head.compare(6, 4, "JFIF") == 0) return pftJpeg;
    return -1;
}
// The type a file names by its extension, or -1.
int32_t PictureTypeOfExtension(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/pic" has its dot at 1 and its slash at
    // 3, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    std::string ext = fileName.substr(dot + 1);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    struct Row {
        const char* ext;
        int32_t type;
    };
    static const Row rows[] = {{"bmp", pftBmp},  {"dib", pftBmp},  {"emf", pftEmf},     {"wmf", pftWmf},
                               {"jpg", pftJpeg}, {"jpeg", pftJpeg}, {"jpe", pftJpeg},   {"jfif", pftJpeg},
                               {"gif", pftGif},  {"png", pftPng},  {"tif", pftTiff},    {"tiff", pftTiff},
                               {"pcd", pftPhotoCd}, {"pcx", pftPcx}, {"tga", pftTarga}};
    for (const Row& r : rows)
        if (ext == r.ext) return r.type;
    return -1;
}

}  // namespace

// One attempt with one codec, without any message. Null means the bytes are empty, the type has no
// codec, or the result fails a check below; the document is then left without a new object.
std::unique_ptr<TDocPicture> LoadPictureData(TDoc& doc, int32_t type, std::string_view bytes) {
    const TPictureType codec = CodecType(type);
    if (codec == TPictureType::Unknown || bytes.empty()) return nullptr;
    TLoadedPicture loaded;
    std::string error;
    const TPictureLoadResult result = LoadPicture(bytes, codec, loaded, error);
    // A picture no codec here reads is kept with its bytes when its header
    // gives its size; it is saved back as it came.
    const bool kept = result == TPictureLoadResult::Kept && loaded.Frame.cx > 0 && loaded.Frame.cy > 0;
    if (result != TPictureLoadResult::Loaded && !kept) return nullptr;
    // Bytes recognised as another type are refused here, so that TryLoadPictureData reaches them
    // under their own type.
    if (loaded.Type != TPictureType::Unknown && loaded.Type != codec) return nullptr;
    if (loaded.Frame.cx <= 0 || loaded.Frame.cy <= 0) return nullptr;
    return CreatePicture(&doc, std::move(loaded));
}

std::unique_ptr<TDocPicture> TryLoadPictureData(TDoc& doc, int32_t type, std::string_view bytes) {
    if (auto picture = LoadPictureData(doc, type, bytes)) return picture;
    // Walks the numeric range from pftBmp to pftTarga, so new type codes must lie inside it and be
    // mapped in CodecType to be tried.
    for (int32_t other = pftBmp; other <= pftTarga; ++other)
        if (other != type)
            if (auto picture = LoadPictureData(doc, other, bytes)) return picture;
    return nullptr;
}

// Sets one scale for both directions, which keeps the proportions. It only shrinks, since the
// scale starts at 100.
void FitObjectToPage(TDoc& doc, TDocObject& object) {
    const TSection* section = doc.SectionOf(doc.Caret.Par);
    TPageParams page{};
    SetDefaultPageParams(page);
    if (section) page = section->PageParams;
    int32_t width = page.Width - page.LeftMargin - page.RightMargin;
    if (section && !doc.EditedHeaderFooter && section->Format.ColumnCount > 1) {
        const TSectFormat& f = section->Format;
        const int32_t n = std::min(f.ColumnCount, MaxSectionColumns);
        if (f.EqualColumns) {
            // With a text width of 9000, two columns and a spacing of 600, each column gets (9000
            // - 600) / 2 = 4200.
            width = (width - f.ColumnSpacing * (n - 1)) / n;
        } else {
            // Fitting the narrowest column makes the width right whichever column the caret is in.
            // Columns without a positive width are passed over.
            int32_t narrowest = width;
            for (int32_t i = 0; i < n; ++i)
                if (f.Columns[i].Width > 0) narrowest = std::min(narrowest, f.Columns[i].Width);
            width = narrowest;
        }
    }
    const int32_t height = page.Height - page.TopMargin - page.BottomMargin;
    int64_t scale = 100;
    // An object 16000 wide in a width of 12000 gives 75. The product is taken in 64 bits so it
    // cannot overflow, and the tests keep out a division by zero and margins that leave no room.
    if (object.Width > 0 && width > 0) scale = std::min<int64_t>(scale, int64_t(width) * 100 / object.Width);
    if (object.Height > 0 && height > 0) scale = std::min<int64_t>(scale, int64_t(height) * 100 / object.Height);
    // An object over 100 times too large would round down to 0, so 1 is the least scale.
    object.ScaleX = object.ScaleY = int32_t(std::max<int64_t>(scale, 1));
}

// Returns the object, owned by the document, or null on failure, with a message unless
// lpNoMessages is set.
TDocPicture* LoadPicture(TDoc& doc, const std::string& fileName, int32_t type, uint32_t flags) {
    // Only regular files are read, as for linked pictures.
    if (fileName.empty() || !platform::FileExists(fileName)) {
        if (!(flags & lpNoMessages)) ShowError("Cannot open file " + Quoted(fileName) + ".");
        return nullptr;
    }
    std::unique_ptr<TDocPicture> picture;
    try {
        const uint64_t size = platform::FileSize(fileName);
        std::string bytes;
        if (size != platform::kInvalidFileSize && size > 0 && size <= kMaxPictureBytes &&
            platform::ReadWholeFile(fileName, bytes)) {
            if (type == pftDetect || type == pftDetectAlso) {
                // The signature wins over the name: PNG data in "photo.jpg" is read as PNG. If
                // neither tells, type stays -1 and the load fails below.
                type = TypeOfSignature(std::string_view(bytes).substr(0, 10));
                if (type < 0) type = PictureTypeOfExtension(fileName);
            }
            if (type >= pftBmp && type <= pftTarga) picture = TryLoadPictureData(doc, type, bytes);
        }
    } catch (const std::exception&) {
        // An exception while reading or decoding ends as the same error as an unreadable picture.
        picture.reset();
    }
    if (!picture) {
        PictureError(fileName, flags);
        return nullptr;
    }
    if (flags & lpInsertAtCaret) FitObjectToPage(doc, *picture);
    TDocPicture* added = static_cast<TDocPicture*>(&AddObject(doc, std::move(picture)));
    if (!(flags & lpInsertAtCaret)) return added;

    const TInsertFileHooks& hooks = GetInsertFileHooks();
    const bool clip = hooks.InsertingClip && hooks.InsertingClip();
    // Numbers in the text count from 1, so the object just added has the list's size as its
    // number: after four others it is 5.
    const int32_t value = int32_t(doc.Objects.size());
    // With several fragments replaced, the picture goes into each of them,
    // the last first so that the earlier ones stay where they are; each but
    // one takes a copy of its own.
    std::vector<TFragment> targets;
    if (HasSelection(doc) && doc.Selection->Count() >= 2 && Options.Edit.ReplaceSel) {
        // The fragments are copied because the loop below resets the selection they come from.
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) targets.push_back(doc.Selection->Items(i));
        std::sort(targets.begin(), targets.end(),
                  [](const TFragment& a, const TFragment& b) { return CompareDocPos(a.Start, b.Start) > 0; });
    }
    const uint8_t kind = clip ? kInsertClipKind : kInsertPictureKind;
    RunInsertion(doc, kind, [&] {
        auto insertAt = [&](int32_t object) {
            // Comes first, as it may delete the selected text; the format must be taken at the
            // position that remains.
            const TDocPos at = InsertionPoint(doc);
            UpdateFormatState(doc, at, true);
            TMemory content;
            AppendParagraphTag(content, tkPicture, object);
            doc.PushFlag(dfInPaste);
            InsertContent(doc, content, at, 0, doc.StoryOf(at.Par), 0);
            doc.PopFlag();
        };
        if (targets.empty()) {
            insertAt(value);
            return;
        }
        const TOperationHooks& ops = GetOperationHooks();
        if (ops.ProgressStart)
            ops.ProgressStart(int32_t(targets.size()), std::string("Performing ") + OperationName(kind) + " ...");
        for (size_t n = 0; n < targets.size(); ++n) {
            const TFragment& t = targets[n];
            // Narrows the selection to this one fragment, so that InsertionPoint replaces it
            // alone.
            doc.Selection->Reset();
            doc.Selection->SetSingle(t.Start.Par, t.Start.Offset, t.End.Par, t.End.Offset);
            doc.Caret = t.End;
            int32_t object = value;
            // With three targets, the first two take clones and the last takes the original. A
            // clone's number is again the list's size right after it is added.
            if (n + 1 < targets.size()) {
                CloneObject(doc, *added);
                object = int32_t(doc.Objects.size());
            }
            insertAt(object);
            if (ops.ProgressStep) ops.ProgressStep();
        }
        if (ops.ProgressEnd) ops.ProgressEnd();
    });
    if (hooks.PictureInserted) hooks.PictureInserted(fileName);
    return added;
}
