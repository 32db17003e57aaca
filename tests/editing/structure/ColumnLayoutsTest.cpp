// The ready-made column layouts for a page and equal columns turned into
// explicit widths.
#include <gtest/gtest.h>

#include <vector>

#include "editing/structure/ColumnLayouts.h"

namespace {

// Starts from the default page and solves the right margin so that Width less both margins gives
// textWidth. TextWidth is set to the same number, so both ways of reading the page agree.
TPageParams PageOfTextWidth(int32_t textWidth) {
    TPageParams p;
    SetDefaultPageParams(p);
    p.RightMargin = p.Width - p.LeftMargin - textWidth;
    p.TextWidth = textWidth;
    return p;
}

// Lists widths and gaps in reading order: three columns give five numbers. The last column's
// Spacing is left out, so no test here depends on it.
std::vector<int32_t> WidthsAndSpacings(const TSectFormat& f) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < f.ColumnCount; ++i) {
        out.push_back(f.Columns[i].Width);
        if (i + 1 < f.ColumnCount) out.push_back(f.Columns[i].Spacing);
    }
    return out;
}

TEST(ColumnLayouts, LeftAndRightSplitTheTextWidthLessTheSpacing) {
    struct TCase {
        int32_t TextWidth;
        int32_t Preset;
        std::vector<int32_t> Expected;
    };
    // With 8640 the spacing leaves 7920, split into a third (2640) and twice that (5280). With
    // 9361 it leaves 8641: the third rounds down to 2880 and the wide column is 5760, so one twip
    // stays unused. With 500 the remainder would be negative, and both widths are expected to stop
    // at 0.
    const TCase cases[] = {
        {8640, cpLeft, {2640, 720, 5280}},
        {8640, cpRight, {5280, 720, 2640}},
        {9361, cpLeft, {2880, 720, 5760}},  // integer division leaves the rest out
        {500, cpRight, {0, 720, 0}},        // a text narrower than the spacing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.TextWidth);
        const TColumnPresets presets = CalcColumnPresets(PageOfTextWidth(c.TextWidth));
        const TSectFormat& f = presets[size_t(c.Preset)];
        EXPECT_EQ(0, f.EqualColumns);
        EXPECT_EQ(c.Expected, WidthsAndSpacings(f));
    }
    const TColumnPresets presets = CalcColumnPresets(PageOfTextWidth(8640));
    // The equal presets are indexed by column count less one, so cpOne to cpSix must stay
    // consecutive and in this order.
    for (int32_t i = cpOne; i <= cpSix; ++i) {
        EXPECT_EQ(i + 1, presets[size_t(i)].ColumnCount);
        EXPECT_EQ(1, presets[size_t(i)].EqualColumns);
        EXPECT_EQ(720, presets[size_t(i)].ColumnSpacing);
    }
}

TEST(ColumnLayouts, EqualColumnsBecomeExplicitWidths) {
    const TPageParams page = PageOfTextWidth(8640);
    TSectFormat f;
    SetDefaultSectFormat(f);
    f.ColumnCount = 3;
    f.ColumnSpacing = 720;
    ExpandEqualColumns(f, page);
    // Writing the explicit widths must not turn the equal-columns flag off.
    EXPECT_EQ(1, f.EqualColumns);
    // Two gaps take 1440 of 8640, and 7200 / 3 = 2400.
    EXPECT_EQ((std::vector<int32_t>{2400, 720, 2400, 720, 2400}), WidthsAndSpacings(f));
    // Unequal columns take the equal geometry too; one column is left alone.
    f.EqualColumns = 0;
    f.ColumnCount = 2;
    ExpandEqualColumns(f, page);
    // One gap now: (8640 - 720) / 2 = 3960.
    EXPECT_EQ((std::vector<int32_t>{3960, 720, 3960}), WidthsAndSpacings(f));
    // The copy still holds 3960 from the two-column case, so a width recalculated for a single
    // column would show up as a difference.
    TSectFormat one = f;
    one.ColumnCount = 1;
    ExpandEqualColumns(one, page);
    EXPECT_EQ(f.Columns[0].Width, one.Columns[0].Width);
}

}  // namespace
