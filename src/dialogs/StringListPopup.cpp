/*
 * Shows a list of strings in a pop-up and hands the index of the chosen one to a callback.
 * ShowStringListPopup closes an earlier pop-up, builds the form, shows it and focuses its area;
 * the constructor routes the area's paint, mouse and key events to the form's methods. Hovering,
 * arrow keys and typed letters move the selection through Select, while the scroll buttons move
 * the view through SetTop. Both end in PlaceCaret, which checks the typed text and repaints. The
 * destructor saves the view in g_memory, where the next constructor looks for it.
 */
#include "dialogs/StringListPopup.h"

#include <algorithm>
#include <utility>

#include "foundation/text/CodePages.h"
#include "foundation/text/TextUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Desktop.h"
#include "platform/ui/ExtCtrls.h"

using namespace platform::ui;
using platform::Point;
using platform::Rect;

namespace {

// Set by the constructor and cleared by the destructor, so it is null while no pop-up exists.
TBrowseStrListForm* g_popup = nullptr;

// What the last pop-up showed, so an unchanged list opens as it closed.
struct TBrowseMemory {
    // -1 means nothing is remembered yet. The texts are kept beside the indexes so that a list
    // with other entries at those places does not take over the old view.
    int Top = -1;
    std::string TopText;
    int Selected = -1;
    std::string SelectedText;
};
TBrowseMemory g_memory;

constexpr int kFrame = 3;       // the frame round the rows
constexpr int kTextLeft = 17;   // the text's indent in a row
// Tick scrolls from its second call on, so a held button starts moving after about 300 ms and then
// steps every 150 ms.
constexpr uint32_t kRepeatMs = 150;

// The list area: its arrows, page keys and letters are its own.
class TBrowseArea : public Control {
public:
    using Control::Control;

protected:
    bool WantsKey(uint16_t, ShiftState) const override { return true; }
    bool WantsChars() const override { return true; }
};

// Measures with the font selected in dc, so the caller selects the font first.
int32_t TextWidth(const platform::DeviceContext& dc, const std::string& text) {
    return dc.TextExtentW(Utf8ToWide(text)).cx;
}

// The text cut with "..." to fit the width.
std::string Fitted(const platform::DeviceContext& dc, const std::string& text, int width) {
    if (TextWidth(dc, text) <= width) return text;
    std::u16string w = Utf8ToWide(text);
    while (!w.empty() && TextWidth(dc, WideToUtf8(w) + "...") > width) w.pop_back();
    // Characters are dropped by UTF-16 unit, so the cut can fall inside a surrogate pair; a high
    // half left at the end goes too.
    if (!w.empty() && w.back() >= 0xD800 && w.back() < 0xDC00) w.pop_back();
    return WideToUtf8(w) + "...";
}

// Whether the entry begins with the typed text, case aside.
bool BeginsWith(const std::string& entry, const std::u16string& typed) {
    const std::u16string w = Utf8ToWide(entry);
    if (typed.empty()) return true;
    if (w.size() < typed.size()) return false;
    // Compares as many UTF-16 units as were typed: "ab" against "Abacus" compares "Ab" with "ab".
    return SameTextLocale(WideToUtf8(w.substr(0, typed.size())), WideToUtf8(typed));
}

// A small filled triangle pointing up or down, its point at (cx, y).
void Triangle(platform::DeviceContext& dc, int cx, int y, int height, bool up, platform::ColorRef color) {
    const platform::Brush brush = platform::SolidBrush(ResolveColor(color));
    // Row i is 2 * i + 1 pixels wide, so a height of 3 gives rows of 1, 3 and 5, counted away from
    // the point.
    for (int i = 0; i < height; ++i) {
        const int row = up ? y + i : y - i;
        dc.FillRect({cx - i, row, cx + i + 1, row + 1}, brush);
    }
}

}  // namespace

