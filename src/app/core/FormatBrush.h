#pragma once
// The pointer tool and the Format Brush's formats: state the command manager's
// enabled tests read and the paragraph, font and pointer-tool commands keep.
#include <cstdint>
#include <functional>

#include "foundation/styles/Formats.h"

// The main window's pointer tools (commands 700-706 choose tool id - 700).
enum TPointerTool : uint8_t {
    ptNormal = 0, ptEasyHand, ptFormatBrush, ptMagnifyingGlass, ptHighlight, ptFontColor, ptFormatPicker,
};

struct TFormatBrushState {
    uint8_t Tool = ptNormal;
    // The character side of the brush; the paragraph side is the shared
    // paragraph-format clipboard (foundation/graphics/ParFormatClipboard.h).
    bool CharFilled = false;
    TCharFormat CharFormat{};
    // Ids whose buttons edit the brush; empty: none (the toolbars fill it).
    std::function<bool(int32_t id)> BrushAware;
    // The format clipboards changed since the main window last looked.
    bool ClipboardsChanged = false;
};
TFormatBrushState& FormatBrush();
