#include "platform/ui/ComCtrls.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

// ---- TabSheet and PageControl ---------------------------------------------------------

struct PageControl::Impl {
    QPointer<QTabBar> bar;
};

TabSheet::TabSheet(Component* owner) : Control(owner) { SetVisible(false); }

TabSheet::~TabSheet() {
    if (pageControl_) pageControl_->RemoveSheet(this);
}

void TabSheet::SetPageControl(PageControl* pc) {
    if (pc == pageControl_) return;
    if (pageControl_) pageControl_->RemoveSheet(this);
    SetParent(pc);
    if (pc) pc->Insert(this);
}

int TabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& p = pageControl_->pages_;
    auto it = std::find(p.begin(), p.end(), this);
    return it == p.end() ? -1 : static_cast<int>(it - p.begin());
}

void TabSheet::SetText(const std::string& text) {
    Control::SetText(text);
    if (pageControl_) pageControl_->SyncTabs();
}

void TabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (pageControl_) pageControl_->SyncTabs();
}

PageControl::PageControl(Component* owner) : Control(owner), impl_(std::make_unique<Impl>()) {
    impl_->bar = new QTabBar(Native()->widget);
    impl_->bar->setFocusPolicy(Qt::TabFocus);
    impl_->bar->setDrawBase(true);
    impl_->bar->show();
    QObject::connect(impl_->bar.data(), &QTabBar::currentChanged, impl_->bar.data(), [this](int tab) {
        if (!syncing_) UserSelects(tab);
    });
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

PageControl::~PageControl() {
    // Sheets owned elsewhere outlive us: they only lose their control.
    for (TabSheet* s : pages_) s->pageControl_ = nullptr;
    pages_.clear();
}

TabSheet* PageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return pages_[static_cast<size_t>(index)];
}

TabSheet* PageControl::ActivePage() const { return Pages(active_); }

void PageControl::SetActivePage(TabSheet* sheet) {
    if (sheet) SetActivePageIndex(sheet->PageIndex());
}

void PageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount()) return;
    active_ = index;
    SyncTabs();
    ShowActive();
}

void PageControl::Insert(TabSheet* s) {
    pages_.push_back(s);
    s->pageControl_ = this;
    if (active_ < 0) active_ = 0;
    SyncTabs();
    ShowActive();
    Realign();
}

void PageControl::RemoveSheet(TabSheet* s) {
    auto it = std::find(pages_.begin(), pages_.end(), s);
    if (it == pages_.end()) return;
    const int index = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    s->pageControl_ = nullptr;
    if (active_ >= PageCount()) active_ = PageCount() - 1;
    else if (index < active_) --active_;
    SyncTabs();
    ShowActive();
}

void PageControl::SyncTabs() {
    QTabBar* bar = impl_->bar;
    if (!bar) return;
    syncing_ = true;
    while (bar->count() > 0) bar->removeTab(0);
    int current = -1;
    for (int i = 0; i < PageCount(); ++i) {
        TabSheet* s = pages_[static_cast<size_t>(i)];
        if (!s->tabVisible_) continue;
        const int t = bar->addTab(CaptionToQ(s->GetText()));
        bar->setTabData(t, i);
        if (i == active_) current = t;
    }
    bar->setCurrentIndex(current);
    syncing_ = false;
}

void PageControl::ShowActive() {
    for (int i = 0; i < PageCount(); ++i) pages_[static_cast<size_t>(i)]->SetVisible(i == active_);
}

void PageControl::UserSelects(int tabIndex) {
    QTabBar* bar = impl_->bar;
    if (!bar || tabIndex < 0) return;
    const int page = bar->tabData(tabIndex).toInt();
    if (page == active_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) {
        SyncTabs(); // back to the page that stays
        return;
    }
    active_ = page;
    ShowActive();
    Changed();
}