// The list must have at least one entry: Select, PlaceCaret and CaretPoint rely on Selected being
// a valid index.
TBrowseStrListForm::TBrowseStrListForm(const std::vector<std::string>& list, Point at, std::function<void(int)> callback)
    : TPopupStayOnTopForm(nullptr), Items(list), callback_(std::move(callback)) {
    Name = "BrowseStrListForm";
    g_popup = this;
    Area = new TBrowseArea(this);
    Area->SetParent(this);
    Area->SetAlign(alClient);
    Area->SetTabStop(true);
    Area->SetColor(clBtnFace);

    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(Font()));
    const platform::Size screen = ScreenSize();
    int widest = 0, tallest = 0;
    // An empty entry is measured as a space, so a list of blank entries still gets the height of a
    // text row.
    for (const std::string& s : Items) {
        const platform::Size e = dc.TextExtentW(Utf8ToWide(s.empty() ? std::string(" ") : s));
        widest = std::max(widest, int(e.cx));
        tallest = std::max(tallest, int(e.cy));
    }
    // Three pixels above the text and three below, which Paint and CaretPoint count on. The
    // minimum of 1 keeps the divisions by RowHeight valid.
    RowHeight = std::max(1, tallest + 6);
    // The 40 is the frame on both sides (6) plus the 34 that Paint takes off a row's width, so an
    // entry is cut only when the screen limit applies. On a screen 1200 wide, text gets at most
    // 800 and the pop-up 840.
    const int width = std::min(screen.cx * 2 / 3, widest) + 40;
    const int count = int(Items.size());
    int height = count * RowHeight + 2 * kFrame;
    if (height > screen.cy * 3 / 4) {
        // Two rows go to the scroll buttons; at least one row of the list stays.
        ScrollMode = true;
        // With a screen 900 high and rows of 20, (675 - 6) / 20 gives 33 rows: 31 for the list, 2
        // for buttons, and a height of 666.
        const int rows = std::max(3, (screen.cy * 3 / 4 - 2 * kFrame) / RowHeight);
        Page = rows - 2;
        height = rows * RowHeight + 2 * kFrame;
    } else {
        Page = count;
    }

    // The view the list had when the last pop-up closed, when it still fits.
    if (g_memory.Top >= 0 && g_memory.Top + Page <= count && Items[g_memory.Top] == g_memory.TopText)
        TopIndex = g_memory.Top;
    if (g_memory.Selected >= 0 && g_memory.Selected < count && Items[g_memory.Selected] == g_memory.SelectedText)
        Selected = g_memory.Selected;
    else
        Selected = TopIndex;
    // The scroll buttons can leave the selection outside the view. It is brought back as the last
    // row shown: Selected 20 with Page 10 gives TopIndex 11.
    if (Selected < TopIndex || Selected >= TopIndex + Page) TopIndex = std::clamp(Selected - Page + 1, 0, count - Page);

    // At the point, moved so the pop-up stays on the screen.
    int x = at.x, y = at.y;
    if (x + width > screen.cx) x = screen.cx - width;
    // Opens upwards from the point when there is room above, otherwise against the bottom edge. At
    // y 800 with height 300 on a screen 900 high, it starts at 500.
    if (y + height > screen.cy) y = at.y - height >= 0 ? at.y - height : screen.cy - height;
    SetBounds(std::max(0, x), std::max(0, y), width, height);

    Area->OnPaint = [this](Control*, platform::DeviceContext& dc) { Paint(dc); };
    Area->OnMouseDown = [this](Component*, MouseButton, ShiftState, int x, int y) { MouseDown(x, y); };
    Area->OnMouseMove = [this](Component*, ShiftState, int x, int y) { MouseMove(x, y); };
    Area->OnMouseUp = [this](Component*, MouseButton, ShiftState, int x, int y) { MouseUp(x, y); };
    Area->OnKeyDown = [this](Component*, uint16_t& key, ShiftState) { KeyDown(key); };
    // The character is consumed even when KeyPress ignores it.
    Area->OnKeyPress = [this](Component*, char16_t& key) {
        KeyPress(key);
        key = 0;
    };
    RepeatTimer = new Timer(this);
    RepeatTimer->SetInterval(kRepeatMs);
    RepeatTimer->OnTimer = [this](Component*) { Tick(); };
    RepeatTimer->SetEnabled(false);
}

