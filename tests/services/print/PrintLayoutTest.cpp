// The arithmetic of printing: page ranges, print lists, booklet order,
// sheet grids and the shrink to the printable area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/print/PrintLayout.h"

namespace {

constexpr int32_t E = EmptyCell;

TEST(PageRangesTest, ReadsTheBoxAsTyped) {
    struct Case {
        const char* text;
        int32_t pages;
        bool ok;
        std::vector<TPageRange> ranges;
    };
    const Case cases[] = {
        {"", 9, true, {}},
        {"3-5,1", 9, true, {{2, 4}, {0, 0}}},
        {" 2 - 4 ; 7", 9, true, {{1, 3}, {6, 6}}},
        {"1,2,", 9, true, {{0, 0}, {1, 1}}},
        {"9", 9, true, {{8, 8}}},
        {"2-", 9, false, {}},
        {"-4", 9, false, {}},
        {"5-3", 9, false, {}},
        {"0", 9, false, {}},
        {"10", 9, false, {}},
        {"1,x", 9, false, {}},
        {"1-2-3", 9, false, {}},
        {"99999999999999999999", 9, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<TPageRange> ranges{{5, 5}};
        EXPECT_EQ(ParsePageRanges(c.text, c.pages, ranges), c.ok) << c.text;
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

TEST(PrintListTest, RangesFilterAndReverse) {
    struct Case {
        std::vector<TPageRange> ranges;
        int32_t filter;
        bool reverse;
        std::vector<int32_t> list;
    };
    const Case cases[] = {
        {{{2, 4}, {0, 0}}, pfAllPages, false, {2, 3, 4, 0}},       // 3-5,1
        {{{0, 2}, {1, 1}}, pfAllPages, false, {0, 1, 2, 1}},       // 1-3,2 prints page 2 twice
        {{{0, 4}}, pfOddPages, true, {4, 2, 0}},                   // odd pages reversed: 5, 3, 1
        {{{0, 4}}, pfEvenPages, false, {1, 3}},
        {{{0, 3}}, pfAllPages, true, {3, 2, 1, 0}},
        {{}, pfAllPages, false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildPrintList(c.ranges, c.filter, c.reverse), c.list);
}

TEST(BookletOrderTest, FoldsPagesIntoSheets) {
    struct Case {
        int32_t pages, bookletSize, perSheet, columns;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        // sides (8|1), (2|7), (6|3), (4|5)
        {8, MaxBookletSize, 2, 2, {7, 0, 1, 6, 5, 2, 3, 4}},
        // five pages fill an eight-page booklet with empty cells
        {5, MaxBookletSize, 2, 2, {E, 0, 1, E, E, 2, 3, 4}},
        {1, MaxBookletSize, 2, 2, {E, 0, E, E}},
        // two piles side by side: the outer sheet above, the inner below
        {8, MaxBookletSize, 4, 2, {7, 0, 5, 2, 1, 6, 3, 4}},
        // two booklets of four pages
        {8, 4, 2, 2, {3, 0, 1, 2, 7, 4, 5, 6}},
        // four piles on a 4 x 2 grid (two pairs a row) mirror on the back
        {8, MaxBookletSize, 8, 4, {7, 0, 5, 2, E, E, E, E, 3, 4, 1, 6, E, E, E, E}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildBookletOrder(c.pages, c.bookletSize, c.perSheet, c.columns), c.order)
            << c.pages << " pages, " << c.perSheet << " per sheet";
    EXPECT_TRUE(BuildBookletOrder(0, MaxBookletSize, 2, 2).empty());
}

TEST(BookletOrderTest, EveryPagePrintsOnce) {
    for (int32_t pages : {1, 3, 7, 8, 13, 40})
        for (int32_t perSheet : {2, 4, 8, 16})
            for (int32_t size : {4, 8, MaxBookletSize}) {
                const int32_t columns = perSheet == 2 ? 2 : perSheet == 16 ? 4 : 2;
                const std::vector<int32_t> order = BuildBookletOrder(pages, size, perSheet, columns);
                EXPECT_EQ(order.size() % size_t(2 * perSheet), 0u);
                std::vector<int32_t> seen(size_t(pages), 0);
                for (int32_t p : order)
                    if (p != E) ++seen[size_t(p)];
                EXPECT_EQ(seen, std::vector<int32_t>(size_t(pages), 1))
                    << pages << " pages, " << perSheet << " per sheet, booklets of " << size;
            }
}

TEST(BookletSizeTest, StoredValuesAreNormalised) {
    const std::pair<int32_t, int32_t> cases[] = {{MaxBookletSize, MaxBookletSize}, {0, 4}, {-5, 4}, {7, 4},
                                                 {8, 8}, {63, 60}, {64, 64}, {65, 64}, {1000, 64}};
    for (auto [stored, read] : cases) EXPECT_EQ(NormaliseBookletSize(stored), read) << stored;
}

TEST(SheetGridTest, LargestPagesWin) {
    struct Case {
        int32_t row, w, h, paperW, paperH;
        TSheetGrid grid;
        int32_t orientation;
    };
    const int32_t a4w = 11906, a4h = 16838;
    const Case cases[] = {
        {2, a4w, a4h, a4w, a4h, {2, 2}, 0},   // four portrait pages: 2 x 2 on a portrait sheet
        {1, a4w, a4h, a4w, a4h, {2, 1}, 1},   // two: side by side on a landscape sheet
        {5, a4w, a4h, a4w, a4h, {4, 4}, 0},
        {1, a4h, a4w, a4w, a4h, {1, 2}, 0},   // landscape pages stack on a portrait sheet
        {3, a4w, a4h, a4w, a4h, {3, 2}, 1},
        {0, a4w, a4h, a4w, a4h, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        const TSheetChoice choice = ChooseSheetGrid(c.row, c.w, c.h, c.paperW, c.paperH);
        EXPECT_EQ(choice.Grid, c.grid) << "row " << c.row;
        EXPECT_EQ(choice.Orientation, c.orientation) << "row " << c.row;
    }
}

TEST(ShrinkFactorTest, BringsEdgesInsideThePrintableArea) {
    struct Case {
        int32_t edge, minMargin, extent;
        double factor;
    };
    const Case cases[] = {
        {100, 50, 1000, 1.0}, {50, 50, 1000, 1.0}, {10, 20, 1000, 0.98}, {0, 100, 1000, 0.8}, {0, 900, 1000, 0.05},
        {0, 10, 0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EdgeShrinkFactor(c.edge, c.minMargin, c.extent), c.factor) << c.edge << " " << c.minMargin;
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

}  // namespace

namespace {

// A pass as text: page numbers (1-based), "b" a blank sheet, "-" an empty cell, "*" cut lines.
std::string PassText(const std::vector<TPassStep>& steps) {
    std::string s;
    for (const TPassStep& st : steps) {
        if (!s.empty()) s += ' ';
        s += st.Blank ? "b" : st.Slot == EmptyCell ? "-" : std::to_string(st.Slot + 1);
        if (st.CutLines) s += '*';
    }
    return s;
}

std::vector<int32_t> Positions(int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(ManualTwoSidedTest, PassOrders) {
    struct Case {
        const char* name;
        TTwoSidedKind kind;
        int32_t tray, pages, perSheet, copies;
        bool collate;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        // front side, face down: 1 3 5 and a blank sheet, then 4 2
        {"pages, tray 1", tsPages, 1, 5, 1, 1, true, "1 3 5 b", "4 2"},
        // front side, face up: a blank sheet, 4 2, then 5 3 1
        {"pages, tray 3", tsPages, 3, 5, 1, 1, true, "b 4 2", "5 3 1"},
        {"pages, tray 0", tsPages, 0, 5, 1, 1, true, "b 5 3 1", "4 2"},
        {"pages, tray 2", tsPages, 2, 4, 1, 1, true, "2 4", "3 1"},
        {"pages, two copies collated", tsPages, 1, 3, 1, 2, true, "1 3 b 1 3 b", "2 2"},
        {"pages, two copies", tsPages, 1, 3, 1, 2, false, "1 1 3 3 b b", "2 2"},
        {"pages, two copies, tray 3", tsPages, 3, 3, 1, 2, false, "b b 2 2", "3 3 1 1"},
        // five pages two a side: three sides and a blank sheet
        {"sides, tray 1", tsSheetSides, 1, 5, 2, 1, true, "1 2 5 - b", "3 4"},
        {"sides, tray 0", tsSheetSides, 0, 5, 2, 1, true, "b 5 - 1 2", "3 4"},
        {"sides, tray 3", tsSheetSides, 3, 4, 2, 1, true, "3 4", "1 2"},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> order = Positions(c.pages);
        EXPECT_EQ(PassText(ManualPassSteps(c.kind, 0, c.tray, order, c.perSheet, c.copies, c.collate)), c.first)
            << c.name;
        EXPECT_EQ(PassText(ManualPassSteps(c.kind, 1, c.tray, order, c.perSheet, c.copies, c.collate)), c.second)
            << c.name;
    }
    // an eight-page booklet: fronts (8|1) (6|3), backs with cut lines (4|5) (2|7)
    const std::vector<int32_t> booklet = BuildBookletOrder(8, MaxBookletSize, 2, 2);
    EXPECT_EQ(PassText(ManualPassSteps(tsBooklet, 0, 1, booklet, 2, 1, true)), "8 1 6 3");
    EXPECT_EQ(PassText(ManualPassSteps(tsBooklet, 1, 1, booklet, 2, 1, true)), "4* 5* 2* 7*");
    EXPECT_EQ(PassText(ManualPassSteps(tsBooklet, 0, 0, booklet, 2, 1, true)), "6 3 8 1");
}

TEST(DuplexProfileTest, CodesAndTheStoredList) {
    const std::pair<const char*, TDuplexCode> codes[] = {
        {"001", {0, 0, 1}}, {"113", {1, 1, 3}}, {"", {0, 0, 0}}, {"01", {0, 0, 0}}, {"9x7", {0, 0, 0}}, {"0034", {0, 0, 3}}};
    for (const auto& [text, code] : codes) EXPECT_EQ(ParseDuplexCode(text), code) << text;
    EXPECT_EQ(FormatDuplexCode({1, 0, 2}), "102");

    TDuplexProfileList list = TDuplexProfileList::FromOption("Office||001||Lab||100||office||113||Broken||");
    ASSERT_EQ(list.Entries.size(), 2u);  // the later "office" repeats Office; "Broken" has no code
    ASSERT_NE(list.Find("OFFICE"), nullptr);
    EXPECT_EQ(*list.Find("OFFICE"), (TDuplexCode{0, 0, 1}));
    EXPECT_EQ(list.Find("Hall"), nullptr);
    list.Set("lab", {0, 1, 3});
    EXPECT_EQ(list.ToOption(), "lab||013||Office||001||");
    EXPECT_TRUE(TDuplexProfileList::FromOption("").Entries.empty());
}

}  // namespace
