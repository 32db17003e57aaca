/*
 * Implements the form on two nested Qt widgets: an outer one, which is the window or sits in an
 * MDI frame, and a client one below the menu bar. Changes are kept in fields and pushed to Qt by
 * ApplyBounds, ApplyWindowFlags and LayoutClient, while moves and resizes made on the desktop come
 * back through WndProc. Close and the ShowModal loop both ask CloseQuery first and OnClose second,
 * and hold a QPointer to the outer widget because a handler may free the form. Release defers
 * deletion through a posted message and a zero timer.
 */
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QWhatsThis>

#include <algorithm>
#include <functional>

#include "platform/desktop/FileTypeIconNative.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

// The QPointers clear themselves when Qt destroys the widget. The Form pointers don't, so the Form
// destructor takes itself out of its parent's list and clears mdiParent in its remaining children.
struct Form::FormNative : NativeWidget {
    QPointer<QMdiArea> mdi;          // fsMDIForm: the document area
    QPointer<QMdiSubWindow> sub;     // fsMDIChild: the frame inside the parent's area
    Form* mdiParent = nullptr;
    std::vector<Form*> mdiChildren;  // fsMDIForm
    Form* activeChild = nullptr;
    // fsMDIForm: the active child is maximised, so the child activated next
    // (by a switch, or because the active one closed) is shown maximised too.
    bool childrenMaximized = false;
    // A floating bar: the window that was active when it showed, which gets
    // the activation back should the desktop hand it to the bar.
    QPointer<QWidget> handBack;
};

namespace {

Form* g_mainForm = nullptr;

// Both widgets report to the same native record. The client is a Qt child of the outer widget and
// is destroyed with it; it takes no focus, which is left to the controls.
std::unique_ptr<NativeWidget> MakeFormNative() {
    auto n = std::make_unique<Form::FormNative>();
    auto* outer = new Hooked<QWidget>(n.get());
    auto* client = new Hooked<QWidget>(n.get(), outer);
    client->clientArea_ = true;
    client->setFocusPolicy(Qt::NoFocus);
    n->widget = outer;
    n->client = client;
    n->hasClientArea = true;
    return n;
}

// The cast is unchecked. It holds because the Form constructor gives MakeFormNative's result to
// the base.
Form::FormNative& FN(const Form* f) { return *static_cast<Form::FormNative*>(f->Native()); }

// Walks depth first, a control before its children, so the result is in tab order as the tree
// lists it. A nested form can be a stop itself, but its inside is not entered.
void CollectTabStops(Control* c, std::vector<Control*>& out) {
    for (int i = 0; i < c->ControlCount(); ++i) {
        Control* k = c->Controls(i);
        if (k->TabStop()) out.push_back(k);
        if (!dynamic_cast<Form*>(k)) CollectTabStops(k, out);
    }
}

// Calls f on a control before going into its children. Unlike CollectTabStops it also enters
// nested forms, so a callback that must leave a form out has to test for it.
template <class F>
void ForEachDescendant(const Control* c, F&& f) {
    for (int i = 0; i < c->ControlCount(); ++i) {
        Control* k = c->Controls(i);
        f(k);
        ForEachDescendant(k, f);
    }
}

} // namespace

void SetMainForm(Form* form) { g_mainForm = form; }
Form* MainForm() { return g_mainForm; }

struct OtherFormsDisabled::Impl {
    std::vector<QPointer<QWidget>> windows;
};

// Records just the forms disabled here. One that was already disabled is skipped and stays
// disabled afterwards, so guards can nest as long as the inner one is destroyed first.
OtherFormsDisabled::OtherFormsDisabled(const Form* except) : impl_(std::make_unique<Impl>()) {
    if (!qApp) return;
    QWidget* skip = except ? except->Native()->widget : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w || w == skip || !w->isVisible()) continue;
        Form* form = dynamic_cast<Form*>(ControlOfWidget(w));
        if (!form || !form->Enabled()) continue;
        form->SetEnabled(false);
        impl_->windows.emplace_back(w);
    }
}

// A window destroyed in the meantime has a null QPointer and is passed over; for the others the
// form is looked up anew from the widget.
OtherFormsDisabled::~OtherFormsDisabled() {
    for (const QPointer<QWidget>& w : impl_->windows)
        if (w)
            if (Form* form = dynamic_cast<Form*>(ControlOfWidget(w))) form->SetEnabled(true);
}

int OtherFormsDisabled::Count() const { return int(impl_->windows.size()); }

Form* ActiveForm() {
    QWidget* w = QApplication::activeWindow();
    return w ? dynamic_cast<Form*>(ControlOfWidget(w)) : nullptr;
}

std::vector<Form*> ShownForms() {
    std::vector<Form*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* form = dynamic_cast<Form*>(ControlOfWidget(w))) forms.push_back(form);
    return forms;
}

namespace {
BlockingWindowObserver g_blockingObserver;
}

