#pragma once
// Sections: the page geometry, the column layout and the break kind of a
// stretch of the main text, with its header/footer slots, page-number style
// and note options. Every section but the last ends with a section-break tag
// whose value is the section's handle; the document derives each section's
// paragraph range from those tags (TDoc::UpdateSections).
//
// Sections joined by continuous breaks share a page, and the first section
// of such a run (its page section) governs the page.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/Positions.h"

class TDoc;
class TField;

struct TPageParams {
    int32_t Width;          // twips
    int32_t Height;         // twips
    uint8_t Orientation;    // 0 portrait, 1 landscape
    int32_t TextHeightPx;   // height - top - bottom margin, base pixels (computed)
    int32_t LeftMargin;     // twips
    int32_t RightMargin;
    int32_t TopMargin;
    int32_t BottomMargin;
    int32_t HeaderDistance; // from the page top to the header
    int32_t FooterDistance; // from the page bottom to the footer
    uint8_t MirrorMargins;
    uint8_t DifferentOddEven;
    uint8_t DifferentFirstPage;
    uint8_t SuppressEndnotes;
    // Pixel copies, refreshed by TDoc::UpdatePixelMetrics.
    int32_t WidthPx;          // base pixels
    int32_t HeightPx;
    int32_t LeftMarginPx;
    int32_t RightMarginPx;
    int32_t TopMarginPx;
    int32_t BottomMarginPx;
    int32_t ZoomedWidthPx;    // zoomed pixels, horizontal resolution
    int32_t ZoomedHeightPx;   // zoomed pixels, vertical resolution
    int32_t ZoomedLeftMarginPx;   // base-pixel margin zoomed with ZoomX
    int32_t ZoomedRightMarginPx;
    int32_t ZoomedTopMarginPx;    // base-pixel margin zoomed with Zoom
    int32_t ZoomedBottomMarginPx;
    int32_t TextWidth;        // width - left - right margin, twips
};

struct TColumnRect {
    int32_t X;        // left edge from the text's left edge, twips
    int32_t Width;
    int32_t Spacing;  // after the column
    int32_t Left;     // the column's share of the text width for hit testing
    int32_t Right;
};
static_assert(sizeof(TColumnRect) == 20);

inline constexpr int32_t MaxSectionColumns = 64;

struct TSectFormat {
    int32_t BreakKind;      // 0 continuous, 1 next page, 2 even page, 3 odd page
    int32_t ColumnCount;    // 1..64
    int32_t EqualColumns;
    int32_t ColumnSpacing;  // twips, equal columns
    TColumnRect Columns[MaxSectionColumns];  // unequal columns
    int32_t LineBetween;
};

enum TSectionBreakKind : int32_t { sbContinuous = 0, sbNextPage = 1, sbEvenPage = 2, sbOddPage = 3 };

struct TNoteOptions {
    int32_t Position;      // footnotes 1 bottom of page, 2 beneath text; endnotes 0 end of section, 3 end of document
    int32_t NumberFormat;  // 0 decimal, 1 upper roman, 2 lower roman, 3 upper letter, 4 lower letter
    int32_t StartAt;
    uint8_t Restart;       // 0 continuous, 1 each section, 2 each page
};

inline constexpr int32_t EndnotesAtDocumentEnd = 3;

// Header/footer slots of a section.
enum THeaderFooterSlot : int32_t {
    hfEvenHeader = 0, hfHeader = 1, hfEvenFooter = 2, hfFooter = 3,
    hfFirstHeader = 4, hfFirstFooter = 5,
};

class TSection {
public:
    explicit TSection(TDoc* doc);  // owner set, SectionPageCount 1, the rest zero
    TSection(const TSection&) = delete;
    TSection& operator=(const TSection&) = delete;

