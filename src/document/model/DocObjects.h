#pragma once
// Embedded objects: pictures and OLE objects stand in the text as one
// character each; the document owns them in its object list. An object
// has a natural size in twips, scale percentages, an aspect-ratio lock and
// an optional fit-to-page scale; its picture is a TDocObjectImage.
//
// The image holds its picture live (a metafile or a bitmap) or packed into
// bytes (zlib-compressed metafile bits, or a PNG file image), so that a
// large document does not keep every picture decoded. Packed bytes may have
// come from a file, so unpacking treats them as hostile: a picture whose
// packed data is damaged stays packed and draws as an empty frame.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PictureRegistry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Metafile.h"

class TDoc;
class TDocObject;

// Mapping mode and extents that Windows-metafile bits are played through.
struct TMetafilePict {
    int32_t mm = 8;  // anisotropic
    int32_t xExt = 0; // hundredths of a millimetre in the anisotropic and isotropic modes
    int32_t yExt = 0;
};

// What line painting hands an object to draw.
enum : uint32_t {
    odSelected = 1,   // the object is selected: draw its selection frame
    odDirect = 2,     // draw straight into the target (printing)
};
struct TObjectDrawContext {
    platform::DeviceContext* DC = nullptr;  // the target; nullptr: the drawing DC of the service bitmap
    platform::Rect Rect;                    // the object's rectangle in device pixels
    int32_t Par = 0;                        // paragraph of the object's character
    uint32_t Flags = 0;
};

// The most pixels a display rendering may have unless it must be dimmed.
inline constexpr int64_t MaxDisplayBitmapPixels = 0x300000;

class TDocObjectImage {
public:
    enum TKind : uint8_t {
        ikMetafile = 0,
        ikBitmap = 1,
        // A picture no loader reads: its file bytes are kept in PackedData
        // as they came (SourceType says what they are) and it draws as an
        // empty frame until a loader for its type exists.
        ikUnread = 2,
    };

    explicit TDocObjectImage(TDocObject* owner);
    ~TDocObjectImage();
    TDocObjectImage(const TDocObjectImage&) = delete;
    TDocObjectImage& operator=(const TDocObjectImage&) = delete;

    // Fields in this order. The byte blocks carry their own sizes.
    int32_t FColorCount = 0;                  // distinct colours, 0 until computed
    uint8_t Kind = ikMetafile;
    TDocObject* Owner = nullptr;
    std::string PackedData;                   // metafile bits (compressed when Compressed), a PNG image, or unread file bytes
    uint8_t Packed = 0;
    std::unique_ptr<platform::Metafile> Metafile;  // live metafile
    std::string PngData;                      // PNG made on request for the writers
    TMetafilePict MetafilePict;
    uint8_t IsWindowsMetafile = 0;
    uint8_t Compressed = 1;
    int32_t UncompressedSize = 0;
    std::unique_ptr<platform::Bitmap> Bitmap; // live bitmap
    std::unique_ptr<TJpegImage> JpegSource;   // the JPEG file the picture came from
    std::unique_ptr<platform::Bitmap> DisplayBitmap;
    std::string DisplayPacked;
    uint8_t DisplayPackedDimmed = 0;
    uint8_t DisplayDimmed = 0;
    TPictureType SourceType = TPictureType::Unknown;  // of unread bytes
    // Set when PackedData is our own PNG of an opaque 24-bit bitmap: the
    // very file the writers' PNG of the picture at its own size would be.
    uint8_t PackedIsPlainRgb = 0;

    int32_t PackedSize() const { return int32_t(PackedData.size()); }
    int32_t PngSize() const { return int32_t(PngData.size()); }
    int32_t DisplayPackedSize() const { return int32_t(DisplayPacked.size()); }