// Hands back the previous observer so that the caller can put it back later.
BlockingWindowObserver SetBlockingWindowObserver(BlockingWindowObserver observer) {
    BlockingWindowObserver old = std::move(g_blockingObserver);
    g_blockingObserver = std::move(observer);
    return old;
}

// With no observer installed the answer is false, and ShowModal then waits for the user as usual.
bool BlockingWindowDismissed(Component& window) { return g_blockingObserver && g_blockingObserver(window); }

Form::Form(Component* owner, FormStyle style, FormKind kind)
    : Control(owner, MakeFormNative()), style_(style), kind_(kind) {
    QWidget* outer = Native()->widget;
    SetColor(clBtnFace);
    // The form's font is what its controls show unless they set their own.
    parentFont_ = false;
    ApplyFont();
    if (style_ == fsMDIChild) {
        Form* parent = dynamic_cast<Form*>(owner);
        // An owner that is not an fsMDIForm is replaced by the main form. If that isn't one
        // either, no frame is made and the child behaves as an ordinary window.
        if (!parent || parent->style_ != fsMDIForm) parent = g_mainForm;
        if (parent && parent->style_ == fsMDIForm) {
            parent->EnsureMdiArea();
            auto& pn = FN(parent);
            auto* sub = new QMdiSubWindow();
            // The frame belongs to this form, whose destructor deletes it, so closing must not
            // make Qt delete it first.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            // The toolkit's window menu would take Ctrl+W and the like for
            // itself; those keys are the program's hot keys.
            if (QMenu* menu = sub->systemMenu())
                for (QAction* action : menu->actions()) action->setShortcuts({});
            sub->setWidget(outer);
            pn.mdi->addSubWindow(sub);
            sub->hide();
            FN(this).sub = sub;
            FN(this).mdiParent = parent;
            pn.mdiChildren.push_back(this);
        }
    }
    if (style_ == fsMDIForm) EnsureMdiArea();
    // Comes after the frame is set up, because a form with a frame must keep the flags the area
    // gave it; ApplyWindowFlags returns at once when it finds sub.
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
    visible_ = false;
}

Form::~Form() {
    if (g_mainForm == this) g_mainForm = nullptr;
    // Detaching makes the menu bar parentless, so it is not destroyed along with our window.
    if (menu_) SetMenu(nullptr);
    if (OnDestroy) OnDestroy(this);
    // Ends a running ShowModal. It finds its QPointer cleared and returns kModalCancel without
    // touching the freed form.
    if (modalLoop_) static_cast<QEventLoop*>(modalLoop_)->quit();
    DestroyComponents();
    auto& n = FN(this);
    // Children still listed after DestroyComponents outlive this form and must not reach back to
    // it.
    for (Form* child : n.mdiChildren) FN(child).mdiParent = nullptr;
    n.mdiChildren.clear();
    if (n.mdiParent) {
        auto& list = FN(n.mdiParent).mdiChildren;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (FN(n.mdiParent).activeChild == this) {
            FN(n.mdiParent).activeChild = nullptr;
            // The active child leaves its maximised state behind for the one activated next. A
            // minimised child leaves the flag as it was.
            if (n.sub && !n.sub->isMinimized()) FN(n.mdiParent).childrenMaximized = n.sub->isMaximized();
        }
        // With no child left, the next one shows as it is told.
        if (list.empty()) FN(n.mdiParent).childrenMaximized = false;
    }
    if (n.sub) {
        // Take our window out of the frame; the control base frees it.
        QMdiSubWindow* sub = n.sub;
        Native()->control = nullptr;
        QWidget* outer = Native()->widget;
        // The outer widget must leave the frame before the frame is deleted, since Qt deletes
        // child widgets with their parent.
        if (outer) outer->setParent(nullptr);
        delete sub;
    }
}

// May be called repeatedly: a child asks for the area before the parent's own constructor or a
// later child does, and the existing one is kept.
void Form::EnsureMdiArea() {
    auto& n = FN(this);
    if (n.mdi) return;
    auto* area = new QMdiArea(n.Client());
    area->setGeometry(0, 0, n.Client()->width(), n.Client()->height());
    area->show();
    n.mdi = area;
    // Turns Qt's activation signal into WM_ACTIVATE for the forms. The frame is mapped back to a
    // form through mdiChildren; a null frame, sent when no child is active, normally leaves now
    // null. A repeated signal for the same child ends at the comparison with activeChild.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
        auto& fn = FN(this);
        Form* now = nullptr;
        for (Form* c : fn.mdiChildren)
            if (FN(c).sub == sub) now = c;
        if (now == fn.activeChild) return;
        Form* was = fn.activeChild;
        // Read before the new child is shown: if A was maximised and B is activated, the flag
        // becomes true here and B is maximised just below. The old child then hears of its
        // deactivation before the new one is told it is active.
        if (was && FN(was).sub && !FN(was).sub->isMinimized()) fn.childrenMaximized = FN(was).sub->isMaximized();
        fn.activeChild = now;
        if (now && sub && fn.childrenMaximized && !sub->isMaximized() && !sub->isMinimized()) sub->showMaximized();
        if (was) was->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
        if (now) now->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    });
}

