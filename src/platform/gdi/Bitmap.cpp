#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/BitmapNative.h"

namespace platform {

namespace {

QImage::Format FormatFor(int bitCount) {
    switch (bitCount) {
    case 1: return QImage::Format_Mono;
    case 4:
    case 8: return QImage::Format_Indexed8;
    case 24: return QImage::Format_BGR888;
    default: return QImage::Format_RGB32;
    }
}

int NormalBitCount(int bitCount) {
    switch (bitCount) {
    case 1: case 4: case 8: case 24: case 32: return bitCount;
    case 16: return 24;
    default: return 32;
    }
}

bool SizeAllowed(int32_t w, int32_t h) {
    if (w < 0 || h < 0 || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) return false;
    return static_cast<int64_t>(w) * h <= Bitmap::kMaxPixels;
}

QVector<QRgb> DefaultPalette(int bitCount) {
    QVector<QRgb> t;
    if (bitCount == 1) {
        t << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    } else {
        const int n = bitCount == 4 ? 16 : 256;
        for (int i = 0; i < n; ++i) {
            const int v = i * 255 / (n - 1);
            t << qRgb(v, v, v);
        }
    }
    return t;
}

int NearestIndex(const QVector<QRgb>& table, QRgb c) {
    int best = 0;
    int bestDist = 1 << 30;
    for (int i = 0; i < table.size(); ++i) {
        const int d = std::abs(qRed(table[i]) - qRed(c)) + std::abs(qGreen(table[i]) - qGreen(c)) +
                      std::abs(qBlue(table[i]) - qBlue(c));
        if (d < bestDist) { bestDist = d; best = i; if (d == 0) break; }
    }
    return best;
}

QImage MakeImage(int32_t w, int32_t h, int bitCount) {
    if (w <= 0 || h <= 0) return QImage();
    QImage img(w, h, FormatFor(bitCount));
    if (img.isNull()) return img;
    if (bitCount <= 8) img.setColorTable(DefaultPalette(bitCount));
    img.fill(0);
    return img;
}

} // namespace

QImage& PaintableImage(Bitmap& b) {
    if (b.BitCount() < 24 && !b.IsEmpty()) b.SetBitCount(32);
    return b.impl().image;
}

Bitmap::Bitmap() : impl_(std::make_unique<Impl>()) { impl_->bitCount = 32; }

Bitmap::Bitmap(int32_t width, int32_t height, int bitCount) : Bitmap() {
    impl_->bitCount = NormalBitCount(bitCount);
    if (SizeAllowed(width, height)) impl_->image = MakeImage(width, height, impl_->bitCount);
}

Bitmap::~Bitmap() {
    if (impl_ && impl_->dc) impl_->dc->BitmapDestroyed();
}

// Deep copies: a bitmap selected into a device context is painted in place,
// so sharing its pixels with a copy would let painting change the copy too.
Bitmap::Bitmap(const Bitmap& other) : impl_(std::make_unique<Impl>()) {
    impl_->image = other.impl_->image.copy();
    impl_->bitCount = other.impl_->bitCount;
    impl_->transparent = other.impl_->transparent;
    impl_->hasTransparentColor = other.impl_->hasTransparentColor;
    impl_->transparentColor = other.impl_->transparentColor;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this == &other) return *this;
    impl_->Changing();
    impl_->image = other.impl_->image.copy();
    impl_->bitCount = other.impl_->bitCount;
    impl_->transparent = other.impl_->transparent;
    impl_->hasTransparentColor = other.impl_->hasTransparentColor;
    impl_->transparentColor = other.impl_->transparentColor;
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : Bitmap() {
    // Only the pixels and settings move; a DC selection stays with the object,
    // whose painter lets go of the pixels first.
    if (other.impl_->dc) other.impl_->dc->BitmapChanging();
    std::swap(impl_->image, other.impl_->image);
    std::swap(impl_->bitCount, other.impl_->bitCount);
    std::swap(impl_->transparent, other.impl_->transparent);
    std::swap(impl_->hasTransparentColor, other.impl_->hasTransparentColor);
    std::swap(impl_->transparentColor, other.impl_->transparentColor);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    if (this == &other) return *this;
    impl_->Changing();
    if (other.impl_->dc) other.impl_->dc->BitmapChanging();
    std::swap(impl_->image, other.impl_->image);
    std::swap(impl_->bitCount, other.impl_->bitCount);
    std::swap(impl_->transparent, other.impl_->transparent);
    std::swap(impl_->hasTransparentColor, other.impl_->hasTransparentColor);
    std::swap(impl_->transparentColor, other.impl_->transparentColor);
    return *this;
}

int32_t Bitmap::Width() const { return impl_->image.width(); }
int32_t Bitmap::Height() const { return impl_->image.height(); }
int Bitmap::BitCount() const { return impl_->bitCount; }
bool Bitmap::IsEmpty() const { return impl_->image.isNull(); }

bool Bitmap::SetSize(int32_t width, int32_t height) {
    if (!SizeAllowed(width, height)) return false;
    if (width == Width() && height == Height()) return true;
    impl_->Changing();
    QImage next = MakeImage(width, height, impl_->bitCount);
    const QImage& old = impl_->image;
    if (!old.isNull() && !next.isNull()) {
        if (impl_->bitCount <= 8) next.setColorTable(old.colorTable());
        const int rows = std::min(old.height(), next.height());
        if (impl_->bitCount == 1) {
            const int cols = std::min(old.width(), next.width());
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) next.setPixel(x, y, old.pixelIndex(x, y));
        } else {
            const int bpp = impl_->bitCount == 24 ? 3 : impl_->bitCount == 32 ? 4 : 1;
            const size_t bytes = static_cast<size_t>(std::min(old.width(), next.width())) * bpp;
            for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), bytes);
        }
    }
    impl_->image = std::move(next);
    return true;
}