TBrowseStrListForm::~TBrowseStrListForm() {
    const int count = int(Items.size());
    // Saved on any close, Escape included, not only after a choice.
    if (TopIndex >= 0 && TopIndex < count) g_memory = {TopIndex, Items[TopIndex], Selected, Items[Selected]};
    if (g_popup == this) g_popup = nullptr;
}

Rect TBrowseStrListForm::ListRect() const {
    const int top = kFrame + (ScrollMode ? RowHeight : 0);
    return {kFrame, top, ClientWidth() - kFrame, top + Page * RowHeight};
}

// The upper strip holds first, page up and a wide line up; the lower strip mirrors it. Without
// scroll mode the rectangle is empty, so ButtonAt finds no button.
Rect TBrowseStrListForm::ButtonRect(int8_t b) const {
    if (!ScrollMode || b < bbFirst || b > bbLast) return {};
    const int left = kFrame, right = ClientWidth() - kFrame, h = RowHeight;
    const int top = kFrame, bottom = ListRect().bottom;
    switch (b) {
    case bbFirst: return {left, top, left + h, top + h};
    case bbPageUp: return {left + h, top, left + 2 * h, top + h};
    case bbLineUp: return {left + 2 * h, top, right, top + h};
    case bbLineDown: return {left, bottom, right - 2 * h, bottom + h};
    case bbPageDown: return {right - 2 * h, bottom, right - h, bottom + h};
    default: return {right - h, bottom, right, bottom + h};
    }
}

int TBrowseStrListForm::RowAt(int x, int y) const {
    const Rect r = ListRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
    // With the list starting at 23, rows of 20 and TopIndex 5, y 65 gives 5 + 42 / 20 = row 7.
    const int row = TopIndex + (y - r.top) / RowHeight;
    return row < int(Items.size()) ? row : -1;
}

int8_t TBrowseStrListForm::ButtonAt(int x, int y) const {
    for (int8_t b = bbFirst; b <= bbLast; ++b) {
        const Rect r = ButtonRect(b);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return b;
    }
    return bbNone;
}

bool TBrowseStrListForm::ButtonEnabled(int8_t b) const {
    // Relies on the three upward buttons coming first in the numbering, as Paint does. MouseDown
    // does not ask this; a click on a greyed button ends in SetTop, which finds nothing to change.
    if (b <= bbLineUp) return TopIndex > 0;
    return TopIndex + Page < int(Items.size());
}

Point TBrowseStrListForm::CaretPoint() const {
    platform::DeviceContext dc;
    dc.SelectFont(MakeFontHandle(Font()));
    const std::u16string entry = Utf8ToWide(Items[Selected]);
    // The entry's own letters are measured, not the typed ones, since their case and so their
    // width may differ.
    const std::u16string lead = entry.substr(0, std::min(entry.size(), Typed.size()));
    const Rect r = ListRect();
    return {r.left + kTextLeft + int(dc.TextExtentW(lead).cx), r.top + (Selected - TopIndex) * RowHeight + 3};
}

void TBrowseStrListForm::PlaceCaret() {
    // The typed text lasts only while the selected entry begins with it; moving to another entry
    // by mouse or arrows usually starts a new search.
    if (!Typed.empty() && !BeginsWith(Items[Selected], Typed)) Typed.clear();
    Area->Invalidate();
}

void TBrowseStrListForm::Select(int index) {
    const int count = int(Items.size());
    index = std::clamp(index, 0, count - 1);
    // Mouse moves within one row end here, without a repaint.
    if (index == Selected) return;
    Selected = index;
    // Scrolls just far enough to show the row: from TopIndex 0 with Page 10, index 12 gives
    // TopIndex 3.
    if (index < TopIndex) TopIndex = index;
    else if (index >= TopIndex + Page) TopIndex = index - Page + 1;
    PlaceCaret();
}

void TBrowseStrListForm::SetTop(int top) {
    top = std::clamp(top, 0, std::max(0, int(Items.size()) - Page));
    if (top == TopIndex) return;
    TopIndex = top;
    PlaceCaret();
}