void Form::ApplyWindowFlags() {
    QWidget* w = Native()->widget;
    if (FN(this).sub) return; // the frame of a child window is the area's
    // Qt hides a visible window when its flags are set, so the visibility is noted here and
    // restored at the end.
    const bool wasVisible = w->isVisible();
    Qt::WindowFlags f;
    if (kind_ == fkPopup) {
        f = Qt::Popup | Qt::FramelessWindowHint;
    } else if (kind_ == fkHint) {
        f = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        switch (border_) {
        case bsNone: f = Qt::Window | Qt::FramelessWindowHint; break;
        case bsDialog:
            f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
            break;
        case bsToolWindow:
        case bsSizeToolWin: f = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
        case bsSingle:
            f = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
            break;
        default: f = Qt::Window; break;
        }
        if (style_ == fsStayOnTop || modalOnTop_) f |= Qt::WindowStaysOnTopHint;
        if (helpButton_) f |= Qt::WindowContextHelpButtonHint;
        if (floatingBar_) {
            // Replaces the flags gathered so far instead of adding to them, so border style and
            // help button have no effect on a floating bar.
            f = Qt::Tool | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
            if (floatingCloseBox_) f |= Qt::WindowCloseButtonHint;
            w->setAttribute(Qt::WA_ShowWithoutActivating);
        }
    }
    w->setWindowFlags(f);
    if (wasVisible) w->show();
}

void Form::SetFloatingBar(bool on, bool closeBox) {
    floatingBar_ = on;
    floatingCloseBox_ = closeBox;
    ApplyWindowFlags();
    if (!on) {
        SetMessageHandler(WM_ACTIVATE, {});
        return;
    }
    // Runs when the desktop activates the bar in spite of its flags, and passes the activation to
    // the window SetVisible noted in handBack. Returning false lets the message go on to its usual
    // handling.
    SetMessageHandler(WM_ACTIVATE, [this](Message& m) {
        QPointer<QWidget> back = FN(this).handBack;
        if (m.WParam != WA_INACTIVE && back && back != Native()->widget && back->isVisible())
            back->activateWindow();
        return false;
    });
}

void Form::SetBorderStyle(BorderStyle b) {
    if (b == border_) return;
    border_ = b;
    ApplyWindowFlags();
}

namespace {

// The title bar's help button asks the application to enter the pointer
// help mode; the active form gets it as WM_SYSCOMMAND / SC_CONTEXTHELP
// first, and only when that reaches its default handling does the mode start.
class ContextHelpFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Takes just the event sent to the application object. While busy_ is set such an event
        // passes through, so handling the command cannot loop back into this filter.
        if (e->type() != QEvent::EnterWhatsThisMode || o != QCoreApplication::instance() || busy_)
            return QObject::eventFilter(o, e);
        Form* f = ActiveForm();
        // With no active form nobody can be asked, so the event goes on and the help mode starts
        // at once.
        if (!f) return false;
        busy_ = true;
        f->Perform(WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        busy_ = false;
        // Swallows the event; the mode now starts only if the command reaches DefaultHandler.
        return true;
    }
    bool busy_ = false;
};

