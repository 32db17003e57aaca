#include "platform/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QVariant>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContextNative.h"
#include "platform/gdi/RegionNative.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

// ---- Helpers -----------------------------------------------------------------

QString ToQ(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

ColorRef ResolveColor(ColorRef c) {
    if (c & 0x80000000u) return platform::SystemColor(static_cast<int32_t>(c & 0xFF));
    return c & 0xFFFFFF;
}

QColor ToQColor(ColorRef c) {
    const ColorRef v = ResolveColor(c);
    return QColor(ColorRed(v), ColorGreen(v), ColorBlue(v));
}

QString CaptionToQ(const std::string& caption) { return ToQ(caption); }

uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers mods) {
    if (mods & Qt::KeypadModifier) {
        // The keypad: digits while NumLock is on, its operators, and Clear
        // (keypad 5 while NumLock is off); its navigation keys are the usual ones.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (key - Qt::Key_0));
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Clear: return VK_CLEAR;
    default: break;
    }
    // A punctuation key: the key that types its character on the layout
    // (Shift+8 arrives as '*', which is the 8 key with Shift).
    if (key > 32 && key < 127) {
        const uint16_t scan = platform::KeyScanForByte(static_cast<uint8_t>(key), platform::ActiveKeyboardLayout());
        if (scan != platform::kNoKey && !(scan & platform::ksCtrl)) return static_cast<uint16_t>(scan & 0xFF);
        // Without a key of the layout behind it, the keys of a US keyboard.
        switch (key) {
        case '+': case '=': return VK_OEM_PLUS;
        case '-': case '_': return VK_OEM_MINUS;
        case ',': case '<': return VK_OEM_COMMA;
        case '.': case '>': return VK_OEM_PERIOD;
        default: return 0;
        }
    }
    return 0;
}

int QtKeyFromVirtual(uint16_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_APPS: return Qt::Key_Menu;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_DIVIDE: return Qt::Key_Slash;
    default: return 0;
    }
}

ShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    ShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

Control* ControlOfWidget(QWidget* w) {
    // Hooked widgets keep their control; the helper widgets inside a
    // composite (the edit of a combo box) lead to their hooked ancestor.
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("velControl");
        if (v.isValid()) return static_cast<Control*>(v.value<void*>());
    }
    return nullptr;
}

NativeWidget::~NativeWidget() {
    for (auto& [id, t] : timers) delete t;
    timers.clear();
}

// ---- Event translation ----------------------------------------------------------

namespace {

uintptr_t MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    uintptr_t f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    if (mods & Qt::AltModifier) f |= MK_ALT;
    return f;
}

uint32_t MouseMessage(QEvent::Type type, Qt::MouseButton b) {
    const int base = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    switch (type) {
    case QEvent::MouseButtonPress: return static_cast<uint32_t>(base);
    case QEvent::MouseButtonRelease: return static_cast<uint32_t>(base + 1);
    case QEvent::MouseButtonDblClick: return static_cast<uint32_t>(base + 2);
    default: return WM_MOUSEMOVE;
    }
}

// Runs the message through the control with `native` as the toolkit's own
// handling; returns whether the path reached DefaultHandler.
bool RunWithDefault(NativeWidget* native, Message& m, const std::function<void()>& native_default) {
    auto savedCall = std::move(native->callDefault);
    const bool savedReached = native->defaultReached;
    native->callDefault = native_default;
    native->defaultReached = false;
    QPointer<QWidget> alive = native->widget;
    native->control->WndProc(m);
    const bool reached = native->defaultReached;
    if (alive) { // the control may have freed itself in a handler
        native->callDefault = std::move(savedCall);
        native->defaultReached = savedReached;
    }
    return reached;
}

} // namespace

namespace {

// Breaks each line of `text` at spaces so that none is wider than `maxWidth`
// (a single word wider than that keeps its own line).
QString WrapHintText(const QString& text, const QFontMetrics& fm, int maxWidth) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '))) {
            const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (!current.isEmpty() && fm.horizontalAdvance(joined) > maxWidth) {
                out << current;
                current = word;
            } else {
                current = joined;
            }
        }
        out << current;
    }
    return out.join(QLatin1Char('\n'));
}

// While the pointer stays over `widget`, its hint is asked for again after
// `ms`, so that it follows the pointer and the state it describes.
void AskHintAgain(QWidget* widget, int ms) {
    static const QString kName = QStringLiteral("velHintReshow");
    auto* timer = widget->findChild<QTimer*>(kName, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(widget);
        timer->setObjectName(kName);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, widget, [widget] {
            const QPoint global = QCursor::pos();
            const QPoint local = widget->mapFromGlobal(global);
            if (!widget->isVisible() || !widget->rect().contains(local)) return;
            QHelpEvent again(QEvent::ToolTip, local, global);
            QCoreApplication::sendEvent(widget, &again);
        });
    }
    timer->start(ms);
}

