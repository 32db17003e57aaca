#include "document/model/DocObjects.h"

#include <algorithm>
#include <vector>

#include "document/model/Doc.h"
#include "foundation/styles/Formats.h"
#include "foundation/graphics/pictures/PackedPicture.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/graphics/ColorReduction.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/storage/Options.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/Region.h"

using platform::Bitmap;
using platform::DeviceContext;
using platform::Rect;
using platform::Size;

namespace {

constexpr platform::ColorRef kEmptyFrameColor = 0x808080;

int32_t RoundedDiv(int64_t n, int64_t d) { return int32_t(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d)); }

// Objects of a document convert through its resolution and zoom; a loose
// object (a clipboard copy, a test) behaves as at 96 dpi and 100 %.
int32_t TwipsToBase(const TDoc* doc, int32_t t) { return doc ? doc->TwipsToBasePixels(t) : RoundedDiv(int64_t(t) * 96, 1440); }

void DisplaySize(const TDocObject& object, int32_t& w, int32_t& h) {
    int32_t sx = 100, sy = 100;
    object.GetScale(sx, sy);
    const TDoc* doc = object.Doc;
    if (doc) {
        w = doc->ApplyZoomX(doc->ScaledTwipsToBasePixels(object.Width, sx));
        h = doc->ApplyZoom(doc->ScaledTwipsToBasePixels(object.Height, sy));
    } else {
        w = RoundedDiv(int64_t(object.Width) * 96 * sx, 144000);
        h = RoundedDiv(int64_t(object.Height) * 96 * sy, 144000);
    }
}

bool FitsBitmap(int32_t w, int32_t h) {
    return w > 0 && h > 0 && w <= Bitmap::kMaxSide && h <= Bitmap::kMaxSide && int64_t(w) * h <= Bitmap::kMaxPixels;
}

// A bitmap that draws onto a white 24-bit canvas of its size as exactly its
// own pixels.
bool IsPlainRgb(const Bitmap& bitmap) { return bitmap.BitCount() == 24 && !bitmap.Transparent(); }

void DrawEmptyFrame(DeviceContext& dc, const Rect& r) { dc.FrameRect(r, platform::SolidBrush(kEmptyFrameColor)); }

platform::ColorRef SchemeColor(int slot, platform::ColorRef fallback) {
    if (TColorManager* colors = GetColorManager()) return colors->CurrentPalette()[slot].Color & 0xFFFFFF;
    return fallback;
}

} // namespace

// ============================================================================
// TDocObjectImage
// ============================================================================

TDocObjectImage::TDocObjectImage(TDocObject* owner) : Owner(owner) {}
TDocObjectImage::~TDocObjectImage() = default;

void TDocObjectImage::DropDerived() {
    PngData.clear();
    DisplayBitmap.reset();
    DisplayPacked.clear();
    DisplayPackedDimmed = DisplayDimmed = 0;
    FColorCount = 0;
}

void TDocObjectImage::ClearPicture() {
    DropDerived();
    PackedData.clear();
    Packed = 0;
    PackedIsPlainRgb = 0;
    Metafile.reset();
    Bitmap.reset();
    JpegSource.reset();
    MetafilePict = TMetafilePict{};
    IsWindowsMetafile = 0;
    Compressed = 1;
    UncompressedSize = 0;
    SourceType = TPictureType::Unknown;
}

void TDocObjectImage::SetMetafile(const platform::Metafile& metafile) {
    ClearPicture();
    Kind = ikMetafile;
    Metafile = std::make_unique<platform::Metafile>(metafile);
}

void TDocObjectImage::SetBitmap(const platform::Bitmap& bitmap) {
    ClearPicture();
    Kind = ikBitmap;
    Bitmap = std::make_unique<platform::Bitmap>(bitmap);
}

bool TDocObjectImage::SetJpeg(std::string_view bytes) {
    auto jpeg = std::make_unique<TJpegImage>();
    if (!jpeg->LoadFromBytes(bytes)) return false;
    const platform::Bitmap* pixels = jpeg->GetBitmap();
    if (!pixels) return false;
    SetBitmap(*pixels);
    JpegSource = std::move(jpeg);
    return true;
}

void TDocObjectImage::SetUnread(std::string_view bytes, TPictureType type) {
    ClearPicture();
    Kind = ikUnread;
    PackedData.assign(bytes);
    SourceType = type;
}

