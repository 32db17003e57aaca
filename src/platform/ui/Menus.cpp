#include "platform/ui/Menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QActionGroup>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageListNative.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

MenuNative::~MenuNative() {
    delete menu.data();
    delete action;
}

struct MainMenu::Bar {
    QPointer<QMenuBar> bar;
};

QMenuBar* MenuBarOf(MainMenu* menu) {
    return (menu && menu->NativeBar()) ? menu->NativeBar()->bar.data() : nullptr;
}

namespace {

QKeySequence ToKeySequence(ShortCut s) {
    if (!s) return {};
    const int key = QtKeyFromVirtual(static_cast<uint16_t>(s & 0xFF));
    if (!key) return {};
    int mods = 0;
    if (s & scShift) mods |= Qt::SHIFT;
    if (s & scCtrl) mods |= Qt::CTRL;
    if (s & scAlt) mods |= Qt::ALT;
    return QKeySequence(key | mods);
}

// Gives the keyboard back from a menu bar that took it when its menu
// closed: an Esc to the bar ends its keyboard mode, which returns the focus
// to the window that had it.
class BarFocusReturner : public QObject {
public:
    // The window that has the keyboard as a menu of the bar opens.
    static void NoteFocus(QMenuBar* bar) {
        QWidget* focus = QApplication::focusWidget();
        // A click on the bar can leave the keyboard on the window itself by
        // the time the menu shows (window managers re-activate it first);
        // the control that had it is the one that last took it.
        if (!HoldsKeys(focus) && LastHolder() && LastHolder()->window() == bar->window()) focus = LastHolder();
        if (HoldsKeys(focus)) Get(bar)->before_ = focus;
    }
    static void Arm(QMenuBar* bar) { Get(bar)->armed_.start(); }
    // Starts following which control has the keyboard, before any menu opens.
    static void Follow() { LastHolder(); }
    static void GiveBack(QMenuBar* bar) {
        BarFocusReturner* r = Get(bar);
        r->armed_.invalidate();
        if (QApplication::activePopupWidget()) return;  // another menu of the bar opened
        QWidget* target = r->before_;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &esc);
        // The bar does not always know where the keyboard came from.
        if (target && QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
        // Keys reach only the active window: the closed menu may have left none.
        if (r->before_ && (!QGuiApplication::focusWindow() || !r->before_->window()->isActiveWindow()))
            r->before_->window()->activateWindow();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && armed_.isValid()) {
            const bool soon = armed_.elapsed() < 1000;
            armed_.invalidate();
            if (soon)
                if (auto* bar = qobject_cast<QMenuBar*>(o))
                    QTimer::singleShot(0, bar, [bar] { if (bar->hasFocus()) GiveBack(bar); });
        }
        return QObject::eventFilter(o, e);
    }

private:
    static constexpr const char* kName = "velBarFocusReturner";
    // The class has no meta object of its own, so it is found by name.
    static BarFocusReturner* Of(QMenuBar* bar) {
        return static_cast<BarFocusReturner*>(bar->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }
    // A control that takes keys: not a menu, not the bar, not a bare window.
    static bool HoldsKeys(QWidget* w) {
        return w && !qobject_cast<QMenu*>(w) && !qobject_cast<QMenuBar*>(w) && !w->isWindow();
    }
    // The last control that took the keyboard, followed from the start.
    static QPointer<QWidget>& LastHolder() {
        static QPointer<QWidget> last;
        static const bool following = [] {
            QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
                if (HoldsKeys(now)) last = now;
            });
            return true;
        }();
        (void)following;
        return last;
    }
    static BarFocusReturner* Get(QMenuBar* bar) {
        BarFocusReturner* r = Of(bar);
        if (!r) {
            r = new BarFocusReturner(bar);
            r->setObjectName(kName);
            bar->installEventFilter(r);
        }
        return r;
    }
    explicit BarFocusReturner(QObject* parent) : QObject(parent) {}
    QElapsedTimer armed_;
    QPointer<QWidget> before_;
};


