#pragma once
// The arithmetic of printing, apart from any printer: which pages print in
// which order, how booklets fold, how pages share a sheet side, which grid
// makes them largest, and how much a sheet must shrink to stay inside the
// printer's printable area.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A position in the print order that leaves its cell empty.
inline constexpr int32_t EmptyCell = 2147483647;
// The "Max" booklet size: the whole print list is one booklet.
inline constexpr int32_t MaxBookletSize = 2147483647;

struct TPageRange {
    int32_t First = 0;  // 0-based page indexes
    int32_t Last = 0;
    bool operator==(const TPageRange&) const = default;
};

enum TPageFilter : int32_t { pfAllPages = 0, pfOddPages = 1, pfEvenPages = 2 };

// Every page of every range in the order given (repeats kept), through the
// filter (odd pages are the indexes 0, 2, 4 ...), reversed on request.
std::vector<int32_t> BuildPrintList(const std::vector<TPageRange>& ranges, int32_t filter, bool reverse);

// The text of the "Pages" box: numbers and first-last ranges separated by
// "," or ";", blanks ignored. Each item must lie within 1..pageCount.
// False at the first invalid item; an empty text gives no range and true.
bool ParsePageRanges(std::string_view text, int32_t pageCount, std::vector<TPageRange>& ranges);

struct TSheetGrid {
    int32_t Columns = 1;
    int32_t Rows = 1;
    bool operator==(const TSheetGrid&) const = default;
};

struct TPagesPerSheetRow {
    const char* Text;
    int32_t Pages;
    std::vector<TSheetGrid> Grids;  // tried in this order
};
inline constexpr int32_t PagesPerSheetRows = 6;
const std::array<TPagesPerSheetRow, PagesPerSheetRows>& PagesPerSheetTable();
// Booklets take 2, 4, 8 and 16 pages per sheet side.
bool BookletAllowsPagesPerSheet(int32_t row);
int32_t PagesPerSheet(int32_t row);  // out-of-range rows count as one page

// The booklet size option as read: at least 4, below 65 a multiple of 4,
// anything else but "Max" becomes 64.
int32_t NormaliseBookletSize(int32_t stored);

// The print order of booklets: positions into the print list of length
// `listLength`; EmptyCell (or a position at or beyond the list) is an empty
// cell. `columns` is the sheet grid's column count (even).
std::vector<int32_t> BuildBookletOrder(int32_t listLength, int32_t bookletSize, int32_t pagesPerSheet,
                                       int32_t columns);

// The grid and sheet orientation that make pages of at most maxWidth x
// maxHeight (twips) largest on the paper: the portrait sheet first, then
// the landscape one, each candidate grid of the row in turn; the first of
// equal scales wins.
struct TSheetChoice {
    TSheetGrid Grid;
    int32_t Orientation = 0;   // of the sheet: 0 portrait, 1 landscape
    int32_t SheetWidth = 0;    // twips
    int32_t SheetHeight = 0;
    double Scale = 1.0;
};
TSheetChoice ChooseSheetGrid(int32_t row, int32_t maxWidth, int32_t maxHeight, int32_t paperWidth,
                             int32_t paperHeight);

// The factor by which a whole sheet must shrink about its centre so that
// a page edge `edge` pixels from the paper's edge comes to lie at least
// `minMargin` pixels in, the paper being `extent` pixels across that side;
// 1 when it already does.
double EdgeShrinkFactor(int32_t edge, int32_t minMargin, int32_t extent);

// Round half to even, as the layout's pixel arithmetic rounds.
int32_t RoundHalfEven(double v);