void TDocObjectImage::SetPackedMetafile(std::string bits, bool compressed, int32_t uncompressedSize,
                                        bool windowsMetafile) {
    ClearPicture();
    Kind = ikMetafile;
    PackedData = std::move(bits);
    Compressed = compressed ? 1 : 0;
    UncompressedSize = compressed ? uncompressedSize : PackedSize();
    IsWindowsMetafile = windowsMetafile ? 1 : 0;
    Packed = 1;
}

void TDocObjectImage::SetPackedPng(std::string png) {
    ClearPicture();
    Kind = ikBitmap;
    PackedData = std::move(png);
    Packed = 1;
}

void TDocObjectImage::Assign(TLoadedPicture&& picture) {
    switch (picture.Kind) {
    case TLoadedPicture::Metafile: SetMetafile(picture.Picture); break;
    case TLoadedPicture::Bitmap:
        SetBitmap(picture.Image);
        if (picture.Type == TPictureType::Jpeg && !picture.Source.empty()) {
            auto jpeg = std::make_unique<TJpegImage>();
            if (jpeg->LoadFromBytes(picture.Source)) JpegSource = std::move(jpeg);
        }
        break;
    case TLoadedPicture::Unread: SetUnread(picture.Source, picture.Type); break;
    }
}

bool TDocObjectImage::HasPicture() const {
    switch (Kind) {
    case ikMetafile: return Metafile != nullptr;
    case ikBitmap: return Bitmap != nullptr;
    default: return false;
    }
}

void TDocObjectImage::SetPacked(bool packed) {
    if ((Packed != 0) == packed) return;
    if (packed) {
        // Everything new is made first and only then swapped in, so a
        // failure anywhere leaves the picture as it was.
        std::string newPacked = PackedData;
        int32_t newUncompressed = UncompressedSize;
        uint8_t newCompressed = Compressed;
        uint8_t newWindows = IsWindowsMetafile;
        uint8_t newPlainRgb = PackedIsPlainRgb;
        if (Kind == ikMetafile && PackedData.empty()) {
            // A picture recorded in memory has no file form to keep; it stays live.
            if (!Metafile || Metafile->RawBytes().empty()) return;
            const std::string& bits = Metafile->RawBytes();
            if (bits.size() > size_t(INT32_MAX) || !PackPictureBytes(bits, newPacked)) return;
            newUncompressed = int32_t(bits.size());
            newCompressed = 1;
            // We keep Windows-metafile bits as they are instead of converting them.
            newWindows = Metafile->GetKind() == platform::Metafile::Kind::Windows ? 1 : 0;
        } else if (Kind == ikBitmap && PackedData.empty()) {
            if (!Bitmap) return;
            newPacked = EncodePng(*Bitmap);
            if (newPacked.empty()) return;
            newPlainRgb = IsPlainRgb(*Bitmap) ? 1 : 0;
        }
        std::string newDisplay = DisplayPacked;
        uint8_t newDisplayDimmed = DisplayPackedDimmed;
        if (DisplayBitmap) {
            if (!newDisplay.empty() && DisplayPackedDimmed != DisplayDimmed) newDisplay.clear();
            if (newDisplay.empty()) newDisplay = EncodePng(*DisplayBitmap); // a cache: empty on failure is fine
            newDisplayDimmed = DisplayDimmed;
        }
        PackedData = std::move(newPacked);
        UncompressedSize = newUncompressed;
        Compressed = newCompressed;
        IsWindowsMetafile = newWindows;
        PackedIsPlainRgb = newPlainRgb;
        DisplayPacked = std::move(newDisplay);
        DisplayPackedDimmed = newDisplayDimmed;
        Metafile.reset();
        Bitmap.reset();
        DisplayBitmap.reset();
        if (JpegSource) JpegSource->ReleaseBitmap();
        Packed = 1;
        return;
    }

    if (Kind == ikMetafile) {
        std::string unpacked;
        const std::string* bits = &PackedData;
        if (Compressed) {
            if (!UnpackPictureBytes(PackedData, UncompressedSize, unpacked)) return;
            bits = &unpacked;
        }
        auto metafile = std::make_unique<platform::Metafile>();
        if (!metafile->LoadFromBytes(*bits)) return;
        if (IsWindowsMetafile && (MetafilePict.mm == 7 || MetafilePict.mm == 8) && MetafilePict.xExt > 0 &&
            MetafilePict.yExt > 0) {
            // The extents of Windows-metafile bits are in hundredths of a millimetre.
            metafile->SetFrameSize({std::max(1, RoundedDiv(int64_t(MetafilePict.xExt) * 96, 2540)),
                                    std::max(1, RoundedDiv(int64_t(MetafilePict.yExt) * 96, 2540))});
        }
        Metafile = std::move(metafile);
        // Compressed bits are kept so that packing again costs nothing.
        if (!Compressed) PackedData.clear();
    } else if (Kind == ikBitmap) {
        auto bitmap = std::make_unique<platform::Bitmap>();
        if (!DecodePng(PackedData, *bitmap)) return;
        Bitmap = std::move(bitmap);
    }
    if (!DisplayPacked.empty()) {
        auto display = std::make_unique<platform::Bitmap>();
        if (DecodePng(DisplayPacked, *display)) {
            DisplayBitmap = std::move(display);
            DisplayDimmed = DisplayPackedDimmed;
        } else {
            DisplayPacked.clear(); // only a cache; it is made again when needed
        }
    }
    Packed = 0;
}

