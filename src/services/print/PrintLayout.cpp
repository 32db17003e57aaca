#include "services/print/PrintLayout.h"

#include <algorithm>
#include <cctype>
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

// ---- Manual two-sided printing ----------------------------------------------------

std::vector<TPassStep> ManualPassSteps(TTwoSidedKind kind, int32_t pass, int32_t trayFlags,
                                       const std::vector<int32_t>& order, int32_t perSheet, int32_t copies,
                                       bool collate) {
    std::vector<TPassStep> steps;
    const int32_t f = trayFlags & 3;
    const int32_t C = std::max(1, copies);
    const int32_t L = int32_t(order.size());
    const bool odd = L % 2 != 0;
    auto slot = [&](int32_t n, int32_t times, bool cut = false) {
        for (int32_t c = 0; c < times; ++c) steps.push_back({order[size_t(n)], false, cut});
    };
    auto blank = [&](int32_t times) {
        for (int32_t c = 0; c < times; ++c) steps.push_back({0, true, false});
    };
    if (kind == tsPages) {
        const int32_t rounds = collate ? C : 1;
        const int32_t each = collate ? 1 : C;
        for (int32_t round = 0; round < rounds; ++round) {
            if (pass == 0 && (f == 1 || f == 2)) {
                for (int32_t n = 0; n < L; ++n)
                    if ((f == 1 && n % 2 == 0) || (f == 2 && n % 2 == 1)) slot(n, each);
                if (odd) blank(each);
            } else if (pass == 0) {
                if (odd) blank(each);
                for (int32_t n = L - 1; n >= 0; --n)
                    if ((f == 0 && n % 2 == 0) || (f == 3 && n % 2 == 1)) slot(n, each);
            } else {
                for (int32_t n = L - 1; n >= 0; --n)
                    if ((n % 2 == 1 && f <= 1) || (n % 2 == 0 && f >= 2)) slot(n, each);
            }
        }
        return steps;
    }
    const int32_t N = std::max(1, perSheet);
    auto side = [&](int32_t r, bool cut) {
        for (int32_t k = 0; k < N; ++k) {
            const int64_t at = int64_t(r) * N + k;
            steps.push_back({at < L ? order[size_t(at)] : EmptyCell, false, cut});
        }
    };
    const int32_t sides = kind == tsBooklet ? L / N : (L + N - 1) / N;
    const bool needsBlank = kind == tsSheetSides && sides % 2 != 0;
    for (int32_t c = 0; c < C; ++c) {
        if (pass == 0 && (f == 1 || f == 2)) {
            for (int32_t r = 0; r < sides; ++r)
                if ((f == 1 && r % 2 == 0) || (f == 2 && r % 2 == 1)) side(r, false);
            if (needsBlank) blank(1);
        } else if (pass == 0) {
            if (needsBlank) blank(1);
            for (int32_t r = sides - 1; r >= 0; --r)
                if ((f == 0 && r % 2 == 0) || (f == 3 && r % 2 == 1)) side(r, false);
        } else {
            for (int32_t r = sides - 1; r >= 0; --r)
                if ((r % 2 == 1 && f <= 1) || (r % 2 == 0 && f >= 2)) side(r, kind == tsBooklet);
        }
    }
    return steps;
}

TDuplexCode ParseDuplexCode(std::string_view text) {
    TDuplexCode code;
    if (text.size() < 3) return code;
    auto digit = [&](size_t i, uint8_t max) -> uint8_t {
        const int v = text[i] - '0';
        return v >= 0 && v <= max ? uint8_t(v) : 0;
    };
    code.Duplex = digit(0, 1);
    code.Binding = digit(1, 1);
    code.TrayFlags = digit(2, 3);
    return code;
}

std::string FormatDuplexCode(const TDuplexCode& code) {
    return {char('0' + (code.Duplex & 1)), char('0' + (code.Binding & 1)), char('0' + (code.TrayFlags & 3))};
}

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

}  // namespace

TDuplexProfileList TDuplexProfileList::FromOption(std::string_view text) {
    TDuplexProfileList list;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("||", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i].empty() || list.Find(lines[i])) continue;  // one entry a printer, the first kept
        list.Entries.emplace_back(lines[i], ParseDuplexCode(lines[i + 1]));
    }
    return list;
}

std::string TDuplexProfileList::ToOption() const {
    std::string s;
    for (const auto& [name, code] : Entries) s += name + "||" + FormatDuplexCode(code) + "||";
    return s;
}

const TDuplexCode* TDuplexProfileList::Find(std::string_view printer) const {
    for (const auto& [name, code] : Entries)
        if (SameNoCase(name, printer)) return &code;
    return nullptr;
}

void TDuplexProfileList::Set(const std::string& printer, const TDuplexCode& code) {
    std::erase_if(Entries, [&](const auto& e) { return SameNoCase(e.first, printer); });
    Entries.insert(Entries.begin(), {printer, code});
}