void InstallContextHelpFilter() {
    // The QPointer clears when the application object takes the filter down with it, so a later
    // application object gets a filter of its own.
    static QPointer<ContextHelpFilter> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new ContextHelpFilter();
    filter->setParent(QCoreApplication::instance()); // goes with the application
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

// Gives the bounds the window has or returns to when restored. An MDI child, or a form with
// nothing remembered yet, answers with its current bounds.
Rect Form::NormalBoundsRect() const {
    const auto& n = FN(this);
    QWidget* w = n.widget;
    const bool normal =
        !w || n.sub || !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    return normal || !haveNormalBounds_ ? BoundsRect() : normalBounds_;
}

void Form::RememberNormalBounds() {
    const auto& n = FN(this);
    QWidget* w = n.widget;
    // Bounds seen while maximised, minimised or full screen would overwrite the ones to return to,
    // so they are not remembered.
    if (!w || n.sub || (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) return;
    normalBounds_ = BoundsRect();
    haveNormalBounds_ = true;
}

// The result holds four border widths, not a rectangle: a widget at (108, 130) in a frame at (100,
// 100) gives left 8 and top 30.
Rect Form::FrameExtents() const {
    const auto& n = FN(this);
    QWidget* w = n.widget;
    if (!w || n.sub || kind_ != fkNormal || border_ == bsNone) return {};
    if (w->testAttribute(Qt::WA_WState_Created) && w->isVisible()) {
        const QRect inner = w->geometry(), outer = w->frameGeometry();
        if (outer != inner)
            return Rect{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom()};
    }
    // Not shown yet, or the platform draws no frame: room for a title bar.
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    return Rect{0, QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : title, 0, 0};
}

void Form::SetMinimumSize(int width, int height) {
    if (QWidget* w = FN(this).widget) w->setMinimumSize(width, height);
}

void Form::SetHelpButton(bool on) {
    // Done even when the setting is unchanged; a second installation does nothing.
    if (on) InstallContextHelpFilter();
    if (on == helpButton_) return;
    helpButton_ = on;
    ApplyWindowFlags();
}

WindowState Form::GetWindowState() const {
    QWidget* w = FN(this).sub ? static_cast<QWidget*>(FN(this).sub) : Native()->widget.data();
    if (!w) return wsNormal;
    if (w->isMinimized()) return wsMinimized;
    if (w->isMaximized()) return wsMaximized;
    return wsNormal;
}

void Form::SetWindowState(WindowState s) {
    QWidget* w = FN(this).sub ? static_cast<QWidget*>(FN(this).sub) : Native()->widget.data();
    if (!w) return;
    // Clears just the two states handled here, so others such as full screen survive.
    Qt::WindowStates st = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (s == wsMinimized) st |= Qt::WindowMinimized;
    if (s == wsMaximized) st |= Qt::WindowMaximized;
    auto& n = FN(this);
    // Only the active or the sole child decides how the next one is shown. Minimising says nothing
    // about that and leaves the flag alone.
    if (n.sub && n.mdiParent && (n.mdiParent->ActiveMDIChild() == this || n.mdiParent->MDIChildCount() == 1) &&
        s != wsMinimized)
        FN(n.mdiParent).childrenMaximized = s == wsMaximized;
    w->setWindowState(st);
}

void Form::SetFullScreen(bool on) {
    if (FN(this).sub) return;
    QWidget* w = Native()->widget.data();
    if (!w) return;
    const Qt::WindowStates st = w->windowState();
    w->setWindowState(on ? (st | Qt::WindowFullScreen) : (st & ~Qt::WindowFullScreen));
}

bool Form::FullScreen() const {
    if (FN(this).sub) return false;
    QWidget* w = Native()->widget.data();
    return w && (w->windowState() & Qt::WindowFullScreen);
}

void Form::SetMenuBarVisible(bool visible) {
    if (menuBarHidden_ == !visible) return;
    menuBarHidden_ = !visible;
    if (menu_)
        if (QMenuBar* bar = MenuBarOf(menu_)) bar->setVisible(visible);
    // The client area starts below the bar, so showing or hiding it moves the client and the
    // aligned controls must be laid out again.
    LayoutClient();
    Realign();
}

bool Form::Active() const {
    // An MDI child counts as active when it is its parent's current child, even while the whole
    // program is in the background.
    if (FN(this).mdiParent) return FN(FN(this).mdiParent).activeChild == this;
    QWidget* w = Native()->widget;
    return w && w->isActiveWindow();
}

std::string Form::GetText() const { return caption_; }

void Form::SetText(const std::string& text) {
    caption_ = text;
    if (QWidget* w = Native()->widget) w->setWindowTitle(ToQ(text));
}

void Form::ApplyBounds() {
    auto& n = FN(this);
    QWidget* w = n.widget;
    if (!w) return;
    if (n.sub) {
        // Bounds given to a maximised child are where it goes when restored;
        // it stays maximised meanwhile.
        const bool maximized = n.sub->isMaximized();
        if (maximized) n.sub->setWindowState(n.sub->windowState() & ~Qt::WindowMaximized);
        n.sub->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
        if (maximized) n.sub->setWindowState(n.sub->windowState() | Qt::WindowMaximized);
    } else {
        w->move(left_, top_);
        // A window is kept at least 1 by 1, while a child frame may be given zero; negative sizes
        // are raised in both cases.
        w->resize(std::max(1, width_), std::max(1, height_));
    }
    LayoutClient();
}

void Form::SetBounds(int left, int top, int width, int height) {
    Control::SetBounds(left, top, width, height);
    RememberNormalBounds();
}

// Puts the menu bar at the top and gives the client the rest: 240 high with a bar of 22 leaves a
// client of 218 starting at y 22. A child takes the size its frame really gave the widget, as the
// stored width_ and height_ describe the frame.
void Form::LayoutClient() {
    auto& n = FN(this);
    QWidget* w = n.widget;
    QWidget* client = n.client;
    if (!w || !client) return;
    const QSize size = n.sub ? n.sub->contentsRect().size() : QSize(std::max(1, width_), std::max(1, height_));
    const int outerW = n.sub ? w->width() : size.width();
    const int outerH = n.sub ? w->height() : size.height();
    int menuH = 0;
    if (menu_ && !menuBarHidden_) {
        if (QMenuBar* bar = MenuBarOf(menu_)) {
            menuH = bar->sizeHint().height();
            bar->setGeometry(0, 0, outerW, menuH);
        }
    }
    client->setGeometry(0, menuH, outerW, std::max(0, outerH - menuH));
}

int Form::ClientWidth() const { return FN(this).client ? FN(this).client->width() : Width(); }
int Form::ClientHeight() const { return FN(this).client ? FN(this).client->height() : Height(); }

// Adds the bar's height that LayoutClient will take away again: a plain window asked for 300 with
// a bar of 22 becomes 322 high.
void Form::SetClientSize(int width, int height) {
    int menuH = 0;
    if (menu_ && !menuBarHidden_)
        if (QMenuBar* bar = MenuBarOf(menu_)) menuH = bar->sizeHint().height();
    SetBounds(Left(), Top(), width, height + menuH);
}

void Form::SetColor(ColorRef c) {
    color_ = c;
    if (QWidget* client = FN(this).client) {
        QPalette pal = client->palette();
        pal.setColor(QPalette::Window, ToQColor(c));
        client->setPalette(pal);
        // A Qt child widget doesn't fill itself with its palette's window colour unless this is
        // on.
        client->setAutoFillBackground(true);
    }
}

// The MDI area takes the space left over by the aligned controls.
void Form::AlignRemainder(const Rect& rest) {
    if (QMdiArea* area = FN(this).mdi) area->setGeometry(rest.left, rest.top, std::max(0, rest.Width()), std::max(0, rest.Height()));
}

void Form::SetVisible(bool v) {
    auto& n = FN(this);
    QWidget* w = n.widget;
    if (!w) return;
    // Placement happens once, at the first showing, and comes before the fit to the screen because
    // it may move the form. Both run before the window is visible.
    if (v && !placed_) PlaceForShow();
    if (v && !n.sub && !Showing()) KeepWholeOnScreen();
    visible_ = v;
    if (v) {
        // Changes to the tab order made while hidden were only marked, and are applied here in one
        // go.
        if (tabChainDirty_) RebuildTabChain();
        if (n.sub) {
            n.sub->show();
            w->show();
        } else {
            // A dialog stays above the form that owns it; one made without
            // an owner belongs to the window it was opened from, so it never
            // opens behind the program.
            if (Form* owner = WindowToStayAbove(); owner && owner->Native()->widget) {
                // winId makes Qt create the native window. Before that windowHandle may be null,
                // and there would be nothing to attach the transient parent to.
                w->winId();
                owner->Native()->widget->winId();
                if (w->windowHandle() && owner->Native()->widget->windowHandle())
                    w->windowHandle()->setTransientParent(owner->Native()->widget->windowHandle());
            }
            // Must be read before show, while the previously active window still is the active
            // one.
            if (floatingBar_) n.handBack = QApplication::activeWindow();
            w->show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
            // A floating bar leaves the activation where it is.
            if (kind_ == fkNormal && !floatingBar_) w->activateWindow();
            if (QMdiArea* area = n.mdi) {
                // A child maximised while this window was hidden keeps its
                // normal size until it is maximised again in the shown area.
                for (Form* child : n.mdiChildren) {
                    QMdiSubWindow* sub = FN(child).sub;
                    if (!sub || !sub->isVisible() || !sub->isMaximized()) continue;
                    // A child that already fills the viewport is left alone. For the others the
                    // state is taken off and set again, which makes the area work out the size
                    // afresh.
                    if (sub->geometry() == area->viewport()->rect()) continue;
                    sub->setWindowState(sub->windowState() & ~Qt::WindowMaximized);
                    sub->showMaximized();
                }
            }
        }
    } else {
        if (n.sub) n.sub->hide();
        else w->hide();
    }
}

// Tries the owner, then the active form, then the main form. The helper turns down this form
// itself, hidden forms and MDI children. A non-modal fsStayOnTop form skips the active form, so it
// is not tied to whichever window was in use when it opened. The main form itself stays above
// nothing.
Form* Form::WindowToStayAbove() const {
    if (this == g_mainForm) return nullptr;
    auto shown = [this](Form* f) { return f && f != this && f->Showing() && !FN(f).sub ? f : nullptr; };
    if (Form* owner = shown(dynamic_cast<Form*>(Owner()))) return owner;
    if (modalLoop_ || style_ != fsStayOnTop) {
        if (Form* active = shown(ActiveForm())) return active;
    }
    return shown(g_mainForm);
}

void Form::KeepWholeOnScreen() {
    QWidget* w = FN(this).widget;
    // Popups, MDI children and windows not in their normal state are left where they are.
    if (!w || !w->isWindow() || kind_ == fkPopup || GetWindowState() != wsNormal || FullScreen()) return;
    // The frame the window manager adds must fit too: a title bar above the
    // screen's top cannot be reached to move the window.
    const Rect frame = FrameExtents();
    const QRect outer(Left() - frame.left, Top() - frame.top, Width() + frame.left + frame.right,
                      Height() + frame.top + frame.bottom);
    QScreen* screen = ProgramScreen();
    if (!screen) return;
    const QRect fit = FitInside(outer, screen->availableGeometry());
    if (fit == outer) return;
    SetBounds(fit.left() + frame.left, fit.top() + frame.top, fit.width() - frame.left - frame.right,
              fit.height() - frame.top - frame.bottom);
}

// Reads back the transient parent set in SetVisible. The result is null when that parent is not
// the window of a form now shown.
Form* Form::InFrontOf() const {
    QWidget* w = FN(this).widget;
    QWindow* parent = w && w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    if (!parent) return nullptr;
    for (Form* f : ShownForms())
        if (f->Native()->widget && f->Native()->widget->windowHandle() == parent) return f;
    return nullptr;
}

bool Form::SetFileTypeIcon(const std::string& path) {
    QWidget* w = FN(this).sub ? static_cast<QWidget*>(FN(this).sub) : FN(this).widget.data();
    if (!w) return false;
    QString name;
    const QIcon icon = FileTypeThemeIcon(ToQ(path), &name);
    // On failure the earlier icon and iconName_ stay as they were.
    if (icon.isNull()) return false;
    w->setWindowIcon(icon);
    iconName_ = FromQ(name);
    return true;
}

// Asks the real window flags instead of style_, so floating bars and dialogs raised by modalOnTop_
// count too.
bool Form::StaysOnTop() const {
    QWidget* w = FN(this).widget;
    return w && !FN(this).sub && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

void Form::PlaceForShow() {
    // Set even when the position asks for no centring, so a form hidden and shown again stays
    // where the user left it.
    placed_ = true;
    if (FN(this).sub) return;
    Rect area = ScreenWorkArea();
    Form* over = nullptr;
    switch (position_) {
    case poOwnerFormCenter:
        over = dynamic_cast<Form*>(Owner());
        if (!over) over = g_mainForm;
        break;
    case poMainFormCenter: over = g_mainForm; break;
    case poScreenCenter:
    case poDesktopCenter: break;
    default: return;
    }
    // A form can't be centred over itself; the main form then uses the work area, as does a form
    // whose reference form is not shown.
    if (over == this) over = nullptr;
    if (over && over->Showing()) area = over->BoundsRect();
    // A form of 320 by 240 in a work area of 1920 by 1040 at the origin lands at (800, 400).
    SetBounds(area.left + (area.Width() - Width()) / 2, area.top + (area.Height() - Height()) / 2, Width(), Height());
}

ModalResult Form::ShowModal() {
    if (modalLoop_ || Showing()) return kModalNone; // already shown: a second modal loop would nest forever
    QWidget* w = Native()->widget;
    modalResult_ = kModalNone;
    if (!FN(this).sub) {
        // A window that stays on top of everything (Find, Go To) must not
        // cover the dialog that holds the program until it is answered.
        const std::vector<Form*> shown = ShownForms();
        const bool onTopShown =
            std::any_of(shown.begin(), shown.end(), [this](Form* f) { return f != this && f->StaysOnTop(); });
        if (onTopShown && style_ != fsStayOnTop) {
            modalOnTop_ = true;
            ApplyWindowFlags();
        }
        w->setWindowModality(Qt::ApplicationModal);
    }
    QEventLoop loop;
    // The loop lives on this stack frame, so modalLoop_ must be cleared before a normal return.
    // Until then its being set is what tells the other methods that the form is modal.
    modalLoop_ = &loop;
    QPointer<QWidget> alive = w;
    SetVisible(true);
    if (alive && modalResult_ == kModalNone && BlockingWindowDismissed(*this)) modalResult_ = kModalCancel;
    for (;;) {
        // A handler run by SetVisible may have set the result already. The loop was not running
        // then, so its quit would be lost and exec would wait on; therefore exec is skipped.
        if (modalResult_ == kModalNone) loop.exec();
        if (!alive) return kModalCancel; // freed by a handler while modal
        // The loop ended without an answer, so wait again.
        if (modalResult_ == kModalNone) continue;
        // The close query and the close event can keep the dialog open by
        // answering no (or caNone); the modal result then goes back to 0.
        if (!CloseQuery()) {
            modalResult_ = kModalNone;
            continue;
        }
        CloseAction action = caHide;
        if (OnClose) OnClose(this, action);
        if (!alive) return kModalCancel;
        if (action == caNone) {
            modalResult_ = kModalNone;
            continue;
        }
        // Cleared before hiding, so handlers that run on the hide see a form that is no longer
        // modal.
        modalLoop_ = nullptr;
        SetVisible(false);
        w->setWindowModality(Qt::NonModal);
        if (modalOnTop_) {
            modalOnTop_ = false;
            // Comes after the hide; for a visible window ApplyWindowFlags would show it again.
            ApplyWindowFlags();
        }
        // Release only posts a message, so modalResult_ can still be read below.
        if (action == caFree) Release();
        return modalResult_;
    }
}

// Any result but kModalNone ends the wait in ShowModal, which then still asks CloseQuery and
// OnClose. kModalNone just clears the value.
void Form::SetModalResult(ModalResult r) {
    modalResult_ = r;
    if (modalLoop_ && r != kModalNone) static_cast<QEventLoop*>(modalLoop_)->quit();
}

bool Form::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

void Form::Close() {
    if (modalLoop_) {
        // No question is asked here: ShowModal runs the close query once its loop has ended, and
        // doing it here too would ask twice.
        SetModalResult(kModalCancel);
        return;
    }
    if (closing_) return;
    // Guards against a close query handler that calls Close again. If the handler frees the form,
    // the return below comes before closing_ is written.
    closing_ = true;
    QPointer<QWidget> alive = Native()->widget;
    const bool can = CloseQuery();
    if (!alive) return;
    closing_ = false;
    if (!can) return;
    CloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (!alive) return;
    switch (action) {
    case caHide: SetVisible(false); break;
    case caFree: SetVisible(false); Release(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: break;
    }
}

// Safe to call from the form's own handlers, since the deletion happens later in WndProc. Further
// calls do nothing.
void Form::Release() {
    if (releasing_) return;
    releasing_ = true;
    PostMessage(this, CM_RELEASE, 0, 0);
}

void Form::BringToFront() {
    auto& n = FN(this);
    if (n.sub && n.mdiParent && FN(n.mdiParent).mdi) {
        FN(n.mdiParent).mdi->setActiveSubWindow(n.sub);
    } else if (QWidget* w = n.widget) {
        w->raise();
        w->activateWindow();
    }
}

// Scales the current bounds, so a second call would scale them again. At 96 dpi nothing changes.
void Form::ScaleToDpi() {
    const int dpi = ScreenPixelsPerInch();
    if (dpi == 96) return;
    ForEachDescendant(this, [](Control* c) {
        // An aligned control gets its position from the layout, so just its size is scaled.
        if (c->GetAlign() == alNone)
            c->SetBounds(ScaleFrom96(c->Left()), ScaleFrom96(c->Top()), ScaleFrom96(c->Width()), ScaleFrom96(c->Height()));
        else
            c->SetBounds(c->Left(), c->Top(), ScaleFrom96(c->Width()), ScaleFrom96(c->Height()));
    });
    SetClientSize(ScaleFrom96(ClientWidth()), ScaleFrom96(ClientHeight()));
}

// Null when the focus is outside this form or on the form itself.
Control* Form::ActiveControl() const {
    Control* c = FocusedControl();
    return (c && c != this && ContainsControl(c)) ? c : nullptr;
}

void Form::SetActiveControl(Control* c) {
    if (c && ContainsControl(c)) c->SetFocus();
}

// The first match in tree order wins. A default button that can't take the focus, such as a
// disabled one, is passed over in favour of a later one.
Button* Form::DefaultButton() const {
    Button* found = nullptr;
    ForEachDescendant(this, [&](Control* c) {
        if (auto* b = dynamic_cast<Button*>(c); b && !found && b->Default() && b->CanFocus()) found = b;
    });
    return found;
}

Button* Form::CancelButton() const {
    Button* found = nullptr;
    ForEachDescendant(this, [&](Control* c) {
        if (auto* b = dynamic_cast<Button*>(c); b && !found && b->Cancel() && b->CanFocus()) found = b;
    });
    return found;
}

bool Form::DialogChar(char16_t upperChar) {
    if (!upperChar) return false;
    bool done = false;
    ForEachDescendant(this, [&](Control* c) {
        // The first control that accepts the character ends the search. A nested form is not asked
        // itself, but the controls inside it are.
        if (!done && !dynamic_cast<Form*>(c) && c->CanFocus() && c->Accelerate(upperChar)) done = true;
    });
    return done;
}

bool Form::DialogKey(uint16_t key, ShiftState) {
    if (key == VK_RETURN) {
        // A focused button of this form takes Return ahead of the default button. With neither,
        // false is returned and the key goes on to its normal handling.
        Button* target = dynamic_cast<Button*>(FocusedControl());
        if (!target || !ContainsControl(target)) target = DefaultButton();
        if (!target) return false;
        target->Click();
        return true;
    }
    if (key == VK_ESCAPE) {
        Button* b = CancelButton();
        if (!b) return false;
        b->Click();
        return true;
    }
    return false;
}

void Form::SetMenu(MainMenu* menu) {
    if (menu_ == menu) return;
    if (menu_) {
        if (QMenuBar* old = MenuBarOf(menu_)) old->hide(), old->setParent(nullptr);
        menu_->form_ = nullptr;
    }
    // A menu serves one form at a time, so it is first taken from the form that has it; that call
    // also clears menu->form_ before it is set below.
    if (menu && menu->form_) menu->form_->SetMenu(nullptr);
    menu_ = menu;
    if (menu_) menu_->form_ = this;
    AttachMenuWidget();
}

void Form::AttachMenuWidget() {
    if (menu_)
        if (QMenuBar* bar = MenuBarOf(menu_)) {
            bar->setParent(Native()->widget);
            // Qt hides a widget when its parent changes, so the visibility has to be set after
            // setParent.
            bar->setVisible(!menuBarHidden_);
        }
    LayoutClient();
    Realign();
}

int Form::MDIChildCount() const { return static_cast<int>(FN(this).mdiChildren.size()); }

Form* Form::MDIChildren(int index) const {
    const auto& list = FN(this).mdiChildren;
    // An index out of range gives null instead of failing.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

Form* Form::ActiveMDIChild() const { return FN(this).activeChild; }

Size Form::MDIAreaSize() const {
    const auto& n = FN(this);
    if (n.mdi) return Size{n.mdi->width(), n.mdi->height()};
    return Size{ClientWidth(), ClientHeight()};
}

void Form::Cascade() {
    if (QMdiArea* a = FN(this).mdi) a->cascadeSubWindows();
}

void Form::Tile() {
    if (QMdiArea* a = FN(this).mdi) a->tileSubWindows();
}

// While the form is hidden, many changes cost one rebuild, made when it is shown.
void Form::TabOrderChanged() {
    tabChainDirty_ = true;
    if (Showing()) RebuildTabChain();
}

void Form::RebuildTabChain() {
    tabChainDirty_ = false;
    std::vector<Control*> stops;
    CollectTabStops(this, stops);
    QWidget* prev = nullptr;
    for (Control* c : stops) {
        QWidget* w = c->Native()->widget;
        if (!w) continue;
        // Qt links tab stops in pairs: A, B and C become (A, B) and (B, C). A control without a
        // widget is skipped and its neighbours are linked directly.
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

void Form::WndProc(Message& m) {
    switch (m.Msg) {
    case CM_RELEASE:
        // Acts only when Release was called; the message from elsewhere goes on to the base class.
        if (releasing_) {
            // Not from inside our own window's event: the toolkit still
            // holds the window while it delivers that. A zero timer runs
            // outside it; a form freed meanwhile by someone else is skipped.
            QPointer<QWidget> alive = Native()->widget;
            QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
                if (alive) delete this;
            });
            return;
        }
        break;
    case CM_DIALOGCHAR:
        m.Result = DialogChar(static_cast<char16_t>(m.WParam)) ? 1 : 0;
        // A character nobody took goes on to Control::WndProc, as does a key DialogKey declines.
        if (m.Result) return;
        break;
    case WM_MOVE: {
        auto& n = FN(this);
        // While the window is hidden the fields hold the bounds asked for, so Qt's values are
        // taken over only once it is visible. An MDI child's widget lies inside its frame, so its
        // position says nothing about the form's.
        if (n.widget && !n.sub && n.widget->isVisible()) {
            left_ = n.widget->x();
            top_ = n.widget->y();
            RememberNormalBounds();
        }
        break;
    }
    case CM_DIALOGKEY:
        m.Result = DialogKey(static_cast<uint16_t>(m.WParam), static_cast<ShiftState>(m.LParam)) ? 1 : 0;
        if (m.Result) return;
        break;
    case WM_CLOSE: {
        QPointer<QWidget> alive = Native()->widget;
        if (kind_ == fkPopup && !modalLoop_) Perform(WM_CANCELMODE, 0, 0);
        // The cancel message may have led a handler to free the form, after which the base must
        // not be called.
        if (!alive) return;
        Control::WndProc(m); // handlers first; a handler returning true keeps it open
        return;
    }
    case WM_SIZE: {
        auto& n = FN(this);
        if (n.widget && !n.sub && n.widget->isVisible()) {
            width_ = n.widget->width();
            height_ = n.widget->height();
            RememberNormalBounds();
        }
        // Also runs for MDI children, whose widget is resized by the frame and not through
        // SetBounds.
        LayoutClient();
        break;
    }
    default: break;
    }
    Control::WndProc(m);
}

// Reached when no message handler took the message. The base does its part first, then the form's
// events fire.
void Form::DefaultHandler(Message& m) {
    Control::DefaultHandler(m);
    switch (m.Msg) {
    case WM_CLOSE: Close(); break;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved by Windows for its own use, so they
        // are masked off before comparing.
        if ((m.WParam & 0xFFF0) == SC_CONTEXTHELP) QWhatsThis::enterWhatsThisMode();
        break;
    case WM_ACTIVATE:
        if (m.WParam == WA_INACTIVE) {
            if (OnDeactivate) OnDeactivate(this);
        } else if (OnActivate) {
            OnActivate(this);
        }
        break;
    case CM_SHOWINGCHANGED:
        if (m.WParam) {
            if (OnShow) OnShow(this);
        } else if (OnHide) {
            OnHide(this);
        }
        break;
    default: break;
    }
}

} // namespace platform::ui
