/*
 * Carries drags between Qt's events and the registered drop targets, and starts drags from
 * controls. TranslateDragEvent finds the control's target, packs the event into a DragInfo and
 * writes the target's answer back onto the event. DoDragDrop goes the other way, through the
 * installed loop or else a QDrag. SimulateDrop sends Qt events to the widget, so that it exercises
 * the same translation as a real drag. The registry, the loop and the arrived data are statics
 * shared by all controls, and like the widgets they belong to the GUI thread.
 */
#include "platform/ui/DragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <map>
#include <memory>

#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

// Holds bare pointers and owns neither side. An entry goes away only through SetDropTarget with
// nullptr.
std::map<const Control*, DropTarget*>& Targets() {
    static std::map<const Control*, DropTarget*> targets;
    return targets;
}

DragLoop& Loop() {
    static DragLoop loop;
    return loop;
}

// The data of the drag over one of our windows, read once at its arrival.
std::vector<ClipboardItem>& Arrived() {
    // Filled on enter, read on each move, emptied on leave or drop. One buffer is enough because
    // one drag is under way at a time.
    static std::vector<ClipboardItem> items;
    return items;
}

std::vector<ClipboardItem> ItemsOf(const QMimeData* mime) {
    std::vector<ClipboardItem> items;
    if (!mime) return items;
    for (const QString& format : mime->formats()) {
        const QByteArray data = mime->data(format);
        // Built with an explicit size, so that data containing zero bytes arrives whole.
        items.push_back({FromQ(format), std::string(data.constData(), size_t(data.size()))});
    }
    return items;
}

// The caller owns the result: DoDragDrop passes it on to the QDrag, SimulateDrop keeps it in a
// unique_ptr.
QMimeData* MimeOf(const std::vector<ClipboardItem>& items) {
    auto* mime = new QMimeData;
    for (const ClipboardItem& item : items)
        mime->setData(ToQ(item.Format), QByteArray(item.Data.data(), qsizetype(item.Data.size())));
    return mime;
}

uint32_t EffectsOf(Qt::DropActions actions) {
    uint32_t e = deNone;
    if (actions & Qt::CopyAction) e |= deCopy;
    if (actions & Qt::MoveAction) e |= deMove;
    if (actions & Qt::LinkAction) e |= deLink;
    return e;
}

// Qt takes a single action, so a set of bits is reduced in the order move, copy, link: deCopy |
// deMove gives MoveAction. No known bit gives IgnoreAction.
Qt::DropAction ActionOf(uint32_t effect) {
    if (effect & deMove) return Qt::MoveAction;
    if (effect & deCopy) return Qt::CopyAction;
    if (effect & deLink) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(uint32_t effects) {
    Qt::DropActions a;
    if (effects & deCopy) a |= Qt::CopyAction;
    if (effects & deMove) a |= Qt::MoveAction;
    if (effects & deLink) a |= Qt::LinkAction;
    return a;
}

DragInfo InfoOf(const QDropEvent* e, const std::vector<ClipboardItem>& items, QWidget* target) {
    DragInfo info;
    // Points at the caller's vector, so a target must copy whatever it wants to keep after its
    // method returns.
    info.Items = &items;
    const QPoint p = e->position().toPoint();
    info.Client = platform::Point{p.x(), p.y()};
    info.Shift = ShiftFromQt(e->modifiers(), e->buttons());
    info.Allowed = EffectsOf(e->possibleActions());
    auto* source = qobject_cast<QWidget*>(e->source());
    // Qt gives no source for a simulated drag or one from another program. The property set by
    // SimulateDrop tells them apart; when it is unset the source stays null.
    if (!source && target) source = static_cast<QWidget*>(target->property("velDragSource").value<void*>());
    info.Source = source ? ControlOfWidget(source) : nullptr;
    return info;
}

// The answer must be one the source allows.
uint32_t Allowed(uint32_t effect, uint32_t allowed) {
    // An answer of deMove (2) where copy and link (5) are allowed gives 0, which the caller treats
    // as a refusal.
    return effect & allowed;
}

} // namespace

void SetDropTarget(Control& control, DropTarget* target) {
    if (target) Targets()[&control] = target;
    else Targets().erase(&control);
    // Qt sends drag events only to widgets that accept drops, so the flag has to follow the
    // registration.
    if (QWidget* w = control.Native() ? control.Native()->Client() : nullptr) w->setAcceptDrops(target != nullptr);
}

DropTarget* GetDropTarget(const Control& control) {
    const auto it = Targets().find(&control);
    return it == Targets().end() ? nullptr : it->second;
}

DragLoop SetDragLoop(DragLoop loop) {
    DragLoop previous = std::move(Loop());
    Loop() = std::move(loop);
    return previous;
}