void PageControl::SelectNextPage(bool forward) {
    const int n = PageCount();
    if (n == 0) return;
    for (int step = 1; step <= n; ++step) {
        const int i = ((active_ + (forward ? step : -step)) % n + n) % n;
        if (pages_[static_cast<size_t>(i)]->tabVisible_) {
            if (QTabBar* bar = impl_->bar)
                for (int t = 0; t < bar->count(); ++t)
                    if (bar->tabData(t).toInt() == i) bar->setCurrentIndex(t); // runs UserSelects
            return;
        }
    }
}

void PageControl::AlignRemainder(const Rect& rest) {
    QTabBar* bar = impl_->bar;
    const int barH = bar ? bar->sizeHint().height() : 0;
    if (bar) bar->setGeometry(rest.left, rest.top, std::max(0, rest.Width()), barH);
    for (TabSheet* s : pages_)
        s->SetBounds(rest.left + 2, rest.top + barH + 2, std::max(0, rest.Width() - 4), std::max(0, rest.Height() - barH - 4));
}

// ---- TreeView -----------------------------------------------------------------------------

namespace {
QTreeWidgetItem* TI(void* p) { return static_cast<QTreeWidgetItem*>(p); }
}

std::string TreeNode::Text() const { return FromQ(TI(item_)->text(0)); }
void TreeNode::SetText(const std::string& text) { TI(item_)->setText(0, ToQ(text)); }

TreeNode* TreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

bool TreeNode::Expanded() const { return TI(item_)->isExpanded(); }

void TreeNode::SetIcon(const platform::Bitmap& icon) {
    if (icon.IsEmpty()) {
        TI(item_)->setIcon(0, QIcon());
        return;
    }
    platform::Bitmap copy(icon);
    QImage img = platform::NativeImage(copy).convertToFormat(QImage::Format_ARGB32);
    if (icon.Transparent()) {
        const QRgb key = platform::ToQRgb(icon.TransparentColor());
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
    }
    TI(item_)->setIcon(0, QIcon(QPixmap::fromImage(img)));
}
void TreeNode::SetExpanded(bool v) { TI(item_)->setExpanded(v); }

int TreeNode::Index() const {
    const auto& list = parent_ ? parent_->children_ : tree_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The toolkit gives a tree's mouse to its viewport, past our message path:
// this watcher lets the view's drag follow the pointer there, and the toolkit
// handles the event as usual.
struct TreeViewportMouse : QObject {
    TreeView* tree;
    QWidget* view;
    TreeViewportMouse(TreeView* t, QWidget* v) : QObject(v), tree(t), view(v) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto type = e->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            auto* w = static_cast<QWidget*>(o);
            const QPoint p = w->mapTo(w->parentWidget(), me->position().toPoint());
            const bool left = me->buttons() & Qt::LeftButton;
            if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
                tree->DragMouse(WM_LBUTTONDOWN, p.x(), p.y(), true);
            else if (type == QEvent::MouseMove)
                tree->DragMouse(WM_MOUSEMOVE, p.x(), p.y(), left);
            else if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton)
                tree->DragMouse(WM_LBUTTONUP, p.x(), p.y(), false);
        }
        return QObject::eventFilter(o, e);
    }
};

TreeView::TreeView(Component* owner) : Control(owner, MakeNative<QTreeWidget>()) {
    auto* t = NativeAs<QTreeWidget>(this);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->viewport()->installEventFilter(new TreeViewportMouse(this, t->viewport()));
    RouteViewportHints(t);
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this] {
        if (!syncing_) Changed();
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this] {
        if (OnDblClick) OnDblClick(this);
    });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TreeView::~TreeView() {
    // The toolkit frees the items with the window; our nodes go with us.
    syncing_ = true;
    if (auto* t = NativeAs<QTreeWidget>(this)) t->blockSignals(true);
}