// Rests of the pointer on a view's viewport, handed to the view in its own coordinates.
struct ViewportHints : QObject {
    QAbstractScrollArea* view;
    explicit ViewportHints(QAbstractScrollArea* v) : QObject(v->viewport()), view(v) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ToolTip || o != view->viewport()) return QObject::eventFilter(o, e);
        auto* he = static_cast<QHelpEvent*>(e);
        QHelpEvent passed(QEvent::ToolTip, view->viewport()->mapTo(view, he->pos()), he->globalPos());
        QCoreApplication::sendEvent(view, &passed);
        return true;
    }
};

}  // namespace

void RouteViewportHints(QAbstractScrollArea* view) { view->viewport()->installEventFilter(new ViewportHints(view)); }

bool TranslateEvent(NativeWidget* native, QWidget* widget, QEvent* e, const std::function<bool(QEvent*)>& base,
                    bool clientArea) {
    Control* control = native->control;
    bool result = false;
    auto runBase = [&] { result = base(e); };
    switch (static_cast<int>(e->type())) {
    case kPostedMessageEvent: {
        Message m = static_cast<PostedMessageEvent*>(e)->message;
        control->WndProc(m);
        return true;
    }
    case QEvent::KeyPress: {
        if (clientArea) return base(e);
        auto* ke = static_cast<QKeyEvent*>(e);
        Message m{WM_KEYDOWN, VirtualKeyFromQt(ke->key(), ke->modifiers()), ShiftFromQt(ke->modifiers()), 0};
        if (ke->key() == Qt::Key_Backtab) m.LParam |= ssShift;
        if (ke->modifiers() & Qt::AltModifier) m.Msg = WM_SYSKEYDOWN;
        QPointer<QWidget> alive = widget;
        bool passed = RunWithDefault(native, m, [] {});
        if (!alive) return true;
        const QString text = ke->text();
        if (passed && text.size() == 1 && text.at(0).unicode() >= 32 && (ke->modifiers() & Qt::AltModifier) &&
            !(ke->modifiers() & Qt::ControlModifier)) {
            // What Alt with the key types, for keys named by their character.
            Message c{WM_SYSCHAR, text.at(0).unicode(), ShiftFromQt(ke->modifiers()), 0};
            passed = RunWithDefault(native, c, [] {});
            if (!alive) return true;
        }
        if (passed && text.size() == 1 && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            Message c{WM_CHAR, text.at(0).unicode(), 0, 0};
            passed = RunWithDefault(native, c, [] {});
            if (!alive) return true;
            if (passed && c.WParam != text.at(0).unicode()) {
                QKeyEvent changed(ke->type(), ke->key(), ke->modifiers(), QString(QChar(static_cast<char16_t>(c.WParam))),
                                  ke->isAutoRepeat());
                base(&changed);
                e->accept();
                return true;
            }
        }
        if (passed) base(e);
        // Our path has had the key; it does not travel on to the parents.
        e->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        if (clientArea) return base(e);
        auto* ke = static_cast<QKeyEvent*>(e);
        Message m{WM_KEYUP, VirtualKeyFromQt(ke->key(), ke->modifiers()), ShiftFromQt(ke->modifiers()), 0};
        QPointer<QWidget> alive = widget;
        if (RunWithDefault(native, m, [] {}) && alive) base(e);
        e->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        if (native->hasClientArea && !clientArea) return base(e);
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        Message m{MouseMessage(e->type(), me->button()), MouseKeyFlags(me->modifiers(), me->buttons()),
                  MakePointParam(p.x(), p.y()), 0};
        RunWithDefault(native, m, runBase);
        e->accept();
        return true;
    }
    case QEvent::Wheel: {
        if (native->hasClientArea && !clientArea) return base(e);
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint p = we->position().toPoint();
        // A touchpad that reports pixels scrolls by them; a wheel by its notches.
        const bool pixels = !we->pixelDelta().isNull();
        const int raw = pixels ? we->pixelDelta().y() : we->angleDelta().y();
        const int delta = std::clamp(raw, -32768, 32767);
        if (delta == 0) return base(e);  // a sideways-only turn
        const uintptr_t keys = MouseKeyFlags(we->modifiers(), we->buttons()) | (pixels ? MK_WHEELPIXELS : 0);
        Message m{WM_MOUSEWHEEL, MakeWheelParam(keys, delta), MakePointParam(p.x(), p.y()), 0};
        // Left to the toolkit, a turn nobody takes travels on to the parent.
        if (RunWithDefault(native, m, runBase)) return result;
        e->accept();
        return true;
    }
    case QEvent::ToolTip: {
        if (native->hasClientArea && !clientArea) return base(e);
        auto* he = static_cast<QHelpEvent*>(e);
        HintInfo hint;
        hint.X = he->pos().x();
        hint.Y = he->pos().y();
        Message m{CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&hint), 0};
        if (RunWithDefault(native, m, runBase)) return result;
        if (hint.Text.empty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QString text = ToQ(hint.Text);
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (hint.MaxWidth > 0) text = WrapHintText(text, QFontMetrics(QToolTip::font()), hint.MaxWidth);
            QToolTip::showText(he->globalPos(), text, widget);
        }
        if (hint.ReshowTimeout > 0) AskHintAgain(widget, hint.ReshowTimeout);
        return true;
    }
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
        if (clientArea) return base(e);
        return TranslateInputMethodEvent(native, widget, e) || base(e);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        if (native->hasClientArea && !clientArea) return base(e);
        return TranslateDragEvent(native, e) || base(e);
    case QEvent::Paint: {
        if (native->hasClientArea && !clientArea) return base(e);
        // LParam: the region to repaint (client pixels), valid during the call.
        platform::Region damaged;
        platform::NativeRegion(damaged) = static_cast<QPaintEvent*>(e)->region();
        Message m{WM_PAINT, 0, reinterpret_cast<intptr_t>(&damaged), 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::Resize: {
        if (clientArea) return base(e);
        Message m{WM_SIZE, 0, MakePointParam(widget->width(), widget->height()), 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::Move: {
        if (clientArea) return base(e);
        Message m{WM_MOVE, 0, MakePointParam(widget->x(), widget->y()), 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (clientArea) return base(e);
        Message m{e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::Close: {
        if (clientArea) return base(e);
        Message m{WM_CLOSE, 0, 0, 0};
        RunWithDefault(native, m, [] {});
        // Forms close themselves (hide or free) in their WM_CLOSE handling;
        // the toolkit must not also hide or delete the window.
        e->ignore();
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        if (clientArea) return base(e);
        Message m{WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0, 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::Show:
    case QEvent::Hide: {
        if (clientArea) return base(e);
        Message m{CM_SHOWINGCHANGED, e->type() == QEvent::Show ? 1u : 0u, 0, 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    case QEvent::Enter:
    case QEvent::Leave: {
        if (clientArea) return base(e);
        Message m{e->type() == QEvent::Enter ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0, 0};
        RunWithDefault(native, m, runBase);
        return true;
    }
    default:
        return base(e);
    }
}

// ---- Messages ------------------------------------------------------------------

intptr_t SendMessage(Control* control, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return control ? control->Perform(msg, wParam, lParam) : 0;
}

bool PostMessage(Control* control, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!control || !control->Native() || !control->Native()->widget) return false;
    // The toolkit drops events queued for a window that is deleted before
    // they are delivered, so a freed control never sees its message.
    QCoreApplication::postEvent(control->Native()->widget, new PostedMessageEvent(Message{msg, wParam, lParam, 0}));
    return true;
}

// ---- Control ----------------------------------------------------------------------

Control::Control(Component* owner) : Control(owner, MakeNative<QWidget>()) { SetClickFocus(false); }

void Control::SetClickFocus(bool v) {
    clickFocus_ = v;
    if (native_->widget) native_->widget->setFocusPolicy(tabStop_ ? Qt::StrongFocus : v ? Qt::ClickFocus : Qt::NoFocus);
}

Control::Control(Component* owner, std::unique_ptr<NativeWidget> native) : Component(owner), native_(std::move(native)) {
    Init();
}

void Control::Init() {
    native_->control = this;
    QWidget* w = native_->widget;
    w->setProperty("velControl", QVariant::fromValue(static_cast<void*>(this)));
    w->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    // Every class sets its own default size; until then a control is empty.
    width_ = 0;
    height_ = 0;
    w->setGeometry(0, 0, 0, 0);
}

Control::~Control() {
    MarkDestroying();
    // Owned components go first, while our window still exists for them.
    DestroyComponents();
    // Children that someone else owns lose their parent instead of dying
    // with our window: they are freed by their own owner.
    while (!children_.empty()) children_.back()->SetParent(nullptr);
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    }
    if (native_) {
        native_->control = nullptr; // no more translation into a dying object
        for (auto& [id, t] : native_->timers) t->stop();
        QWidget* w = native_->widget;
        native_->callDefault = nullptr;
        if (w) {
            // Our classes are gone already: nothing the window says while
            // it is torn down may reach their handlers.
            for (QObject* o : w->findChildren<QObject*>()) o->blockSignals(true);
            w->blockSignals(true);
        }
        delete w;
    }
}

Control* Control::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Form* Control::ParentForm() const {
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

bool Control::ContainsControl(const Control* c) const {
    for (; c; c = c->parent_)
        if (c == this) return true;
    return false;
}

void Control::SetParent(Control* parent) {
    if (parent == parent_ || parent == this) return;
    if (parent && ContainsControl(parent)) return; // no cycles
    Control* old = parent_;
    if (old) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    QWidget* w = native_->widget;
    if (parent) {
        parent->children_.push_back(this);
        w->setParent(parent->native_->Client());
        ApplyBounds();
        w->setVisible(visible_);
        parent->Realign();
    } else {
        w->hide();
        w->setParent(nullptr);
        w->hide();
    }
    if (old && !old->Destroying()) old->Realign();
    if (Form* f = ParentForm()) f->TabOrderChanged();
}

void Control::ApplyBounds() {
    QWidget* w = native_->widget;
    if (!w) return;
    w->setGeometry(left_, top_, std::max(0, width_), std::max(0, height_));
}

void Control::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const bool sized = width != width_ || height != height_;
    left_ = left; top_ = top; width_ = width; height_ = height;
    ApplyBounds();
    if (parent_ && align_ != alNone && !parent_->aligning_) parent_->Realign();
    if (sized && (!native_->widget || !native_->widget->isVisible())) Realign();
}

int Control::ClientWidth() const { return native_->Client() ? native_->Client()->width() : width_; }
int Control::ClientHeight() const { return native_->Client() ? native_->Client()->height() : height_; }
void Control::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

Point Control::ClientToScreen(Point p) const {
    const QPoint q = native_->Client()->mapToGlobal(QPoint(p.x, p.y));
    return {q.x(), q.y()};
}

Point Control::ScreenToClient(Point p) const {
    const QPoint q = native_->Client()->mapFromGlobal(QPoint(p.x, p.y));
    return {q.x(), q.y()};
}

void Control::SetAlign(Align a) {
    if (a == align_) return;
    align_ = a;
    if (parent_) parent_->Realign();
}

void Control::AlignRemainder(const Rect&) {}

void Control::Realign() {
    if (aligning_) return;
    aligning_ = true;
    Rect r = ClientRect();
    auto pass = [&](Align which) {
        std::vector<Control*> list;
        for (Control* c : children_)
            if (c->align_ == which && c->visible_) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [which](const Control* a, const Control* b) {
            switch (which) {
            case alTop: return a->top_ < b->top_;
            case alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
            case alLeft: return a->left_ < b->left_;
            case alRight: return a->left_ + a->width_ > b->left_ + b->width_;
            default: return false;
            }
        });
        for (Control* c : list) {
            switch (which) {
            case alTop:
                c->SetBounds(r.left, r.top, r.Width(), c->height_);
                r.top += c->height_;
                break;
            case alBottom:
                c->SetBounds(r.left, r.bottom - c->height_, r.Width(), c->height_);
                r.bottom -= c->height_;
                break;
            case alLeft:
                c->SetBounds(r.left, r.top, c->width_, std::max(0, r.Height()));
                r.left += c->width_;
                break;
            case alRight:
                c->SetBounds(r.right - c->width_, r.top, c->width_, std::max(0, r.Height()));
                r.right -= c->width_;
                break;
            case alClient:
                c->SetBounds(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
                break;
            default: break;
            }
        }
    };
    pass(alTop);
    pass(alBottom);
    pass(alLeft);
    pass(alRight);
    pass(alClient);
    AlignRemainder(r);
    aligning_ = false;
}

void Control::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    QWidget* w = native_->widget;
    // A control without a parent has nowhere to show yet.
    if (w && parent_) w->setVisible(v);
    if (parent_ && align_ != alNone) parent_->Realign();
}

bool Control::Showing() const {
    QWidget* w = native_->widget;
    return w && w->isVisible();
}

void Control::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (native_->widget) native_->widget->setEnabled(v);
    Message m{WM_ENABLE, v ? 1u : 0u, 0, 0};
    WndProc(m);
}

std::string Control::GetText() const { return text_; }

void Control::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Invalidate();
}

FontDesc Control::Font() const {
    if (parentFont_ && parent_) return parent_->Font();
    return font_;
}

void Control::SetFont(const FontDesc& font) {
    font_ = font;
    parentFont_ = false;
    ApplyFont();
}

void Control::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) {
        if (native_->widget) native_->widget->setFont(QFont()), native_->widget->setAttribute(Qt::WA_SetFont, false);
    } else {
        ApplyFont();
    }
}

void Control::ApplyFont() {
    QWidget* w = native_->widget;
    if (!w) return;
    // The face our device contexts use for the name, so that a control
    // shows the same letters the program measures and paints with.
    const platform::FontHandle device = MakeFontHandle(font_);
    QFont f(ToQ(device && !device->FaceName().empty() ? device->FaceName() : font_.Name));
    if (font_.Height != 0) {
        // Negative: character height; positive: cell height (close enough:
        // the toolkit sizes by the em).
        f.setPixelSize(std::max(1, std::abs(font_.Height)));
    } else {
        f.setPointSizeF(std::max(1, font_.Size));
    }
    f.setBold(font_.Bold);
    f.setItalic(font_.Italic);
    f.setUnderline(font_.Underline);
    f.setStrikeOut(font_.StrikeOut);
    w->setFont(f);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font_.Color));
    pal.setColor(QPalette::Text, ToQColor(font_.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(font_.Color));
    w->setPalette(pal);
}

void Control::SetColor(ColorRef c) {
    color_ = c;
    QWidget* w = native_->widget;
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    pal.setColor(QPalette::Base, ToQColor(c));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void Control::SetHint(const std::string& hint) {
    hint_ = hint;
    if (native_->widget) native_->widget->setToolTip(ToQ(hint));
}

int Control::TabOrder() const {
    if (!parent_ || !IsWindowed()) return -1;
    int order = 0;
    for (Control* c : parent_->children_) {
        if (c == this) return order;
        if (c->IsWindowed()) ++order;
    }
    return -1;
}

void Control::SetTabOrder(int order) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The tab order is the order of the parent's list; place us before the
    // order-th focusable sibling.
    auto it = sib.begin();
    int seen = 0;
    for (; it != sib.end() && seen < order; ++it)
        if ((*it)->IsWindowed()) ++seen;
    sib.insert(it, this);
    if (Form* f = ParentForm()) f->TabOrderChanged();
}

void Control::SetTabStop(bool v) {
    tabStop_ = v;
    SetClickFocus(clickFocus_);
    if (Form* f = ParentForm()) f->TabOrderChanged();
}

bool Control::Focused() const {
    QWidget* fw = QApplication::focusWidget();
    return fw && ControlOfWidget(fw) == this;
}

bool Control::CanFocus() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

void Control::SetFocus() {
    QWidget* w = native_->widget;
    if (!w) return;
    if (QWidget* win = w->window(); win && win->isVisible() && !win->isActiveWindow()) win->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

void Control::Invalidate() {
    if (native_->widget) native_->widget->update();
    if (QWidget* w = native_->Client()) native_->asked = QRegion(w->rect());
}

void Control::Repaint() {
    if (native_->widget) native_->widget->repaint();
}

void Control::InvalidateRect(const Rect& r) {
    if (QWidget* w = native_->Client()) {
        const QRect q = platform::ToQRect(r) & w->rect();
        // The toolkit takes an update asked while the widget paints into the
        // paint under way, and paints it only when something else is asked:
        // it is painted once the paint is done.
        if (native_->painting) {
            QMetaObject::invokeMethod(w, [w, q] { w->repaint(q); }, Qt::QueuedConnection);
        } else {
            w->update(q);
        }
        native_->asked += q;
        // A window that is not painted for long keeps one rectangle.
        if (native_->asked.rectCount() > 64) native_->asked = QRegion(native_->asked.boundingRect());
    }
}

void Control::ScrollRect(int dx, int dy, const Rect& r) {
    QWidget* w = native_->Client();
    if (!w) return;
    // The toolkit moves the pixels only of a widget that paints all it is
    // asked to; that holds for this rectangle, whatever the rest does.
    const bool opaque = w->testAttribute(Qt::WA_OpaquePaintEvent);
    if (!opaque) w->setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QRect area = platform::ToQRect(r);
    w->scroll(dx, dy, area);
    if (!opaque) w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Pixels not painted yet went along: they are painted where they went.
    // Where they were now holds what moved in, stale only where that was;
    // what the move uncovered is painted too.
    const QRegion inside = native_->asked & area;
    const QRegion stale = inside.translated(dx, dy) & area;
    native_->asked -= inside;
    native_->asked += stale;
    native_->asked += QRegion(area) - QRegion(area.translated(dx, dy));
    if (!stale.isEmpty()) w->update(stale);
    if (native_->asked.rectCount() > 64) native_->asked = QRegion(native_->asked.boundingRect());
}

void Control::SetMessageHandler(uint32_t msg, MessageHandler handler) {
    if (handler) handlers_[msg] = std::move(handler);
    else handlers_.erase(msg);
}

intptr_t Control::Perform(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    Message m{msg, wParam, lParam, 0};
    NativeWidget* native = native_.get();
    auto savedCall = std::move(native->callDefault);
    native->callDefault = nullptr; // sent from code: no toolkit event behind it
    QPointer<QWidget> alive = native->widget;
    WndProc(m);
    if (alive) native->callDefault = std::move(savedCall); // unless a handler freed us
    return m.Result;
}

void Control::WndProc(Message& m) {
    if (auto it = handlers_.find(m.Msg); it != handlers_.end()) {
        MessageHandler h = it->second; // the handler may replace itself
        if (h(m)) return;
    }
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HandleKeyDown(m);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        auto key = static_cast<uint16_t>(m.WParam);
        if (Form* f = ParentForm(); f && f != this && f->KeyPreview && f->OnKeyUp) f->OnKeyUp(f, key, static_cast<ShiftState>(m.LParam));
        if (key && OnKeyUp) OnKeyUp(this, key, static_cast<ShiftState>(m.LParam));
        if (!key) return;
        m.WParam = key;
        break;
    }
    case WM_CHAR:
        HandleChar(m);
        return;
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        HandleMouse(m);
        return;
    case WM_PAINT: {
        const bool inPaintEvent = static_cast<bool>(native_->callDefault);
        DefaultHandler(m);
        QWidget* w = native_->Client();
        if (inPaintEvent && w) {
            // Inside the toolkit's paint event: a context straight on the window.
            platform::DevicePaintSurface surface(w);
            if (const auto* damaged = reinterpret_cast<const platform::Region*>(m.LParam))
                surface.SetExposed(platform::NativeRegion(*damaged));
            platform::DeviceContext dc(surface);
            native_->asked = QRegion();
            native_->painting = true;
            PaintControl(dc);
            native_->painting = false;
        }
        return;
    }
    case WM_SIZE: {
        DefaultHandler(m);
        Realign();
        if (OnResize) OnResize(this);
        return;
    }
    case WM_SETFOCUS:
        DefaultHandler(m);
        if (OnEnter) OnEnter(this);
        return;
    case WM_KILLFOCUS:
        DefaultHandler(m);
        if (OnExit) OnExit(this);
        return;
    case WM_TIMER:
        break;
    default:
        break;
    }
    DefaultHandler(m);
}

void Control::HandleKeyDown(Message& m) {
    auto key = static_cast<uint16_t>(m.WParam);
    const auto shift = static_cast<ShiftState>(m.LParam);
    Form* form = ParentForm();
    if (form && form != this && form->KeyPreview && form->OnKeyDown) {
        form->OnKeyDown(form, key, shift);
        if (!key) return;
    }
    if (OnKeyDown) {
        OnKeyDown(this, key, shift);
        if (!key) return;
    }
    if (key == VK_F1 && !(shift & (ssCtrl | ssAlt))) {
        // Help for the focused control: its own help context, else the
        // nearest parent's that has one.
        HelpInfo info;
        info.Sender = this;
        for (Control* c = this; c; c = c->parent_)
            if (c->HelpContext) { info.HelpContext = c->HelpContext; break; }
        Control* target = form ? static_cast<Control*>(form) : this;
        SendMessage(target, WM_HELP, 0, reinterpret_cast<intptr_t>(&info));
        return;
    }
    if ((shift & ssAlt) && !(shift & ssCtrl) && form &&
        ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        // Alt + letter: an access key of the form (the toolkit's own
        // mnemonics take real key strokes before they reach us).
        if (SendMessage(form, CM_DIALOGCHAR, key, 0) != 0) return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) && !(shift & (ssCtrl | ssAlt)) &&
        !WantsKey(key, shift) && form) {
        if (SendMessage(form, CM_DIALOGKEY, key, shift) != 0) return;
    }
    m.WParam = key;
    DefaultHandler(m);
}