bool TDocObjectImage::RenderInto(platform::Bitmap& target) {
    if (!HasPicture() || target.IsEmpty()) return false;
    DeviceContext dc(target);
    const Rect dst{0, 0, target.Width(), target.Height()};
    dc.FillRect(dst, platform::SolidBrush(0xFFFFFF));
    if (Kind == ikMetafile) {
        Metafile->Play(dc, dst);
    } else if (Bitmap->Width() == dst.right && Bitmap->Height() == dst.bottom) {
        dc.DrawBitmap(0, 0, *Bitmap);
    } else {
        dc.StretchDrawBitmap(dst, *Bitmap, Rect{0, 0, Bitmap->Width(), Bitmap->Height()});
    }
    return true;
}

const std::string& TDocObjectImage::GetPngData() {
    if (!PngData.empty()) return PngData;
    Size size;
    if (Owner) Owner->GetPixelSize(size);
    const bool sized = FitsBitmap(size.cx, size.cy);
    // An opaque 24-bit bitmap drawn at its own size comes out as its own
    // pixels, so its PNG is the one it is packed as: kept, it spares the
    // decode, the drawing and the encode of every save.
    if (Kind == ikBitmap && Packed && PackedIsPlainRgb) {
        Size own;
        if (ReadPngSize(PackedData, own) && FitsBitmap(own.cx, own.cy) &&
            (!sized || (own.cx == size.cx && own.cy == size.cy))) {
            PngData = PackedData;
            return PngData;
        }
    }
    SetPacked(false);
    if (!HasPicture()) return PngData;
    if (!sized) {
        size = Kind == ikBitmap ? Size{Bitmap->Width(), Bitmap->Height()} : Metafile->FrameSize();
        if (!FitsBitmap(size.cx, size.cy)) return PngData;
    }
    if (Kind == ikBitmap && IsPlainRgb(*Bitmap) && Bitmap->Width() == size.cx && Bitmap->Height() == size.cy) {
        PngData = PackedIsPlainRgb && !PackedData.empty() ? PackedData : EncodePng(*Bitmap);
        return PngData;
    }
    platform::Bitmap canvas(size.cx, size.cy, 24);
    if (RenderInto(canvas)) PngData = EncodePng(canvas);
    return PngData;
}

int32_t TDocObjectImage::ColorCount() {
    if (FColorCount != 0) return FColorCount;
    SetPacked(false);
    if (!HasPicture()) return 0;
    platform::Bitmap pixels;
    if (Kind == ikBitmap) {
        pixels = *Bitmap;
        if (pixels.BitCount() != 24) pixels.SetBitCount(24);
    } else {
        Size size;
        if (Owner) Owner->GetPixelSize(size);
        if (!FitsBitmap(size.cx, size.cy)) size = Metafile->FrameSize();
        if (!FitsBitmap(size.cx, size.cy)) return 0;
        pixels = platform::Bitmap(size.cx, size.cy, 24);
        RenderInto(pixels);
    }
    std::vector<TColorKey> colors;
    CountBitmapColors(pixels, colors);
    FColorCount = int32_t(colors.size());
    return FColorCount;
}

int64_t TDocObjectImage::DataSize() const {
    int64_t size = int64_t(sizeof(*this)) + PackedSize() + PngSize() + DisplayPackedSize();
    if (!Packed) {
        if (Kind == ikMetafile && Metafile) size += int64_t(Metafile->RawBytes().size());
        if (Kind == ikBitmap && Bitmap) size += int64_t(Bitmap->Width()) * Bitmap->Height();
    }
    if (JpegSource) size += int64_t(JpegSource->Width()) * JpegSource->Height();
    if (DisplayBitmap) size += int64_t(DisplayBitmap->Width()) * DisplayBitmap->Height();
    return size;
}

