/*
 * Turns simulated user input into Qt events and hands each one straight to a widget with
 * sendEvent, so a call returns only after the handlers have run. Mouse helpers address the control
 * they are given, by way of its native record; keyboard and input-method helpers address whatever
 * holds the focus at that moment, so the caller must focus the right control first. A handler may
 * destroy the widget it runs in, which is why the multi-step sequences hold it in a QPointer and
 * check it again before the next event. The rest reads results back: hint text, input-method
 * answers, menu text and pictures. Work that was queued rather than sent runs when PumpEvents
 * turns the event loop.
 */
#include "platform/ui/Simulate.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QToolTip>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QWheelEvent>

#include "platform/gdi/BitmapNative.h"
#include "platform/keyboard/KeyTables.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

// The buttons argument is the state after the event, as Qt defines it: a press includes the button
// that went down, a release no longer does. The widget may be gone when this returns, so callers
// test their pointer before sending more.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    // Qt expects a move to name no causing button; buttons that are held travel in the buttons
    // argument alone.
    if (type == QEvent::MouseMove) button = Qt::NoButton;
    QMouseEvent ev(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, mods);
    QApplication::sendEvent(w, &ev);
}

// Each axis is decided by itself: in a widget 200 by 50, (-1, 10) becomes (100, 10). Any negative
// value means the centre, so a point left of or above the widget can't be given.
QPoint Where(QWidget* w, int x, int y) {
    return QPoint(x < 0 ? w->width() / 2 : x, y < 0 ? w->height() / 2 : y);
}

// Finds the widget that gets the next key; null when the application has no popup, no focus and no
// active window. Popups that are not menus come after the focus widget, so they get keys only when
// nothing has the focus.
QWidget* KeyTarget() {
    // An open menu takes the keys, as it does for the user.
    if (QWidget* popup = QApplication::activePopupWidget(); qobject_cast<QMenu*>(popup)) return popup;
    if (QWidget* f = QApplication::focusWidget()) return f;
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::activeWindow();
}

// The character a punctuation key (or Shift with a digit) gives on the
// active layout, US English when that layout has none for it.
char PunctuationOf(uint16_t vk, ShiftState shift) {
    const bool punctuation = vk >= 0xBA && vk <= 0xE2;
    const bool shiftedDigit = vk >= '0' && vk <= '9' && (shift & ssShift);
    if (!punctuation && !shiftedDigit) return 0;
    const uint16_t state = (shift & ssShift) ? platform::ksShift : 0;
    // The first layout that gives a visible ASCII character (33 to 126) wins. Blanks, control
    // characters and bytes above 126 are passed over, so the second layout is tried and in the end
    // 0 is returned.
    for (platform::KeyboardLayoutHandle layout : {platform::ActiveKeyboardLayout(), platform::KeyboardLayoutHandle(0x04090409)}) {
        uint8_t c = 0;
        if (platform::KeyToByte(static_cast<uint8_t>(vk), state, layout, c) && c > 32 && c < 127) return char(c);
    }
    return 0;
}

// The text a key event carries; empty for keys that type nothing and for any key with Ctrl.
QString KeyText(uint16_t vk, ShiftState shift) {
    // Alt keeps the character (the window system reports it), Ctrl does not.
    if (shift & ssCtrl) return {};
    // Must come before the digit case: Shift with a digit gives the layout's symbol here, and the
    // bare digit below serves only when no symbol was found.
    if (const char c = PunctuationOf(vk, shift)) return QString(QChar(c));
    // Letter key codes equal the capital letters, so without Shift 'A' (65) becomes 'a' (97).
    if (vk >= 'A' && vk <= 'Z') return QString(QChar((shift & ssShift) ? vk : vk + 32));
    if (vk >= '0' && vk <= '9') return QString(QChar(vk));
    switch (vk) {
    case VK_SPACE: return QStringLiteral(" ");
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QString(QChar(8));
    default: return {};
    }
}