// Page steps keep one row in common with the old view: with Page 10 and TopIndex 20, page up goes
// to 11 and page down to 29, if the list is long enough.
void TBrowseStrListForm::ScrollBy(int8_t b) {
    const int count = int(Items.size());
    switch (b) {
    case bbFirst: SetTop(0); break;
    case bbPageUp: SetTop(std::max(0, TopIndex - (Page - 1))); break;
    case bbLineUp: SetTop(TopIndex - 1); break;
    case bbLineDown: SetTop(std::min(count - Page, TopIndex + 1)); break;
    case bbPageDown: SetTop(std::min(count - Page, TopIndex + std::max(1, Page - 1))); break;
    case bbLast: SetTop(count - Page); break;
    default: break;
    }
}

void TBrowseStrListForm::Tick() {
    if (Pressed == bbNone) return;
    // Repeating pauses while the pointer is off the held button and resumes when it returns.
    if (ButtonAt(pointer_.x, pointer_.y) != Pressed) return;
    if (++RepeatCount >= 2) ScrollBy(Pressed);
}

void TBrowseStrListForm::Choose() {
    // The flag is set before the callback runs, so a callback that leads back here does not run a
    // second time.
    if (chosen_) return;
    chosen_ = true;
    RepeatTimer->SetEnabled(false);
    // The callback runs while the list is still there; it may open windows.
    if (callback_) callback_(Selected);
    Release();
}

void TBrowseStrListForm::MouseDown(int x, int y) {
    mouseDown_ = true;
    pointer_ = {x, y};
    const int row = RowAt(x, y);
    if (row >= 0) {
        Select(row);
        return;
    }
    Pressed = ButtonAt(x, y);
    RepeatCount = 0;
    if (Pressed != bbNone) RepeatTimer->SetEnabled(true);
}

void TBrowseStrListForm::MouseMove(int x, int y) {
    pointer_ = {x, y};
    // While a scroll button is held, dragging over the rows leaves the selection alone.
    if (Pressed != bbNone) return;
    const int row = RowAt(x, y);
    if (row >= 0) Select(row);
}

void TBrowseStrListForm::MouseUp(int x, int y) {
    // A release whose press did not land in this pop-up is ignored.
    if (!mouseDown_) return;
    mouseDown_ = false;
    if (Pressed == bbNone) {
        // MouseDown and MouseMove have already selected the row under the pointer. A release off
        // the rows chooses nothing and leaves the pop-up open.
        if (RowAt(x, y) >= 0) Choose();
        return;
    }
    // A line button that auto-repeat already moved takes no extra step.
    const bool repeated = (Pressed == bbLineUp || Pressed == bbLineDown) && RepeatCount >= 2;
    // A click takes its step on release, and only if the pointer is still on the button.
    if (ButtonAt(x, y) == Pressed && !repeated) ScrollBy(Pressed);
    RepeatTimer->SetEnabled(false);
    Pressed = bbNone;
    RepeatCount = 0;
}

void TBrowseStrListForm::KeyDown(uint16_t& key) {
    const int count = int(Items.size());
    switch (key) {
    case VK_RETURN: Choose(); break;
    case VK_ESCAPE: Release(); break;
    case VK_PRIOR: Select(std::max(0, Selected - Page + 1)); break;
    case VK_NEXT: Select(std::min(count - 1, Selected + Page - 1)); break;
    case VK_END: Select(count - 1); break;
    case VK_HOME: Select(0); break;
    case VK_UP: Select(std::max(0, Selected - 1)); break;
    case VK_DOWN: Select(std::min(count - 1, Selected + 1)); break;
    // Other keys keep their value, so letters can still arrive in KeyPress.
    default: return;
    }
    key = 0;
}

