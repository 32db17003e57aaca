#pragma once
// Input as the user gives it, for tests and demos: real toolkit events sent
// to the windows, so the whole road (native window, message path, events)
// runs as it does for a person at the keyboard.
#include <cstdint>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Controls.h"

namespace platform::ui {

class MenuItem;

// A left click (press and release) at a client point; -1 means the centre.
void SimulateClick(Control& control, int x = -1, int y = -1);
void SimulateDoubleClick(Control& control, int x = -1, int y = -1);
// A click (twice: a double click) on an item of a list at a point of its
// scrolled area (where the list's item rectangles are given).
void SimulateItemClick(Control& list, int x, int y, bool twice = false);
// A key press and release at the control with the keyboard focus (or the
// active window). Printable keys carry their character. False when no
// window could take it.
// The parts of a click and a drag, one at a time, with Shift and Ctrl as
// given (ssShift, ssCtrl): the press, a move with the button held, the
// release, and the second press of a double click.
void SimulateMouseDown(Control& control, int x, int y, ShiftState shift = 0);
void SimulateMouseMove(Control& control, int x, int y, ShiftState shift = 0);
// A move with no button held.
void SimulateMouseHover(Control& control, int x, int y, ShiftState shift = 0);
void SimulateMouseUp(Control& control, int x, int y, ShiftState shift = 0);
// The desktop's pointer put over (x, y) of the control with no event sent:
// what asks where the pointer is afterwards finds it there.
void SimulatePointerAt(Control& control, int x, int y);
// The pointer resting at (x, y), delivered where the toolkit delivers it (the
// child window under the point); returns the hint then shown, "" for none.
std::string SimulateHintRest(Control& control, int x, int y);
// The width in pixels that one line of a shown hint takes.
int HintLineWidth(const std::string& line);
void SimulateMouseDoubleDown(Control& control, int x, int y, ShiftState shift = 0);
// A press (down), or the release, of any button; twice: the second press
// of a double click.
void SimulateButton(Control& control, MouseButton button, bool down, int x, int y, ShiftState shift = 0,
                    bool twice = false);
// A turn of the wheel over a client point (-1: the centre): delta in wheel
// units (120 a notch, positive away from the user), or in pixels as a
// touchpad scrolls when `pixels` is set.
void SimulateWheel(Control& control, int delta, ShiftState shift = 0, int x = -1, int y = -1, bool pixels = false);
bool SimulateKey(uint16_t virtualKey, ShiftState shift = 0);
// The release alone of a key held down (Alt let go after an Alt code).
bool SimulateKeyUp(uint16_t virtualKey, ShiftState shift = 0);
// AltGr pressed or released alone at the focused control.
bool SimulateAltGr(bool down);
// Types the text (UTF-8) key by key at the focused control.
bool SimulateTyping(const std::string& text);
// What the desktop's input method sends to the focused window: the text
// being composed (pre-edit, its cursor at its end; "" ends composing), and
// text committed (UTF-8). False when that window takes no input-method text.
bool SimulateInputMethod(const std::string& preedit, const std::string& commit = "");
// The pre-edit text shown at the control's caret; "" when none shows.
std::string ShownComposition(const Control& control);
// What the focused window tells the input method: the cursor's rectangle
// (window pixels), the text around the caret and the caret's place in it.
struct InputMethodAnswer {
    bool Enabled = false;
    Rect Cursor;
    std::string SurroundingText;
    int CursorPosition = -1;
};
InputMethodAnswer QueryInputMethod();
// Opens the menu of a title of a window's menu bar, as a click on the
// title does; false when it did not open.
bool SimulateMenuOpen(MenuItem& title);
// Picks a menu item as the user does: in its open menu when it is shown,
// else by triggering it.
void SimulateMenuChoice(MenuItem& item);
// The text a menu item shows in its menu (none for a separator line).
std::string ShownMenuText(const MenuItem& item);
// What the control shows now, painted afresh (32-bit bitmap).
platform::Bitmap CaptureControl(Control& control);
// What the screen shows of the control now: the window's last painted
// picture, with only the parts repainted that were marked for it (32-bit
// bitmap; empty when the window is not shown).
platform::Bitmap CaptureShown(Control& control);
// Saves that picture as a PNG file; false when it cannot be written.
bool SaveControlImage(Control& control, const std::string& path);
// A picture of the whole screen as PNG, open menus included (the left top
// part of width by height pixels when both are given).
bool SaveScreenImage(const std::string& path, int width = 0, int height = 0);

// What the title bar's help button does (the active form is asked first).
void SimulateContextHelpButton();

// Runs the event loop for `ms` milliseconds (0: only what is pending).
void PumpEvents(int ms = 0);

} // namespace platform::ui