void Control::HandleChar(Message& m) {
    auto ch = static_cast<char16_t>(m.WParam);
    Form* form = ParentForm();
    if (form && form != this && form->KeyPreview && form->OnKeyPress) {
        form->OnKeyPress(form, ch);
        if (!ch) return;
    }
    if (OnKeyPress) {
        OnKeyPress(this, ch);
        if (!ch) return;
    }
    // Enter and Esc already went to the dialog keys at key-down.
    if (!WantsChars() && form && ch > 32) {
        const char16_t upper = QChar(ch).toUpper().unicode();
        if (SendMessage(form, CM_DIALOGCHAR, upper, 0) != 0) return;
    }
    m.WParam = ch;
    DefaultHandler(m);
}

namespace {

// Labels, pictures and paint boxes have no button of the toolkit behind
// them: a left press and release on them is their click, as it is for a
// button. Speed and tool buttons click through their own toolkit button.
bool ClicksOnRelease(const Control& c) {
    return dynamic_cast<const Label*>(&c) || dynamic_cast<const Image*>(&c) || dynamic_cast<const PaintBox*>(&c);
}

}  // namespace

void Control::HandleMouse(Message& m) {
    const int x = ParamX(m.LParam), y = ParamY(m.LParam);
    ShiftState s = 0;
    if (m.WParam & MK_SHIFT) s |= ssShift;
    if (m.WParam & MK_CONTROL) s |= ssCtrl;
    if (m.WParam & MK_LBUTTON) s |= ssLeft;
    if (m.WParam & MK_RBUTTON) s |= ssRight;
    if (m.WParam & MK_MBUTTON) s |= ssMiddle;
    QPointer<QWidget> alive = native_->widget;
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        if (OnMouseMove) OnMouseMove(this, s, x, y);
        break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: {
        const MouseButton b = (m.Msg == WM_RBUTTONDOWN || m.Msg == WM_RBUTTONDBLCLK) ? mbRight
                              : (m.Msg == WM_MBUTTONDOWN || m.Msg == WM_MBUTTONDBLCLK) ? mbMiddle : mbLeft;
        const bool dbl = m.Msg == WM_LBUTTONDBLCLK || m.Msg == WM_RBUTTONDBLCLK || m.Msg == WM_MBUTTONDBLCLK;
        if (b == mbLeft) native_->leftPressed = !dbl;
        if (OnMouseDown) OnMouseDown(this, b, static_cast<ShiftState>(s | (dbl ? ssDouble : 0)), x, y);
        if (alive && dbl && b == mbLeft && OnDblClick) OnDblClick(this);
        break;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        const MouseButton b = m.Msg == WM_RBUTTONUP ? mbRight : m.Msg == WM_MBUTTONUP ? mbMiddle : mbLeft;
        const bool pressed = b == mbLeft && native_->leftPressed;
        if (b == mbLeft) native_->leftPressed = false;
        if (OnMouseUp) OnMouseUp(this, b, s, x, y);
        // Released off the control: no click, as with a button.
        if (alive && pressed && x >= 0 && y >= 0 && x < Width() && y < Height() && ClicksOnRelease(*this)) Click();
        break;
    }
    default: break;
    }
    if (alive) DefaultHandler(m);
}