    // --- Filling (readers, insertion) --------------------------------------
    // Each replaces whatever picture the image held; the image is live.
    void SetMetafile(const platform::Metafile& metafile);
    void SetBitmap(const platform::Bitmap& bitmap);
    // A JPEG picture: the file is kept for writing back, the bitmap decoded
    // from it; false (nothing changed) when the bytes do not decode.
    bool SetJpeg(std::string_view bytes);
    // A picture no loader reads, kept as its file bytes.
    void SetUnread(std::string_view bytes, TPictureType type);
    // Packed metafile bits as a reader found them (compressed or not, with
    // the size they unpack to). Nothing is checked until they are unpacked.
    void SetPackedMetafile(std::string bits, bool compressed, int32_t uncompressedSize, bool windowsMetafile);
    // A PNG image as the packed form of a bitmap, checked when unpacked.
    void SetPackedPng(std::string png);
    // From a loaded picture file: bitmap, metafile, JPEG or kept bytes.
    void Assign(TLoadedPicture&& picture);

    // --- The packed/live switch ------------------------------------------
    // Any failure leaves the state as it was; nothing is reported.
    void SetPacked(bool packed);
    // The picture as a PNG file for the writers; empty when it cannot be made.
    const std::string& GetPngData();
    // Distinct colours, counted on first need (stops soon after 256).
    int32_t ColorCount();
    int64_t DataSize() const;

    // --- Drawing ---------------------------------------------------------
    // Makes or keeps the cached rendering at the display size; false when
    // the picture is drawn without one.
    bool UpdateDisplayBitmap(const TObjectDrawContext& context);
    void Paint(const TObjectDrawContext& context);

private:
    void ClearPicture();
    void DropDerived();
    bool HasPicture() const;
    // Draws the picture into the bitmap, stretched to its size.
    bool RenderInto(platform::Bitmap& target);
    void DrawPlaceholder(platform::DeviceContext& dc, const TObjectDrawContext& context);
};

// The object-format fields (Width through FitScale) that the format-picture
// operations exchange as a whole.
struct TObjectFormat {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ScaleX = 100;
    int32_t ScaleY = 100;
    uint8_t LockAspectRatio = 1;
    uint8_t Fitted = 0;
    int32_t FitScale = 100;
    friend bool operator==(const TObjectFormat&, const TObjectFormat&) = default;
};

class TDocObject {
public:
    explicit TDocObject(TDoc* doc);
    virtual ~TDocObject();
    TDocObject(const TDocObject&) = delete;
    TDocObject& operator=(const TDocObject&) = delete;

    // Bytes the object holds in memory, for the object list's statistics.
    virtual int64_t DataSize() const;

    TDoc* Doc = nullptr;
    int32_t Width = 0;          // natural size in twips
    int32_t Height = 0;
    int32_t ScaleX = 100;       // percent
    int32_t ScaleY = 100;
    uint8_t LockAspectRatio = 1;
    uint8_t Fitted = 0;         // shrunk to its column or page at FitScale
    int32_t FitScale = 100;
    std::unique_ptr<TDocObjectImage> Image;

    TObjectFormat GetFormat() const;
    void SetFormat(const TObjectFormat& format);

    // Natural size in base pixels.
    void GetPixelSize(platform::Size& size) const;
    // (ScaleX, ScaleY), or (FitScale, FitScale) while Fitted.
    void GetScale(int32_t& scaleX, int32_t& scaleY) const;
    void Draw(const TObjectDrawContext& context);
};

// Tag 28 in the text.
class TDocPicture : public TDocObject {
public:
    using TDocObject::TDocObject;
};

// Tag 29 in the text; keeps its native data for writing it back.
class TDocOLEObject : public TDocObject {
public:
    using TDocObject::TDocObject;
    int64_t DataSize() const override;
    std::string NativeData;
    // The class other programs activate the object by, and its name (ANSI);
    // empty when the file gave none.
    std::string ClassName;
    std::string ObjectName;
    int32_t NativeSize() const { return int32_t(NativeData.size()); }
};

// A picture object of the document (not yet in its object list) from a
// loaded picture file; the natural size is the frame at 96 pixels per inch.
std::unique_ptr<TDocPicture> CreatePicture(TDoc* doc, TLoadedPicture&& picture);

// Draws the selection frame of an object's rectangle by inverting it: for
// a Fitted object a 2-pixel frame, otherwise a 1-pixel frame and eight
// 6 x 6 handles.
void DrawObjectSelection(platform::DeviceContext& dc, const platform::Rect& rect, bool fitted);
