// The hint window over a list row.
#include "app/board/RowHintWindow.h"

#include <utility>

#include "platform/ui/Controls.h"

namespace pu = platform::ui;

// Covers a list row with a borderless window that shows the row's text. The constructor installs a
// paint handler that reads Text and asks for the font again at each paint, so ActivateHint has
// only to set Text, place the window and invalidate it.
TRowHintWindow::TRowHintWindow(std::function<platform::FontHandle()> font, platform::Point textAt)
    : pu::Form(nullptr, pu::fsStayOnTop, pu::fkHint) {
    SetBorderStyle(pu::bsNone);
    SetColor(pu::clInfoBk);
    OnPaint = [this, font = std::move(font), textAt](pu::Control*, platform::DeviceContext& dc) {
        const platform::Rect r = ClientRect();
        dc.FillRect(r, platform::SolidBrush(pu::ResolveColor(pu::clInfoBk)));
        if (font) dc.SelectFont(font());
        dc.SetTextColor(pu::ResolveColor(pu::clInfoText));
        dc.SetBkColor(pu::ResolveColor(pu::clInfoBk));
        dc.ExtTextOutW(textAt.x, textAt.y, platform::kTextOpaque, nullptr, Text);
        dc.FrameRect(r, platform::SolidBrush(pu::ResolveColor(pu::clBtnShadow)));
    };
}

void TRowHintWindow::ActivateHint(const platform::Rect& screen, const std::u16string& text) {
    // Repeating the call for the same text, corner and width neither moves nor repaints the
    // window; the height is not compared.
    const bool same = Visible() && Text == text && Left() == screen.left && Top() == screen.top &&
                      Width() == screen.Width();
    Text = text;
    if (same) return;
    SetBounds(screen.left, screen.top, screen.Width(), screen.Height());
    if (!Visible()) Show();
    Invalidate();
}