bool TDocObjectImage::UpdateDisplayBitmap(const TObjectDrawContext& context) {
    if (!Owner || Kind == ikUnread) return false;
    int32_t w = 0, h = 0;
    DisplaySize(*Owner, w, h);
    int32_t sx = 100, sy = 100;
    Owner->GetScale(sx, sy);
    const TDoc* doc = Owner->Doc;
    const bool dimmed = doc && doc->IsDimmedParagraph(context.Par);
    const bool zoomed = doc && (doc->Zoom != 100 || doc->ZoomX != 100);
    const bool ownSize = Kind == ikBitmap && Bitmap && Bitmap->Width() == w && Bitmap->Height() == h;
    bool use;
    if (int64_t(w) * h <= MaxDisplayBitmapPixels && w > 1 && h > 1)
        use = sx != 100 || sy != 100 || zoomed || !ownSize || dimmed;
    else
        use = dimmed;
    if (!use || !FitsBitmap(w, h)) return false;
    if (DisplayBitmap && DisplayBitmap->Width() == w && DisplayBitmap->Height() == h &&
        (DisplayDimmed != 0) == dimmed)
        return true;

    // The source at its own size: the live bitmap, or for a metafile its PNG rendering.
    platform::Bitmap source;
    if (Kind == ikBitmap) {
        if (Bitmap) {
            source = *Bitmap;
        } else if (!DecodePng(PackedData, source)) {
            return false;
        }
    } else {
        if (!DecodePng(GetPngData(), source)) return false;
    }
    if (source.BitCount() != 24) source.SetBitCount(24);
    auto display = std::make_unique<platform::Bitmap>(w, h, 24);
    if (display->IsEmpty()) return false;
    {
        DeviceContext dc(*display);
        dc.FillRect(Rect{0, 0, w, h}, platform::SolidBrush(0xFFFFFF));
        dc.StretchDrawBitmap(Rect{0, 0, w, h}, source, Rect{0, 0, source.Width(), source.Height()});
    }
    if (dimmed) FadeBitmap(*display);
    DisplayBitmap = std::move(display);
    DisplayDimmed = dimmed ? 1 : 0;
    // A packed rendering of another size or state would come back stale.
    DisplayPacked.clear();
    return true;
}

void TDocObjectImage::DrawPlaceholder(DeviceContext& dc, const TObjectDrawContext& context) {
    const Rect& r = context.Rect;
    const bool selected = context.Flags & odSelected;
    if (!selected) dc.FrameRect(r, platform::SolidBrush(SchemeColor(csPageBorderShadow, 0)));
    const bool ole = dynamic_cast<const TDocOLEObject*>(Owner) != nullptr;
    const std::string_view text = ole ? "OLE Object" : "Picture";
    TCharFormat format = BoldCharFormat;
    format[caSize] = Owner && Owner->Doc ? Owner->Doc->ZoomedFontHeight(16) : -21;
    const int saved = dc.SaveDC();
    dc.SelectFont(platform::Font::Create(CharFormatToLogFont(format)));
    dc.IntersectClipRect(r);
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(SchemeColor(csAutoText, 0));
    dc.SetTextAlign(platform::kAlignLeft | platform::kAlignTop);
    const Size extent = dc.TextExtent(text);
    dc.TextOut(r.left + (r.Width() - extent.cx) / 2, r.top + (r.Height() - extent.cy) / 2, text);
    // Restoring the state selects the layout's font again.
    dc.RestoreDC(saved);
    if (selected) DrawObjectSelection(dc, r, Owner && Owner->Fitted);
}

