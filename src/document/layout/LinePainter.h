#pragma once
// Painting one laid-out line: its background, highlight and field shading,
// the text runs with their character effects, underlines and strikeouts,
// tabs with their leaders, the selection and the marks of LineMarks.h.
//
// On screen a line is drawn off screen into the service bitmap (or the
// painter's own surface when the managers are not made) and copied to the
// target in one block transfer; printing and previews draw straight into
// their context. Horizontal positions come from the line's display widths
// (TLine::CalcCharPositions), so the text lands exactly where hit testing
// and the caret expect it at every zoom.
#include <cstdint>
#include <vector>

#include "foundation/styles/Formats.h"
#include "platform/gdi/DeviceContext.h"

class TDoc;
class TLine;

// Where the line's band lies. Pages give it from the section's margins
// and columns; until they do, callers pass it.
struct TLineBand {
    int32_t TextLeft = 0;  // display pixels from the band's left edge to where text starts
    int32_t Width = 0;     // display pixels; 0: up to the text's end plus the text start
};

// The view switches that painting reads. Made from the options record
// (FromOptions); callers that draw previews or tests fill their own.
struct TLinePaintView {
    bool ShowMarks = false;        // formatting marks shown
    uint8_t MarkTypes = 255;       // bit 0 tabs, 1 spaces, 2 paragraph marks, 3 optional hyphens
    uint8_t FieldShading = 2;      // 0 never, 1 while marks show, 2 always
    bool MarkMisspellings = true;  // background spelling marks problems in this document
    static TLinePaintView FromOptions();
};

enum TLinePaintMarkBit : uint8_t {
    lmTabs = 1,
    lmSpaces = 2,
    lmParagraphMarks = 4,
    lmOptionalHyphens = 8,
    lmBookmarkBrackets = 16,
    lmNoteFrames = 32,
};

// Paints `line` with its band's top-left at (x, y) of dc. With the
// document's output-rendering flag set the band goes straight into dc
// (no bitmap, no selection, no marks); otherwise it is composed off
// screen and copied to dc, clipped to dc's surface.
void PaintLine(TLine& line, platform::DeviceContext& dc, int32_t x, int32_t y, const TLineBand& band,
               const TLinePaintView& view);
void PaintLine(TLine& line, platform::DeviceContext& dc, int32_t x, int32_t y, const TLineBand& band);

// The x of the boundary before character n of the line in display pixels
// from the band's text start: the zoomed start plus the display widths.
int32_t LineDisplayX(TLine& line, int32_t n);
// The line's height on the target in display pixels (at least 1).
int32_t LinePaintHeight(const TLine& line);

// The note separator the first note line of a page keeps above its text,
// in base pixels down from the line's top: where its room begins (below
// the space the notes were pushed down by), the separator's own row, and
// the top of the note's text. False for a line that has none.
struct TNoteSeparatorSpan {
    int32_t Start = 0;
    int32_t Rule = 0;
    int32_t TextTop = 0;
};
bool NoteSeparatorSpan(const TDoc& doc, const TLine& line, TNoteSeparatorSpan& span);

// The selection fragments of the document that meet the line, as character
// ranges [first, last) of the line.
struct TLineCharRange {
    int32_t First = 0;
    int32_t Last = 0;
};
std::vector<TLineCharRange> LineSelectionRanges(TLine& line);
