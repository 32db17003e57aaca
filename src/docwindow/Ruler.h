#pragma once
// TRuler: the horizontal ruler above a document's text and the vertical one
// beside it. For now the ruler shows a plain scale: the page's white band
// between its edges, the text band between the margins, and tick marks every
// eighth of an inch with the inch numbers, counted from the left (top) margin.
// The document window tells it where the page lies after every scroll, zoom
// and caret move.
#include <cstdint>

#include "platform/ui/Controls.h"

class TRuler : public platform::ui::Control {
public:
    explicit TRuler(platform::ui::Component* owner);

    bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical);

    // Where the page lies along the ruler, in the ruler's own pixels, and
    // how many pixels an inch takes at the document's zoom. Repaints only
    // when something changed.
    struct TScale {
        int32_t PageStart = 0;
        int32_t PageEnd = 0;
        int32_t TextStart = 0;  // the margin the numbers count from
        int32_t TextEnd = 0;
        int32_t PixelsPerInch = 96;
        friend bool operator==(const TScale&, const TScale&) = default;
    };
    const TScale& Scale() const { return scale_; }
    void SetScale(const TScale& scale);

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    bool vertical_ = false;
    TScale scale_{};
};