void Control::DefaultHandler(Message&) {
    if (native_->callDefault) {
        native_->defaultReached = true;
        auto call = std::move(native_->callDefault); // run the toolkit once
        native_->callDefault = nullptr;
        call();
    }
}

bool Control::WantsKey(uint16_t, ShiftState) const { return false; }
bool Control::WantsChars() const { return true; }
bool Control::IsWindowed() const { return true; }
bool Control::Accelerate(char16_t) { return false; }

char16_t AccelChar(const std::string& caption) {
    const QString s = ToQ(caption);
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] == '&') { ++i; continue; }
        return s[i + 1].toUpper().unicode();
    }
    return 0;
}

void Control::PaintControl(platform::DeviceContext& dc) {
    if (OnPaint) OnPaint(this, dc);
}

void Control::Changed() {
    if (OnChange) OnChange(this);
}

void Control::Click() {
    if (OnClick) OnClick(this);
}

bool Control::SetTimer(uintptr_t id, uint32_t ms) {
    QWidget* w = native_->widget;
    if (!w) return false;
    QTimer*& t = native_->timers[id];
    if (!t) {
        t = new QTimer();
        Control* self = this;
        QObject::connect(t, &QTimer::timeout, w, [self, id] { self->Perform(WM_TIMER, id, 0); });
    }
    t->start(static_cast<int>(std::max<uint32_t>(1, ms)));
    return true;
}

