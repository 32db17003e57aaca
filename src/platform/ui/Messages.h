#pragma once
// The message path of our windows. Every window has a WndProc-style dispatch
// of a small record; the native events of the toolkit are turned into these
// records at the boundary, so a form or control can handle "WM_HELP" or
// "WM_USER + 5" the way the program's window code is written. The ids keep
// their customary values so that numbers written in logs and in code agree.
#include <cstdint>
#include <string>

namespace platform::ui {

class Control;

struct Message {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Window messages.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_PAINT = 0x000F; // LParam: the platform::Region to repaint, or 0
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_CANCELMODE = 0x001F;
inline constexpr uint32_t WM_HELP = 0x0053;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
// A character typed with Alt held (WParam the character), sent when the
// key-down before it was not taken.
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_COMMAND = 0x0111;
// One UTF-16 unit (WParam) of text the input method committed, LParam its
// index in the commit. Left
// unhandled (Result 0), the unit comes again as WM_CHAR.
inline constexpr uint32_t WM_IME_CHAR = 0x0286;
// The input method asks where the caret is and what text is around it:
// LParam points to an InputMethodRequest (Controls.h), valid during the call.
inline constexpr uint32_t WM_IME_REQUEST = 0x0288;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_MDIACTIVATE = 0x0222;
inline constexpr uint32_t WM_CUT = 0x0300;
inline constexpr uint32_t WM_COPY = 0x0301;
inline constexpr uint32_t WM_PASTE = 0x0302;
inline constexpr uint32_t WM_CLEAR = 0x0303;
inline constexpr uint32_t WM_UNDO = 0x0304;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;

// Messages of the class library itself (CM_BASE = 0xB000).
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_ACTIVATE = CM_BASE + 0;
inline constexpr uint32_t CM_DEACTIVATE = CM_BASE + 1;
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr uint32_t CM_FOCUSCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr uint32_t CM_SHOWINGCHANGED = CM_BASE + 33;
inline constexpr uint32_t CM_RELEASE = CM_BASE + 33 + 100; // our own: free a form from the event loop
// The pointer rests over the control: LParam points to a HintInfo (valid
// during the call). A control that answers sets the text (empty: no hint)
// and does not pass the message on; passed on, the control's Hint shows.
inline constexpr uint32_t CM_HINTSHOW = CM_BASE + 48;

// WM_ACTIVATE WParam values.
inline constexpr uintptr_t WA_INACTIVE = 0;
inline constexpr uintptr_t WA_ACTIVE = 1;
inline constexpr uintptr_t WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND values.
inline constexpr uintptr_t SC_CLOSE = 0xF060;
inline constexpr uintptr_t SC_CONTEXTHELP = 0xF180;

// Mouse-message WParam key flags.
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
inline constexpr uintptr_t MK_RBUTTON = 0x0002;
inline constexpr uintptr_t MK_SHIFT = 0x0004;
inline constexpr uintptr_t MK_CONTROL = 0x0008;
inline constexpr uintptr_t MK_MBUTTON = 0x0010;
// The program's own bit of a mouse message: the Alt key was held.
inline constexpr uintptr_t MK_ALT = 0x1000;
// The program's own bit of WM_MOUSEWHEEL: the delta is in pixels (a touchpad
// that scrolls smoothly) rather than in wheel units of 120 a notch.
inline constexpr uintptr_t MK_WHEELPIXELS = 0x2000;

// WM_MOUSEWHEEL carries the MK_ key flags in the low word of WParam and the
// signed delta (positive: away from the user, up) in the high word; LParam
// holds the pointer's client position as the other mouse messages do.
inline constexpr int WHEEL_DELTA = 120;
constexpr uintptr_t MakeWheelParam(uintptr_t keys, int delta) {
    return (keys & 0xFFFF) | (static_cast<uintptr_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16);
}
constexpr uintptr_t WheelKeys(uintptr_t wp) { return wp & 0xFFFF; }
constexpr int WheelDelta(uintptr_t wp) { return static_cast<int16_t>(static_cast<uint16_t>((wp >> 16) & 0xFFFF)); }

// Scroll-message codes (low word of WParam of WM_HSCROLL / WM_VSCROLL).
inline constexpr uint16_t SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                          SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// Mouse messages carry the client position in LParam: x in the low word,
// y in the high word, both signed 16-bit.
constexpr intptr_t MakePointParam(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int ParamX(intptr_t lp) { return static_cast<int16_t>(static_cast<uint32_t>(lp) & 0xFFFF); }
constexpr int ParamY(intptr_t lp) { return static_cast<int16_t>((static_cast<uint32_t>(lp) >> 16) & 0xFFFF); }

// WM_HELP carries a pointer to this record in LParam, valid during the call.
struct HelpInfo {
    int32_t HelpContext = 0; // the help context of the control that had the focus (or the form's)
    Control* Sender = nullptr; // that control
    int32_t MouseX = 0, MouseY = 0;
};

struct HintInfo {
    int32_t X = 0, Y = 0;  // the pointer, client pixels
    std::string Text;      // "\r" breaks lines
    int32_t MaxWidth = 0;       // pixels the hint may take, words wrapped to it; 0: no limit
    int32_t ReshowTimeout = 0;  // ms: asked again after this while the pointer stays; 0: never
};

// Virtual-key codes (the values key messages and shortcuts use).
enum : uint16_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
    VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6,
    VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12, VK_F13, VK_F14, VK_F15, VK_F16, VK_F17, VK_F18, VK_F19,
    VK_F20, VK_F21, VK_F22, VK_F23, VK_F24, VK_CLEAR = 0x0C, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_RMENU = 0xA5, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
};

// Shift state of key and mouse events.
using ShiftState = uint8_t;
enum : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };

// Shortcuts: a virtual key plus these bits (0 = none).
using ShortCut = uint16_t;
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// Dispatches at once through the control's WndProc; returns Result.
intptr_t SendMessage(Control* control, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
// Queues the message; it reaches the control's WndProc from the event loop.
// Messages for a control freed meanwhile are dropped. False without a control.
bool PostMessage(Control* control, uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);

} // namespace platform::ui
