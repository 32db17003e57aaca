// Packed pictures: any bytes, taken as compressed or plain metafile bits or
// as the PNG form of a bitmap, either unpack or leave the picture packed;
// whatever unpacks packs and unpacks again to the same picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/model/DocObjects.h"
#include "foundation/graphics/pictures/PackedPicture.h"
#include "foundation/graphics/pictures/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    // The first byte picks the form, the next four the recorded size.
    const uint8_t mode = data[0] % 3;
    int32_t recorded = 0;
    for (int i = 0; i < 4; ++i) recorded |= int32_t(uint32_t(data[1 + i]) << (8 * i));
    const std::string bytes(reinterpret_cast<const char*>(data + 5), size - 5);

    std::string out;
    UnpackPictureBytes(bytes, recorded, out, size_t(1) << 24);

    TDocPicture picture(nullptr);
    picture.Width = 300;
    picture.Height = 150;
    TDocObjectImage& image = *picture.Image;
    if (mode == 2) image.SetPackedPng(bytes);
    else image.SetPackedMetafile(bytes, mode == 0, recorded, false);
    image.SetPacked(false);
    if (!image.Packed && image.Kind == TDocObjectImage::ikBitmap) {
        const platform::Bitmap before = *image.Bitmap;
        image.SetPacked(true);
        image.SetPacked(false);
        if (image.Packed || !image.Bitmap->SamePixels(before)) std::abort();
        // A picture we made ourselves must survive our own PNG form.
        platform::Bitmap again;
        if (!DecodePng(EncodePng(before), again) || !again.SamePixels(before)) std::abort();
    }
    platform::Bitmap canvas(40, 20, 24);
    platform::DeviceContext dc(canvas);
    TObjectDrawContext context;
    context.DC = &dc;
    context.Rect = {0, 0, 40, 20};
    picture.Draw(context);
    return 0;
}
