#pragma once
// A preview window beside the open list of a combo box: it shows while the
// list is open and the program paints in it what the highlighted item
// looks like (a font, a size, a style). It never takes the activation, and
// grows when the painter asks for more room.
#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Forms.h"

namespace platform {
class DeviceContext;
}
namespace platform::ui {
class ComboBox;
}

class TComboBoxHint : public platform::ui::Form {
public:
    // Watches the box's list; owned by owner.
    TComboBoxHint(platform::ui::Component* owner, platform::ui::ComboBox& box, int width, int height);
    platform::ui::ComboBox& Box;
    // The highlighted item, -1 when none.
    int Highlighted = -1;
    // Paints the preview of the highlighted item (the whole client area).
    std::function<void(TComboBoxHint& hint, platform::DeviceContext& dc)> OnPaintPreview;
    // The preview shows only while this says so (empty: always).
    std::function<bool()> Wanted;
    // Makes the window at least this big, keeping it beside the list.
    void GrowTo(int width, int height);
    // Beside the open list: right of it, or left when the screen ends there.
    void Place();
};
