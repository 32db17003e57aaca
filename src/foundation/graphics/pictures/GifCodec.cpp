#include "foundation/graphics/pictures/GifCodec.h"

#include "foundation/graphics/ColorReduction.h"
#include "platform/gdi/Gif.h"

std::string EncodeGif(const platform::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    if (bitmap.BitCount() <= 8) return platform::WriteGif(bitmap);
    platform::Bitmap reduced(bitmap);
    ReduceBitmapColors(reduced);
    if (reduced.BitCount() > 8) reduced = QuantizeBitmap(reduced, 7);
    if (bitmap.Transparent()) {
        reduced.SetTransparent(true);
        reduced.SetTransparentColor(bitmap.TransparentColor());
    }
    return platform::WriteGif(reduced);
}
