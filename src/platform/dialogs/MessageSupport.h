#pragma once
// What the program's message dialog needs of the desktop besides the window
// classes: the stock message icons, text measured the way a word-wrapping
// label draws it, whether anyone can see a dialog, and the plain message box
// that serves when the program's own dialog cannot run.
#include <cstdint>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Controls.h"

namespace platform {

enum StockIcon : uint8_t { siWarning, siError, siInformation, siQuestion };

// The stock icon at size x size pixels, painted over `background`.
Bitmap StockIconBitmap(StockIcon icon, int size, ColorRef background);

// The size of `text` (UTF-8, "\n" line breaks, tabs expanded) drawn in the
// font, broken at word boundaries to at most `maxWidth` pixels; a word longer
// than the width stays whole and makes the text wider.
Size MeasureWrappedText(const ui::FontDesc& font, const std::string& text, int maxWidth);

// True when windows cannot be seen or answered (the offscreen platform of
// tests and tools, or no UI application at all).
bool DisplayIsHeadless();

// The desktop's own message box with an OK button; on a headless display the
// text goes to standard error instead.
void ShowPlainMessage(const std::string& caption, const std::string& text);

} // namespace platform