void TDocObjectImage::Paint(const TObjectDrawContext& context) {
    const TDoc* doc = Owner ? Owner->Doc : nullptr;
    const bool preview = doc && doc->PrintPreview;
    const bool placeholders = Options.View.PicPlchld && !preview;
    if (!placeholders) SetPacked(false);
    DeviceContext* dc = context.DC ? context.DC : DrawingDC();
    if (!dc) return;
    const Rect& r = context.Rect;
    if (placeholders && Packed) {
        DrawPlaceholder(*dc, context);
        return;
    }

    if ((context.Flags & odDirect) && !preview) {
        if (Kind == ikMetafile && Metafile) {
            Size size;
            if (Owner) Owner->GetPixelSize(size);
            if (!FitsBitmap(size.cx, size.cy)) size = Metafile->FrameSize();
            platform::Bitmap canvas(size.cx, size.cy, 24);
            if (RenderInto(canvas)) {
                const Rect inside{r.left, r.top, r.right - 1, r.bottom - 1};
                dc->StretchDrawBitmap(inside, canvas, Rect{0, 0, canvas.Width(), canvas.Height()});
            }
        } else if (Kind == ikBitmap && Bitmap) {
            dc->StretchDrawBitmap(r, *Bitmap, Rect{0, 0, Bitmap->Width(), Bitmap->Height()});
        } else {
            DrawEmptyFrame(*dc, r);
        }
        return;
    }

    if (UpdateDisplayBitmap(context)) {
        dc->DrawBitmap(r.left, r.top, *DisplayBitmap);
    } else if (Kind == ikMetafile && Metafile) {
        Metafile->Play(*dc, r);
    } else if (Kind == ikBitmap && Bitmap) {
        if (Bitmap->Width() == r.Width() && Bitmap->Height() == r.Height())
            dc->DrawBitmap(r.left, r.top, *Bitmap);
        else
            dc->StretchDrawBitmap(r, *Bitmap, Rect{0, 0, Bitmap->Width(), Bitmap->Height()});
    } else {
        // Unreadable or damaged: show where the picture is, nothing more.
        DrawEmptyFrame(*dc, r);
    }
    if (context.Flags & odSelected) DrawObjectSelection(*dc, r, Owner && Owner->Fitted);
}

// ============================================================================
// TDocObject
// ============================================================================

TDocObject::TDocObject(TDoc* doc) : Doc(doc), Image(std::make_unique<TDocObjectImage>(this)) {}
TDocObject::~TDocObject() = default;

int64_t TDocObject::DataSize() const { return int64_t(sizeof(*this)) + (Image ? Image->DataSize() : 0); }

int64_t TDocOLEObject::DataSize() const { return TDocObject::DataSize() + NativeSize(); }

TObjectFormat TDocObject::GetFormat() const {
    return TObjectFormat{Width, Height, ScaleX, ScaleY, LockAspectRatio, Fitted, FitScale};
}

void TDocObject::SetFormat(const TObjectFormat& f) {
    Width = f.Width;
    Height = f.Height;
    ScaleX = f.ScaleX;
    ScaleY = f.ScaleY;
    LockAspectRatio = f.LockAspectRatio;
    Fitted = f.Fitted;
    FitScale = f.FitScale;
}

void TDocObject::GetPixelSize(platform::Size& size) const {
    size = {TwipsToBase(Doc, Width), TwipsToBase(Doc, Height)};
}

void TDocObject::GetScale(int32_t& scaleX, int32_t& scaleY) const {
    if (Fitted) {
        scaleX = scaleY = FitScale;
    } else {
        scaleX = ScaleX;
        scaleY = ScaleY;
    }
}

void TDocObject::Draw(const TObjectDrawContext& context) {
    if (Image) Image->Paint(context);
}

std::unique_ptr<TDocPicture> CreatePicture(TDoc* doc, TLoadedPicture&& picture) {
    auto object = std::make_unique<TDocPicture>(doc);
    // Frames are in pixels at 96 per inch: 15 twips each.
    object->Width = picture.Frame.cx * 15;
    object->Height = picture.Frame.cy * 15;
    object->Image->Assign(std::move(picture));
    return object;
}

void DrawObjectSelection(DeviceContext& dc, const Rect& r, bool fitted) {
    if (r.IsEmpty()) return;
    platform::Region region;
    auto frame = [&](int32_t t) {
        region.Unite(Rect{r.left, r.top, r.right, r.top + t});
        region.Unite(Rect{r.left, r.bottom - t, r.right, r.bottom});
        region.Unite(Rect{r.left, r.top, r.left + t, r.bottom});
        region.Unite(Rect{r.right - t, r.top, r.right, r.bottom});
    };
    if (fitted) {
        frame(2);
    } else {
        frame(1);
        constexpr int32_t kHandle = 6;
        const int32_t xs[3] = {r.left, r.left + (r.Width() - kHandle) / 2, r.right - kHandle};
        const int32_t ys[3] = {r.top, r.top + (r.Height() - kHandle) / 2, r.bottom - kHandle};
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix)
                if (ix != 1 || iy != 1) region.Unite(Rect{xs[ix], ys[iy], xs[ix] + kHandle, ys[iy] + kHandle});
    }
    // One combined region, so where handles and frame overlap nothing is inverted twice.
    region.Intersect(r);
    for (const Rect& part : region.Rects()) dc.InvertRect(part);
}
