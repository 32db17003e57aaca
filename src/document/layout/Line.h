#pragma once
// TLine: one laid-out line of a paragraph.
//
// Units: while a line is broken every horizontal value is in measure
// units, eighths of a base pixel (a pixel at the screen's resolution at
// 100 % zoom), so that the layout does not depend on the zoom; heights and
// tops are in base pixels once the line is finished. Widths at the display
// zoom are derived on demand (CalcCharPositions) and cached per zoom.
//
// The byte loop that cuts a line from the paragraph's tagged buffer lives
// in LineBreaker.cpp; justification, metrics and the display widths here.
#include <cstdint>
#include <memory>

#include "foundation/storage/Memory.h"

class TDoc;
class TField;
class TPar;
class TPage;

// The walk over a paragraph's tagged buffer: where the next line starts
// and how many bytes are left.
struct TLineCursor {
    const uint8_t* P = nullptr;
    int32_t Left = 0;
};

class TLine {
public:
    explicit TLine(TPar* par);
    ~TLine();
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    // A new line that continues where the paragraph's last line ends; its
    // start format is the layout's current format (LayoutState.h).
    static std::unique_ptr<TLine> Create(TPar& par);

    // Fields in this order.
    int32_t StartX = 0;        // base pixels, from CalcCharPositions
    int32_t TextAscent = 0;    // text only; measure units while breaking
    TMemory CharWidths;        // int32 display widths, from CalcCharPositions
    int32_t WidthsKey = int32_t(0x80000000);  // ZoomX << 16 | Zoom the widths are for
    TPar* Par;
    int32_t StartFormat = 0;   // index in the layout format table (LayoutState.h)
    int32_t AvailWidth = 0;    // right limit, measure units
    int32_t Column = -1;
    int32_t Ascent = 0;        // measure units while breaking, base pixels after
    int32_t Descent = 0;
    int32_t AscentMeasured = 0;
    int32_t StartByte = 0;     // first byte in the paragraph's tagged buffer
    int32_t ByteCount = 0;
    int32_t ExtraTop1 = 0;     // set by pagination, part of Height while set
    int32_t ExtraTop2 = 0;
    int32_t Height = 0;        // base pixels, space above and below included
    int32_t Top = 0;
    int32_t SpaceOverlap = 0;
    int32_t Start = 0;         // first character in the plain buffer
    int32_t Count = 0;         // characters of the line
    TPage* Page = nullptr;     // the page holding the line, once paginated
    // Unique for the program's run: a line made at a freed line's address
    // is still told from it.
    const uint64_t Serial;
    int32_t Index = 0;
    int32_t PageLineIndex = -1;
    TField* LastFootnoteRef = nullptr;
    TField* LastEndnoteRef = nullptr;
    uint8_t Overhangs = 0;       // drawing may reach outside the line's rectangle
    uint8_t EndsHyphenated = 0;
    uint8_t Painted = 0;
    uint8_t HasFittedObject = 0;
    // Its last painting drew marks that a change elsewhere in the paragraph
    // may take away (the zigzags of problems found by proofing).
    uint8_t ShowedMarks = 0;
    // How many pixel rows its glyphs reached above its band when it was last
    // painted (the rings and accents of capitals stand above the face's
    // ascent), for the zoom and baseline it was painted at; InkZoom 0: not
    // known (not painted since it was broken, or drawn with what is not
    // measured: objects, a list label, formatting marks).
    uint8_t InkAbove = 0;
    int16_t InkZoom = 0;
    int16_t InkBaseline = 0;
    // Positions[0] = x of the line start, Positions[k] = x after character
    // k, measure units; a malloc'd block grown by the buffer growth rule.
    int32_t* Positions = nullptr;
    int32_t PositionsCapacity = 0;  // bytes

    // Lays the line out from the cursor and advances it past the line's bytes.
    void BreakLine(TLineCursor& cursor);
    // Justification and vertical metrics; the paragraph's line list must be final.
    void FinishLine();
    void Justify();
    // Display widths and StartX for the document's current zoom.
    void CalcCharPositions();

    int32_t CharX(int32_t n);
    int32_t CharIndexAtX(int32_t x);
    // The horizontal selection range [x1, x2] (display pixels, as the
    // window holds it) as characters of the line; equal values give 0, 0.
    void CharRangeOfXRange(int32_t x1, int32_t x2, int32_t& first, int32_t& last);
    int32_t SpaceAbove() const;
    // Display pixels from the page's text left edge to the line's column
    // (plus the left margin for columns after the first); 0 without a column.
    int32_t ColumnOffsetX() const;
    // The selection is one object of this paragraph, inside this line.
    bool HoldsSelectedObject() const;
    int32_t TextBottom() const { return SpaceAbove() + Ascent + Descent; }

    bool EndsWithBreak() const;
    bool EndsWithPageOrColumnBreak() const;
    bool IsBreakOnly() const { return Count == 1 && EndsWithPageOrColumnBreak(); }
    bool FollowsOnlyBreaks() const;
    bool ShowsListLabel() const;
    bool IsLastLine() const;
    bool IsFirstLine() const { return Index == 0; }

    // Room for Positions[0..count] (count + 1 entries).
    void EnsurePositions(int32_t count);
    int32_t LastPosition() const { return Positions ? Positions[Count] : 0; }
    uint8_t CharAt(int32_t k) const;  // plain byte of the line's k-th character
};

// Text bytes from p before the next tag, at most maxLength.
int32_t TextRunLength(const uint8_t* p, int32_t maxLength);
// widths[k] = positions[k + 1] - positions[k].
void PositionsToWidths(const int32_t* positions, int32_t* widths, int32_t count);
