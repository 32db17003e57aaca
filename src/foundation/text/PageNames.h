#pragma once
// Display names of the paper presets: the two dimensions of a preset's name
// are marked with "^" and change places for landscape.
#include <string>

// "US Letter, 8 1/2 x 11 in" upright, "US Letter, 11 x 8 1/2 in" landscape;
// empty for an index outside the presets.
std::string PredefinedPageName(int presetIndex, bool landscape);
