// Tool bar rows and their buttons over QToolBar and QToolButton.
#include "platform/ui/ToolBar.h"

#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContextNative.h"
#include "platform/gdi/ImageListNative.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

constexpr int kSeparatorWidth = 8;

// The search starts at the control itself and climbs its parents, so one handler serves both the
// bar and a button nested in it. The message's point is relative to `control`, hence the
// conversion from that control and not from the bar. Without a bar or a menu it returns false.
bool ShowContextMenu(Control* control, const Message& m) {
    ToolBar* bar = nullptr;
    for (Control* c = control; c && !bar; c = c->Parent()) bar = dynamic_cast<ToolBar*>(c);
    if (!bar || !bar->ContextMenu) return false;
    const Point p = control->ClientToScreen({ParamX(m.LParam), ParamY(m.LParam)});
    bar->ContextMenu->Popup(p.x, p.y);
    return true;
}

} // namespace

// ---- ToolBar ----------------------------------------------------------------------------

ToolBar::ToolBar(Component* owner) : Control(owner, MakeNative<QToolBar>()) {
    if (auto* bar = NativeAs<QToolBar>(this)) {
        bar->setMovable(false);
        bar->setFloatable(false);
    }
    SetColor(clBtnFace);
    SetClickFocus(false);
    // Append places button-high controls 2 pixels down, so the extra 4 leave the same gap above
    // and below: 22 + 4 = 26.
    SetBounds(0, 0, 150, buttonHeight_ + 4);
    SetMessageHandler(WM_RBUTTONUP, [this](Message& m) { return ShowContextMenu(this, m); });
}

// The pointer is kept and read again at each ApplyImages, so the list must outlive its use here.
// Null clears the buttons' icons.
void ToolBar::SetImages(const platform::ImageList* images) {
    images_ = images;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<ToolButton*>(Controls(i))) b->ApplyImages();
}

// Existing buttons are resized but keep their left edges, so set the size before appending.
void ToolBar::SetButtonSize(int width, int height) {
    buttonWidth_ = std::max(1, width);
    buttonHeight_ = std::max(1, height);
    SetHeight(buttonHeight_ + 4);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<ToolButton*>(Controls(i))) b->ApplyImages();
}

int ToolBar::RightEdge() const {
    int right = 1;
    for (int i = 0; i < ControlCount(); ++i) right = std::max(right, Controls(i)->Left() + Controls(i)->Width());
    return right;
}

void ToolBar::Append(Control* control) {
    if (!control) return;
    // Measured before SetParent, since afterwards the control would count itself in the right
    // edge.
    const int left = RightEdge();
    control->SetParent(this);
    // This may resize the button to the bar's size, so it has to come before the height is read.
    if (auto* b = dynamic_cast<ToolButton*>(control)) b->ApplyImages();
    const int height = control->Height();
    // Shorter controls are centred: with 22-pixel buttons, a height of 16 gives a top of 3 + 2 =
    // 5. Taller ones stay at 2.
    control->SetBounds(left, std::max(0, (buttonHeight_ - height) / 2) + 2, control->Width(), height);
}

// ---- ToolButton -------------------------------------------------------------------------

ToolButton::ToolButton(Component* owner) : Control(owner, MakeNative<QToolButton>()) {
    auto* b = NativeAs<QToolButton>(this);
    SetClickFocus(false);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, b, [this, b] {
        if (style_ == tbsSeparator) return;
        // Copied from the native button before Click, so click handlers already see the new state.
        down_ = b->isCheckable() && b->isChecked();
        Click();
    });
    SetBounds(0, 0, 23, 22);
    // The arrow part opens our menu; the toolkit's own menu stays unused.
    SetMessageHandler(WM_LBUTTONDOWN, [this](Message& m) {
        if (style_ == tbsSeparator) return true;
        // With a bar button width of 23 the drop-down button is 34 wide and its arrow 11, so
        // presses from x = 23 on belong to the arrow.
        if (style_ != tbsDropDown || ParamX(m.LParam) < Width() - ArrowWidth()) return false;
        if (Enabled()) ShowDropDown();
        return true;
    });
    SetMessageHandler(WM_RBUTTONUP, [this](Message& m) { return ShowContextMenu(this, m); });
}

