#pragma once
// What the paragraph, font and pointer-tool commands share: the main
// window's pointer tool, the Format Brush's two formats (the format
// clipboards) and the ids whose toolbar buttons edit the brush instead of
// the document while the brush is the pointer tool.
#include <cstdint>
#include <functional>
#include <string>

#include "app/core/FormatBrush.h"
#include "foundation/styles/Formats.h"

// The Format Brush, the highlighter and the font-colour pen tell the
// document what text typed or selected with them takes.
void InstallPointerModes();

// Whether the running command edits the brush rather than the document.
bool EditsFormatBrush(int32_t id);
// The brush's style name goes when a format of it has words of its own.
void DropBrushStyleName();
// The toolbars and the Format Palette show the brush's formats again.
void RepaintToolbarsAndPalette();