TreeNode* TreeView::AddChild(TreeNode* parent, const std::string& text, intptr_t data) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return nullptr;
    auto node = std::unique_ptr<TreeNode>(new TreeNode());
    node->tree_ = this;
    node->parent_ = parent;
    node->Data = data;
    auto* item = new QTreeWidgetItem(QStringList{ToQ(text)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node.get())));
    syncing_ = true;
    if (parent) {
        TI(parent->item_)->addChild(item);
        parent->children_.push_back(node.get());
    } else {
        t->addTopLevelItem(item);
        roots_.push_back(node.get());
    }
    syncing_ = false;
    node->item_ = item;
    all_.push_back(std::move(node));
    return all_.back().get();
}

void TreeView::DeleteNode(TreeNode* node) {
    if (!node || node->tree_ != this) return;
    if (dragging_ || pressed_) EndDrag();
    while (!node->children_.empty()) DeleteNode(node->children_.back());
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    syncing_ = true;
    delete TI(node->item_);
    syncing_ = false;
    all_.erase(std::remove_if(all_.begin(), all_.end(), [node](const auto& p) { return p.get() == node; }), all_.end());
}

void TreeView::Clear() {
    auto* t = NativeAs<QTreeWidget>(this);
    EndDrag();
    syncing_ = true;
    if (t) t->clear();
    syncing_ = false;
    roots_.clear();
    all_.clear();
}

TreeNode* TreeView::TopItem(int index) const {
    if (index < 0 || index >= TopCount()) return nullptr;
    return roots_[static_cast<size_t>(index)];
}

TreeNode* TreeView::NodeOfItem(void* item) const {
    if (!item) return nullptr;
    return static_cast<TreeNode*>(TI(item)->data(0, Qt::UserRole).value<void*>());
}

TreeNode* TreeView::Selected() const {
    auto* t = NativeAs<QTreeWidget>(this);
    return t ? NodeOfItem(t->currentItem()) : nullptr;
}

void TreeView::SetSelected(TreeNode* node) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return;
    syncing_ = true;
    t->setCurrentItem(node && node->tree_ == this ? TI(node->item_) : nullptr);
    syncing_ = false;
}

void TreeView::FullExpand() {
    if (auto* t = NativeAs<QTreeWidget>(this)) t->expandAll();
}

TreeNode* TreeView::NodeAt(int x, int y) const {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return nullptr;
    return NodeOfItem(t->itemAt(t->viewport()->mapFrom(t, QPoint(x, y))));
}

Rect TreeView::NodeRect(const TreeNode* node) const {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t || !node || node->tree_ != this) return {};
    QRect r = t->visualItemRect(TI(node->item_));
    if (r.isEmpty()) return {};
    r.moveTopLeft(t->viewport()->mapTo(t, r.topLeft()));
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TreeView::DragMouse(uint32_t msg, int x, int y, bool leftHeld) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t || !OnNodeDrop) return;
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (dragging_) return;
        pressed_ = NodeAt(x, y);
        pressX_ = x;
        pressY_ = y;
        return;
    case WM_MOUSEMOVE: {
        if (!pressed_) return;
        if (!leftHeld) {
            EndDrag();
            return;
        }
        if (!dragging_) {
            if (std::abs(x - pressX_) + std::abs(y - pressY_) < QApplication::startDragDistance()) return;
            dragging_ = true;
            selectedBeforeDrag_ = Selected();
        }
        TreeNode* over = NodeAt(x, y);
        if (over && OnDragAccept && !OnDragAccept(pressed_, over)) over = nullptr;
        dropTarget_ = over;
        // The accepted node shows as the drop target while the pointer rests on it.
        syncing_ = true;
        t->setCurrentItem(TI((over ? over : pressed_)->item_));
        syncing_ = false;
        t->viewport()->setCursor(over ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return;
    }
    case WM_LBUTTONUP: {
        if (!dragging_) {
            pressed_ = nullptr;
            return;
        }
        TreeNode* dragged = pressed_;
        TreeNode* target = NodeAt(x, y);
        if (target != dropTarget_) target = nullptr;
        EndDrag();
        if (dragged && target) OnNodeDrop(dragged, target);
        return;
    }
    default: return;
    }
}

