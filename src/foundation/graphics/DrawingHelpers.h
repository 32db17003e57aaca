#pragma once
// Low-level drawing and geometry for the page and line painters, rulers,
// side panes and dialogs: rectangle and region arithmetic, the contrast rule
// of smart colours, dotted, patterned, dashed and wave lines, etched and 3-D
// frames, and the samples of the underline picker. Device pixels throughout.
#include <cstdint>

#include "platform/gdi/DeviceContext.h"

using TColorRef = uint32_t; // 0x00BBGGRR

void SubtractRectFromRegion(platform::Region& region, const platform::Rect& r);
// Intersects r with clip in place; true when something is left.
bool ClipRectTo(platform::Rect& r, const platform::Rect& clip);
bool SamePoint(const platform::Point& a, const platform::Point& b);
platform::Point GetCursorScreenPos();

// The colour recoloured for legibility on the background (smart colours).
TColorRef AdaptColorToBackground(TColorRef color, TColorRef background);

// A pixel at every second (third) x from x1 while x <= x2.
void DrawDottedLineH(platform::DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef color);
void DrawDottedLineH3(platform::DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef color);
// Periods of 5 pixels from x1 while a period starts at or before x2:
// offsets 0 and 2 in colour a, 1, 3 and 4 in colour b.
void PaintPatternLineH(platform::DeviceContext& dc, int32_t x1, int32_t x2, int32_t y, TColorRef a, TColorRef b);
void PaintPatternLineV(platform::DeviceContext& dc, int32_t x, int32_t y1, int32_t y2, TColorRef a, TColorRef b);
// Periods of 5 from y1: pixels at offsets 0 and 2.
void DrawSparseLineV(platform::DeviceContext& dc, int32_t x, int32_t y1, int32_t y2, TColorRef color);
// A zig-zag wave between centre - amplitude and centre + amplitude, its
// crests every period / 2 pixels, aligned so that (x + phase) mod period = 0
// lies on a lower crest; clipped to x1..x2 and the wave's own band.
void DrawWaveLine(platform::DeviceContext& dc, int32_t x1, int32_t x2, int32_t centreY, int32_t phase,
                  int32_t period, int32_t amplitude, int32_t penWidth, TColorRef color);
// Negative coordinates become 0; fills when something is left.
void FillClippedRect(int32_t left, int32_t top, int32_t right, int32_t bottom, platform::DeviceContext& dc,
                     const platform::Brush& brush);
// 4-pixel dashes every 8 pixels round the rectangle, the rhythm running on
// across the corners.
void DrawDashedFrame(platform::DeviceContext& dc, const platform::Brush& brush, const platform::Rect& r);
void DrawEtchedLine(platform::DeviceContext& dc, int32_t x1, int32_t x2, int32_t y);
void Draw3DFrame(platform::DeviceContext& dc, const platform::Rect& r, TColorRef color1, TColorRef color2);
// The sample of an underline kind in the rectangle, in the colour of the
// context's brush (texts in its font and text colour).
void DrawUnderlineSample(platform::DeviceContext& dc, const platform::Rect& r, int kind, bool centred);
// One item of an underline-style combo box (toolbar and Font dialog): the
// rectangle cleared to the background, and for a real item (index not -1)
// the sample of its underline kind in the font colour, 4 pixels (at 96 per
// inch) in from each side.
void DrawUnderlineComboItem(platform::DeviceContext& dc, const platform::Rect& rect, int index, int underlineKind,
                            platform::ColorRef background, platform::ColorRef fontColor, int pixelsPerInch);
