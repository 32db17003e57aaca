#pragma once
// The caret: its shape from the character format at the caret (height from
// the screen font, a slanted bitmap for italic text), its place in the view
// from the laid-out line, drawing it by inversion, and placing it at a
// document position (laying out on demand as far as the position needs).
//
// Caret x and y are the caret's top-left in view pixels. The state is kept
// beside the document until TDoc holds these members itself.
#include <cstdint>
#include <memory>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;

struct TCaretState {
    TCharFormat Format{};        // the format the caret's size comes from
    int32_t FontAscent = 0;      // of the caret format's screen font
    int32_t FontDescent = 0;
    uint8_t FontItalic = 0;
    int32_t FontOverhang = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 1;
    int32_t Height = 1;
    int32_t SlantOffset = 1;     // an italic caret's left edge stands this far before the character
    // The slanted caret of italic text: white strips on black, inverted onto the target.
    std::unique_ptr<platform::Bitmap> Bitmap;
};

// The document's caret state, made on first use; ForgetCaretState drops it
// (a document that is freed must).
TCaretState& CaretStateOf(const TDoc& doc);
void ForgetCaretState(const TDoc& doc);

// SetCaret flags.
enum : int32_t {
    scfIfMoved = 1,        // nothing when the caret stays where it is and shows
    scfKeepBreaks = 2,     // do not step back over break characters before the caret
    scfCollapse = 4,       // collapse the selection first
};

void UpdateCaretShape(TDoc& doc);
void ComputeCaretXY(TDoc& doc);
// The caret rectangle in view pixels, grown by 14 pixels sideways and 2 up and down.
platform::Rect CaretRect(const TDoc& doc);
bool IsCaretVisible(const TDoc& doc);
// Inverts the caret onto dc (window coordinates); a second call erases it.
void DrawCaret(TDoc& doc, platform::DeviceContext& dc);

// The scroll origin that brings rect (view pixels) into the view. Modes:
// 1 and 2 keep the rect within the top half (5 %) of the window, 3 adds a
// fifth of the window sideways (outside text-width zoom), others the least move.
platform::Point ScrollToRect(const TDoc& doc, const platform::Rect& rect, int32_t mode);
// Scrolls the caret into view. Modes 4, 5 and 6 keep caret heights of
// context around it (both sides, above, below).
void ScrollCaretIntoView(TDoc& doc, int32_t mode);

// Lays the document out until the position's paragraph is laid out and
// paginated (doubling steps) and fills in its line and page.
void EnsureLaidOut(TDoc& doc, TDocPos& position, bool atLineEnd);
void SetCaret(TDoc& doc, const TDocPos& position, int32_t flags);
// A keyboard move: moveOnly collapses the selection; otherwise the
// selection runs from its anchor (the caret when there was none) to the
// position. key is the virtual key of the move (0 when none).
void MoveCaret(TDoc& doc, TDocPos position, bool moveOnly, int32_t key);
// One character back (across a paragraph start, to before the previous
// paragraph's mark) or forward (across a paragraph mark, to the next
// paragraph's start); false, position unchanged, at the start of the
// document or at the last mark of the main text.
bool StepBack(const TDoc& doc, TDocPos& position);
bool StepForward(const TDoc& doc, TDocPos& position);
// Caret to character offset of a paragraph (limited to the paragraph's text).
void GoTo(TDoc& doc, int32_t par, int32_t offset, int32_t flags, int32_t lineHint);