// A menu with owner-drawn items shows all of them in one view of its own
// (the toolkit's rows cannot be painted by the program, nor broken into
// columns). The view lays the items out in columns, follows the mouse and
// the arrow keys, and runs an item as a toolkit row would: the menus close,
// then its OnClick runs.
class OwnerMenuView : public QWidget {
public:
    OwnerMenuView(MenuItem* parent, QMenu* menu) : parent_(parent), menu_(menu) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        Layout();
    }

    struct Cell {
        MenuItem* item;
        QRect rect;
    };
    const std::vector<Cell>& Cells() const { return cells_; }
    int Highlighted() const { return highlighted_; }
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

    // The menu's keys, before the menu sees them; false passes them on.
    bool Key(int key) {
        switch (key) {
        case Qt::Key_Up: Step(-1); return true;
        case Qt::Key_Down: Step(1); return true;
        case Qt::Key_Left: return Across(-1);
        case Qt::Key_Right: return Across(1);
        case Qt::Key_Home: highlighted_ = -1; Step(1); return true;
        case Qt::Key_End: highlighted_ = int(cells_.size()); Step(-1); return true;
        case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Space:
            if (highlighted_ >= 0) Run(cells_[size_t(highlighted_)].item);
            return true;
        default: return false;
        }
    }

    void Run(MenuItem* item) {
        if (!Choosable(item)) return;
        // Every open menu closes, as a click on a toolkit row closes them.
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup || !popup->close()) break;
        }
        if (menu_ && menu_->isVisible()) menu_->hide();
        item->Native()->action->trigger();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Below a shorter column.
        const ColorRef back = ResolveColor(SystemColorValue(kColorMenu));
        painter.fillRect(rect(), QColor(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF)));
        for (size_t i = 0; i < cells_.size(); ++i) Paint(painter, cells_[i], int(i) == highlighted_);
    }
    void mouseMoveEvent(QMouseEvent* e) override { SetHighlight(CellAt(e->position().toPoint())); }
    void leaveEvent(QEvent*) override { SetHighlight(-1); }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int i = CellAt(e->position().toPoint());
        if (i >= 0 && e->button() == Qt::LeftButton) Run(cells_[size_t(i)].item);
    }