uint32_t DoDragDrop(Control& source, const std::vector<ClipboardItem>& items, uint32_t allowed) {
    // An installed loop comes before the checks below: it also sees empty item lists and controls
    // without a widget, and its answer is returned as it is.
    if (Loop()) return Loop()(source, items, allowed);
    QWidget* w = source.Native() ? source.Native()->Client() : nullptr;
    if (!w || items.empty()) return deNone;
    auto* drag = new QDrag(w);
    // The QDrag takes ownership of the mime data. The exec that follows returns only when the drag
    // has ended.
    drag->setMimeData(MimeOf(items));
    const Qt::DropAction done = drag->exec(ActionsOf(allowed), (allowed & deMove) ? Qt::MoveAction : Qt::CopyAction);
    return EffectsOf(done) & allowed;
}

bool TranslateDragEvent(NativeWidget* native, QEvent* e) {
    DropTarget* target = native && native->control ? GetDropTarget(*native->control) : nullptr;
    // False tells the caller that the event was not handled here.
    if (!target) return false;
    switch (e->type()) {
    case QEvent::DragEnter: {
        auto* de = static_cast<QDragEnterEvent*>(e);
        Arrived() = ItemsOf(de->mimeData());
        const DragInfo info = InfoOf(de, Arrived(), native->Client());
        const uint32_t effect = Allowed(target->DragEnter(info), info.Allowed);
        // The action is set before accept(), which leaves it in place, so the source learns the
        // effect chosen by the target and not the one Qt proposed.
        de->setDropAction(ActionOf(effect));
        if (effect) de->accept();
        else de->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* de = static_cast<QDragMoveEvent*>(e);
        // Reuses the items read on enter, so the bytes are not copied again for every pointer
        // move.
        const DragInfo info = InfoOf(de, Arrived(), native->Client());
        const uint32_t effect = Allowed(target->DragOver(info), info.Allowed);
        de->setDropAction(ActionOf(effect));
        if (effect) de->accept();
        else de->ignore();
        return true;
    }
    case QEvent::DragLeave:
        target->DragLeave();
        Arrived().clear();
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        // Read afresh into a local vector, so the items stay unchanged even if the target runs an
        // event loop or another drag inside Drop.
        const std::vector<ClipboardItem> items = ItemsOf(de->mimeData());
        Arrived().clear();
        const DragInfo info = InfoOf(de, items, native->Client());
        const uint32_t effect = Allowed(target->Drop(info), info.Allowed);
        de->setDropAction(ActionOf(effect));
        if (effect) de->accept();
        else de->ignore();
        return true;
    }
    default:
        return false;
    }
}

uint32_t SimulateDrop(Control& control, const std::vector<ClipboardItem>& items, int x, int y, ShiftState shift,
                      uint32_t allowed, Control* source, bool drop) {
    // Handlers may destroy the widget; the QPointer then turns null, and the resets after the
    // leave and the drop test it.
    QPointer<QWidget> w = control.Native() ? control.Native()->Client() : nullptr;
    if (!w) return deNone;
    std::unique_ptr<QMimeData> mime(MimeOf(items));
    Qt::KeyboardModifiers mods;
    if (shift & ssShift) mods |= Qt::ShiftModifier;
    if (shift & ssCtrl) mods |= Qt::ControlModifier;
    if (shift & ssAlt) mods |= Qt::AltModifier;
    // A negative coordinate means the middle on that axis: x -1 in a widget 200 wide gives 100.
    const QPoint at(x < 0 ? w->width() / 2 : x, y < 0 ? w->height() / 2 : y);
    const Qt::DropActions actions = ActionsOf(allowed);
    QWidget* sourceWidget = source && source->Native() ? source->Native()->Client() : nullptr;
    // The toolkit names the drag's source only for drags it runs itself;
    // a simulated one tells it through the property the translation reads.
    QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, mods);
    // Must be set before the enter event. Each way out below clears it, or a later drag from
    // elsewhere would be credited to this source.
    if (sourceWidget) w->setProperty("velDragSource", QVariant::fromValue<void*>(sourceWidget));
    QApplication::sendEvent(w, &enter);
    // A refused enter ends the simulation with neither a move nor a leave.
    if (!enter.isAccepted()) {
        w->setProperty("velDragSource", QVariant());
        return deNone;
    }
    QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(w, &move);
    uint32_t effect = move.isAccepted() ? EffectsOf(move.dropAction()) : deNone;
    // Without a drop the result is the effect of the move; when a drop was wanted but the move
    // refused it, the result is deNone. Either way the target gets a leave and can undo what it
    // did on enter.
    if (!drop || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(w, &leave);
        if (w) w->setProperty("velDragSource", QVariant());
        return drop ? deNone : effect;
    }
    QDropEvent dropped(QPointF(at), actions, mime.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(w, &dropped);
    if (w) w->setProperty("velDragSource", QVariant());
    // The answer to the drop replaces that of the move, since a target may still refuse or choose
    // another effect at the end.
    effect = dropped.isAccepted() ? EffectsOf(dropped.dropAction()) : deNone;
    return effect;
}

} // namespace platform::ui
