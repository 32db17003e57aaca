#pragma once
// Column layouts shared by the Columns dialog and the toolbar's column
// commands: the eight ready-made layouts and turning equal columns into
// explicit widths.
#include <array>
#include <cstdint>

#include "document/model/Section.h"

// The ready-made layouts: one to six equal columns, then "Left" (a narrow
// column before a wide one) and "Right" (the other way round).
enum TColumnPreset : int32_t {
    cpOne = 0, cpTwo, cpThree, cpFour, cpFive, cpSix, cpLeft, cpRight,
};
inline constexpr int32_t ColumnPresetCount = 8;
inline constexpr int32_t ColumnPresetSpacing = 720;  // twips
using TColumnPresets = std::array<TSectFormat, ColumnPresetCount>;

// The layouts for a page: "Left" and "Right" split its text width, less
// the spacing, into a third and two thirds.
TColumnPresets CalcColumnPresets(const TPageParams& page);

// With two or more columns, every column record takes the width and the
// spacing after it that equal columns would have on the page; the equal
// switch keeps its value.
void ExpandEqualColumns(TSectFormat& layout, const TPageParams& page);
