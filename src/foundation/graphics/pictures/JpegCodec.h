#pragma once
// JPEG pictures through libjpeg. A damaged file fails with a reason instead
// of ending the program: the library's fatal-error exit returns to us.
// TJpegImage keeps the file as it came, so writers can store it unchanged,
// and decodes it only while someone needs the pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PictureLimits.h"

struct TJpegInfo {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Components = 0;
};

inline bool IsJpegSignature(std::string_view bytes) {
    return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
}

// The header's size and components; false (with a reason) when the header
// cannot be read.
bool ReadJpegInfo(std::string_view bytes, TJpegInfo& info, std::string* error = nullptr);

// Decodes to a 24-bit bitmap (grey, RGB and CMYK files). False, `out`
// untouched and a reason in `error`, when the data is damaged or the image
// has more than maxPixels pixels. Small damage inside the compressed data
// that the library can step over (a cut-off end) still gives a picture.
bool DecodeJpeg(std::string_view bytes, platform::Bitmap& out, std::string* error = nullptr,
                int64_t maxPixels = platform::kMaxPicturePixels);

// A baseline JPEG file of the bitmap's pixels (transparency is dropped);
// empty for an empty bitmap or when the library fails.
std::string EncodeJpeg(const platform::Bitmap& bitmap, int quality = 85);

class TJpegImage {
public:
    // Keeps the bytes when their header reads; false and nothing kept otherwise.
    bool LoadFromBytes(std::string_view bytes, std::string* error = nullptr);

    const std::string& Data() const { return Data_; }
    int32_t Width() const { return Info_.Width; }
    int32_t Height() const { return Info_.Height; }
    bool Empty() const { return Data_.empty(); }

    // The decoded pixels, decoded on first need; nullptr when they cannot be.
    const platform::Bitmap* GetBitmap();
    bool HasBitmap() const { return Bitmap_ != nullptr; }
    void ReleaseBitmap() { Bitmap_.reset(); }

private:
    std::string Data_;
    TJpegInfo Info_;
    std::unique_ptr<platform::Bitmap> Bitmap_;
    bool DecodeFailed_ = false;
};
