/*
 * Decides how a symbol font's character leaves the program, as text or as a drawn picture. The
 * text functions look the code up by the font's face name, and an empty result from the first of
 * them tells the caller to draw the glyph. Drawing selects the display font through the shared
 * CurrentFont, measures the character, paints it on a white bitmap of that size and encodes it as
 * PNG.
 */
#include "formats/write/html/SymbolGlyph.h"

#include <algorithm>
#include <cctype>

#include "document/layout/LayoutState.h"
#include "document/model/Doc.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/pictures/PngCodec.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/SymbolFontCodes.h"

namespace {

constexpr int32_t kAutoColor = int32_t(0xFF000000u);

std::string FaceOf(int32_t font) { return FontManager && font >= 0 ? FontManager->FaceNameOf(font) : std::string(); }

}  // namespace

bool IsSymbolFontText(int32_t font) {
    if (!FontManager || font < 0) return false;
    return FontManager->CharsetOf(font) == 2 || IsMappedSymbolFont(FontManager->FaceNameOf(font));
}

std::u16string SymbolCodeAsText(int32_t font, uint32_t code) {
    // Blanks are answered before the lookup, so a blank never comes back empty and never becomes a
    // picture.
    if (code == 0x20 || code == 0xF020) return u" ";
    return SymbolFontCharText(FaceOf(font), code);
}

std::u16string SymbolCodeNearestText(int32_t font, uint32_t code) {
    const std::u16string mapped = SymbolFontCharText(FaceOf(font), code);
    return mapped.empty() ? std::u16string(1, char16_t(code)) : mapped;
}

TCharFormat SymbolGlyphFormat(const TCharFormat& format) {
    TCharFormat f;
    // Clearing the rest makes formats that differ only in, say, underline compare equal.
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    for (int w : {int(caFont), int(caSize), int(caBold), int(caItalic), int(caColor)}) f[w] = format[w];
    return f;
}

std::string DrawSymbolGlyphPng(TDoc& doc, const TCharFormat& format, uint32_t code) {
    TCharFormat f = DefaultCharFormat;
    for (int w : {int(caFont), int(caSize), int(caBold), int(caItalic)})
        if (format[w] != NotSet) f[w] = format[w];
    if (f[caSize] == NotSet || f[caSize] <= 0) f[caSize] = 24;
    // 0xB7 and 0xF0B7 are the same glyph: both are measured and drawn as the byte 0xB7. Other
    // codes take the wide calls.
    const bool byte = code <= 0xFF || (code >= 0xF000 && code <= 0xF0FF);
    const uint8_t b = uint8_t(code & 0xFF);
    const std::u16string wide(1, char16_t(code));
    int32_t width = 1, height = 1;
    platform::FontHandle handle;
    if (FontManager) {
        SelectDisplayFont(doc, f, 0);
        if (CurrentFont) {
            handle = CurrentFont->Handle;
            height = CurrentFont->Metrics.Ascent + CurrentFont->Metrics.Descent;
            if (byte) {
                width = CurrentFont->Widths[b];
            } else {
                // The width table is indexed by byte, so a wide character is measured on a
                // throwaway one-pixel bitmap.
                platform::Bitmap probe(1, 1, 24);
                platform::DeviceContext dc(probe);
                dc.SelectFont(handle);
                width = dc.TextExtentW(wide).cx;
            }
        }
    }
    // A glyph of no width still gets one pixel, and a huge font size cannot ask for a bitmap
    // beyond 4096 each way.
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    platform::Bitmap glyph(width, height, 24);
    glyph.Fill(0xFFFFFF);
    {
        platform::DeviceContext dc(glyph);
        if (handle) dc.SelectFont(handle);
        dc.SetBkMode(platform::BkMode::Transparent);
        const int32_t color = format[caColor];
        // An unset or automatic colour is drawn black.
        dc.SetTextColor(color != NotSet && color != kAutoColor ? platform::ColorRef(color) & 0xFFFFFF : 0);
        if (byte) dc.TextOut(0, 0, std::string(1, char(b)));
        else dc.TextOutW(0, 0, wide);
    }
    return EncodePng(glyph);
}
