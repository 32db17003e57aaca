// The preview window beside an open combo box list.
#include "foundation/ui/ComboBoxHint.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

TComboBoxHint::TComboBoxHint(pu::Component* owner, pu::ComboBox& box, int width, int height)
    : pu::Form(owner, pu::fsStayOnTop, pu::fkHint), Box(box) {
    Name = "ComboBoxHint";
    SetClientSize(std::max(1, width), std::max(1, height));
    auto* surface = new pu::PaintBox(this);
    surface->SetParent(this);
    surface->SetAlign(pu::alClient);
    surface->OnPaint = [this](pu::Control* sender, platform::DeviceContext& dc) {
        dc.FillRect({0, 0, sender->Width(), sender->Height()}, platform::SolidBrush(pu::ResolveColor(pu::clWindow)));
        if (Highlighted >= 0 && OnPaintPreview) OnPaintPreview(*this, dc);
        dc.FrameRect({0, 0, sender->Width(), sender->Height()}, platform::SolidBrush(pu::ResolveColor(pu::clBtnShadow)));
    };
    // Chained to whatever the box does itself when its list opens and closes.
    pu::NotifyEvent dropDown = box.OnDropDown, closeUp = box.OnCloseUp;
    auto highlight = box.OnHighlight;
    box.OnDropDown = [this, dropDown](pu::Component* sender) {
        if (dropDown) dropDown(sender);
        Highlighted = Box.ItemIndex();
    };
    box.OnHighlight = [this, highlight](pu::Control* sender, int index) {
        if (highlight) highlight(sender, index);
        Highlighted = index;
        if (Wanted && !Wanted()) return;
        Place();
        if (!Visible()) Show();
        Invalidate();
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
    };
    box.OnCloseUp = [this, closeUp](pu::Component* sender) {
        Hide();
        Highlighted = -1;
        if (closeUp) closeUp(sender);
    };
}

void TComboBoxHint::GrowTo(int width, int height) {
    if (width <= ClientWidth() && height <= ClientHeight()) return;
    SetClientSize(std::max(width, ClientWidth()), std::max(height, ClientHeight()));
    Place();
}

void TComboBoxHint::Place() {
    platform::Rect list = Box.DroppedRect();
    if (list.Width() <= 0) {
        const platform::Point p = Box.ClientToScreen({0, Box.Height()});
        list = {p.x, p.y, p.x + Box.Width(), p.y + Box.Height()};
    }
    const platform::Rect work = pu::ScreenWorkArea();
    int left = list.right + 2;
    if (left + Width() > work.right) left = std::max(work.left, list.left - 2 - Width());
    const int top = std::clamp(list.top, work.top, std::max(work.top, work.bottom - Height()));
    SetBounds(left, top, Width(), Height());
}