void Bitmap::SetBitCount(int bitCount) {
    bitCount = NormalBitCount(bitCount);
    if (bitCount == impl_->bitCount) return;
    impl_->Changing();
    QImage& img = impl_->image;
    if (img.isNull()) { impl_->bitCount = bitCount; return; }
    if (bitCount >= 24) {
        img = img.convertToFormat(FormatFor(bitCount));
    } else {
        // Keep the palette when going between palette formats that fit it.
        QVector<QRgb> table = impl_->bitCount <= 8 ? img.colorTable() : DefaultPalette(bitCount);
        const int maxEntries = 1 << bitCount;
        if (table.size() > maxEntries) table = DefaultPalette(bitCount);
        QImage next(img.width(), img.height(), FormatFor(bitCount));
        next.setColorTable(table);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) next.setPixel(x, y, static_cast<uint>(NearestIndex(table, img.pixel(x, y))));
        img = std::move(next);
    }
    impl_->bitCount = bitCount;
}

std::vector<ColorRef> Bitmap::Palette() const {
    std::vector<ColorRef> out;
    if (impl_->bitCount > 8) return out;
    for (QRgb q : impl_->image.colorTable()) out.push_back(FromQRgb(q));
    return out;
}

void Bitmap::SetPalette(const std::vector<ColorRef>& colors) {
    if (impl_->bitCount > 8 || impl_->image.isNull()) return;
    impl_->Changing();
    QVector<QRgb> t;
    const size_t n = std::min<size_t>(colors.size(), size_t{1} << impl_->bitCount);
    for (size_t i = 0; i < n; ++i) t << ToQRgb(colors[i]);
    if (t.isEmpty()) t << qRgb(0, 0, 0);
    // Indexes past the new table's end would read outside it.
    const int count = static_cast<int>(t.size());
    QImage& img = impl_->image;
    if (impl_->bitCount == 1 && count < 2) t << qRgb(255, 255, 255);
    else if (impl_->bitCount != 1) {
        for (int y = 0; y < img.height(); ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                if (row[x] >= count) row[x] = 0;
        }
    }
    img.setColorTable(t);
}

ColorRef Bitmap::Pixel(int32_t x, int32_t y) const {
    const QImage& img = impl_->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
    switch (impl_->bitCount) {
    case 32: {
        const uchar* p = img.constScanLine(y) + x * 4;
        return MakeColor(p[2], p[1], p[0]);
    }
    case 24: {
        const uchar* p = img.constScanLine(y) + x * 3;
        return MakeColor(p[2], p[1], p[0]);
    }
    default: return FromQRgb(img.pixel(x, y));
    }
}

void Bitmap::SetPixel(int32_t x, int32_t y, ColorRef c) {
    QImage& img = impl_->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    switch (impl_->bitCount) {
    case 32: {
        uchar* p = img.scanLine(y) + x * 4;
        p[0] = ColorBlue(c); p[1] = ColorGreen(c); p[2] = ColorRed(c); p[3] = 0xFF;
        return;
    }
    case 24: {
        uchar* p = img.scanLine(y) + x * 3;
        p[0] = ColorBlue(c); p[1] = ColorGreen(c); p[2] = ColorRed(c);
        return;
    }
    default: img.setPixel(x, y, static_cast<uint>(NearestIndex(img.colorTable(), ToQRgb(c))));
    }
}

int Bitmap::PixelIndex(int32_t x, int32_t y) const {
    const QImage& img = impl_->image;
    if (impl_->bitCount > 8 || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return -1;
    return img.pixelIndex(x, y);
}

void Bitmap::SetPixelIndex(int32_t x, int32_t y, int index) {
    QImage& img = impl_->image;
    if (impl_->bitCount > 8 || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    if (index < 0 || index >= img.colorCount()) return;
    img.setPixel(x, y, static_cast<uint>(index));
}

uint8_t* Bitmap::ScanLine(int32_t y) {
    if (y < 0 || y >= Height()) return nullptr;
    return impl_->image.scanLine(y);
}
const uint8_t* Bitmap::ScanLine(int32_t y) const {
    if (y < 0 || y >= Height()) return nullptr;
    return impl_->image.constScanLine(y);
}
int32_t Bitmap::BytesPerLine() const { return static_cast<int32_t>(impl_->image.bytesPerLine()); }

void Bitmap::Fill(ColorRef c) {
    QImage& img = impl_->image;
    if (img.isNull()) return;
    if (impl_->bitCount <= 8) img.fill(static_cast<uint>(NearestIndex(img.colorTable(), ToQRgb(c))));
    else img.fill(QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)));
}

bool Bitmap::Transparent() const { return impl_->transparent; }
void Bitmap::SetTransparent(bool on) { impl_->transparent = on; }
ColorRef Bitmap::TransparentColor() const {
    if (impl_->hasTransparentColor) return impl_->transparentColor;
    return Pixel(0, Height() - 1);
}
void Bitmap::SetTransparentColor(ColorRef c) { impl_->hasTransparentColor = true; impl_->transparentColor = c & 0xFFFFFF; }
void Bitmap::ClearTransparentColor() { impl_->hasTransparentColor = false; }

bool Bitmap::SamePixels(const Bitmap& other) const {
    if (Width() != other.Width() || Height() != other.Height()) return false;
    for (int32_t y = 0; y < Height(); ++y)
        for (int32_t x = 0; x < Width(); ++x)
            if (Pixel(x, y) != other.Pixel(x, y)) return false;
    return true;
}

} // namespace platform
