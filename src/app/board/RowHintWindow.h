#pragma once
// A row's whole text shown exactly over the row of a side pane's list
// that cuts it, on top, without taking the activation.
#include <functional>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Forms.h"

class TRowHintWindow : public platform::ui::Form {
public:
    // The text is drawn in the font `font` gives, at `textAt` in the window.
    TRowHintWindow(std::function<platform::FontHandle()> font, platform::Point textAt);
    std::u16string Text;
    // Shows the text in the screen rectangle.
    void ActivateHint(const platform::Rect& screen, const std::u16string& text);
};
