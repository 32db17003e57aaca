#include "foundation/graphics/pictures/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "platform/gdi/PictureLimits.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's default fatal exit ends the process; ours returns to the
// decoder's jump point with the library's own wording of the reason.
extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
// Warnings (a cut-off end, stray bytes) are the library's to recover from;
// nothing is printed to the terminal.
extern "C" void JpegOutputMessage(j_common_ptr) {}

struct DecodeState {
    TJpegInfo info;
    std::vector<uint8_t> pixels; // rows of `components` bytes per pixel
    int components = 0;
    bool adobeInverted = false;
    std::string message;
};

// Everything libjpeg may jump out of lives here, and this frame holds only
// trivially destructible objects: what must survive a jump is in `st`,
// which belongs to the caller.
bool RunDecoder(std::string_view bytes, bool headerOnly, int64_t maxPixels, DecodeState& st) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        st.message = err.message[0] ? err.message : "damaged JPEG data";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    st.info.Width = static_cast<int32_t>(cinfo.image_width);
    st.info.Height = static_cast<int32_t>(cinfo.image_height);
    st.info.Components = cinfo.num_components;
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (!platform::PictureSizeAllowed(cinfo.image_width, cinfo.image_height, maxPixels)) {
        jpeg_destroy_decompress(&cinfo);
        st.message = "the picture is too large";
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    st.adobeInverted = cmyk && cinfo.saw_Adobe_marker;
    jpeg_start_decompress(&cinfo);
    st.components = cinfo.output_components;
    const size_t stride = size_t(cinfo.output_width) * size_t(st.components);
    if ((st.components != 3 && st.components != 4) || cinfo.output_width == 0 || cinfo.output_height == 0) {
        jpeg_destroy_decompress(&cinfo);
        st.message = "unsupported JPEG colour format";
        return false;
    }
    try {
        st.pixels.assign(stride * cinfo.output_height, 0);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&cinfo);
        st.message = "not enough memory for the picture";
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = st.pixels.data() + size_t(cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    }
    st.info.Width = static_cast<int32_t>(cinfo.output_width);
    st.info.Height = static_cast<int32_t>(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool ReadJpegInfo(std::string_view bytes, TJpegInfo& info, std::string* error) {
    DecodeState st;
    if (!RunDecoder(bytes, true, 0, st)) {
        if (error) *error = st.message;
        return false;
    }
    info = st.info;
    return true;
}

bool DecodeJpeg(std::string_view bytes, platform::Bitmap& out, std::string* error, int64_t maxPixels) {
    DecodeState st;
    if (!RunDecoder(bytes, false, maxPixels, st)) {
        if (error) *error = st.message;
        return false;
    }
    platform::Bitmap result(st.info.Width, st.info.Height, 24);
    if (result.IsEmpty()) {
        if (error) *error = "the picture is too large";
        return false;
    }
    const size_t stride = size_t(st.info.Width) * size_t(st.components);
    for (int32_t y = 0; y < st.info.Height; ++y) {
        const uint8_t* s = st.pixels.data() + size_t(y) * stride;
        uint8_t* d = result.ScanLine(y);
        for (int32_t x = 0; x < st.info.Width; ++x, s += st.components, d += 3) {
            if (st.components == 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            } else {
                // Adobe writes CMYK inverted; everyone else writes ink amounts.
                auto channel = [&](uint8_t c) {
                    const int k = st.adobeInverted ? s[3] : 255 - s[3];
                    const int v = st.adobeInverted ? c : 255 - c;
                    return uint8_t((v * k + 127) / 255);
                };
                d[0] = channel(s[2]);
                d[1] = channel(s[1]);
                d[2] = channel(s[0]);
            }
        }
    }
    out = std::move(result);
    return true;
}

bool TJpegImage::LoadFromBytes(std::string_view bytes, std::string* error) {
    TJpegInfo info;
    if (!ReadJpegInfo(bytes, info, error)) return false;
    Data_.assign(bytes);
    Info_ = info;
    Bitmap_.reset();
    DecodeFailed_ = false;
    return true;
}

const platform::Bitmap* TJpegImage::GetBitmap() {
    if (!Bitmap_ && !DecodeFailed_ && !Data_.empty()) {
        auto decoded = std::make_unique<platform::Bitmap>();
        if (DecodeJpeg(Data_, *decoded)) Bitmap_ = std::move(decoded);
        else DecodeFailed_ = true; // no point decoding the same damage on every paint
    }
    return Bitmap_.get();
}

namespace {

// Only trivially destructible objects in the frame libjpeg may jump out
// of; the rows come from the caller.
bool RunEncoder(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, int quality, unsigned char*& out,
                unsigned long& size) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(cinfo.next_scanline) * size_t(width) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::string EncodeJpeg(const platform::Bitmap& bitmap, int quality) {
    const int32_t w = bitmap.Width(), h = bitmap.Height();
    if (w <= 0 || h <= 0) return {};
    std::vector<uint8_t> rgb;
    try {
        rgb.resize(size_t(w) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = bitmap.Pixel(x, y);
            uint8_t* p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::string bytes;
    if (RunEncoder(rgb, w, h, quality < 1 ? 1 : quality > 100 ? 100 : quality, out, size) && out)
        bytes.assign(reinterpret_cast<const char*>(out), size_t(size));
    std::free(out);
    return bytes;
}
