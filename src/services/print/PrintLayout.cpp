#include "services/print/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<int32_t> BuildPrintList(const std::vector<TPageRange>& ranges, int32_t filter, bool reverse) {
    std::vector<int32_t> list;
    for (const TPageRange& r : ranges) {
        for (int64_t page = r.First; page <= r.Last; ++page) {
            if (filter == pfOddPages && page % 2 != 0) continue;
            if (filter == pfEvenPages && page % 2 == 0) continue;
            list.push_back(int32_t(page));
        }
    }
    if (reverse) std::reverse(list.begin(), list.end());
    return list;
}

namespace {

// A whole number, else 0 (as the pages box reads a word it cannot parse).
int64_t NumberOrZero(std::string_view s) {
    if (s.empty() || s.size() > 10) return 0;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

bool ParsePageRanges(std::string_view text, int32_t pageCount, std::vector<TPageRange>& ranges) {
    ranges.clear();
    std::string cleaned;
    for (char c : text.substr(0, std::min<size_t>(text.size(), 1024)))
        if (c != ' ' && c != '\t') cleaned += (c == ';') ? ',' : c;
    size_t start = 0;
    while (start < cleaned.size()) {
        size_t end = cleaned.find(',', start);
        if (end == std::string::npos) end = cleaned.size();
        const std::string_view item = std::string_view(cleaned).substr(start, end - start);
        start = end + 1;
        int64_t first = 0, last = 0;
        const size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            first = last = NumberOrZero(item);
        } else {
            first = NumberOrZero(item.substr(0, dash));
            last = NumberOrZero(item.substr(dash + 1));
        }
        if (first < 1 || first > last || last > pageCount) {
            ranges.clear();
            return false;
        }
        ranges.push_back({int32_t(first - 1), int32_t(last - 1)});
    }
    return true;
}

const std::array<TPagesPerSheetRow, PagesPerSheetRows>& PagesPerSheetTable() {
    static const std::array<TPagesPerSheetRow, PagesPerSheetRows> table{{
        {"1 page", 1, {{1, 1}}},
        {"2 pages", 2, {{1, 2}, {2, 1}}},
        {"4 pages", 4, {{2, 2}}},
        {"6 pages", 6, {{2, 3}, {3, 2}}},
        {"8 pages", 8, {{2, 4}, {4, 2}}},
        {"16 pages", 16, {{2, 8}, {4, 4}, {8, 2}}},
    }};
    return table;
}

bool BookletAllowsPagesPerSheet(int32_t row) { return row == 1 || row == 2 || row == 4 || row == 5; }

int32_t PagesPerSheet(int32_t row) {
    if (row < 0 || row >= PagesPerSheetRows) return 1;
    return PagesPerSheetTable()[size_t(row)].Pages;
}

int32_t NormaliseBookletSize(int32_t stored) {
    if (stored == MaxBookletSize) return stored;
    const int32_t v = std::max(stored, 4);
    if (v < 65) return v / 4 * 4;
    return 64;
}

std::vector<int32_t> BuildBookletOrder(int32_t listLength, int32_t bookletSize, int32_t pagesPerSheet,
                                       int32_t columns) {
    std::vector<int32_t> order;
    if (listLength <= 0 || pagesPerSheet < 2) return order;
    const int64_t L = listLength;
    const int64_t b = std::max<int64_t>(4, bookletSize);
    const int64_t N = pagesPerSheet;
    auto up4 = [](int64_t v) { return (v + 3) / 4 * 4; };
    // the pairs of facing pages, booklet by booklet
    std::vector<int64_t> pairs;
    const int64_t booklets = (L + b - 1) / b;
    for (int64_t r = 0; r < booklets; ++r) {
        const int64_t base = r * b;
        const int64_t pages = r + 1 < booklets ? b : up4(L - base);
        for (int64_t i = 0; i < pages / 2; ++i) {
            if (i % 2 == 0) {
                pairs.push_back(base + pages - 1 - i);
                pairs.push_back(base + i);
            } else {
                pairs.push_back(base + i);
                pairs.push_back(base + pages - 1 - i);
            }
        }
    }
    while (pairs.size() % size_t(2 * N) != 0) pairs.push_back(EmptyCell);
    // the sequence is cut into piles printed side by side; cut apart and
    // stacked they give the booklets in order
    const int64_t piles = N / 2;
    const int64_t stride = up4(std::max<int64_t>(4, up4(L) / piles));
    const int64_t h = std::max<int32_t>(1, columns / 2);
    const int64_t length = int64_t(pairs.size());
    auto at = [&](int64_t pos) -> int32_t {
        if (pos < 0 || pos >= length) return EmptyCell;
        const int64_t v = pairs[size_t(pos)];
        return v >= L ? EmptyCell : int32_t(v);
    };
    for (int64_t side = 0; side < length / N; ++side) {
        for (int64_t i = 0; i < piles; ++i) {
            const int64_t j = side % 2 == 0 ? i : i - (i % h) + (h - 1 - (i % h));
            order.push_back(at(2 * side + j * stride));
            order.push_back(at(2 * side + j * stride + 1));
        }
    }
    return order;
}

TSheetChoice ChooseSheetGrid(int32_t row, int32_t maxWidth, int32_t maxHeight, int32_t paperWidth,
                             int32_t paperHeight) {
    TSheetChoice best;
    const int32_t shortSide = std::min(paperWidth, paperHeight);
    const int32_t longSide = std::max(paperWidth, paperHeight);
    if (row <= 0 || row >= PagesPerSheetRows || maxWidth <= 0 || maxHeight <= 0 || shortSide <= 0) {
        best.SheetWidth = paperWidth;
        best.SheetHeight = paperHeight;
        return best;
    }
    double bestScale = -1;
    for (int32_t orientation = 0; orientation < 2; ++orientation) {
        const int32_t w = orientation == 0 ? shortSide : longSide;
        const int32_t h = orientation == 0 ? longSide : shortSide;
        for (const TSheetGrid& g : PagesPerSheetTable()[size_t(row)].Grids) {
            const double s = std::min(double(w) / maxWidth / g.Columns, double(h) / maxHeight / g.Rows);
            if (s > bestScale) {
                bestScale = s;
                best.Grid = g;
                best.Orientation = orientation;
                best.SheetWidth = w;
                best.SheetHeight = h;
                best.Scale = s;
            }
        }
    }
    return best;
}

double EdgeShrinkFactor(int32_t edge, int32_t minMargin, int32_t extent) {
    if (edge >= minMargin || extent <= 0) return 1.0;
    const double f = (double(extent) + 2.0 * edge - 2.0 * minMargin) / extent;
    // a margin larger than half the paper cannot be reached by shrinking
    return std::clamp(f, 0.05, 1.0);
}

int32_t RoundHalfEven(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return int32_t(std::nearbyint(v));
}