// Only the three keyboard bits are translated; the mouse-button and double-click bits of a
// ShiftState are ignored.
Qt::KeyboardModifiers Mods(ShiftState s) {
    Qt::KeyboardModifiers m;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    return m;
}

// Sends press and release to the same widget, even if the press moved the focus elsewhere. True
// means that a target existed, not that it accepted the key.
bool SendKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    QWidget* target = KeyTarget();
    if (!target) return false;
    // The press can close and free its target (Enter in a dialog, say); the release is then
    // dropped.
    QPointer<QWidget> alive = target;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    if (alive) QApplication::sendEvent(alive, &release);
    return true;
}

} // namespace

// The point is worked out once, before the press, so the release lands on the same spot even if
// the press handler resizes the widget. Without a native widget nothing happens.
void SimulateClick(Control& control, int x, int y) {
    QPointer<QWidget> w = control.Native()->widget;
    if (!w) return;
    const QPoint p = Where(w, x, y);
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

void SimulateDoubleClick(Control& control, int x, int y) {
    QPointer<QWidget> w = control.Native()->widget;
    if (!w) return;
    const QPoint p = Where(w, x, y);
    // The order a real double click has in Qt: press, release, double-click event, release. The
    // double-click event stands in place of the second press.
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
    if (w) SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

namespace {
void SendMouseTo(Control& control, QEvent::Type type, int x, int y, Qt::MouseButtons buttons, ShiftState shift) {
    // A window with a client area takes its mouse there.
    QPointer<QWidget> w = control.Native()->Client();
    if (w) SendMouse(w, type, Where(w, x, y), buttons, Mods(shift));
}
} // namespace

void SimulateMouseDown(Control& control, int x, int y, ShiftState shift) {
    SendMouseTo(control, QEvent::MouseButtonPress, x, y, Qt::LeftButton, shift);
}
void SimulateMouseMove(Control& control, int x, int y, ShiftState shift) {
    // The left button is passed as held, which makes this a drag; SimulateMouseHover differs only
    // in passing none.
    SendMouseTo(control, QEvent::MouseMove, x, y, Qt::LeftButton, shift);
}
void SimulateMouseHover(Control& control, int x, int y, ShiftState shift) {
    SendMouseTo(control, QEvent::MouseMove, x, y, Qt::NoButton, shift);
}
void SimulateMouseUp(Control& control, int x, int y, ShiftState shift) {
    SendMouseTo(control, QEvent::MouseButtonRelease, x, y, Qt::NoButton, shift);
}
void SimulatePointerAt(Control& control, int x, int y) {
    QWidget* w = control.Native()->Client();
    if (w) QCursor::setPos(w->mapToGlobal(Where(w, x, y)));
}
std::string SimulateHintRest(Control& control, int x, int y) {
    QPointer<QWidget> w = control.Native()->Client();
    if (!w) return {};
    // Hidden at once (the toolkit hides a hint after a delay), so that what
    // shows afterwards is this rest's hint.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel")) top->hide();
    // A child has its own coordinates, so the point is mapped for it: with a child at (10, 5), the
    // point (12, 9) reaches it as (2, 4). The global position stays the same for either target.
    const QPoint local = Where(w, x, y);
    QWidget* target = w->childAt(local);
    if (!target) target = w;
    QHelpEvent ev(QEvent::ToolTip, target->mapFrom(w, local), w->mapToGlobal(local));
    QApplication::sendEvent(target, &ev);
    // Read right after the event: old hints were hidden above, so a visible one was raised by this
    // rest.
    return QToolTip::isVisible() ? FromQ(QToolTip::text()) : std::string();
}
int HintLineWidth(const std::string& line) { return QFontMetrics(QToolTip::font()).horizontalAdvance(ToQ(line)); }
void SimulateButton(Control& control, MouseButton button, bool down, int x, int y, ShiftState shift, bool twice) {
    QPointer<QWidget> w = control.Native()->Client();
    if (!w) return;
    const Qt::MouseButton b = button == mbRight ? Qt::RightButton : button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
    // A release ignores the twice flag; it matters only together with down.
    const QEvent::Type type = !down ? QEvent::MouseButtonRelease : twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
    SendMouse(w, type, Where(w, x, y), down ? Qt::MouseButtons(b) : Qt::NoButton, Mods(shift), b);
}
void SimulateWheel(Control& control, int delta, ShiftState shift, int x, int y, bool pixels) {
    QPointer<QWidget> w = control.Native()->Client();
    if (!w) return;
    const QPoint local = Where(w, x, y);
    const QPoint step(0, delta);
    // The delta goes into just one of the two fields, pixel delta or angle delta, and the other
    // stays null, so the receiver can tell smooth scrolling from notches. Only the vertical part
    // is set: a delta of 120 is one notch up.
    QWheelEvent ev(QPointF(local), QPointF(w->mapToGlobal(local)), pixels ? step : QPoint(),
                   pixels ? QPoint() : step, Qt::NoButton, Mods(shift), Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

void SimulateItemClick(Control& list, int x, int y, bool twice) {
    // A list takes the mouse in the scrolled area inside its frame.
    QPointer<QWidget> w = list.Native()->Client();
    // The viewport, not the scroll area around it, is the widget that receives the list's mouse
    // events, and its origin lies inside the frame. A null client falls through the cast to the
    // check below.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w.data()); area && area->viewport()) w = area->viewport();
    if (!w) return;
    const QPoint p = Where(w, x, y);
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    if (w) SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
    if (twice && w) SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    if (twice && w) SendMouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

void SimulateMouseDoubleDown(Control& control, int x, int y, ShiftState shift) {
    SendMouseTo(control, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, shift);
}

// Works out Qt key, modifiers and text separately, then corrects them for keys that the general
// table and KeyText don't settle. False when the key has no Qt code or no widget can take it.
bool SimulateKey(uint16_t virtualKey, ShiftState shift) {
    int key = QtKeyFromVirtual(virtualKey);
    Qt::KeyboardModifiers mods = Mods(shift);
    QString text = KeyText(virtualKey, shift);
    // Qt reports Shift+Tab as a key of its own, Backtab, and moves the focus backwards on it.
    if (virtualKey == VK_TAB && (shift & ssShift)) key = Qt::Key_Backtab;
    // The keypad's keys carry the keypad modifier; punctuation keys arrive
    // as the character they type, as the window system reports them.
    if ((virtualKey >= VK_NUMPAD0 && virtualKey <= VK_DIVIDE) || virtualKey == VK_CLEAR) {
        mods |= Qt::KeypadModifier;
        if (virtualKey == VK_CLEAR) {
            key = Qt::Key_Clear;
        } else if (virtualKey <= VK_NUMPAD0 + 9) {
            // VK_NUMPAD5 is 0x65, five above VK_NUMPAD0, so it becomes Key_5 with the text "5".
            // With Ctrl the text stays empty, as for the other keys.
            key = Qt::Key_0 + (virtualKey - VK_NUMPAD0);
            if (!(shift & ssCtrl)) text = QString(QChar('0' + (virtualKey - VK_NUMPAD0)));
        } else if (virtualKey == VK_DECIMAL) {
            key = Qt::Key_Period;
        }
    } else if (const char c = PunctuationOf(virtualKey, shift)) {
        // Qt's codes for ASCII keys are the characters themselves, with letters in capitals, so a
        // layout that puts a letter on a punctuation key needs the shift by 32. Ctrl doesn't
        // matter here: Ctrl with such a key keeps its key code and merely has no text.
        key = c >= 'a' && c <= 'z' ? c - 32 : c;
    } else if (virtualKey >= VK_F13 && virtualKey <= VK_F24) {
        key = Qt::Key_F13 + (virtualKey - VK_F13);
    }
    if (!key) return false;
    return SendKey(key, mods, text);
}

// Sends no press and no text, and takes the code directly from QtKeyFromVirtual, without the
// keypad and punctuation corrections of SimulateKey.
bool SimulateKeyUp(uint16_t virtualKey, ShiftState shift) {
    QWidget* target = KeyTarget();
    const int key = QtKeyFromVirtual(virtualKey);
    if (!target || !key) return false;
    QKeyEvent release(QEvent::KeyRelease, key, Mods(shift));
    QApplication::sendEvent(target, &release);
    return true;
}

bool SimulateAltGr(bool down) {
    QWidget* target = KeyTarget();
    if (!target) return false;
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    return true;
}

// Goes through the text one UTF-16 unit at a time, and SendKey looks up the target anew for each,
// so typing follows a focus change midway. On false, the characters before the failing one have
// already been delivered; empty text gives true.
bool SimulateTyping(const std::string& text) {
    const QString s = ToQ(text);
    for (QChar c : s) {
        // Characters outside these ranges keep key 0 and are carried by the event's text alone.
        int key = 0;
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') key = Qt::Key_A + (u - 'a');
        else if (u >= 'A' && u <= 'Z') key = Qt::Key_A + (u - 'A');
        else if (u >= '0' && u <= '9') key = Qt::Key_0 + (u - '0');
        else if (u == ' ') key = Qt::Key_Space;
        const Qt::KeyboardModifiers mods = (u >= 'A' && u <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
        if (!SendKey(key, mods, QString(c))) return false;
    }
    return true;
}

bool SimulateInputMethod(const std::string& preedit, const std::string& commit) {
    // The toolkit gives input-method events only to a window that asked for them.
    QWidget* target = QApplication::focusWidget();
    if (!target || !target->testAttribute(Qt::WA_InputMethodEnabled)) return false;
    const QString text = ToQ(preedit);
    QList<QInputMethodEvent::Attribute> attributes;
    // Places the cursor after the last unit, at 2 for "ab"; the length 1 makes it visible, since
    // Qt hides a cursor of length 0.
    if (!text.isEmpty()) attributes.append({QInputMethodEvent::Cursor, int(text.size()), 1, QVariant()});
    QInputMethodEvent event(text, attributes);
    // When both strings are given, Qt's rule is that the commit replaces the old composition first
    // and the new pre-edit text follows it.
    if (!commit.empty()) event.setCommitString(ToQ(commit));
    QApplication::sendEvent(target, &event);
    return true;
}

// Passing the native record picks the other overload of this name, so this is no recursion.
std::string ShownComposition(const Control& control) { return FromQ(platform::ui::ShownComposition(control.Native())); }

InputMethodAnswer QueryInputMethod() {
    InputMethodAnswer answer;
    QWidget* target = QApplication::focusWidget();
    if (!target) return answer;
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition);
    QApplication::sendEvent(target, &query);
    answer.Enabled = query.value(Qt::ImEnabled).toBool();
    const QRect r = query.value(Qt::ImCursorRectangle).toRect();
    // Built from left plus width because QRect::right() is one less: left 10 and width 2 give a
    // right edge of 12 here.
    answer.Cursor = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    answer.SurroundingText = FromQ(query.value(Qt::ImSurroundingText).toString());
    const QVariant position = query.value(Qt::ImCursorPosition);
    // CursorPosition keeps its -1 when the widget gives no answer, which sets that apart from a
    // caret at 0.
    if (position.isValid()) answer.CursorPosition = position.toInt();
    return answer;
}

// Works only for an item directly under a menu bar's root that has a menu of its own; any other
// item gives false.
bool SimulateMenuOpen(MenuItem& title) {
    MenuItem* root = title.Parent();
    QMenuBar* bar = root ? root->Native()->bar.data() : nullptr;
    if (!bar || !title.Native()->menu) return false;
    bar->setActiveAction(title.Native()->action);
    return title.Native()->menu->isVisible();
}

// Tries three ways in turn: the program-drawn menu, the open toolkit menu, and last the bare
// action when no menu is showing the item.
void SimulateMenuChoice(MenuItem& item) {
    if (OwnerMenuChoose(item)) return;
    QAction* action = nullptr;
    // The item's action is the one its parent's menu shows.
    MenuItem* parent = item.Parent();
    if (parent && parent->Native()->menu) {
        QMenu* menu = parent->Native()->menu;
        for (QAction* a : menu->actions())
            if (a == item.Native()->action) action = a;
        if (action && menu->isVisible()) {
            menu->setActiveAction(action);
            // Return on the highlighted row takes the menu's own path, so the menu closes as it
            // would for a user; triggering the action would leave it open.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            return;
        }
    }
    item.Native()->action->trigger();
}

namespace {

// Copies pixel by pixel into the bitmap's own image, within the bounds of both. The size is the
// image's in device pixels, so on a scaled display it can exceed the control's logical size.
// Converting to RGB32 drops transparency.
platform::Bitmap ToBitmap(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    platform::Bitmap bmp(img.width(), img.height(), 32);
    QImage& dst = platform::PaintableImage(bmp);
    for (int y = 0; y < img.height() && y < dst.height(); ++y)
        for (int x = 0; x < img.width() && x < dst.width(); ++x) dst.setPixel(x, y, img.pixel(x, y));
    return bmp;
}

} // namespace

platform::Bitmap CaptureControl(Control& control) {
    QWidget* w = control.Native()->widget;
    if (!w || w->width() <= 0 || w->height() <= 0) return {};
    // grab() makes the widget and its children paint into a new pixmap, so a hidden control can be
    // captured too, unlike in CaptureShown.
    return ToBitmap(w->grab().toImage());
}

std::string ShownMenuText(const MenuItem& item) {
    const QAction* action = item.Native()->action;
    return action ? FromQ(action->text()) : std::string();
}

platform::Bitmap CaptureShown(Control& control) {
    QWidget* w = control.Native()->widget;
    if (!w || !w->isVisible() || w->width() <= 0 || w->height() <= 0) return {};
    QWidget* top = w->window();
    QScreen* screen = top->screen();
    // winId() would create a native window where there is none, so a top-level window without a
    // handle is turned away first.
    if (!screen || !top->windowHandle()) return {};
    // The grab is made from the top-level window, so the control's place has to be given relative
    // to that window.
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    const QImage img = screen->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
    if (img.isNull()) return {};
    return ToBitmap(img);
}

bool SaveControlImage(Control& control, const std::string& path) {
    QWidget* w = control.Native()->widget;
    if (!w) return false;
    // Written beside the target and renamed over it, so a failed write never
    // leaves half a picture in its place.
    const QString target = ToQ(path);
    const QString temp = target + ".part";
    // The format is named because the ".part" ending tells Qt nothing about it.
    if (!w->grab().toImage().save(temp, "PNG")) {
        QFile::remove(temp);
        return false;
    }
    // QFile::rename refuses to replace an existing file, so the old picture has to go first. The
    // result is ignored, as there may be no old file.
    QFile::remove(target);
    return QFile::rename(temp, target);
}

bool SaveScreenImage(const std::string& path, int width, int height) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    // Window 0 stands for the whole screen, which is how open menus, being windows of their own,
    // get into the picture.
    QPixmap shot = screen->grabWindow(0);
    // The crop needs both sizes above zero; with only one given, the full screen is saved.
    if (width > 0 && height > 0) shot = shot.copy(0, 0, width, height);
    const QString target = ToQ(path);
    const QString temp = target + ".part";
    if (shot.isNull() || !shot.toImage().save(temp, "PNG")) {
        QFile::remove(temp);
        return false;
    }
    QFile::remove(target);
    return QFile::rename(temp, target);
}

void SimulateContextHelpButton() {
    QEvent e(QEvent::EnterWhatsThisMode);
    // Addressed to the application object, not to a window or control.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
}

// Handlers run inside this call, so controls may have been freed when it returns. The time is a
// minimum: a slow handler or the last round can make it longer.
void PumpEvents(int ms) {
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0) return;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Gives up the processor between rounds, so that waiting doesn't keep a core busy.
        QThread::msleep(1);
    }
    // Delivers what the last round or the sleep left queued, so nothing posted before the deadline
    // waits for the next call.
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform::ui