bool Control::KillTimer(uintptr_t id) {
    auto it = native_->timers.find(id);
    if (it == native_->timers.end()) return false;
    delete it->second;
    native_->timers.erase(it);
    return true;
}

// ---- Screen ----------------------------------------------------------------------

int ScreenPixelsPerInch() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return 96;
    const int dpi = static_cast<int>(std::lround(s->logicalDotsPerInch()));
    return dpi > 0 ? dpi : 96;
}

QScreen* ProgramScreen() {
    // The main window's screen: every window of the program opens where the
    // user has the program, not on whichever screen happens to be first.
    if (Form* main = MainForm(); main && main->Native() && main->Native()->widget) {
        QWidget* w = main->Native()->widget;
        if (QScreen* s = QGuiApplication::screenAt(w->frameGeometry().center())) return s;
        if (w->testAttribute(Qt::WA_WState_Created) && w->screen()) return w->screen();
    }
    return QGuiApplication::primaryScreen();
}

QRect FitInside(const QRect& frame, const QRect& work) {
    if (work.isEmpty()) return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), work.width()));
    r.setHeight(std::min(r.height(), work.height()));
    r.moveLeft(std::clamp(r.left(), work.left(), work.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), work.top(), work.bottom() + 1 - r.height()));
    return r;
}

