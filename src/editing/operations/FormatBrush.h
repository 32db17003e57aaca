#pragma once
// The format brush: the character and paragraph format (or the style)
// picked up elsewhere, applied to the selection.
#include <string>

#include "foundation/styles/Formats.h"

class TDoc;

struct TFormatBrushHooks {
    // Applies style `style` with reset to the target (the style operations install it).
    void (*ApplyStyle)(TDoc& doc, int style) = nullptr;
};
void SetFormatBrushHooks(const TFormatBrushHooks& hooks);

// styleName: a style's display name, or nullptr to apply the two formats.
void ApplyFormatBrush(TDoc& doc, const TCharFormat& chars, const TParFormat& pars, const std::string* styleName);
