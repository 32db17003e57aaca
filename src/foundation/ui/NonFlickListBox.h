#pragma once
// A list box that paints its background only below its last item, in a
// colour of its own choosing.
#include <cstdint>

#include "platform/ui/StdCtrls.h"

inline constexpr uint32_t kListSystemBackground = 0x80000000u;  // the system window colour
inline constexpr uint32_t kListSchemeBackground = 0xFF000000u;  // the colour scheme's page colour

class TNonFlickListBox : public platform::ui::ListBox {
public:
    explicit TNonFlickListBox(platform::ui::Component* owner,
                              platform::ui::ListBoxStyle style = platform::ui::lbStandard);
    uint32_t BackgroundColor() const { return background_; }
    void SetBackgroundColor(uint32_t c);
    // The colour the background is painted in.
    platform::ColorRef PaintedBackground() const;
    // What needs erasing: the client area below the rows from the top item
    // to the last (the toolkit's list paints its rows and the rest itself in
    // the control's colour, so nothing flickers either way).
    platform::Rect EraseRect() const;

private:
    uint32_t background_ = kListSystemBackground;
};