void TreeView::EndDrag() {
    auto* t = NativeAs<QTreeWidget>(this);
    const bool was = dragging_;
    dragging_ = false;
    pressed_ = nullptr;
    dropTarget_ = nullptr;
    if (!t || !was) return;
    t->viewport()->unsetCursor();
    syncing_ = true;
    t->setCurrentItem(selectedBeforeDrag_ ? TI(selectedBeforeDrag_->item_) : nullptr);
    syncing_ = false;
    selectedBeforeDrag_ = nullptr;
}

void TreeView::WndProc(Message& m) {
    // Mouse sent to the view's own window (not its viewport) takes the same road.
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        DragMouse(m.Msg, ParamX(m.LParam), ParamY(m.LParam), (m.WParam & MK_LBUTTON) != 0);
        break;
    case WM_KEYDOWN:
        if (m.WParam == VK_ESCAPE && dragging_) {
            EndDrag();
            return;
        }
        break;
    default: break;
    }
    Control::WndProc(m);
}

// ---- ListView --------------------------------------------------------------------------------

ListView::ListView(Component* owner) : Control(owner, MakeNative<QTreeWidget>()) {
    auto* t = NativeAs<QTreeWidget>(this);
    t->setRootIsDecorated(false);
    t->setItemsExpandable(false);
    t->setColumnCount(0);
    t->setAllColumnsShowFocus(true);
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this] {
        if (!syncing_) Changed();
    });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this] {
        if (OnDblClick) OnDblClick(this);
    });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
}

void ListView::AddColumn(const std::string& caption, int width) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return;
    const int n = t->columnCount();
    t->setColumnCount(n + 1);
    QTreeWidgetItem* h = t->headerItem();
    h->setText(n, ToQ(caption));
    t->setColumnWidth(n, width);
}

int ListView::ColumnCount() const {
    auto* t = NativeAs<QTreeWidget>(this);
    return t ? t->columnCount() : 0;
}

int ListView::AddItem(const std::string& caption, intptr_t data) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return -1;
    if (t->columnCount() == 0) t->setColumnCount(1);
    auto* item = new QTreeWidgetItem(QStringList{ToQ(caption)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(data)));
    syncing_ = true;
    t->addTopLevelItem(item);
    syncing_ = false;
    return t->topLevelItemCount() - 1;
}

void ListView::SetSubItem(int index, int column, const std::string& text) {
    auto* t = NativeAs<QTreeWidget>(this);
    QTreeWidgetItem* item = t ? t->topLevelItem(index) : nullptr;
    if (!item || column < 0) return;
    if (column >= t->columnCount()) t->setColumnCount(column + 1);
    item->setText(column, ToQ(text));
}

std::string ListView::ItemText(int index, int column) const {
    auto* t = NativeAs<QTreeWidget>(this);
    QTreeWidgetItem* item = t ? t->topLevelItem(index) : nullptr;
    return item ? FromQ(item->text(column)) : std::string();
}

intptr_t ListView::ItemData(int index) const {
    auto* t = NativeAs<QTreeWidget>(this);
    QTreeWidgetItem* item = t ? t->topLevelItem(index) : nullptr;
    return item ? static_cast<intptr_t>(item->data(0, Qt::UserRole).toLongLong()) : 0;
}

int ListView::ItemCount() const {
    auto* t = NativeAs<QTreeWidget>(this);
    return t ? t->topLevelItemCount() : 0;
}

void ListView::DeleteItem(int index) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t || index < 0 || index >= t->topLevelItemCount()) return;
    syncing_ = true;
    delete t->takeTopLevelItem(index);
    syncing_ = false;
}

void ListView::Clear() {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return;
    syncing_ = true;
    t->clear();
    syncing_ = false;
}

int ListView::ItemIndex() const {
    auto* t = NativeAs<QTreeWidget>(this);
    return (t && t->currentItem()) ? t->indexOfTopLevelItem(t->currentItem()) : -1;
}

void ListView::SetItemIndex(int index) {
    auto* t = NativeAs<QTreeWidget>(this);
    if (!t) return;
    syncing_ = true;
    t->setCurrentItem(t->topLevelItem(index));
    syncing_ = false;
}

