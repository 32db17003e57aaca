#include "formats/write/PartialSaves.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "formats/write/DocSave.h"
#include "foundation/graphics/ColorReduction.h"
#include "foundation/graphics/pictures/GifCodec.h"
#include "foundation/graphics/pictures/JpegCodec.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "foundation/graphics/pictures/TiffCodec.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/Bmp.h"
#include "platform/gdi/Metafile.h"
#include "platform/system/AtomicFile.h"

namespace fs = std::filesystem;

bool SaveRangeToFile(TDoc& doc, const TFragment& range, const std::string& fileName, int32_t format) {
    const std::string own = doc.FileName;
    doc.PushFlag(dfSavingSelection);
    doc.FileName = fileName;
    TDocSavingOptions options;
    options.Range = range;
    options.Format = format;
    options.Flags = sfCopy;
    options.OrigName = own;
    const bool saved = SaveDocToFile(doc, options) == srSaved;
    doc.FileName = own;
    doc.PopFlag();
    return saved;
}

const char* PictureFileTypeExtension(uint8_t type) {
    static const char* const names[] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif"};
    return type <= pftTiff ? names[type] : "png";
}

namespace {

// The picture's bytes as a file of the type: a metafile stays drawn as
// lines and text in EMF and WMF files, every other picture goes through
// its bitmap. Empty when the picture cannot be had.
std::string PictureFileBytes(TDocObjectImage& image, uint8_t type) {
    if (type == pftJpeg && image.JpegSource && !image.JpegSource->Empty()) return image.JpegSource->Data();
    if ((type == pftEmf || type == pftWmf) && image.Kind == TDocObjectImage::ikMetafile) {
        // unpacked for the moment of the save, packed again after it
        const bool packed = image.Packed != 0;
        if (packed) image.SetPacked(false);
        std::string bytes;
        if (image.Metafile) bytes = type == pftEmf ? image.Metafile->SaveEmf() : image.Metafile->SaveWmf(true);
        if (packed) image.SetPacked(true);
        if (!bytes.empty()) return bytes;
    }
    platform::Bitmap bitmap;
    const std::string& png = image.GetPngData();
    if (png.empty() || !DecodePng(png, bitmap)) return {};
    switch (type) {
    case pftEmf: return platform::BitmapToEmf(bitmap);
    case pftWmf: return platform::Metafile::FromBitmap(bitmap).SaveWmf(true);
    case pftTiff: return WriteTiff(bitmap);
    default: break;
    }
    ReduceBitmapColors(bitmap);
    switch (type) {
    case pftBmp: return platform::WriteBmp(bitmap);
    case pftGif: return EncodeGif(bitmap);
    case pftJpeg: return EncodeJpeg(bitmap);
    default: return EncodePng(bitmap);
    }
}

}  // namespace

bool SavePictureToFile(TDocObject& picture, const std::string& fileName, uint8_t type) {
    const std::string bytes = picture.Image ? PictureFileBytes(*picture.Image, type) : std::string();
    if (bytes.empty()) {
        ShowMessageBox("The picture cannot be converted for \"" + fileName + "\".", mkError, mbOK);
        return false;
    }
    const platform::AtomicWriteResult written = platform::WriteFileAtomically(fileName, bytes);
    if (!written.Ok) {
        ShowMessageBox(WriteErrorText(fileName), mkError, mbOK);
        return false;
    }
    return true;
}

std::string ProposedPictureName(const TPictureNaming& naming, const std::string& extension) {
    const int32_t digits = naming.Digits < 1 ? 1 : naming.Digits > 10 ? 10 : naming.Digits;
    std::string number = std::to_string(naming.Index < 1 ? 1 : naming.Index);
    if (int32_t(number.size()) < digits) number.insert(0, size_t(digits) - number.size(), '0');
    // "%s" takes the number, then the extension; "%%" is a percent sign.
    std::string name;
    int used = 0;
    const std::string& p = naming.Pattern;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '%' && i + 1 < p.size() && p[i + 1] == '%') {
            name += '%';
            ++i;
        } else if (p[i] == '%' && i + 1 < p.size() && p[i + 1] == 's' && used < 2) {
            name += used++ == 0 ? number : extension;
            ++i;
        } else {
            name += p[i];
        }
    }
    if (used == 0) name += number + "." + extension;
    return name;
}

void LearnPictureName(TPictureNaming& naming, const std::string& chosenName, bool asked, bool singleObject) {
    std::string stem = fs::path(chosenName).filename().string();
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    size_t digitsStart = stem.size();
    while (digitsStart > 0 && std::isdigit(uint8_t(stem[digitsStart - 1]))) --digitsStart;
    const std::string digits = stem.substr(digitsStart);
    // Percent signs of the chosen name are no placeholders.
    auto literal = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '%' ? std::string("%%") : std::string(1, c);
        return out;
    };
    if (!digits.empty() && digits.size() <= 9) {
        naming.Pattern = literal(stem.substr(0, digitsStart)) + "%s.%s";
        naming.Index = std::stoi(digits);
        naming.Digits = int32_t(digits.size());
    } else if (asked && singleObject) {
        naming.Pattern = "Picture%s.%s";
    } else {
        if (asked) naming.Index = 1;
        const std::string word = stem.substr(0, digitsStart);
        naming.Pattern = word.empty() ? std::string("Picture%s.%s") : literal(word) + "%s.%s";
    }
    naming.Index = naming.Index >= 999 || naming.Index < 1 ? 1 : naming.Index + 1;
}

std::string MakeUniqueName(const std::string& pattern) {
    const size_t at = pattern.find("%d");
    for (int n = 1; n < 1000000; ++n) {
        std::string name = pattern;
        if (at != std::string::npos) name.replace(at, 2, std::to_string(n));
        std::error_code ec;
        if (!fs::exists(name, ec)) return name;
        if (at == std::string::npos) break;
    }
    return {};
}

bool PathInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path realFolder = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return false;
    const fs::path realPath = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path rel = realPath.lexically_relative(realFolder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

std::string ClipNameFromText(const std::string& text) {
    auto delimiter = [](uint8_t b) {
        return (b >= 2 && b <= 15) || b == 17 || (b >= 19 && b <= 21) || (b >= 32 && b <= 37) ||
               (b >= 40 && b <= 47) || (b >= 58 && b <= 64) || (b >= 91 && b <= 95) || (b >= 123 && b <= 126) ||
               b == 128 || b == 130 || b == 132 || b == 133 || b == 147 || b == 148 || b == 153 || b == 169 ||
               b == 171 || b == 174 || b == 187;
    };
    std::string name = text.substr(0, 50);
    while (!name.empty() && delimiter(uint8_t(name.back()))) name.pop_back();
    size_t start = 0;
    while (start < name.size() && uint8_t(name[start]) <= 32) ++start;
    name.erase(0, start);
    for (char& c : name) {
        const uint8_t b = uint8_t(c);
        if (b < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            c = '_';
    }
    if (name == "." || name == "..") name.clear();
    return name;
}
