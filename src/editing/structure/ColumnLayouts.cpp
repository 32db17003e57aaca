/*
 * Builds the section formats of the ready-made column layouts for a page and turns an equal
 * division into explicit column records, with ColumnGeometry working out the equal widths.
 */
#include "editing/structure/ColumnLayouts.h"

#include <algorithm>

TColumnPresets CalcColumnPresets(const TPageParams& page) {
    TColumnPresets presets{};
    for (int32_t i = cpOne; i <= cpSix; ++i) {
        TSectFormat& f = presets[size_t(i)];
        SetDefaultSectFormat(f);
        f.ColumnCount = i + 1;
        f.EqualColumns = 1;
        f.ColumnSpacing = ColumnPresetSpacing;
    }
    const int32_t s = ColumnPresetSpacing;
    const int32_t rest = std::max(0, page.TextWidth - s);
    for (int32_t i : {int32_t(cpLeft), int32_t(cpRight)}) {
        TSectFormat& f = presets[size_t(i)];
        SetDefaultSectFormat(f);
        f.ColumnCount = 2;
        f.EqualColumns = 0;
        f.ColumnSpacing = s;
        // A text width of 9360 leaves 8640 after the spacing, giving 2880 and 5760. Both divisions
        // round down, so a twip of the rest can go unused.
        const int32_t narrow = rest / 3, wide = rest * 2 / 3;
        f.Columns[0].Width = i == cpLeft ? narrow : wide;
        f.Columns[0].Spacing = s;
        f.Columns[1].Width = i == cpLeft ? wide : narrow;
        f.Columns[1].Spacing = 0;
        for (int32_t n = 0; n < 2; ++n) ColumnGeometry(f, page, n, f.Columns[n]);
    }
    return presets;
}

void ExpandEqualColumns(TSectFormat& layout, const TPageParams& page) {
    if (layout.ColumnCount < 2) return;
    const int32_t c = std::min(layout.ColumnCount, MaxSectionColumns);
    // The geometry is read from this copy, so the loop can overwrite the layout's own columns
    // while its equal switch is left alone.
    TSectFormat equal = layout;
    equal.EqualColumns = 1;
    // A spacing not given (a mixed selection) counts as the usual one.
    if (equal.ColumnSpacing < 0) equal.ColumnSpacing = ColumnPresetSpacing;
    for (int32_t n = 0; n < c; ++n) ColumnGeometry(equal, page, n, layout.Columns[n]);
    // The last column has nothing after it.
    layout.Columns[c - 1].Spacing = 0;
}
