#pragma once
// The quiet moments of the program: the idle step that runs whenever the
// event queue has drained and the loop is about to wait, and the time since
// the user last gave any input (keys, buttons, the wheel, pointer moves),
// from which background work decides whether the user is busy.
#include <cstdint>
#include <functional>

namespace platform::ui {

// Installs the idle step (empty: none); returns the previous one. It runs
// from the event loop only, never re-entered.
std::function<void()> SetIdleHandler(std::function<void()> handler);
// Runs the idle step now, as the loop would (tests drive it this way).
void RunIdleHandler();

// A monotonic clock in milliseconds.
int64_t TickCountMs();
// The longest pause between the clicks of a double click, in milliseconds
// (the desktop's setting).
int32_t DoubleClickTimeMs();
// How many lines one notch of the wheel scrolls (the desktop's setting; at
// least 1).
int32_t WheelScrollLines();
// Milliseconds since the last input to any window of the program (or since
// MarkInput); counted from the first call when there was none yet.
int64_t MillisecondsSinceInput();
// Counts as input now (commands the user gave by other roads).
void MarkInput();

// Sees every key pressed or released in any window of the program, once,
// before the window handles it (auto-repeats left out); returns the
// previous observer. For key sequences no single window owns.
using KeyObserver = std::function<void(bool down, uint16_t virtualKey, uint8_t shift)>;
KeyObserver SetKeyObserver(KeyObserver observer);

// True while a modal dialog or message box is open.
bool ModalWindowOpen();
// True when a window of the program is the active window of the desktop.
bool ApplicationActive();

} // namespace platform::ui