void TBrowseStrListForm::KeyPress(char16_t key) {
    if (key < 32 || chosen_) return;
    Typed += key;
    int match = -1;
    for (int i = 0; i < int(Items.size()) && match < 0; ++i)
        if (BeginsWith(Items[i], Typed)) match = i;
    // A miss drops the whole typed text, so the next letter starts a fresh search.
    if (match < 0) {
        Typed.clear();
        platform::SystemBeep();
        Area->Invalidate();
        return;
    }
    // A selected entry that still fits stays, even if an earlier one fits too. With "Bar" and
    // "Bat" listed and "Bat" selected, "ba" stays on "Bat" and "bar" moves to "Bar".
    if (BeginsWith(Items[Selected], Typed)) Area->Invalidate();
    else Select(match);
}

void TBrowseStrListForm::Paint(platform::DeviceContext& dc) {
    const int w = ClientWidth(), h = ClientHeight();
    const platform::Brush face = platform::SolidBrush(ResolveColor(clBtnFace));
    dc.FillRect({0, 0, w, h}, face);
    dc.FillRect({0, 0, w, 1}, platform::SolidBrush(ResolveColor(clWhite)));
    dc.FillRect({0, 0, 1, h}, platform::SolidBrush(ResolveColor(clWhite)));
    dc.FillRect({0, h - 1, w, h}, platform::SolidBrush(ResolveColor(clBtnShadow)));
    dc.FillRect({w - 1, 0, w, h}, platform::SolidBrush(ResolveColor(clBtnShadow)));
    dc.SelectFont(MakeFontHandle(Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    const Rect list = ListRect();
    for (int row = 0; row < Page && TopIndex + row < int(Items.size()); ++row) {
        const int index = TopIndex + row;
        const Rect r{list.left, list.top + row * RowHeight, list.right, list.top + (row + 1) * RowHeight};
        const bool selected = index == Selected;
        dc.FillRect(r, platform::SolidBrush(ResolveColor(selected ? clHighlight : clBtnFace)));
        dc.SetTextColor(ResolveColor(selected ? clHighlightText : clBtnText));
        dc.TextOutW(r.left + kTextLeft, r.top + 3, Utf8ToWide(Fitted(dc, Items[index], r.right - r.left - 34)));
    }
    if (Area->Focused() && !Items.empty()) {
        const Point c = CaretPoint();
        // The caret is painted as a one-pixel bar in the highlighted text's colour, as tall as the
        // row without its margins.
        dc.FillRect({c.x, c.y, c.x + 1, c.y + RowHeight - 6}, platform::SolidBrush(ResolveColor(clHighlightText)));
    }
    if (!ScrollMode) return;
    for (int8_t b = bbFirst; b <= bbLast; ++b) {
        const Rect r = ButtonRect(b);
        const platform::ColorRef color = ButtonEnabled(b) ? clBtnText : clGrayText;
        const bool up = b <= bbLineUp;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        const int size = std::max(2, RowHeight / 4);
        // One triangle a line, two a page; first and last stand against a bar.
        if (b == bbLineUp || b == bbLineDown) {
            Triangle(dc, cx, up ? cy - size / 2 : cy + size / 2, size, up, color);
        } else {
            // The two page triangles meet at the centre: for an upward button with size 5 and cy
            // 50 they fill 45 to 49 and 50 to 54.
            Triangle(dc, cx, up ? cy - size : cy + size, size, up, color);
            if (b == bbPageUp || b == bbPageDown) Triangle(dc, cx, cy, size, up, color);
            else {
                const int bar = up ? cy - size - 2 : cy + size + 1;
                dc.FillRect({cx - size, bar, cx + size + 1, bar + 1}, platform::SolidBrush(ResolveColor(color)));
            }
        }
    }
}

void ShowStringListPopup(const std::vector<std::string>& list, Point at, std::function<void(int)> callback) {
    // An empty list leaves a pop-up that is already open as it is, and the callback is not called.
    if (list.empty()) return;
    // Must come before the new form is built: the old destructor saves the view that the new
    // constructor reads.
    CloseStringListPopup();
    auto* form = new TBrowseStrListForm(list, at, std::move(callback));
    form->Show();
    form->Area->SetFocus();
}

TBrowseStrListForm* StringListPopup() { return g_popup; }

void CloseStringListPopup() {
    // The destructor clears g_popup, so a second call does nothing. The callback is not run.
    if (g_popup) delete g_popup;
}
