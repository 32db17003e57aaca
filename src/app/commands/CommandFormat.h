#pragma once
// What the paragraph, font and pointer-tool commands share: the main
// window's pointer tool, the Format Brush's two formats (the format
// clipboards) and the ids whose toolbar buttons edit the brush instead of
// the document while the brush is the pointer tool.
#include <cstdint>
#include <functional>
#include <string>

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

// Whether the running command edits the brush rather than the document.
bool EditsFormatBrush(int32_t id);
// The brush's style name goes when a format of it has words of its own.
void DropBrushStyleName();
// The toolbars and the Format Palette show the brush's formats again.
void RepaintToolbarsAndPalette();
