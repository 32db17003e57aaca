#pragma once
// The control base of our window classes: a component with a parent (where
// it shows), bounds, alignment, visibility, caption, font, colour, hint, tab
// order, events, and a WndProc-style message path (platform/ui/Messages.h).
//
// A control's native window is made by the concrete class; this header names
// no toolkit type, so everything above the platform layer can use controls.
// A plain `Control` is a custom-drawn window (paint it in OnPaint).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Component.h"
#include "platform/ui/Messages.h"

namespace platform {
class DeviceContext;
}

namespace platform::ui {

struct NativeWidget; // the toolkit side, private to the platform layer
class Form;
class Control;

enum Align : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum MouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum Alignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// Colours: a plain 0x00BBGGRR value, or a system colour index with the top
// bit set (resolved when painted, so it follows the desktop).
constexpr ColorRef SystemColorValue(int32_t index) { return 0x80000000u | static_cast<uint32_t>(index); }
inline constexpr ColorRef clBtnFace = SystemColorValue(kColorBtnFace);
inline constexpr ColorRef clBtnShadow = SystemColorValue(kColorBtnShadow);
inline constexpr ColorRef clBtnText = SystemColorValue(kColorBtnText);
inline constexpr ColorRef clWindow = SystemColorValue(kColorWindow);
inline constexpr ColorRef clWindowText = SystemColorValue(kColorWindowText);
inline constexpr ColorRef clHighlight = SystemColorValue(kColorHighlight);
inline constexpr ColorRef clHighlightText = SystemColorValue(kColorHighlightText);
inline constexpr ColorRef clInfoBk = SystemColorValue(kColorInfoBk);
inline constexpr ColorRef clInfoText = SystemColorValue(kColorInfoText);
inline constexpr ColorRef clGrayText = SystemColorValue(kColorGrayText);
inline constexpr ColorRef clNone = 0x1FFFFFFF;
inline constexpr ColorRef clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clBlue = 0xFF0000;
// The painted value of a colour (system colours resolved).
ColorRef ResolveColor(ColorRef c);

// A font description. Size is in points; a non-zero Height (pixels, negative
// for the character height) wins over Size.
struct FontDesc {
    std::string Name = "MS Sans Serif";
    int32_t Size = 8;
    int32_t Height = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    ColorRef Color = clWindowText;
    uint8_t CharSet = 1;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

using NotifyEvent = std::function<void(Component* sender)>;
using KeyEvent = std::function<void(Component* sender, uint16_t& key, ShiftState shift)>;
using KeyPressEvent = std::function<void(Component* sender, char16_t& key)>;
using MouseEvent = std::function<void(Component* sender, MouseButton button, ShiftState shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Component* sender, ShiftState shift, int x, int y)>;
using PaintEvent = std::function<void(Control* sender, platform::DeviceContext& dc)>;
// A message handler returns true when it handled the message (the rest of
// the path, including the native window, is skipped).
using MessageHandler = std::function<bool(Message& m)>;

class Control : public Component {
public:
    // A custom-drawn control (painted in OnPaint).
    explicit Control(Component* owner);
    ~Control() override;

    // ---- Parent and children --------------------------------------------
    Control* Parent() const { return parent_; }
    void SetParent(Control* parent);
    int ControlCount() const { return static_cast<int>(children_.size()); }
    Control* Controls(int index) const;
    // The form the control sits on (itself for a form), or nullptr.
    Form* ParentForm() const;
    bool ContainsControl(const Control* c) const;

    // ---- Geometry (pixels, relative to the parent's client area) ---------
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    virtual void SetClientSize(int width, int height);
    Rect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    Align GetAlign() const { return align_; }
    void SetAlign(Align a);
    // Lays out the aligned children again (runs on every resize).
    void Realign();

    // ---- State ------------------------------------------------------------
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible, and the window is shown.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual std::string GetText() const;
    virtual void SetText(const std::string& text);
    FontDesc Font() const;
    void SetFont(const FontDesc& font);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    ColorRef Color() const { return color_; }
    virtual void SetColor(ColorRef c);
    std::string Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    int32_t HelpContext = 0;

    // ---- Focus and painting ----------------------------------------------
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();
    void Invalidate();
    void Repaint();
    // Marks a rectangle of the client area for the next paint.
    void InvalidateRect(const Rect& r);
    // Moves the painted pixels of a client rectangle by (dx, dy) without
    // painting them again; what the move uncovers is marked for the next
    // paint, and marks already pending move with the pixels. The control's
    // painting must cover every pixel of the rectangle it is asked to paint.
    void ScrollRect(int dx, int dy, const Rect& r);