// ---- TrackBar ------------------------------------------------------------------------------------

TrackBar::TrackBar(Component* owner, TrackBarOrientation o) : Control(owner, MakeNative<QSlider>()) {
    auto* s = NativeAs<QSlider>(this);
    s->setOrientation(o == trVertical ? Qt::Vertical : Qt::Horizontal);
    s->setRange(0, 10);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    QObject::connect(s, &QSlider::valueChanged, s, [this] { Changed(); });
    SetTabStop(true);
    SetBounds(0, 0, o == trVertical ? 45 : 150, o == trVertical ? 150 : 45);
}

int TrackBar::Min() const { return NativeAs<QSlider>(this)->minimum(); }
int TrackBar::Max() const { return NativeAs<QSlider>(this)->maximum(); }
int TrackBar::Position() const { return NativeAs<QSlider>(this)->value(); }
void TrackBar::SetRange(int min, int max) { NativeAs<QSlider>(this)->setRange(min, std::max(min, max)); }
void TrackBar::SetPosition(int pos) { NativeAs<QSlider>(this)->setValue(pos); }
void TrackBar::SetFrequency(int ticks) { NativeAs<QSlider>(this)->setTickInterval(std::max(0, ticks)); }
void TrackBar::SetPageSize(int n) { NativeAs<QSlider>(this)->setPageStep(std::max(1, n)); }

// ---- UpDown -------------------------------------------------------------------------------------

UpDown::UpDown(Component* owner) : Control(owner) {
    QWidget* w = Native()->widget;
    auto* up = new QToolButton(w);
    auto* down = new QToolButton(w);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    up->setFocusPolicy(Qt::NoFocus);
    down->setFocusPolicy(Qt::NoFocus);
    up->setObjectName("up");
    down->setObjectName("down");
    QObject::connect(up, &QToolButton::clicked, up, [this] { ClickButton(btNext); });
    QObject::connect(down, &QToolButton::clicked, down, [this] { ClickButton(btPrev); });
    SetMessageHandler(WM_SIZE, [this, up, down](Message&) {
        const int h = Height() / 2;
        up->setGeometry(0, 0, Width(), h);
        down->setGeometry(0, h, Width(), Height() - h);
        return false; // the rest of the path (OnResize) still runs
    });
    SetBounds(0, 0, 16, 24);
    up->setGeometry(0, 0, 16, 12);
    down->setGeometry(0, 12, 16, 12);
}

void UpDown::SetPosition(int p) {
    p = std::clamp(p, std::min(Min, Max), std::max(Min, Max));
    if (p == position_) return;
    position_ = p;
    Changed();
}

void UpDown::ClickButton(UpDownButton b) {
    SetPosition(position_ + (b == btNext ? Increment : -Increment));
    if (OnClickButton) OnClickButton(this, b);
}

// ---- ProgressBar -----------------------------------------------------------------------------------

ProgressBar::ProgressBar(Component* owner) : Control(owner, MakeNative<QProgressBar>()) {
    auto* p = NativeAs<QProgressBar>(this);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
}

int ProgressBar::Min() const { return NativeAs<QProgressBar>(this)->minimum(); }
int ProgressBar::Max() const { return NativeAs<QProgressBar>(this)->maximum(); }
int ProgressBar::Position() const { return NativeAs<QProgressBar>(this)->value(); }
void ProgressBar::SetRange(int min, int max) { NativeAs<QProgressBar>(this)->setRange(min, std::max(min, max)); }
void ProgressBar::SetPosition(int pos) {
    auto* p = NativeAs<QProgressBar>(this);
    p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
}
void ProgressBar::StepIt() { StepBy(Step); }
void ProgressBar::StepBy(int delta) {
    // Past the end it starts again, as the system bar does.
    int pos = Position() + delta;
    if (pos > Max()) pos = Min() + (pos - Max());
    SetPosition(pos);
}

// ---- StatusBar --------------------------------------------------------------------------------------