    TDoc* Doc;
    int32_t Index = 0;
    int32_t FirstPar = 0;
    int32_t LastPar = 0;   // holds the section break (the story's last paragraph for the last section)
    TSectFormat Format{};
    TPageParams PageParams{};
    TField* HeaderFooter[6] = {};  // not owned: the fields belong to the field table
    uint8_t PageNumberFormat = 0;  // 0 arabic, 1 lower letters, 2 upper letters, 3 lower roman, 4 upper roman
    int32_t PageNumberStart = 0;   // -1: continue from the previous section
    TNoteOptions FootnoteOptions{};
    TNoteOptions EndnoteOptions{};
    int32_t SectionPageCount = 1;
    // Kept by pagination: the section ends with a continuous break on a page
    // whose footnotes stand at its bottom, so the next section starts on a
    // new page (the section information tells the user why).
    uint8_t EndsWithBottomFootnotes = 0;
    // Set by the reader when the file says it holds this section's whole
    // setup (it was saved up to the section's end), so that inserting the
    // file into an empty document may take the setup over.
    uint8_t FullySaved = 0;
    // The value section-break tags carry for this section (tag values are
    // 32-bit, so they cannot hold the object's address); set by TDoc::AddSection.
    int32_t Handle = 0;

    // Format, page parameters, page numbers and note options; not the
    // index, range, header/footer slots, page count or handle.
    void Assign(const TSection& source);
    void SetDefaults();
    // Column n with the page parameters of this section's page section.
    void ColumnGeometry(int32_t n, TColumnRect& r) const;
    bool RangeReachesEnd(const TFragment& range) const;
    // Pages the section spans on the laid-out pages; 1 when none shows it.
    int32_t PageCount() const;
};

// Page parameters.
void SetDefaultPageParams(TPageParams& params);
// Makes any input consistent (sizes and margins within their limits).
void ValidatePageParams(TPageParams& params);
void SetDefaultSectFormat(TSectFormat& format);

// Columns.
void ColumnGeometry(const TSectFormat& format, const TPageParams& params, int32_t n, TColumnRect& r);
// Unequal columns stretched or shrunk so that widths and spacings fill the text width.
void FitColumnWidths(TSectFormat& format, const TPageParams& params);
// Same column count and widths (for equal columns the spacing, for unequal
// ones every column record).
bool SameColumnLayout(const TSectFormat& a, const TSectFormat& b);

// "Apply to" scopes of the page, column and note dialogs.
enum TApplyToScope : int32_t {
    atWholeDocument = 0, atThisPointForward = 1, atSelectedText = 2,
    atThisSection = 3, atSelectedSections = 4,
};
extern const char* const ApplyToScopes[5];

enum TApplyToWhat : int32_t { awPageSettings = 0, awColumns = 1, awNoteOptions = 2 };
// Adds the scopes that fit the document's selection (each once) and settles
// the choice: 255, or 0 while there is a selection or several sections,
// become the first item.
void FillApplyToList(TDoc& doc, int32_t what, std::vector<int32_t>& items, int32_t& choice);
// The range widened to whole page runs.
void ExtendToPageSections(TDoc& doc, const TFragment& range, TFragment& out);
// Takes a section out of the document's lists (owned and sorted) and hands
// it to the caller; nullptr when the document does not hold it.
std::unique_ptr<TSection> TakeSectionOut(TDoc& doc, const TSection* section);

// The process-wide section record the Word reader and writer compare
// section properties against.
struct TWordDefaultSection {
    int32_t PageWidth = 12240;
    int32_t PageHeight = 15840;
    int32_t LeftMargin = 1800;
    int32_t RightMargin = 1800;
    int32_t TopMargin = 1440;
    int32_t BottomMargin = 1440;
    int32_t HeaderDistance = 720;
    int32_t FooterDistance = 720;
    int32_t BreakCode = 2;
    int32_t ColumnSpacing = 720;
    int32_t Further[7] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    uint8_t Flags[3] = {1, 1, 1};
};
extern TWordDefaultSection WordDefaultSection;

// Word date-time packing (the DTTM layout without the weekday bits).
// Date-times are days since 1899-12-30 with the time as the fraction.
uint32_t PackDateTime(double dateTime);
// An impossible stored date gives the current date-time.
double UnpackDateTime(uint32_t value);

// Page-number style <-> Word number-format code.
int32_t PageNumberStyleToWord(int32_t style);
int32_t WordToPageNumberStyle(int32_t code);
