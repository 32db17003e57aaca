// The dock pane over QDockWidget and the page stack over QStackedWidget.
#include "platform/ui/Docking.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QStackedWidget>

#include <algorithm>

#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

constexpr int kGripWidth = 5;

// The strip on the pane's inner edge that resizes it.
class DockGrip : public QWidget {
public:
    // The grip is a child of the dock widget, so Qt destroys the two together; pane_ is a plain
    // back pointer.
    DockGrip(QWidget* parent, DockPanel* pane) : QWidget(parent), pane_(pane) {
        setCursor(Qt::SizeHorCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }
protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // Global coordinates are needed because the grip moves with the pane's edge, so a position
        // inside the grip would shift during the drag.
        startX_ = int(e->globalPosition().x());
        startWidth_ = pane_->Width();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Each move counts from the values at the press, not from the last move. Pressed at x 500
        // with width 200, a pointer at 530 asks for 230. Past a limit the pane holds still until
        // the pointer comes back to that limit.
        if (dragging_) pane_->UserResize(startWidth_ + int(e->globalPosition().x()) - startX_);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
private:
    DockPanel* pane_;
    int startX_ = 0, startWidth_ = 0;
    bool dragging_ = false;
};

struct DockNative : NativeWidget {
    // Becomes null once Qt has destroyed the grip, which is why its users test it first.
    QPointer<DockGrip> grip;
};

std::unique_ptr<NativeWidget> MakeDockNative() {
    auto n = std::make_unique<DockNative>();
    auto* dock = new Hooked<QDockWidget>(n.get());
    dock->setFeatures(QDockWidget::DockWidgetClosable);
    auto* client = new Hooked<QWidget>(n.get());
    client->clientArea_ = true;
    client->setFocusPolicy(Qt::NoFocus);
    dock->setWidget(client);
    n->widget = dock;
    n->client = client;
    n->hasClientArea = true;
    return n;
}

// The cast is unchecked; it holds because the constructor gives every pane a native made by
// MakeDockNative.
DockNative& DN(const DockPanel* p) { return *static_cast<DockNative*>(p->Native()); }

} // namespace

DockPanel::DockPanel(Component* owner) : Control(owner, MakeDockNative()) {
    DockNative& n = DN(this);
    n.grip = new DockGrip(n.widget, this);
    n.grip->show();
    SetClickFocus(false);
    SetMessageHandler(WM_CLOSE, [this](Message&) {
        if (OnCloseRequest) OnCloseRequest(this);
        return true;
    });
}

void DockPanel::SetText(const std::string& text) {
    Control::SetText(text);
    // QDockWidget shows its window title in the title bar.
    if (QWidget* w = Native()->widget) w->setWindowTitle(ToQ(text));
}

void DockPanel::SetWidthLimits(int minWidth, int maxWidth) {
    // A negative minimum becomes 0 and a maximum below the minimum is raised to it: (300, 200)
    // gives 300 to 300. std::clamp needs its limits in this order.
    minWidth_ = std::max(0, minWidth);
    maxWidth_ = std::max(minWidth_, maxWidth);
    // Applies the present bounds again, so that a width outside the new limits is corrected at
    // once.
    SetBounds(Left(), Top(), Width(), Height());
}

void DockPanel::SetBounds(int left, int top, int width, int height) {
    Control::SetBounds(left, top, std::clamp(width, minWidth_, maxWidth_), height);
    if (DockGrip* grip = DN(this).grip) {
        // Width() is read after the clamp, so the grip sits on the real edge: at width 200 it
        // covers x 195 to 199. Raising it keeps the client area from covering it.
        grip->setGeometry(Width() - kGripWidth, 0, kGripWidth, Height());
        grip->raise();
    }
}

void DockPanel::UserResize(int width) {
    width = std::clamp(width, minWidth_, maxWidth_);
    // Dragging on beyond a limit gives the same width again and causes no new layout.
    if (width != Width()) SetWidth(width);
}

void DockPanel::AlignRemainder(const Rect&) {
    if (DockGrip* grip = DN(this).grip) {
        // The remaining rectangle is ignored: the grip is placed from the pane's full size as in
        // SetBounds, and the two must stay in step.
        grip->setGeometry(Width() - kGripWidth, 0, kGripWidth, Height());
        grip->raise();
    }
}

// ---- StackedPages -----------------------------------------------------------------------

StackedPages::StackedPages(Component* owner) : Control(owner, MakeNative<QStackedWidget>()) { SetClickFocus(false); }

int StackedPages::AddPage(Control* page) {
    auto* stack = NativeAs<QStackedWidget>(this);
    if (!page || !stack) return -1;
    page->SetParent(this);
    const int index = stack->addWidget(page->Native()->widget);
    // Comes after addWidget, so that the new page is already among those AlignRemainder sizes.
    Realign();
    return index;
}

int StackedPages::PageCount() const {
    auto* stack = NativeAs<QStackedWidget>(this);
    return stack ? stack->count() : 0;
}

Control* StackedPages::Page(int index) const {
    auto* stack = NativeAs<QStackedWidget>(this);
    return stack ? ControlOfWidget(stack->widget(index)) : nullptr;
}

int StackedPages::CurrentIndex() const {
    auto* stack = NativeAs<QStackedWidget>(this);
    return stack ? stack->currentIndex() : -1;
}

void StackedPages::SetCurrentIndex(int index) {
    auto* stack = NativeAs<QStackedWidget>(this);
    // An index out of range leaves the current page showing.
    if (!stack || index < 0 || index >= stack->count()) return;
    stack->setCurrentIndex(index);
    if (Control* page = Page(index)) page->Realign();
}

void StackedPages::AlignRemainder(const Rect&) {
    // Every page fills the stack, as the stack's own layout places it.
    for (int i = 0; i < PageCount(); ++i)
        if (Control* page = Page(i)) page->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

} // namespace platform::ui
