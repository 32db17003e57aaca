#pragma once
// The visible pages of a document and painting them into its window: which
// pages the view shows, each page with its frame and shadow, the space
// between pages, and single lines repainted in place after an edit.
//
// Positions are view pixels (the page rectangles of the view geometry);
// the window shows them moved by its text-area origin less the scroll
// origin. A document without a window paints into the context it is
// given, the context's whole target being the text area.
//
// These belong to TDoc; until TDoc declares them they are free functions
// taking the document.
#include <cstdint>

#include "document/model/Positions.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;
class TLine;
class TPage;

// The text area in window pixels: the window's, else the context's target.
platform::Rect PaintTextArea(const TDoc& doc, const platform::DeviceContext* dc);
// The view rectangle (scroll origin, text-area size) in view pixels.
platform::Rect VisibleViewRect(const TDoc& doc, const platform::Rect& textArea);

// Index of the first page of the first visible row, of the last page of the
// last visible row (-1 when there are no pages), and of the visible page
// that fits the view best.
int32_t FirstVisiblePage(const TDoc& doc, const platform::Rect& view);
int32_t LastVisiblePage(const TDoc& doc, const platform::Rect& view);
int32_t NearestVisiblePage(const TDoc& doc, const platform::Rect& view);

// The page's view rectangle; false (and an empty rect) for an index
// outside the page list.
bool GetPageRect(const TDoc& doc, int32_t page, platform::Rect& rect);
// The page with its frame and shadow (Print Layout) meets the view rect.
bool PageVisible(const TDoc& doc, int32_t page, const platform::Rect& view);

// Paginates in doubling steps until the pages reach below the view's
// bottom or the layout is complete.
void PaginateForView(TDoc& doc, const platform::Rect& view);

// Paginates to the end unless the layout is complete.
void RepaginateAll(TDoc& doc);
// Every paragraph drops its lines and every page is freed; the layout is
// then no longer complete.
void ClearLayout(TDoc& doc);
// Every paragraph drops its lines; the pages stay.
void InvalidateAllLines(TDoc& doc);
// Lays the whole document out anew (after the fonts or something else every
// line depends on changed): header/footer editing ends, lines and pages go,
// the text is laid out up to the caret, which is set again, and the window
// repaints.
void Reformat(TDoc& doc);

// Paints the visible pages that meet the document's update region (window
// coordinates; an empty region paints nothing), their frames and shadows
// and the space between them, into dc.
void PaintPages(TDoc& doc, platform::DeviceContext& dc);
// The update region becomes the rectangle.
void SetUpdateRegion(TDoc& doc, const platform::Rect& rect);
// Update region := the whole text area, then PaintPages.
void PaintWholeView(TDoc& doc, platform::DeviceContext& dc);

// Repaints one line of the position's page in place. When caretHidden is
// set on entry and the caret meets the line, the window's caret is hidden
// and caretHidden cleared.
void PaintLines(TDoc& doc, platform::DeviceContext& dc, bool& caretHidden, const TDocPos& position);

// Display pixels from the page's left edge to where the line's text band
// starts (left margin, plus the column's offset), as the page paints it.
int32_t LineTextLeftOnPage(TDoc& doc, const TPage& page, const TLine& line);

// Called for every page PaintPages paints (tests, statistics). Returns the previous one.
using TPagePaintObserver = void (*)(TDoc& doc, int32_t page);
TPagePaintObserver SetPagePaintObserver(TPagePaintObserver observer);
