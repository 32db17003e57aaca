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
#include <QPointer>

#include <algorithm>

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
