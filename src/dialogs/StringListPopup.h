#pragma once
// A light pop-up list to pick one entry of a list of strings with the mouse
// or the keyboard, with type-ahead search; the status bar offers the
// document's bookmarks through it. A list taller than three quarters of the
// screen scrolls with button rows above and below it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/FormEx.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::ui {
class Timer;
}

// The scroll buttons: top row first, page up, line up; bottom row line
// down, page down, last.
enum TBrowseButton : int8_t { bbNone = -1, bbFirst, bbPageUp, bbLineUp, bbLineDown, bbPageDown, bbLast };

class TBrowseStrListForm : public TPopupStayOnTopForm {
public:
    TBrowseStrListForm(const std::vector<std::string>& list, platform::Point at, std::function<void(int)> callback);
    ~TBrowseStrListForm() override;

    std::vector<std::string> Items;
    int RowHeight = 0;
    int Page = 0;            // visible rows
    int TopIndex = 0;
    int Selected = 0;
    bool ScrollMode = false;
    std::u16string Typed;    // the type-ahead text
    int8_t Pressed = bbNone; // the scroll button held down
    int RepeatCount = 0;
    platform::ui::Control* Area = nullptr;    // paints the list, takes the input
    platform::ui::Timer* RepeatTimer = nullptr;

    void Select(int index);
    void ScrollBy(int8_t button);
    // One tick of the auto-repeat timer.
    void Tick();
    // The list area (rows) and a button's area, in the form's client pixels.
    platform::Rect ListRect() const;
    platform::Rect ButtonRect(int8_t button) const;
    // The row under a client point, -1 when none; the button there, or bbNone.
    int RowAt(int x, int y) const;
    int8_t ButtonAt(int x, int y) const;
    // Whether a button's direction can scroll now.
    bool ButtonEnabled(int8_t button) const;
    // Where the caret stands: after the type-ahead text in the selected row.
    platform::Point CaretPoint() const;

private:
    void Paint(platform::DeviceContext& dc);
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void KeyDown(uint16_t& key);
    void KeyPress(char16_t key);
    void Choose();
    void SetTop(int top);
    void PlaceCaret();
    std::function<void(int)> callback_;
    platform::Point pointer_;  // where the pointer was last seen over the list
    bool mouseDown_ = false;
    bool chosen_ = false;
};

// Opens the pop-up at a screen point (nothing for an empty list); choosing
// an entry calls the callback with its index before the pop-up closes.
void ShowStringListPopup(const std::vector<std::string>& list, platform::Point at, std::function<void(int)> callback);
// The open pop-up, or nullptr.
TBrowseStrListForm* StringListPopup();
// Closes the open pop-up, if any.
void CloseStringListPopup();
