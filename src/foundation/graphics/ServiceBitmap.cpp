#include "foundation/graphics/ServiceBitmap.h"

#include <algorithm>

TServiceBitmap* ServiceBitmap = nullptr;
TServiceBitmap* ServiceBitmap2 = nullptr;

TServiceBitmap::TServiceBitmap() : DC(std::make_unique<platform::DeviceContext>()) {
    DC->SetBkMode(platform::BkMode::Transparent);
}

TServiceBitmap::~TServiceBitmap() {
    if (DC) DC->SelectBitmap(OriginalBitmap);
}

void TServiceBitmap::EnsureSize(int32_t width, int32_t height) {
    const int32_t w = std::max(Width, std::min(std::max(width, Width), MaxWidth));
    const int32_t h = std::max(Height, std::min(std::max(height, Height), MaxHeight));
    if (w == Width && h == Height) return;
    auto grown = std::make_unique<platform::Bitmap>(w, h, 32);
    if (grown->Width() != w || grown->Height() != h) return; // past the bitmap limits: keep the old one
    DC->SelectBitmap(grown.get());
    Bitmap = std::move(grown);
    Width = w;
    Height = h;
}

void TServiceBitmap::RaiseMaximum(int32_t width, int32_t height) {
    MaxWidth = std::max({MaxWidth, width, 100});
    MaxHeight = std::max({MaxHeight, height, 100});
}

platform::DeviceContext* DrawingDC() {
    if (ServiceBitmap) return ServiceBitmap->DC.get();
    static platform::DeviceContext measuring;
    return &measuring;
}

namespace {
// What a palette device shows first: the system's reserved colours (the
// standard sixteen for a 4-bit bitmap), then a colour cube and greys.
void SystemPalette(platform::ColorRef* out, int count) {
    using platform::MakeColor;
    static const platform::ColorRef vga[16] = {
        MakeColor(0, 0, 0),       MakeColor(128, 0, 0),   MakeColor(0, 128, 0),   MakeColor(128, 128, 0),
        MakeColor(0, 0, 128),     MakeColor(128, 0, 128), MakeColor(0, 128, 128), MakeColor(192, 192, 192),
        MakeColor(128, 128, 128), MakeColor(255, 0, 0),   MakeColor(0, 255, 0),   MakeColor(255, 255, 0),
        MakeColor(0, 0, 255),     MakeColor(255, 0, 255), MakeColor(0, 255, 255), MakeColor(255, 255, 255),
    };
    int n = 0;
    for (; n < count && n < 16; ++n) out[n] = vga[n];
    for (int r = 0; r < 6 && n < count; ++r)
        for (int g = 0; g < 6 && n < count; ++g)
            for (int b = 0; b < 6 && n < count; ++b) out[n++] = MakeColor(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
    for (int k = 0; n < count; ++k, ++n) out[n] = MakeColor(uint8_t(k * 10), uint8_t(k * 10), uint8_t(k * 10));
}
} // namespace

TDIBBitmap::TDIBBitmap(platform::DeviceContext* /*compatibleWith*/, int bitCount)
    : DC(std::make_unique<platform::DeviceContext>()) {
    BitCount = (bitCount == 16 || bitCount == 32) ? 24 : bitCount;
    Header.BitCount = uint16_t(BitCount);
    if (BitCount == 1) {
        Header.Palette[0] = platform::MakeColor(0, 0, 0);
        Header.Palette[1] = platform::MakeColor(255, 255, 255);
    } else if (BitCount <= 8 && BitCount > 0) {
        SystemPalette(Header.Palette, 1 << BitCount);
    }
}

TDIBBitmap::~TDIBBitmap() {
    if (DC) DC->SelectBitmap(nullptr);
}

void TDIBBitmap::UpdateSize() {
    if (Header.Width == Width && Header.Height == Height && Section) return;
    Header.Width = Width;
    Header.Height = Height;
    Header.BitCount = uint16_t(BitCount);
    auto section = std::make_unique<platform::Bitmap>(Width, Height, BitCount);
    if (BitCount <= 8) section->SetPalette(std::vector<platform::ColorRef>(Header.Palette, Header.Palette + (1 << BitCount)));
    // Painting needs direct colours: a palette section stays out of the DC
    // (selecting it would turn its pixels into 32-bit ones).
    DC->SelectBitmap(BitCount >= 24 ? section.get() : nullptr);
    Section = std::move(section);
    Bits = Section->Height() > 0 ? Section->ScanLine(0) : nullptr;
}
