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

// ---- Manual two-sided printing ----------------------------------------------------
// A printer that cannot print both sides gets two passes: the fronts, then
// (after the user put the stack back) the backs. Tray flags: bit 0 the
// printer prints on the upper side of the sheet it takes, bit 1 its output
// lands printed side up.

struct TPassStep {
    int32_t Slot = 0;       // position in the print list (or the booklet order's value)
    bool Blank = false;     // a blank sheet, using no slot
    bool CutLines = false;  // the sheet gets cut lines
    bool operator==(const TPassStep&) const = default;
};

enum TTwoSidedKind : uint8_t { tsPages = 0, tsSheetSides = 1, tsBooklet = 2 };

// The steps of pass 0 (fronts) or 1 (backs). For pages and sheet sides
// `order` is the print list's positions 0..L-1; for booklets the booklet
// order, whose length is a multiple of 2 x perSheet.
std::vector<TPassStep> ManualPassSteps(TTwoSidedKind kind, int32_t pass, int32_t trayFlags,
                                       const std::vector<int32_t>& order, int32_t perSheet, int32_t copies,
                                       bool collate);

// A printer's duplex facts as their three-digit text ("duplex binding tray",
// "001"); a shorter text reads as "000", a digit out of range as 0.
struct TDuplexCode {
    uint8_t Duplex = 0, Binding = 0, TrayFlags = 0;
    bool operator==(const TDuplexCode&) const = default;
};
TDuplexCode ParseDuplexCode(std::string_view text);
std::string FormatDuplexCode(const TDuplexCode& code);

// The profiles of the printers described so far, most recent first, as the
// option stores them: name and code lines, each followed by "||".
struct TDuplexProfileList {
    std::vector<std::pair<std::string, TDuplexCode>> Entries;
    static TDuplexProfileList FromOption(std::string_view text);
    std::string ToOption() const;
    // The printer's entry (letter case ignored); nullptr when it has none.
    const TDuplexCode* Find(std::string_view printer) const;
    // Puts the printer with its code at the top, replacing its old entry.
    void Set(const std::string& printer, const TDuplexCode& code);
};