// Must match the w / 2 that ApplyImages adds to a drop-down button's width.
int ToolButton::ArrowWidth() const {
    const auto* bar = dynamic_cast<const ToolBar*>(Parent());
    return (bar ? bar->ButtonWidth() : 23) / 2;
}

void ToolButton::SetStyle(ToolButtonStyle style) {
    style_ = style;
    auto* b = NativeAs<QToolButton>(this);
    if (style == tbsDropDown) {
        if (!b->menu()) b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::MenuButtonPopup);
    } else {
        b->setPopupMode(QToolButton::DelayedPopup);
        if (QMenu* old = b->menu()) {
            // Detached first, because deleteLater destroys the menu only once control is back in
            // the event loop.
            b->setMenu(nullptr);
            old->deleteLater();
        }
    }
    ApplyImages();
}

void ToolButton::ApplyImages() {
    auto* b = NativeAs<QToolButton>(this);
    const auto* bar = dynamic_cast<const ToolBar*>(Parent());
    const int w = bar ? bar->ButtonWidth() : 23;
    const int h = bar ? bar->ButtonHeight() : 22;
    int width = w;
    if (style_ == tbsSeparator) width = kSeparatorWidth;
    else if (style_ == tbsDropDown) width = w + w / 2;
    if (Width() != width || Height() != h) SetBounds(Left(), Top(), width, h);
    const platform::ImageList* images = bar ? bar->Images() : nullptr;
    if (style_ == tbsSeparator || !images || imageIndex_ < 0) {
        b->setIcon(QIcon());
        return;
    }
    b->setIcon(platform::NativeIcon(*images, imageIndex_));
    b->setIconSize(QSize(images->ImageSize(), images->ImageSize()));
}

void ToolButton::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    ApplyImages();
}

// Checkable stays on after the first true, so later user clicks toggle the button and the clicked
// handler updates down_. Setting the state here does not run Click.
void ToolButton::SetDown(bool v) {
    down_ = v;
    auto* b = NativeAs<QToolButton>(this);
    if (v) b->setCheckable(true);
    b->setChecked(v);
}

void ToolButton::SetMixed(bool v) {
    if (v == mixed_) return;
    mixed_ = v;
    Invalidate();
}

void ToolButton::ShowDropDown() {
    if (!DropdownMenu || dropDownShown_) return;
    // Blocks a second opening while OnDropDown or the menu is still running.
    dropDownShown_ = true;
    if (auto* b = NativeAs<QToolButton>(this)) b->setDown(true);
    if (OnDropDown) OnDropDown(this);
    DropdownMenu->PopupComponent = this;
    const Point p = ClientToScreen({0, Height()});
    DropdownMenu->Popup(p.x, p.y);
    if (auto* b = NativeAs<QToolButton>(this)) b->setDown(false);
    dropDownShown_ = false;
}

void ToolButton::Click() {
    if (style_ == tbsSeparator) return;
    Control::Click();
}

void ToolButton::PaintControl(platform::DeviceContext& dc) {
    if (QPainter* p = platform::NativePainter(dc)) {
        if (style_ == tbsSeparator) {
            // A dark line beside a light one looks engraved; at width 8 they fall on x = 3 and 4.
            const int x = Width() / 2;
            p->setPen(QColor(0, 0, 0, 60));
            p->drawLine(x - 1, 2, x - 1, Height() - 3);
            p->setPen(QColor(255, 255, 255, 160));
            p->drawLine(x, 2, x, Height() - 3);
        } else if (mixed_) {
            // A selection that is partly formatted: the button half lit, dotted.
            p->fillRect(QRect(1, 1, Width() - 2, Height() - 2), QBrush(QColor(255, 255, 255, 110), Qt::Dense4Pattern));
            QPen pen(QColor(0, 0, 0, 90));
            pen.setStyle(Qt::DotLine);
            p->setPen(pen);
            // A one-pixel outline reaches one pixel past the given size, so Width() - 3 ends on
            // the fill's last column: 21 for a width of 23.
            p->drawRect(QRect(1, 1, Width() - 3, Height() - 3));
        }
    }
    // Runs last, so whatever the base class paints lies over the separator or mixed look.
    Control::PaintControl(dc);
}

} // namespace platform::ui