private:
    static bool Choosable(const MenuItem* item) {
        return item && item->Enabled() && item->Visible() && !item->IsSeparator();
    }
    platform::FontHandle MenuFont(bool bold) const {
        const QFont f = menu_ ? menu_->font() : QApplication::font();
        FontDesc desc;
        desc.Name = FromQ(f.family());
        desc.Height = -std::max(1, QFontInfo(f).pixelSize());
        desc.Bold = bold;
        return MakeFontHandle(desc);
    }
    static std::u16string Text(const MenuItem* item) {
        const QString s = WithoutAccel(item->Caption());
        return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
    }

    void Layout() {
        cells_.clear();
        platform::Bitmap scratch(1, 1, 32);
        platform::DeviceContext dc(scratch);
        int x = 0, y = 0, columnWidth = 0, height = 0;
        size_t columnStart = 0;
        auto closeColumn = [&] {
            for (size_t i = columnStart; i < cells_.size(); ++i) cells_[i].rect.setWidth(columnWidth);
            x += columnWidth;
            columnWidth = 0;
            y = 0;
            columnStart = cells_.size();
        };
        for (int i = 0; i < parent_->Count(); ++i) {
            MenuItem* item = parent_->Items(i);
            if (!item->Visible()) continue;
            dc.SelectFont(MenuFont(item->Default()));
            const platform::Size text = dc.TextExtentW(Text(item));
            int w = item->IsSeparator() ? 0 : text.cx + 2 * kTextMargin;
            int h = item->IsSeparator() ? kSeparatorHeight : text.cy + 6;
            if (item->OnMeasureItem) item->OnMeasureItem(item, dc, w, h);
            if (item->Break && !cells_.empty()) closeColumn();
            cells_.push_back({item, QRect(x, y, std::max(w, 1), std::max(h, 1))});
            columnWidth = std::max(columnWidth, w);
            y += h;
            height = std::max(height, y);
        }
        closeColumn();
        size_ = QSize(std::max(x, 1), std::max(height, 1));
        setFixedSize(size_);
    }

    void Paint(QPainter& painter, const Cell& cell, bool highlighted) {
        const QRect& r = cell.rect;
        if (r.width() <= 0 || r.height() <= 0) return;
        MenuItem* item = cell.item;
        const bool lit = highlighted && Choosable(item);
        platform::Bitmap bmp(r.width(), r.height(), 32);
        bmp.Fill(ResolveColor(lit ? clHighlight : SystemColorValue(kColorMenu)));
        {
            platform::DeviceContext dc(bmp);
            dc.SelectFont(MenuFont(item->Default()));
            dc.SetTextColor(ResolveColor(!item->Enabled() ? clGrayText
                                         : lit            ? clHighlightText
                                                          : SystemColorValue(kColorMenuText)));
            dc.SetBkMode(platform::BkMode::Transparent);
            const Rect rect{0, 0, r.width(), r.height()};
            if (item->OnDrawItem) {
                item->OnDrawItem(item, dc, rect, lit);
            } else if (item->IsSeparator()) {
                const int mid = r.height() / 2;
                dc.FillRect({2, mid - 1, r.width() - 2, mid}, platform::SolidBrush(ResolveColor(clBtnShadow)));
                dc.FillRect({2, mid, r.width() - 2, mid + 1},
                            platform::SolidBrush(ResolveColor(SystemColorValue(kColorBtnHighlight))));
            } else {
                const std::u16string text = Text(item);
                const int th = dc.TextExtentW(text).cy;
                dc.TextOutW(kTextMargin, (r.height() - th) / 2, text);
            }
        }
        painter.drawImage(r.topLeft(), platform::NativeImage(bmp));
    }

    int CellAt(const QPoint& p) const {
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].rect.contains(p)) return int(i);
        return -1;
    }
    void SetHighlight(int i) {
        if (i >= 0 && !Choosable(cells_[size_t(i)].item)) i = -1;
        if (i == highlighted_) return;
        highlighted_ = i;
        update();
    }
    // The next choosable item up or down, round the ends.
    void Step(int direction) {
        const int n = int(cells_.size());
        int i = highlighted_;
        for (int tries = 0; tries < n; ++tries) {
            i = ((i + direction) % n + n) % n;
            if (Choosable(cells_[size_t(i)].item)) { SetHighlight(i); return; }
        }
    }
    // The choosable item of the next column nearest the highlighted row.
    bool Across(int direction) {
        if (highlighted_ < 0) return false;
        const QRect from = cells_[size_t(highlighted_)].rect;
        int best = -1, bestDistance = 0;
        for (size_t i = 0; i < cells_.size(); ++i) {
            const QRect& r = cells_[i].rect;
            const bool beside = direction < 0 ? r.right() < from.left() : r.left() > from.right();
            if (!beside || !Choosable(cells_[i].item)) continue;
            const int columnGap = direction < 0 ? from.left() - r.right() : r.left() - from.right();
            const int distance = columnGap * 4096 + std::abs(r.center().y() - from.center().y());
            if (best < 0 || distance < bestDistance) { best = int(i); bestDistance = distance; }
        }
        if (best < 0) return false; // the menu's own Left and Right (to and from a submenu)
        SetHighlight(best);
        return true;
    }

    static constexpr int kTextMargin = 8;
    static constexpr int kSeparatorHeight = 10;
    MenuItem* parent_;
    QPointer<QMenu> menu_;
    std::vector<Cell> cells_;
    QSize size_;
    int highlighted_ = -1;
};

// Hands the menu's keys to its owner-drawn view.
class OwnerMenuKeys : public QObject {
public:
    explicit OwnerMenuKeys(QMenu* menu) : QObject(menu) {}
    QPointer<OwnerMenuView> view;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && view && view->isVisible())
            if (view->Key(static_cast<QKeyEvent*>(e)->key())) return true;
        return QObject::eventFilter(o, e);
    }
};

OwnerMenuView* OwnerViewOf(const MenuItem& parent) {
    QMenu* menu = parent.Native()->menu;
    if (!menu || menu->actions().size() != 1) return nullptr;
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().front());
    return action ? dynamic_cast<OwnerMenuView*>(action->defaultWidget()) : nullptr;
}

constexpr const char* kOwnerKeysName = "velOwnerMenuKeys";

} // namespace

bool OwnerMenuChoose(MenuItem& item) {
    MenuItem* parent = item.Parent();
    OwnerMenuView* view = parent ? OwnerViewOf(*parent) : nullptr;
    if (!view || !view->isVisible()) return false;
    for (const auto& cell : view->Cells())
        if (cell.item == &item) {
            const QPoint at = cell.rect.center();
            QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &release);
            return true;
        }
    return false;
}

