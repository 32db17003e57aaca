#pragma once
// Picture files by type: what kind of file some bytes are, and the loaders
// that read them. BMP, JPEG, PNG, GIF, TIFF, PCX, Targa, Photo CD and
// enhanced or Windows metafiles have loaders here; further loaders register
// themselves for their type. A picture of a type no loader reads is not
// lost: its bytes are kept as they came, with its frame when its header
// tells it, so it can be saved back and drawn as an empty frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"

enum class TPictureType : uint8_t {
    Unknown = 0, Bmp, Jpeg, Png, Gif, Tiff, Emf, Wmf, Pcx, Targa, PhotoCd,
};
inline constexpr int PictureTypeCount = 11;

// From the file's first bytes; PCX, Targa and Photo CD files carry no
// reliable signature and are only known by the caller.
TPictureType DetectPictureType(std::string_view bytes);
const char* PictureTypeName(TPictureType type);

// What a load gives: a bitmap, a metafile, or the kept bytes of a picture
// no loader reads (Kind Unread).
struct TLoadedPicture {
    enum TKind : uint8_t { Metafile = 0, Bitmap = 1, Unread = 2 };
    TPictureType Type = TPictureType::Unknown;
    TKind Kind = Unread;
    platform::Bitmap Image;
    platform::Metafile Picture;
    std::string Source;     // the file bytes (kept for JPEG and unread pictures)
    platform::Size Frame;   // pixels at 96 dpi; 0 x 0 when unknown
};

class TPictureLoader {
public:
    virtual ~TPictureLoader() = default;
    // Fills `out` (Type and Source are already set); false, with a reason
    // for the user, when the bytes are damaged. A loader never throws.
    virtual bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) = 0;
};

// Installs the loader of a type (nullptr removes it); returns the previous one.
std::unique_ptr<TPictureLoader> RegisterPictureLoader(TPictureType type, std::unique_ptr<TPictureLoader> loader);
TPictureLoader* FindPictureLoader(TPictureType type);

enum class TPictureLoadResult : uint8_t {
    Loaded,   // a loader read the picture
    Kept,     // no loader for the type: bytes and frame kept
    Failed,   // a loader found the bytes damaged, or the type is unknown
};

// Loads picture bytes of a type (Unknown: detected from the bytes).
TPictureLoadResult LoadPicture(std::string_view bytes, TPictureType type, TLoadedPicture& out, std::string& error);

// The frame of a picture from its header alone (any registered type and
// GIF); false when the header does not tell.
bool ReadPictureFrame(std::string_view bytes, TPictureType type, platform::Size& frame);