Rect ScreenWorkArea() {
    QScreen* s = ProgramScreen();
    if (!s) return {0, 0, 1024, 768};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Size ScreenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {1024, 768};
    return {s->geometry().width(), s->geometry().height()};
}

int ScaleFrom96(int value) {
    const int dpi = ScreenPixelsPerInch();
    if (dpi == 96) return value;
    const int64_t v = static_cast<int64_t>(value) * dpi;
    return static_cast<int>(v >= 0 ? (v + 48) / 96 : -((-v + 48) / 96));
}

platform::FontHandle MakeFontHandle(const FontDesc& font) {
    platform::LogicalFont lf;
    lf.Height = font.Height ? font.Height
                            : -static_cast<int32_t>(std::lround(font.Size * ScreenPixelsPerInch() / 72.0));
    lf.Weight = font.Bold ? 700 : 400;
    lf.Italic = font.Italic;
    lf.Underline = font.Underline;
    lf.StrikeOut = font.StrikeOut;
    lf.CharSet = font.CharSet;
    lf.FaceName = font.Name;
    return platform::Font::Create(lf);
}

void DrawFrame3D(platform::DeviceContext& dc, const Rect& r, bool raised) {
    if (r.IsEmpty()) return;
    const ColorRef light = ResolveColor(SystemColorValue(kColorBtnHighlight));
    const ColorRef dark = ResolveColor(clBtnShadow);
    const platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, raised ? light : dark});
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right - 1, r.top);
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, raised ? dark : light});
    dc.MoveTo(r.right - 1, r.top);
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.LineTo(r.left - 1, r.bottom - 1);
    dc.SelectPen(old);
}