namespace {
} // namespace

ShortCut MakeShortCut(uint16_t virtualKey, ShiftState shift) {
    ShortCut s = static_cast<ShortCut>(virtualKey & 0xFF);
    if (shift & ssShift) s |= scShift;
    if (shift & ssCtrl) s |= scCtrl;
    if (shift & ssAlt) s |= scAlt;
    return s;
}

std::string ShortCutToText(ShortCut s) { return FromQ(ToKeySequence(s).toString(QKeySequence::NativeText)); }

// ---- MenuItem ---------------------------------------------------------------

MenuItem::MenuItem(Component* owner) : Component(owner), native_(std::make_unique<MenuNative>()) {
    native_->action = new QAction();
    QAction* a = native_->action;
    QObject::connect(a, &QAction::triggered, a, [this] {
        // The program sets the check mark itself; the toolkit must not
        // toggle it on a click.
        native_->action->setChecked(checked_);
        Click();
    });
}

MenuItem::~MenuItem() {
    MarkDestroying();
    DestroyComponents(); // sub-items first, while our menu exists
    if (parent_) {
        auto& sib = parent_->items_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        if (!parent_->Destroying()) parent_->Rebuild();
        parent_ = nullptr;
    }
    for (MenuItem* i : items_) i->parent_ = nullptr;
}

void MenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    // A "-" is a separator line; some styles draw a separator's text as a
    // heading beside the line, so it carries none.
    const bool separator = caption == "-";
    native_->action->setSeparator(separator);
    native_->action->setText(separator ? QString() : ToQ(caption));
    if (native_->menu) native_->menu->setTitle(ToQ(caption));
}

void MenuItem::SetShortCut(ShortCut s) {
    shortCut_ = s;
    native_->action->setShortcut(ToKeySequence(s));
}

void MenuItem::SetChecked(bool v) {
    checked_ = v;
    native_->action->setCheckable(v || RadioItem);
    native_->action->setChecked(v);
}

void MenuItem::SetImage(const ImageList* list, int index) {
    const QIcon icon = list && list->HasPicture(index) ? NativeIcon(*list, index) : QIcon();
    hasImage_ = !icon.isNull();
    native_->action->setIcon(icon);
    // The desktop's style may hide pictures in menus; the program shows them.
    native_->action->setIconVisibleInMenu(hasImage_);
}

void MenuItem::SetEnabled(bool v) {
    enabled_ = v;
    native_->action->setEnabled(v);
}

void MenuItem::SetVisible(bool v) {
    visible_ = v;
    native_->action->setVisible(v);
}

void MenuItem::SetDefault(bool v) {
    default_ = v;
    QMenu* menu = parent_ ? parent_->native_->menu.data() : nullptr;
    if (!menu) return;
    if (v) menu->setDefaultAction(native_->action);
    else if (menu->defaultAction() == native_->action) menu->setDefaultAction(nullptr);
}

MenuItem* MenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void MenuItem::Add(MenuItem* item) { Insert(Count(), item); }

void MenuItem::Insert(int index, MenuItem* item) {
    if (!item || item == this || item->parent_ == this) return;
    for (MenuItem* p = this; p; p = p->parent_)
        if (p == item) return; // no cycles
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    item->SetOwner(this);
    Rebuild();
}

void MenuItem::Remove(MenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    item->SetOwner(nullptr);
    Rebuild();
}

void MenuItem::Delete(int index) {
    if (MenuItem* i = Items(index)) delete i;
}

void MenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