    // ---- Messages -----------------------------------------------------------
    // The message path: handlers set with SetMessageHandler, then the
    // class's own handling (events), then DefaultHandler (the native window).
    virtual void WndProc(Message& m);
    // The native window's handling of the message now being translated;
    // for messages sent from code it does the few things a native window
    // would (clipboard messages of edits, for instance).
    virtual void DefaultHandler(Message& m);
    intptr_t Perform(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void SetMessageHandler(uint32_t msg, MessageHandler handler); // empty: removes

    // WM_TIMER with WParam = id every `ms` milliseconds until KillTimer.
    bool SetTimer(uintptr_t id, uint32_t ms);
    bool KillTimer(uintptr_t id);

    // Runs what a click runs (OnClick; buttons also set the modal result).
    virtual void Click();

    // ---- Events -------------------------------------------------------------
    NotifyEvent OnClick, OnDblClick, OnChange, OnEnter, OnExit, OnResize;
    KeyEvent OnKeyDown, OnKeyUp;
    KeyPressEvent OnKeyPress;
    MouseEvent OnMouseDown, OnMouseUp;
    MouseMoveEvent OnMouseMove;
    PaintEvent OnPaint;

    NativeWidget* Native() const { return native_.get(); }

protected:
    Control(Component* owner, std::unique_ptr<NativeWidget> native);
    // Fires OnChange (controls call it when their value changes).
    virtual void Changed();
    // True when the control handles the key itself rather than the form
    // (a memo wants Return, a list wants the arrows).
    virtual bool WantsKey(uint16_t key, ShiftState shift) const;
    // False for controls that take no typed characters (buttons): a letter
    // typed there is an access key of the form.
    virtual bool WantsChars() const;
    // Runs the control's access key (the letter after "&" in its caption);
    // true when it is this control's.
    virtual bool Accelerate(char16_t upperChar);
public:
    // Windowed controls count in the tab order; painted-only ones (labels,
    // bevels, paint boxes, images, speed buttons) do not.
    virtual bool IsWindowed() const;
protected:
    // Paints after the native window; the default runs OnPaint.
    virtual void PaintControl(platform::DeviceContext& dc);
    // What is left of the client area after the aligned children (a form
    // puts its document area there).
    virtual void AlignRemainder(const Rect& rest);
    // Moves the native window to the stored bounds.
    virtual void ApplyBounds();
    // Whether a click gives the control the focus when it is no tab stop
    // (edits and lists: yes; painted and custom controls: only by code).
    void SetClickFocus(bool v);

private:
    friend struct NativeWidget;
    friend class Form;
    void Init();
    void HandleKeyDown(Message& m);
    void HandleChar(Message& m);
    void HandleMouse(Message& m);
    void ApplyFont();
    std::unique_ptr<NativeWidget> native_;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    std::unordered_map<uint32_t, MessageHandler> handlers_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Align align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentFont_ = true;
    bool tabStop_ = false;
    bool aligning_ = false;
    bool clickFocus_ = true;
    FontDesc font_;
    ColorRef color_ = clBtnFace;
    std::string hint_;
    std::string text_;
};

// The screen the program shows on.
int ScreenPixelsPerInch();
Rect ScreenWorkArea();
Size ScreenSize();
// Scales a 96-dpi measure to the screen (rounded to nearest).
int ScaleFrom96(int value);

// The access-key letter of a caption ("&Open" gives 'O'; "&&" is no key), 0 when none.
char16_t AccelChar(const std::string& caption);

// The device font of a font description at the screen's resolution.
platform::FontHandle MakeFontHandle(const FontDesc& font);
// A caption as it shows: "&Open" reads "Open" (the & marks the access key),
// "&&" is one "&".
std::string WithoutAccelerator(const std::string& caption);
// Draws a 3-D frame (raised: light top-left, dark bottom-right) one pixel wide.
void DrawFrame3D(platform::DeviceContext& dc, const Rect& r, bool raised);

// The control whose native window has the keyboard focus, or nullptr.
Control* FocusedControl();
// The control of ours under a screen point, or nullptr.
Control* ControlAtScreen(Point screen);
// A window holds the mouse (a button is down or a grab runs).
bool MouseCaptured();

// The pointer's shape over a control, by the program's cursor ids: 1 arrow,
// 2-5 the diagonal (NE-SW), vertical, diagonal (NW-SE) and horizontal
// sizing shapes, 6 wait, 7 no; from 8 on the program's own shapes, each
// shown as the desktop theme's nearest one. ControlCursor tells the id last
// set (0: none yet).
void SetControlCursor(Control& control, int32_t id);
// Moves of the pointer with no button held reach the control too.
void SetMouseTracking(Control& control, bool on);
int32_t ControlCursor(const Control& control);

// The control takes text from the desktop's input method (composed
// characters, Chinese, Japanese, Korean): each commit arrives as WM_IME_CHAR
// messages, and while the user composes, the pre-edit text shows in a
// small window of its own at the caret the control gives for WM_IME_REQUEST.
void SetInputMethodEnabled(Control& control, bool on);
// What a control answers to WM_IME_REQUEST; a control that answers sets
// Answered.
struct InputMethodRequest {
    Rect Caret;                   // client pixels
    std::u16string SurroundingText;  // the caret's paragraph
    int32_t CursorPosition = 0;   // the caret's place in it, in UTF-16 units
    bool Answered = false;
};

// Makes a control owned by `owner`, shown on `parent` at the given place:
// how dialogs lay out their controls.
template <typename T, typename... Args>
T* Place(Component* owner, Control* parent, int x, int y, int w, int h, Args&&... args) {
    T* c = new T(owner, std::forward<Args>(args)...);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

} // namespace platform::ui
