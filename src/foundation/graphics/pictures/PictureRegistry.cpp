#include "foundation/graphics/pictures/PictureRegistry.h"

#include <array>

#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PcxCodec.h"
#include "foundation/graphics/pictures/PhotoCdCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/graphics/pictures/TargaCodec.h"
#include "foundation/graphics/pictures/TiffCodec.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Gif.h"

namespace {

uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
uint32_t U32(std::string_view b, size_t at) { return uint32_t(U16(b, at)) | (uint32_t(U16(b, at + 2)) << 16); }

class TBmpLoader : public TPictureLoader {
public:
    bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) override {
        if (!platform::ReadBmp(bytes, out.Image)) {
            error = "damaged BMP file";
            return false;
        }
        out.Kind = TLoadedPicture::Bitmap;
        out.Frame = {out.Image.Width(), out.Image.Height()};
        return true;
    }
};

class TPngLoader : public TPictureLoader {
public:
    bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) override {
        if (!DecodePng(bytes, out.Image)) {
            error = "damaged or unsupported PNG file";
            return false;
        }
        out.Kind = TLoadedPicture::Bitmap;
        out.Frame = {out.Image.Width(), out.Image.Height()};
        return true;
    }
};

class TJpegLoader : public TPictureLoader {
public:
    bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) override {
        if (!DecodeJpeg(bytes, out.Image, &error)) {
            error = "damaged JPEG file: " + error;
            return false;
        }
        out.Kind = TLoadedPicture::Bitmap;
        out.Frame = {out.Image.Width(), out.Image.Height()};
        return true;
    }
};

// A loader for codecs that decode to a bitmap with a reason on failure.
template <bool (*Decode)(std::string_view, platform::Bitmap&, std::string*)>
class TBitmapCodecLoader : public TPictureLoader {
public:
    explicit TBitmapCodecLoader(const char* kind) : Kind_(kind) {}
    bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) override {
        std::string why;
        if (!Decode(bytes, out.Image, &why)) {
            error = std::string("damaged ") + Kind_ + " file: " + why;
            return false;
        }
        out.Kind = TLoadedPicture::Bitmap;
        out.Frame = {out.Image.Width(), out.Image.Height()};
        return true;
    }

private:
    const char* Kind_;
};

class TMetafileLoader : public TPictureLoader {
public:
    bool Load(std::string_view bytes, TLoadedPicture& out, std::string& error) override {
        if (!out.Picture.LoadFromBytes(bytes)) {
            error = "damaged metafile";
            return false;
        }
        out.Kind = TLoadedPicture::Metafile;
        out.Frame = out.Picture.FrameSize();
        return true;
    }
};

std::array<std::unique_ptr<TPictureLoader>, PictureTypeCount>& Loaders() {
    static std::array<std::unique_ptr<TPictureLoader>, PictureTypeCount> table = [] {
        std::array<std::unique_ptr<TPictureLoader>, PictureTypeCount> t;
        t[size_t(TPictureType::Bmp)] = std::make_unique<TBmpLoader>();
        t[size_t(TPictureType::Jpeg)] = std::make_unique<TJpegLoader>();
        t[size_t(TPictureType::Png)] = std::make_unique<TPngLoader>();
        t[size_t(TPictureType::Gif)] = std::make_unique<TBitmapCodecLoader<platform::ReadGif>>("GIF");
        t[size_t(TPictureType::Tiff)] = std::make_unique<TBitmapCodecLoader<DecodeTiff>>("TIFF");
        t[size_t(TPictureType::PhotoCd)] = std::make_unique<TBitmapCodecLoader<DecodePhotoCd>>("Photo CD");
        t[size_t(TPictureType::Pcx)] = std::make_unique<TBitmapCodecLoader<DecodePcx>>("PCX");
        t[size_t(TPictureType::Targa)] = std::make_unique<TBitmapCodecLoader<DecodeTarga>>("Targa");
        t[size_t(TPictureType::Emf)] = std::make_unique<TMetafileLoader>();
        t[size_t(TPictureType::Wmf)] = std::make_unique<TMetafileLoader>();
        return t;
    }();
    return table;
}

} // namespace

