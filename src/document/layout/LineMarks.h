#pragma once
// What a line shows besides its text: the backgrounds of highlighted text
// and shaded fields, formatting marks (paragraph marks, spaces, tabs and
// their leaders, breaks, optional hyphens) and the zigzag under misspelt
// words. The painter (LinePainter.cpp) calls these during and after its
// walk over the line's tags; they share its painting state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/layout/LinePainter.h"
#include "foundation/styles/Formats.h"
#include "platform/gdi/DeviceContext.h"

class TDoc;
class TLine;
class TPar;

// The state of one PaintLine call.
struct TLinePaintState {
    TDoc* Doc = nullptr;
    TLine* Line = nullptr;
    platform::DeviceContext* DC = nullptr;  // what the band is drawn on
    TLinePaintView View;
    int32_t BandLeft = 0;     // the band's top-left on DC
    int32_t BandTop = 0;
    int32_t BandWidth = 0;
    int32_t TextLeft = 0;     // DC x where the band's text starts
    int32_t PaintHeight = 1;
    bool Printing = false;
    bool Dimmed = false;
    platform::ColorRef PageBackground = 0xFFFFFF;
    platform::ColorRef AutoText = 0;
    platform::ColorRef TextColor = 0;      // of the text being walked
    // The colour scheme's Special Symbol colour for marks drawn as
    // characters and for drawn marks, when it applies (not dimmed, the
    // scheme names one; characters only from the scheme's own palette).
    bool SymbolColorForChars = false;
    bool SymbolColorForDrawn = false;
    platform::ColorRef SymbolColorChars = 0;
    platform::ColorRef SymbolColorDrawn = 0;
    std::vector<int32_t> X;   // DC x of every character boundary 0..Count
    // Display copy of the line's characters (marks replace what they show).
    std::string Chars;
    // While the line is painted into its own band, how high the ink of its
    // text stands (DC y of its topmost row), NoteTextInk's record; InkKnown
    // false when something else is drawn whose ink is not measured.
    bool RecordInk = false;
    bool InkKnown = true;
    int32_t InkTop = INT32_MAX;
};

// DC x of the boundary before character n (clamped to the line).
int32_t StateX(const TLinePaintState& s, int32_t n);
// The rectangle of characters first..last (inclusive) over the line's text
// band, in DC pixels.
platform::Rect RunRect(const TLinePaintState& s, int32_t first, int32_t last);
// DC y of the line's baseline for a format (its raise or lower applied).
int32_t LineBaseline(const TLinePaintState& s, const TCharFormat& format);
// The same below the band's top, for a raise or lower of `position` points.
int32_t LineBaselineInBand(const TDoc& doc, const TLine& line, int32_t position);
// Text about to be drawn with its cell's top at DC y `top`, in the DC's
// selected font: how high its ink stands goes into the state's record.
void NoteTextInk(TLinePaintState& s, int32_t top, std::string_view text);
void NoteTextInkW(TLinePaintState& s, int32_t top, std::u16string_view text);
// How many pixel rows the line's glyphs reach above its band as it stands
// (0: none), -1 when that is not known: not painted since it was broken or
// the zoom or its baseline changed, or drawn with what is not measured.
int32_t LineInkAbove(const TDoc& doc, const TLine& line);

// The character that stands for a special character while marks show
// (0 when it shows none).
uint8_t MarkDisplayChar(uint8_t code);
// The character a tab leader repeats ("." for dots ...), by leader code.
char LeaderChar(int32_t leader);
// Whether a mark kind is shown under the view.
bool MarkShown(const TLinePaintView& view, uint8_t bit);
// The colour of drawn formatting marks (arrows, break marks, hyphen marks).
platform::ColorRef MarkColor(const TLinePaintState& s);
// The colour of marks drawn as characters (paragraph marks, space dots ...).
platform::ColorRef CharMarkColor(const TLinePaintState& s);
// A colour as painted: automatic gives the palette's text colour, others
// pass the smart-colour rule.
platform::ColorRef PaintColor(const TLinePaintState& s, uint32_t color);

// Backgrounds, before the text.
void PaintHighlight(TLinePaintState& s);
void PaintFieldShading(TLinePaintState& s);

// A tab of the line (character k): the arrow when tab marks show and the
// leader; the font of the tab's format must be selected into the DC.
// textTop and ascent describe the tab's text cell.
void PaintTab(TLinePaintState& s, int32_t k, uint8_t tagByte2, int32_t textTop, int32_t ascent);
// The bent arrow of a line break in the cell of character k.
void PaintLineBreakMark(TLinePaintState& s, int32_t k, int32_t textTop, int32_t ascent);
// A page, column or section break's label between dotted lines; kind 0
// page, 1 column, 2.. section breaks by the kind of the section they end.
void PaintBreakMark(TLinePaintState& s, int32_t k, int32_t kind, int32_t textTop, int32_t ascent);
// An optional hyphen's mark in the cell of character k.
void PaintOptionalHyphenMark(TLinePaintState& s, int32_t k, int32_t textTop, int32_t ascent, int32_t descent);
// A bookmark's bracket at the boundary before character k: "[" left of a
// start, "]" right of an end, over the line's text.
void PaintBookmarkBracket(TLinePaintState& s, int32_t k, bool isStart);
// The paragraph's bar tabs as inverted bands over the line.
void PaintBarTabs(TLinePaintState& s);
// While marks show, icons in the margin beside a paragraph's first line
// for keep with next, keep lines together and page break before; the
// first stands two icon widths left of `textLeft` (the DC x where the
// band's text, or the line's own start when it begins further left).
void PaintParagraphIcons(TLinePaintState& s, int32_t textLeft);
// Whether the paragraph has bar tabs: bands at fixed places over its lines.
bool HasBarTabs(const TPar& par);
// The check a line's words get before its spelling marks are painted, for
// the part of its paragraph not yet checked; installed by the spelling code
// (nothing is checked until then).
using TLineSpellcheck = void (*)(TDoc& doc, int32_t par, int32_t from, int32_t to);
void SetLineSpellcheck(TLineSpellcheck check);
// Runs the installed check when the painted line is not checked yet.
void CheckLineSpelling(TLinePaintState& s);
// Told of the characters from..to of a line (offsets in the line) whose
// spelling marks the check of the line changed outside the part of it
// being painted: what the window showed of them is stale.
using TLineMarksChanged = void (*)(TDoc& doc, TLine& line, int32_t from, int32_t to);
void SetLineMarksChanged(TLineMarksChanged changed);
// Told of a line painted into its band, whose glyphs reach `rows` above it,
// where the part being painted leaves out the rows above the band: what the
// window shows there lacks their tops.
using TLineInkAbove = void (*)(TDoc& doc, TLine& line, int32_t rows);
void SetLineInkAbove(TLineInkAbove told);
// Zigzags under the paragraph's recorded spelling problems on this line.
void PaintMisspellings(TLinePaintState& s);
// How many pixel rows a zigzag under `line` reaches below its band into
// the next line's (0: it stays inside).
int32_t MarksReachBelow(TDoc& doc, TLine& line);
// Whether what is drawn for `line` may reach below its band into the next
// line's: text that overhangs, or a zigzag under it (`marks`: whether the
// line may show any).
bool InkReachesBelow(TDoc& doc, TLine& line, bool marks);
// Whether painting with state s draws a zigzag on `line` (any line: a
// neighbour is asked before it is painted into another line's band).
bool ShowsMisspellings(const TLinePaintState& s, const TLine& line);

// The label of a break mark.
const char* BreakLabel(int32_t kind);
