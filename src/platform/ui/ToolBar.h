#pragma once
// A tool bar row and its buttons. The bar places its controls left to right
// in the order they are appended (the program decides what fits); buttons
// take their pictures from the bar's picture list, greyed while disabled.
// A button is a plain button, a separator, or a drop-down button whose
// arrow part opens its menu; it can be down (checked) or show the mixed
// look of a selection that is partly formatted, and OnPaint draws over it
// after the button itself is painted.
#include <cstdint>

#include "platform/ui/Controls.h"

namespace platform {
class ImageList;
}

namespace platform::ui {

class PopupMenu;

enum ToolButtonStyle : uint8_t { tbsButton, tbsDropDown, tbsSeparator };

class ToolBar : public Control {
public:
    explicit ToolBar(Component* owner);
    void SetImages(const platform::ImageList* images);
    const platform::ImageList* Images() const { return images_; }
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonSize(int width, int height);
    // Makes the control the bar's last and places it after the one before.
    void Append(Control* control);
    // The right edge of the last control (the first control starts at 1).
    int RightEdge() const;
    // Right click: this menu at the pointer.
    PopupMenu* ContextMenu = nullptr;
private:
    const platform::ImageList* images_ = nullptr;
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
};

class ToolButton : public Control {
public:
    explicit ToolButton(Component* owner);
    bool IsWindowed() const override { return false; }
    ToolButtonStyle Style() const { return style_; }
    void SetStyle(ToolButtonStyle style);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Down() const { return down_; }
    void SetDown(bool v);
    bool Mixed() const { return mixed_; }
    void SetMixed(bool v);
    // The menu of the arrow part (drop-down buttons) or of a click that
    // opens a palette; owned elsewhere.
    PopupMenu* DropdownMenu = nullptr;
    // Opens the drop-down menu below the button (returns when it closes).
    void ShowDropDown();
    bool DropDownShown() const { return dropDownShown_; }
    // Width of the arrow part of a drop-down button.
    int ArrowWidth() const;
    // Takes the pictures and size of the bar it is on.
    void ApplyImages();
    void Click() override;
    // Runs before the drop-down menu opens (the program fills it).
    NotifyEvent OnDropDown;
protected:
    void PaintControl(platform::DeviceContext& dc) override;
private:
    ToolButtonStyle style_ = tbsButton;
    int imageIndex_ = -1;
    bool down_ = false;
    bool mixed_ = false;
    bool dropDownShown_ = false;
};

} // namespace platform::ui