TPictureType DetectPictureType(std::string_view b) {
    if (IsPngSignature(b)) return TPictureType::Png;
    if (IsJpegSignature(b)) return TPictureType::Jpeg;
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return TPictureType::Gif;
    if (b.size() >= 4 && (b.substr(0, 4) == std::string_view("II*\0", 4) || b.substr(0, 4) == std::string_view("MM\0*", 4)))
        return TPictureType::Tiff;
    if (b.size() >= 14 && b[0] == 'B' && b[1] == 'M') return TPictureType::Bmp;
    if (b.size() >= 44 && U32(b, 0) == 1 && U32(b, 40) == 0x464D4520u) return TPictureType::Emf;
    if (b.size() >= 22 && U32(b, 0) == 0x9AC6CDD7u) return TPictureType::Wmf; // placeable
    if (b.size() >= 18 && (U16(b, 0) == 1 || U16(b, 0) == 2) && U16(b, 2) == 9) return TPictureType::Wmf;
    return TPictureType::Unknown;
}

const char* PictureTypeName(TPictureType type) {
    static const char* const names[PictureTypeCount] = {
        "unknown", "BMP", "JPEG", "PNG", "GIF", "TIFF", "EMF", "WMF", "PCX", "Targa", "Photo CD",
    };
    const size_t i = size_t(type);
    return i < PictureTypeCount ? names[i] : names[0];
}

std::unique_ptr<TPictureLoader> RegisterPictureLoader(TPictureType type, std::unique_ptr<TPictureLoader> loader) {
    const size_t i = size_t(type);
    if (i == 0 || i >= PictureTypeCount) return loader;
    std::swap(Loaders()[i], loader);
    return loader;
}

TPictureLoader* FindPictureLoader(TPictureType type) {
    const size_t i = size_t(type);
    return i < PictureTypeCount ? Loaders()[i].get() : nullptr;
}

bool ReadPictureFrame(std::string_view b, TPictureType type, platform::Size& frame) {
    switch (type) {
    case TPictureType::Png: return ReadPngSize(b, frame);
    case TPictureType::Gif:
        if (b.size() < 10 || U16(b, 6) == 0 || U16(b, 8) == 0) return false;
        frame = {U16(b, 6), U16(b, 8)};
        return true;
    case TPictureType::Jpeg: {
        TJpegInfo info;
        if (!ReadJpegInfo(b, info)) return false;
        frame = {info.Width, info.Height};
        return true;
    }
    default: {
        // The other readable types: the loader's own result tells the frame.
        TPictureLoader* loader = FindPictureLoader(type);
        if (!loader) return false;
        TLoadedPicture probe;
        std::string error;
        if (!loader->Load(b, probe, error)) return false;
        frame = probe.Frame;
        return frame.cx > 0 && frame.cy > 0;
    }
    }
}

TPictureLoadResult LoadPicture(std::string_view bytes, TPictureType type, TLoadedPicture& out, std::string& error) {
    if (type == TPictureType::Unknown) type = DetectPictureType(bytes);
    TLoadedPicture result;
    result.Type = type;
    if (type == TPictureType::Unknown) {
        error = "unknown picture format";
        return TPictureLoadResult::Failed;
    }
    if (TPictureLoader* loader = FindPictureLoader(type)) {
        if (!loader->Load(bytes, result, error)) return TPictureLoadResult::Failed;
        if (type == TPictureType::Jpeg) result.Source.assign(bytes);
        out = std::move(result);
        return TPictureLoadResult::Loaded;
    }
    result.Kind = TLoadedPicture::Unread;
    result.Source.assign(bytes);
    ReadPictureFrame(bytes, type, result.Frame);
    out = std::move(result);
    return TPictureLoadResult::Kept;
}