Control* FocusedControl() { return ControlOfWidget(QApplication::focusWidget()); }

Control* ControlAtScreen(Point screen) {
    if (!qApp) return nullptr;
    return ControlOfWidget(QApplication::widgetAt(QPoint(screen.x, screen.y)));
}

bool MouseCaptured() { return QWidget::mouseGrabber() != nullptr || QGuiApplication::mouseButtons() != Qt::NoButton; }

} // namespace platform::ui

namespace platform::ui {

namespace {

Qt::CursorShape ThemedShape(int32_t id) {
    switch (id) {
    case 2: return Qt::SizeBDiagCursor;
    case 3: return Qt::SizeVerCursor;
    case 4: return Qt::SizeFDiagCursor;
    case 5: return Qt::SizeHorCursor;
    case 6: return Qt::WaitCursor;
    case 7: return Qt::ForbiddenCursor;
    case 8: case 44: return Qt::DragMoveCursor;
    case 12: return Qt::DragCopyCursor;
    case 9: case 10: case 13: case 14: case 21: case 22: case 25: case 26:
    case 29: case 30: case 31: case 32: return Qt::IBeamCursor;
    case 17: return Qt::OpenHandCursor;
    case 18: return Qt::ClosedHandCursor;
    case 19: case 33: return Qt::CrossCursor;
    case 20: return Qt::PointingHandCursor;
    case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43:
        return Qt::SizeAllCursor;
    case 45: return Qt::SplitHCursor;
    case 48: case 49: return Qt::SplitVCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

void SetControlCursor(Control& control, int32_t id) {
    NativeWidget* native = control.Native();
    if (!native) return;
    QWidget* w = native->Client();
    if (!w) return;
    const int32_t old = w->property("velCursorId").toInt();
    if (old == id) return;
    w->setProperty("velCursorId", id);
    w->setCursor(QCursor(ThemedShape(id)));
}

void SetMouseTracking(Control& control, bool on) {
    NativeWidget* native = control.Native();
    if (QWidget* w = native ? native->Client() : nullptr) w->setMouseTracking(on);
}

int32_t ControlCursor(const Control& control) {
    const NativeWidget* native = control.Native();
    const QWidget* w = native ? native->Client() : nullptr;
    return w ? w->property("velCursorId").toInt() : 0;
}

} // namespace platform::ui
