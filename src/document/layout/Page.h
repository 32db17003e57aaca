#pragma once
// TPage: one laid-out page. It holds pointers to the lines placed on it
// (lines belong to their paragraphs), its geometry, the header and footer
// that apply to it and the note text that still has to continue on the
// following page. Pagination creates and fills pages; the document's page
// list owns them.
//
// Heights and tops are base pixels; page sizes and the left margin twips.
#include <cstdint>
#include <vector>

#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}

class TDoc;
class TField;
class TLine;
class TPar;
class TSection;
struct TPageParams;

inline constexpr int32_t PaintAllParagraphs = int32_t(0x80000000);

class TPage {
public:
    TPage(TDoc* doc, int32_t index);
    // Clears the page pointer of every line still on the page.
    ~TPage();
    TPage(const TPage&) = delete;
    TPage& operator=(const TPage&) = delete;

    // Fields in this order.
    int32_t Column = -1;   // the column a column page was made for; -1 single column
    TDoc* Doc;
    std::vector<TLine*> Lines;          // painting order: body, notes, edited header/footer
    std::vector<TLine*> BodyLines;
    std::vector<TLine*> FootnoteLines;
    std::vector<TLine*> EndnoteLines;
    int32_t Index;
    platform::Rect Rect{};              // view pixels, set by the view layout
    int32_t PageWidth = 0;              // twips
    int32_t PageHeight = 0;
    int32_t LeftMargin = 0;
    int32_t BodyHeight = 0;             // base pixels, body and notes
    int32_t VisibleHeight = 0;
    int32_t FootnoteHeight = 0;
    int32_t EndnoteHeight = 0;
    int32_t HeaderExtra = 0;            // how far the header reaches below the top margin
    int32_t FooterExtra = 0;
    TField* Header = nullptr;
    TField* Footer = nullptr;
    TMemory PendingFootnotes;           // TFragment records of note text still to place
    TMemory PendingEndnotes;
    int32_t TopCut = 0;

    // The section of the paragraph of the first line on the page.
    TSection* FirstSection() const;
    // The first and last body lines still laid out; a line freed by an edit
    // leaves an empty slot until the page is built again. nullptr when none.
    TLine* FirstBodyLine() const;
    TLine* LastBodyLine() const;
    // Lays the header or footer being edited onto this page (its lines
    // join Lines, after the body and the notes).
    void LayoutHeaderFooter(TField& field);
    // Takes the lines of the header or footer being edited off the page.
    void RemoveHeaderFooterLines();

    // Paints the page with its top-left corner at (x, y) of dc: the page
    // background, the header and footer (laid out for this page and taken
    // off again), the lines and the lines between columns. fromParagraph
    // (PaintAllParagraphs: everything) starts the line painting one line
    // before the first line of that paragraph.
    void Paint(platform::DeviceContext& dc, int32_t x, int32_t y, int32_t fromParagraph);

    int32_t PendingFootnoteCount() const { return PendingFootnotes.Size / int32_t(sizeof(TFragment)); }
    int32_t PendingEndnoteCount() const { return PendingEndnotes.Size / int32_t(sizeof(TFragment)); }
    bool HasNoteLines() const { return !FootnoteLines.empty() || !EndnoteLines.empty(); }
    bool HasPendingNotes() const { return PendingFootnotes.Size > 0 || PendingEndnotes.Size > 0; }
};

// Header and footer kinds are the section's slot numbers
// (THeaderFooterSlot): 0, 1 and 4 are headers, 2, 3 and 5 footers.
inline bool IsHeaderSlot(int32_t kind) { return kind == 0 || kind == 1 || kind == 4; }
// Whether the field fills a header slot of some section (else it is taken
// for a footer when it fills a footer slot); -1 when no slot holds it.
int32_t HeaderFooterKindOf(const TDoc& doc, const TField& field);

// The field in slot `kind` of the section, else of the nearest earlier
// section that has one ("Same as Previous"); nullptr when none has.
TField* HeaderFooterOfSection(TDoc& doc, const TSection& section, int32_t kind);

// Space before and after a header or footer paragraph in twips: automatic
// spacing is 280 twips, but none before a header's first paragraph, after a
// footer's last one, or between paragraphs of the same list.
int32_t HeaderFooterSpaceBefore(const TDoc& doc, const TPar& par, bool header, int32_t firstPar);
int32_t HeaderFooterSpaceAfter(const TDoc& doc, const TPar& par, bool header, int32_t lastPar);

// Breaks the paragraphs of a header or footer for the text width of
// `params`, stacks them (header down from its distance, footer up from its
// distance) and returns the stacked height in base pixels. Lines that would
// take the stack beyond 80 % of the page height get height 0. The lines are
// appended to `out` when given; their page pointers are left alone.
int32_t StackHeaderFooter(TDoc& doc, TField& field, bool header, const TPageParams& params,
                          std::vector<TLine*>* out);

// Re-breaks a paragraph for a text width in twips (its right indent taken
// off) and marks it laid out.
void RelayoutParagraph(TPar& par, int32_t widthTwips);

// The paragraph range of a field, clamped to the document; false when the
// field names no paragraph.
bool FieldParRange(const TDoc& doc, const TField& field, int32_t& firstPar, int32_t& lastPar);