StatusBar::StatusBar(Component* owner) : Control(owner) {
    // Moves without a button held reach the bar, for the panel tooltips.
    if (Native() && Native()->widget) Native()->widget->setMouseTracking(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

StatusPanel& StatusBar::Panel(int index) {
    static StatusPanel none;
    if (index < 0 || index >= PanelCount()) {
        none = StatusPanel{};
        return none;
    }
    return panels_[static_cast<size_t>(index)];
}

void StatusBar::AddPanel(const StatusPanel& p) {
    panels_.push_back(p);
    Invalidate();
}

void StatusBar::SetPanelText(int index, const std::string& text) {
    if (index < 0 || index >= PanelCount()) return;
    panels_[static_cast<size_t>(index)].Text = text;
    Invalidate();
}

void StatusBar::ClearPanels() {
    panels_.clear();
    Invalidate();
}

void StatusBar::SetSimplePanel(bool v) {
    simple_ = v;
    Invalidate();
}

void StatusBar::SetSimpleText(const std::string& text) {
    simpleText_ = text;
    Invalidate();
}

int StatusBar::PanelAt(int x) const {
    if (simple_) return -1;
    int left = 0;
    for (int i = 0; i < PanelCount(); ++i) {
        // The last panel takes the rest of the bar.
        const int w = i + 1 == PanelCount() ? Width() - left : panels_[static_cast<size_t>(i)].Width;
        if (x >= left && x < left + w) return i;
        left += w;
    }
    return -1;
}

Rect StatusBar::PanelRect(int index) const {
    if (index < 0 || index >= PanelCount()) return {};
    int left = 0;
    for (int i = 0; i < index; ++i) left += panels_[static_cast<size_t>(i)].Width;
    const int w = index + 1 == PanelCount() ? Width() - left : panels_[static_cast<size_t>(index)].Width;
    return Rect{left, 1, left + std::max(0, w - 2), Height()};
}

std::string StatusBar::HintAt(int x, int y) const {
    const int index = PanelAt(x);
    if (index < 0) return {};
    if (OnPanelHint) return OnPanelHint(index, x, y);
    return panels_[static_cast<size_t>(index)].Hint;
}

void StatusBar::WndProc(Message& m) {
    // The tooltip follows the panel under the mouse; the toolkit shows it
    // when the mouse rests.
    if (m.Msg == WM_MOUSEMOVE) {
        const std::string hint = HintAt(ParamX(m.LParam), ParamY(m.LParam));
        if (hint != Hint()) SetHint(hint);
    }
    Control::WndProc(m);
}

void StatusBar::PaintControl(platform::DeviceContext& dc) {
    dc.SelectFont(MakeFontHandle(Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(ResolveColor(Font().Color));
    auto text = [&](const std::string& s, const Rect& r, Alignment a) {
        const std::u16string t = ToQ(s).toStdU16String();
        const Size ext = dc.TextExtentW(t);
        int x = r.left + 3;
        if (a == taCenter) x = r.left + (r.Width() - ext.cx) / 2;
        if (a == taRightJustify) x = r.right - ext.cx - 3;
        const Rect clip = r;
        dc.ExtTextOutW(x, r.top + (r.Height() - ext.cy) / 2, platform::kTextClipped, &clip, t);
    };
    if (simple_) {
        text(simpleText_, {0, 0, Width(), Height()}, taLeftJustify);
    } else {
        int left = 0;
        for (int i = 0; i < PanelCount(); ++i) {
            const StatusPanel& p = panels_[static_cast<size_t>(i)];
            const int w = i + 1 == PanelCount() ? Width() - left : p.Width;
            const Rect r{left, 1, left + w - 2, Height()};
            if (p.Bevel) DrawFrame3D(dc, r, false);
            if (p.OwnerDraw) {
                if (OnDrawPanel) OnDrawPanel(dc, i, Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
            } else {
                text(p.Text, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, p.Align);
            }
            left += w;
        }
    }
    Control::PaintControl(dc);
}

} // namespace platform::ui
