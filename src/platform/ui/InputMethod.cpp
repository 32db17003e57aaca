// The desktop's input method at a control of ours: a commit becomes
// WM_IME_CHAR messages, one per UTF-16 unit; the pre-edit text shows in a
// small window at the caret, as the system's own composition window does
// for a program that leaves composing to it; the method's questions about
// the caret and the text around it go to the control as WM_IME_REQUEST.
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

// The pre-edit text, underlined, with the method's cursor in it.
class CompositionView : public QWidget {
public:
    explicit CompositionView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QString text;
    int cursor = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        p.setPen(palette().text().color());
        const QFontMetrics fm(font());
        p.drawText(1, fm.ascent(), text);
        p.drawLine(1, height() - 1, width() - 2, height() - 1);
        const int x = 1 + fm.horizontalAdvance(text.left(std::clamp(cursor, 0, int(text.size()))));
        p.drawLine(x, 0, x, height() - 2);
    }
};

// The control's answer to WM_IME_REQUEST; Answered is false when it gave none.
InputMethodRequest AskControl(NativeWidget* native) {
    InputMethodRequest request;
    native->control->Perform(WM_IME_REQUEST, 0, reinterpret_cast<intptr_t>(&request));
    return request;
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void ShowComposition(NativeWidget* native, const QString& text, int cursor) {
    auto* view = static_cast<CompositionView*>(native->composition.data());
    if (text.isEmpty()) {
        if (view) view->hide();
        return;
    }
    QWidget* client = native->Client();
    if (!view) {
        view = new CompositionView(client);
        native->composition = view;
    }
    const InputMethodRequest at = AskControl(native);
    const int height = std::max(12, at.Caret.Height());
    QFont font = client->font();
    font.setPixelSize(std::max(8, height * 3 / 4));
    view->setFont(font);
    view->text = text;
    view->cursor = cursor;
    const QFontMetrics fm(font);
    view->setGeometry(at.Caret.left, at.Caret.top, fm.horizontalAdvance(text) + 3, std::max(height, fm.height() + 2));
    view->show();
    view->raise();
    view->update();
}

void Commit(NativeWidget* native, QWidget* widget, const QString& text) {
    QPointer<QWidget> alive = widget;
    const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        if (!alive || !native->control) break;
        const char16_t unit = units[i];
        if (native->control->Perform(WM_IME_CHAR, unit, intptr_t(i)) == 0 && alive && native->control)
            native->control->Perform(WM_CHAR, unit, 0);
    }
}

void Answer(NativeWidget* native, QWidget* widget, QInputMethodQueryEvent* query) {
    const InputMethodRequest request = AskControl(native);
    QRect caret = ToQRect(request.Caret);
    if (QWidget* client = native->Client(); client != widget) caret.moveTopLeft(client->mapTo(widget, caret.topLeft()));
    // While composing, the candidates belong beside the composed text's cursor.
    if (const auto* view = static_cast<const CompositionView*>(native->composition.data()); view && view->isVisible())
        caret.translate(QFontMetrics(view->font()).horizontalAdvance(view->text.left(view->cursor)), 0);
    const QString surrounding = QString::fromUtf16(request.SurroundingText.data(), qsizetype(request.SurroundingText.size()));
    const Qt::InputMethodQueries queries = query->queries();
    for (int bit = 0; bit < 32; ++bit) {
        const auto q = Qt::InputMethodQuery(1u << bit);
        if (!(queries & q)) continue;
        switch (q) {
        case Qt::ImEnabled: query->setValue(q, true); break;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle: query->setValue(q, caret); break;
        case Qt::ImFont: query->setValue(q, widget->font()); break;
        case Qt::ImSurroundingText: query->setValue(q, surrounding); break;
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: query->setValue(q, request.CursorPosition); break;
        case Qt::ImHints: query->setValue(q, int(Qt::ImhMultiLine)); break;
        default: break;
        }
    }
    query->accept();
}

}  // namespace

void SetInputMethodEnabled(Control& control, bool on) {
    NativeWidget* native = control.Native();
    if (!native || !native->widget) return;
    native->inputMethod = on;
    native->widget->setAttribute(Qt::WA_InputMethodEnabled, on);
    if (!on && native->composition) native->composition->hide();
}

QString ShownComposition(const NativeWidget* native) {
    const auto* view = native ? static_cast<const CompositionView*>(native->composition.data()) : nullptr;
    return view && view->isVisible() ? view->text : QString();
}

bool TranslateInputMethodEvent(NativeWidget* native, QWidget* widget, QEvent* e) {
    if (!native->inputMethod || !native->control) return false;
    if (e->type() == QEvent::InputMethodQuery) {
        Answer(native, widget, static_cast<QInputMethodQueryEvent*>(e));
        return true;
    }
    const auto* ie = static_cast<QInputMethodEvent*>(e);
    const QString preedit = ie->preeditString();
    int cursor = int(preedit.size());
    for (const QInputMethodEvent::Attribute& a : ie->attributes())
        if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
    QPointer<QWidget> alive = widget;
    // The composition goes before the text it gave is typed, so that the
    // caret the typing moves is where the next composition starts.
    ShowComposition(native, QString(), 0);
    if (!ie->commitString().isEmpty()) Commit(native, widget, ie->commitString());
    if (alive && native->control) ShowComposition(native, preedit, cursor);
    e->accept();
    return true;
}

}  // namespace platform::ui
