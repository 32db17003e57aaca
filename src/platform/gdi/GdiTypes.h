#pragma once
// Value types shared by the drawing layer: colours, points, rectangles,
// pens, brushes and raster operations. Nothing here knows how it is painted.
#include <cstdint>

namespace platform {

// A colour as 0x00BBGGRR (red in the low byte); 0xFF000000 is the automatic
// colour of character formats and is never painted as such.
using ColorRef = uint32_t;
constexpr ColorRef kAutoColor = 0xFF000000u;

constexpr ColorRef MakeColor(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}
constexpr uint8_t ColorRed(ColorRef c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t ColorGreen(ColorRef c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t ColorBlue(ColorRef c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as everywhere in the drawing layer.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Intersection; an empty result is all zeros.
Rect IntersectRects(const Rect& a, const Rect& b);
// Smallest rectangle holding both; an empty operand is ignored.
Rect UnionRects(const Rect& a, const Rect& b);
inline Rect OffsetRect(Rect r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1; // 0 and 1 both mean one pixel
    ColorRef color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : uint8_t { Solid, Null, Hatched };
enum class HatchStyle : uint8_t { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = 0xFFFFFF;
    HatchStyle hatch = HatchStyle::Horizontal;
    friend bool operator==(const Brush&, const Brush&) = default;
};

inline Brush SolidBrush(ColorRef c) { return Brush{BrushStyle::Solid, c, HatchStyle::Horizontal}; }
inline Brush NullBrush() { return Brush{BrushStyle::Null, 0, HatchStyle::Horizontal}; }

enum class BkMode : uint8_t { Transparent = 1, Opaque = 2 };
enum class FillMode : uint8_t { Alternate = 1, Winding = 2 };

// Text alignment flags: the reference point of TextOut.
enum : uint32_t {
    kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6,
    kAlignTop = 0, kAlignBottom = 8, kAlignBaseline = 24,
};

// ExtTextOut options.
enum : uint32_t { kTextOpaque = 2, kTextClipped = 4 };

// Ternary raster operations of block transfers: bits 16..23 are the truth
// table over pattern (brush), source and destination, so any code can be
// evaluated; the common ones have fast paths.
enum RasterOp : uint32_t {
    ropBlackness = 0x00000042,
    ropNotSrcErase = 0x001100A6,
    ropNotSrcCopy = 0x00330008,
    ropSrcErase = 0x00440328,
    ropDstInvert = 0x00550009,
    ropPatInvert = 0x005A0049,
    ropSrcInvert = 0x00660046,
    ropSrcAnd = 0x008800C6,
    ropMergePaint = 0x00BB0226,
    ropMergeCopy = 0x00C000CA,
    ropSrcCopy = 0x00CC0020,
    ropSrcPaint = 0x00EE0086,
    ropPatCopy = 0x00F00021,
    ropPatPaint = 0x00FB0A09,
    ropWhiteness = 0x00FF0062,
};

// Region combination modes.
enum class RegionOp : uint8_t { And, Or, Xor, Diff, Copy };

// System colour indexes used by the program.
enum SystemColorIndex : int32_t {
    kColorScrollBar = 0, kColorBackground = 1, kColorActiveCaption = 2, kColorMenu = 4,
    kColorWindow = 5, kColorWindowFrame = 6, kColorMenuText = 7, kColorWindowText = 8,
    kColorCaptionText = 9, kColorHighlight = 13, kColorHighlightText = 14, kColorBtnFace = 15,
    kColorBtnShadow = 16, kColorGrayText = 17, kColorBtnText = 18, kColorBtnHighlight = 20,
    kColor3DDkShadow = 21, kColor3DLight = 22, kColorInfoText = 23, kColorInfoBk = 24,
};

// The current system colour (from the desktop palette when the application
// exists, else fixed light-theme values). Overrides win over both; tests use
// them to see that a value follows the system.
ColorRef SystemColor(int32_t index);
void SetSystemColorOverride(int32_t index, ColorRef color);
void ClearSystemColorOverrides();

} // namespace platform
