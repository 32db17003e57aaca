#pragma once
// Platform-internal: the native Qt objects behind a platform::Font, for the
// device-context code that paints text. Only src/platform/ includes this.
//
// Painting must match measuring: the layout places every glyph with the
// integer widths of Font::CharWidths/CharWidth, so draw glyph runs from
// NativeRawFont with those x positions (baseline = top + Metrics().Ascent),
// scale x by HorizontalScale() when it is not 1, and simulate bold (draw
// again 1 pixel to the right; widths already include that pixel) and italic
// (shear about the baseline) when SimulatedBold()/SimulatedItalic() say so.
// NativeQFont is the same family, style and pixel size for plain drawText
// where exact positions do not matter (controls, previews).
// Both need the application object (platform::EnsureApplication).
#include <QFont>
#include <QRawFont>
#include <QRect>

#include <vector>

#include "platform/fonts/Font.h"

namespace platform {

// The very face file measured, at PixelSize(), hinted as measured. Cached per
// face and size. Invalid (isValid() false) only when the file cannot be read.
QRawFont NativeRawFont(const Font& font);

// The same face for a printer or PDF file: a raw font that the font
// database knows by its file, so that the output embeds the face and keeps
// the text readable (a face loaded from memory is drawn as outlines). The
// plain raw font when the database gives another face for it.
QRawFont NativeEmbeddableRawFont(const Font& font);

// NativeRawFont of the font, kept with the font itself: painting asks for it
// per run, and the shared cache behind NativeRawFont is searched by name.
const QRawFont& PaintRawFont(const Font& font);

// The pixels glyph `glyph` of PaintRawFont can ink, around its origin on the
// baseline (y grows down), rounded outwards. False when that is not known
// (a glyph without an outline, a face of coloured bitmaps): such a glyph may
// ink anywhere.
bool GlyphInk(const Font& font, quint32 glyph, QRect& ink);
// What GlyphInk knows of a glyph: its box, that its outline is empty (a
// space), or nothing.
enum class GlyphInkKind { Box, None, Unknown };
GlyphInkKind GlyphInkOf(const Font& font, quint32 glyph, QRect& ink);
// Kept with the font for its user: how high the glyph of each byte of
// 8-bit text inks, 256 entries, `unset` where not yet asked.
std::vector<int32_t>& ByteInkTops(const Font& font, int32_t unset);

// A QFont for the same family, weight, slant and pixel size; underline and
// strike-out as requested.
QFont NativeQFont(const Font& font);

} // namespace platform
