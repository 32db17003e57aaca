#pragma once
// Text cut to the room it is shown in.
#include <functional>
#include <string>

// UTF-8 text as it fits `room` (in the unit `width` measures): whole when it
// fits, else cut by whole characters from its end with "..." added; empty
// when not even "..." fits.
std::string EllipsizeToWidth(const std::string& text, int room, const std::function<int(const std::string&)>& width);
