#pragma once
// The page thumbnail of the page, column and note dialogs: the page (or a
// pair of facing pages) drawn to scale with grey bars for the text, the
// columns of a section format, a page-number mark and, for envelopes, the
// address blocks and the stamp.
#include <cstdint>

#include "document/model/Section.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}
struct TPageNumOptions;

enum : uint32_t {
    ppoFrame = 2,     // a frame around each page and a 4-pixel shadow
    ppoEnvelope = 4,  // the page is an envelope (addresses and stamp)
};

// Bars of the thumbnail, for callers and tests that look at its pixels.
inline constexpr platform::ColorRef PreviewTextBarColor = 0x00A0A0A0;
inline constexpr platform::ColorRef PreviewShadowColor = 0x00808080;

// Draws into an off-screen bitmap of the rectangle's size and copies it to
// the canvas in one block. bands (1..3) splits the text area into that many
// horizontal bands of columns.
void PaintPagePreview(platform::DeviceContext& canvas, const platform::Rect& rect, const TPageParams& params,
                      uint32_t options, const TSectFormat* sectFormat, const TPageNumOptions* pageNumbers,
                      bool singlePage, int32_t bands = 1);