int MenuItem::IndexOf(const MenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

MenuItem* MenuItem::FindByCommand(int32_t command) {
    for (MenuItem* i : items_) {
        if (i->Command == command) return i;
        if (MenuItem* f = i->FindByCommand(command)) return f;
    }
    return nullptr;
}

void MenuItem::Click() {
    if (OnClick) OnClick(this);
}

void MenuItem::Rebuild() {
    MenuNative& n = *native_;
    if (n.bar) {
        n.bar->clear();
        for (MenuItem* i : items_) n.bar->addAction(i->native_->action);
        return;
    }
    if (items_.empty() && !n.menu) return;
    if (!n.menu) {
        n.menu = new QMenu();
        n.menu->setTitle(ToQ(caption_));
        n.action->setMenu(n.menu.data());
        // A menu of the menu bar closed with Esc leaves the bar holding the
        // keyboard, waiting for a second Esc; the keys belong to the window
        // that had them before, so the bar gives them back at once.
        QObject::connect(n.menu.data(), &QMenu::aboutToShow, n.menu.data(), [this] {
            if (QMenuBar* bar = parent_ ? parent_->native_->bar.data() : nullptr) BarFocusReturner::NoteFocus(bar);
            if (OnPopup) OnPopup(this);
            PrepareShow();
        });
        QObject::connect(n.menu.data(), &QMenu::aboutToHide, n.menu.data(), [this] {
            QMenuBar* bar = parent_ ? parent_->native_->bar.data() : nullptr;
            if (!bar) return;
            // The bar may take the focus only once the window is active
            // again (a window manager's round trip), so the focus it gets
            // soon after is given back too.
            BarFocusReturner::Arm(bar);
            QTimer::singleShot(0, bar, [bar] {
                if (bar->hasFocus()) BarFocusReturner::GiveBack(bar);
            });
        });
    }
    n.menu->clear();
    for (MenuItem* i : items_) {
        n.menu->addAction(i->native_->action);
        if (i->default_) n.menu->setDefaultAction(i->native_->action);
    }
}

void MenuItem::PrepareShow() {
    MenuNative& n = *native_;
    QMenu* menu = n.menu;
    if (!menu) return;
    const bool owner = std::any_of(items_.begin(), items_.end(), [](const MenuItem* i) { return i->OwnerDrawn(); });
    const bool shown = OwnerViewOf(*this) != nullptr;
    if (!owner && !shown) return;
    menu->clear(); // frees the last view with its action
    if (!owner) {
        Rebuild();
        return;
    }
    // The class has no meta object of its own, so it is found by name.
    auto* keys = static_cast<OwnerMenuKeys*>(
        menu->findChild<QObject*>(QLatin1String(kOwnerKeysName), Qt::FindDirectChildrenOnly));
    if (!keys) {
        keys = new OwnerMenuKeys(menu);
        keys->setObjectName(kOwnerKeysName);
        menu->installEventFilter(keys);
    }
    auto* action = new QWidgetAction(menu);
    auto* view = new OwnerMenuView(this, menu);
    action->setDefaultWidget(view);
    keys->view = view;
    menu->addAction(action);
}

// ---- MainMenu and PopupMenu ---------------------------------------------------

MainMenu::MainMenu(Component* owner) : Component(owner), root_(new MenuItem(this)), bar_(std::make_unique<Bar>()) {
    bar_->bar = new QMenuBar();
    bar_->bar->setNativeMenuBar(false); // ours, inside the window, on every desktop
    root_->Native()->bar = bar_->bar;
    BarFocusReturner::Follow();
}

MainMenu::~MainMenu() {
    if (form_) form_->SetMenu(nullptr);
    MarkDestroying();
    DestroyComponents(); // the items, then the bar they showed in
    delete bar_->bar.data();
}

PopupMenu::PopupMenu(Component* owner) : Component(owner), root_(new MenuItem(this)) {
    root_->Native()->menu = new QMenu();
}

PopupMenu::~PopupMenu() = default;

void PopupMenu::Popup(int x, int y) {
    if (OnPopup) OnPopup(this);
    QPointer<QMenu> menu = root_->Native()->menu;
    // A menu its OnPopup left empty shows nothing (it opened another window instead).
    if (!menu || menu->isVisible() || root_->Count() == 0) return;
    if (BlockingWindowDismissed(*this)) return;
    root_->PrepareShow();
    if (ActiveItem && ActiveItem->Native()) {
        // Once shown: opening a menu clears its current item.
        QPointer<QAction> action = ActiveItem->Native()->action;
        QTimer::singleShot(0, menu, [menu, action] {
            if (menu && action && menu->isVisible()) menu->setActiveAction(action);
        });
    }
    menu->exec(QPoint(x, y));
}

void PopupMenu::CloseMenu() {
    if (QMenu* m = root_->Native()->menu) m->close();
}

bool PopupMenu::IsShown() const {
    QMenu* m = root_->Native()->menu;
    return m && m->isVisible();
}

} // namespace platform::ui
