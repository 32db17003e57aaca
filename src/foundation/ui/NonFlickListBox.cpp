#include "foundation/ui/NonFlickListBox.h"

#include <algorithm>

#include "foundation/graphics/Colors.h"

using namespace platform::ui;

TNonFlickListBox::TNonFlickListBox(Component* owner, ListBoxStyle style) : ListBox(owner, style) {
    SetColor(PaintedBackground());
}

void TNonFlickListBox::SetBackgroundColor(uint32_t c) {
    background_ = c;
    SetColor(PaintedBackground());
}

platform::ColorRef TNonFlickListBox::PaintedBackground() const {
    if (background_ == kListSystemBackground) return clWindow;
    if (background_ == kListSchemeBackground) {
        if (TColorManager* m = GetColorManager()) return m->CurrentPalette()[csPageBackground].Color & 0xFFFFFF;
        return clWindow;
    }
    return background_ & 0xFFFFFF;
}

platform::Rect TNonFlickListBox::EraseRect() const {
    platform::Rect r = ClientRect();
    const int rows = std::max(0, ItemCount() - std::max(0, TopIndex()));
    r.top = std::min(r.bottom, r.top + rows * ItemHeight());
    return r;
}
