/*
 * Turns one picture object of the document into PNG, GIF or JPEG temporary files on demand and
 * chooses one of them for the page. The picture is decoded once and its pixels are kept for
 * further formats; a finished file is remembered by format until the destructor deletes it.
 * SetFormat drives MakeFile, which calls LoadPixels, and that step sets ColorCount. A free
 * function counts out picture names that end in a dot, ready for the extension.
 */
#include "formats/write/html/ImageInfo.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "document/model/DocObjects.h"
#include "foundation/graphics/ColorReduction.h"
#include "foundation/graphics/pictures/GifCodec.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/text/FileUtils.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"

namespace fs = std::filesystem;

const char* WebImageExtension(uint8_t format) {
    switch (format) {
    case wifGif: return "gif";
    case wifJpeg: return "jpg";
    default: return "png";
    }
}

TImageInfo::TImageInfo(TDocObject& object) : Object(object) {}

TImageInfo::~TImageInfo() {
    for (const std::string& file : Temp_)
        if (!file.empty()) platform::RemoveFileNoFollow(file);
}

// wifOptimal has no file of its own; it gets the static empty string, so the returned reference
// stays valid.
const std::string& TImageInfo::TempFile(uint8_t format) const {
    static const std::string none;
    return format <= wifJpeg ? Temp_[format] : none;
}

bool TImageInfo::LoadPixels() {
    if (Pixels_) return true;
    if (!Object.Image) return false;
    const std::string& png = Object.Image->GetPngData();
    auto bitmap = std::make_unique<platform::Bitmap>();
    if (png.empty() || !DecodePng(png, *bitmap)) return false;
    Pixels_ = std::move(bitmap);
    std::vector<TColorKey> colors;
    CountBitmapColors(*Pixels_, colors);
    // There are two classes only: 256 distinct colours still give 256, 257 give 0xFFFFFF.
    ColorCount = colors.size() <= 256 ? 256 : 0xFFFFFF;
    return true;
}

bool TImageInfo::MakeFile(uint8_t format) {
    if (format > wifJpeg) return false;
    if (!Temp_[format].empty()) return true;
    std::string bytes;
    if (format == wifJpeg && Object.Image && Object.Image->JpegSource && !Object.Image->JpegSource->Empty()) {
        // The JPEG the picture came from, as it was.
        bytes = Object.Image->JpegSource->Data();
        // The pixels serve only ColorCount here; if they cannot be decoded, the source bytes still
        // go out.
        if (!LoadPixels()) ColorCount = 0xFFFFFF;
    } else {
        if (!LoadPixels()) return false;
        // The colour reduction changes its bitmap, so it gets a copy and Pixels_ stays whole for
        // the next format.
        platform::Bitmap copy = *Pixels_;
        switch (format) {
        case wifPng:
            ReduceBitmapColors(copy);  // a palette where the colours allow: smaller files
            bytes = EncodePng(copy);
            break;
        case wifGif: bytes = EncodeGif(copy); break;
        default: bytes = EncodeJpeg(copy); break;
        }
    }
    if (bytes.empty()) return false;
    const std::string file = CreateTempFileExclusive(std::string(".") + WebImageExtension(format));
    if (file.empty()) return false;
    if (!platform::WriteFileAtomically(file, bytes).Ok) {
        platform::RemoveFileNoFollow(file);
        return false;
    }
    // Set only after the write succeeded, so a failed format can be tried again.
    Temp_[format] = file;
    return true;
}

bool TImageInfo::SetFormat(uint8_t format) {
    uint8_t chosen = format;
    if (format == wifOptimal) {
        // PNG goes first: it is the size to beat, and making it sets the ColorCount tested for
        // GIF. With PNG at 40000 bytes and GIF and JPEG both at 38000, GIF wins, because a tie
        // replaces nothing.
        if (!MakeFile(wifPng)) return false;
        chosen = wifPng;
        uint64_t best = platform::FileSize(Temp_[wifPng]);
        for (uint8_t f : {uint8_t(wifGif), uint8_t(wifJpeg)}) {
            if (f == wifGif && ColorCount > 256) continue;
            if (!MakeFile(f)) continue;
            const uint64_t size = platform::FileSize(Temp_[f]);
            if (size != platform::kInvalidFileSize && size < best) {
                best = size;
                chosen = f;
            }
        }
    } else if (!MakeFile(format)) {
        return false;
    }
    Format = chosen;
    if (!FileName.empty()) {
        const size_t dot = FileName.rfind('.');
        const size_t slash = FileName.rfind('/');
        // A dot counts only behind the last slash: "v1.2/Img00001" gets a dot and extension
        // appended instead of being cut at "v1.".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) FileName.resize(dot + 1);
        else FileName += '.';
        FileName += WebImageExtension(chosen);
    }
    return true;
}

std::string NextImageName(const std::string& folder, int32_t& index, bool restart, const std::string& prefix) {
    for (int tries = 0; tries < 100000; ++tries) {
        const int32_t n = index >= 1 && index <= 99999 ? index : 1;
        // The counter moves on for taken names too; after 99999 it goes back to 1.
        index = n >= 99999 ? 1 : n + 1;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%05d", int(n));
        const std::string name = folder + prefix + "Img" + digits + ".";
        if (restart) return name;
        bool taken = false;
        for (uint8_t f : {uint8_t(wifPng), uint8_t(wifGif), uint8_t(wifJpeg)}) {
            std::error_code ec;
            taken = taken || fs::exists(name + WebImageExtension(f), ec);
        }
        if (!taken) return name;
    }
    return folder + prefix + "Img00001.";
}
