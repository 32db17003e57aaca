#pragma once
// The wait cursor: long work on the window's thread shows it over every
// window of the program until the work is over.

#include <cstdint>

namespace platform::ui {

// Sets the wait cursor at once (again while it shows: nothing); it stays
// until EndBusyCursor, which the program's next idle pass calls.
void ShowBusyCursor();
void EndBusyCursor();
bool BusyCursorShown();
// How often it was set since the program started.
uint32_t BusyCursorCount();

} // namespace platform::ui
