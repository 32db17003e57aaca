#include "platform/gdi/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/PictureLimits.h"

namespace platform {

namespace {

struct Reader {
    std::string_view bytes;
    size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* buffer, int wanted) {
    Reader* r = static_cast<Reader*>(gif->UserData);
    const size_t n = std::min(size_t(wanted < 0 ? 0 : wanted), r->bytes.size() - r->at);
    std::memcpy(buffer, r->bytes.data() + r->at, n);
    r->at += n;
    return int(n);
}

int WriteBytes(GifFileType* gif, const GifByteType* buffer, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buffer), size_t(length));
    return length;
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Closes the decoder however the read ends.
struct Closer {
    GifFileType* gif;
    ~Closer() {
        if (gif) DGifCloseFile(gif, nullptr);
    }
};

} // namespace

bool ReadGif(std::string_view bytes, Bitmap& out, std::string* error) {
    Reader reader{bytes, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&reader, ReadBytes, &code);
    if (!gif) return Fail(error, "not a GIF picture");
    Closer closer{gif};
    if (!PictureSizeAllowed(gif->SWidth, gif->SHeight)) return Fail(error, "the picture is empty or too large");

    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Fail(error, "the GIF data ends early");
        if (record == TERMINATE_RECORD_TYPE) return Fail(error, "the GIF file holds no image");
        if (record == EXTENSION_RECORD_TYPE) {
            int kind = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &kind, &block) == GIF_ERROR) return Fail(error, "damaged GIF extension");
            if (kind == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(error, "damaged GIF extension");
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(error, "damaged GIF image header");
        const GifImageDesc& d = gif->Image;
        if (!PictureSizeAllowed(d.Width, d.Height)) return Fail(error, "the picture is empty or too large");
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || map->ColorCount <= 0 || map->ColorCount > 256) return Fail(error, "the GIF picture has no colours");
        std::vector<ColorRef> palette;
        for (int i = 0; i < map->ColorCount; ++i)
            palette.push_back(MakeColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));

        Bitmap result(gif->SWidth, gif->SHeight, 8);
        if (result.IsEmpty()) return Fail(error, "not enough memory for the picture");
        result.SetPalette(palette);
        const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
        for (int32_t y = 0; y < result.Height(); ++y) std::memset(result.ScanLine(y), background, size_t(result.Width()));

        // Rows in the order they are stored: four passes when interlaced.
        std::vector<int32_t> order;
        if (d.Interlace) {
            const int32_t first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int32_t y = first[p]; y < d.Height; y += step[p]) order.push_back(y);
        } else {
            for (int32_t y = 0; y < d.Height; ++y) order.push_back(y);
        }
        std::vector<GifPixelType> line(size_t(d.Width));
        for (int32_t row : order) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return Fail(error, "the GIF data ends early");
            const int32_t y = d.Top + row;
            if (y >= result.Height()) continue; // rows below the screen are not shown
            uint8_t* dst = result.ScanLine(y);
            for (int32_t x = 0; x < d.Width && d.Left + x < result.Width(); ++x)
                dst[d.Left + x] = line[size_t(x)] < map->ColorCount ? line[size_t(x)] : uint8_t(background);
        }
        if (transparent >= 0 && transparent < map->ColorCount) {
            result.SetTransparent(true);
            result.SetTransparentColor(palette[size_t(transparent)]);
        }
        out = std::move(result);
        return true;
    }
}

std::string WriteGif(const Bitmap& bitmap) {
    if (bitmap.IsEmpty() || bitmap.BitCount() > 8) return {};
    std::vector<ColorRef> colors = bitmap.Palette();
    if (colors.empty()) colors.push_back(0);
    int bits = 1;
    while ((1 << bits) < int(colors.size())) ++bits;
    std::vector<GifColorType> entries(size_t(1) << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < colors.size(); ++i)
        entries[i] = GifColorType{ColorRed(colors[i]), ColorGreen(colors[i]), ColorBlue(colors[i])};
    std::string out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, WriteBytes, &code);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
    bool ok = map && EGifPutScreenDesc(gif, bitmap.Width(), bitmap.Height(), bits, 0, map) != GIF_ERROR;
    if (ok && bitmap.Transparent()) {
        const auto it = std::find(colors.begin(), colors.end(), bitmap.TransparentColor());
        if (it != colors.end()) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
            gcb.TransparentColor = int(it - colors.begin());
            GifByteType ext[4];
            const size_t length = EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), ext) != GIF_ERROR;
        }
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> line(size_t(bitmap.Width()));
    for (int32_t y = 0; ok && y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) line[size_t(x)] = GifPixelType(bitmap.PixelIndex(x, y));
        ok = EGifPutLine(gif, line.data(), bitmap.Width()) != GIF_ERROR;
    }
    if (map) GifFreeMapObject(map);
    if (EGifCloseFile(gif, nullptr) == GIF_ERROR) ok = false;
    return ok ? out : std::string();
}

} // namespace platform
