// Scrolling while a drag is held beyond the text area or a ruler: timer 3
// scrolls by a step that grows with the pointer's distance beyond its zone,
// then repeats the pointer's last move so the selection or the dragged
// marker follows the content that came into view.
#include <algorithm>

#include "docwindow/DocForm.h"
#include "docwindow/Ruler.h"
#include "document/model/Doc.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Messages.h"

using namespace platform;
using namespace platform::ui;

namespace {

// The text area's inner zone: a pointer beyond it scrolls.
constexpr int32_t kZoneInset = 10;
// A pending selection drag (the press may still become a drag of the
// selection) does not scroll before this many milliseconds.
constexpr int64_t kDragPendingDelayMs = 200;
// A vertical ruler scrolls only while more page lies beyond its end.
constexpr int32_t kRulerEdgeRoom = 20;

intptr_t PointParam(Point p) { return intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x)); }

}  // namespace

int32_t AutoScrollStep(int32_t distance) {
    return distance >= 0 ? (distance * 5 + 4) / 9 : -((-distance * 5 + 4) / 9);
}

void TDocForm::UpdateDragAutoScroll(Point client, uintptr_t keys) {
    if (!autoScrollMove_) PointerTick = TickCountMs();
    AutoScrollPoint = client;
    AutoScrollKeys = keys;
    AutoScrollRuler = nullptr;
    const bool dragging = (keys & MK_LBUTTON) && (State & (dwsMouseSelecting | dwsBlockSelecting | dwsDragPending));
    Rect zone = textArea_;
    zone.left += kZoneInset, zone.top += kZoneInset, zone.right -= kZoneInset, zone.bottom -= kZoneInset;
    const bool outside = client.x < zone.left || client.x >= zone.right || client.y < zone.top || client.y >= zone.bottom;
    if (dragging && outside) {
        if (!(State & dwsAutoScrollTimer)) {
            State |= dwsAutoScrollTimer;
            SetTimer(kAutoScrollTimer, 1);
        }
    } else if (State & dwsAutoScrollTimer) {
        State &= ~dwsAutoScrollTimer;
        KillTimer(kAutoScrollTimer);
    }
}

void TDocForm::UpdateRulerAutoScroll(TRuler& ruler, Point point, uintptr_t keys) {
    if (!autoScrollMove_) PointerTick = TickCountMs();
    AutoScrollPoint = point;
    AutoScrollKeys = keys;
    AutoScrollRuler = &ruler;
    const bool outside = ruler.Vertical() ? point.y < 0 || point.y >= ruler.Height()
                                          : point.x < 0 || point.x >= ruler.Width();
    if (ruler.DragMode() != rdNone && outside) {
        if (!(State & dwsAutoScrollTimer)) {
            State |= dwsAutoScrollTimer;
            SetTimer(kAutoScrollTimer, 1);
        }
    } else if (State & dwsAutoScrollTimer) {
        State &= ~dwsAutoScrollTimer;
        KillTimer(kAutoScrollTimer);
    }
}

void TDocForm::AutoScrollTick() {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    Point origin{doc.ScrollOrigin[0], doc.ScrollOrigin[1]};
    const Point p = AutoScrollPoint;
    TRuler* ruler = AutoScrollRuler;
    if (ruler && ruler != Ruler && ruler != VerRuler) ruler = nullptr;
    if (ruler && ruler->DragMode() != rdNone && !ruler->Vertical()) {
        if (p.x < 0) origin.x -= AutoScrollStep(-p.x);
        else if (p.x >= ruler->Width()) origin.x += AutoScrollStep(p.x - ruler->Width());
    } else if (ruler && ruler->DragMode() != rdNone) {
        const TRulerBands g = ruler->Bands();
        if (p.y < 0 && g.TopBand.top < kRulerEdgeRoom) origin.y -= AutoScrollStep(-p.y);
        else if (p.y >= ruler->Height() && ruler->Height() - kRulerEdgeRoom < g.BottomBand.bottom)
            origin.y += AutoScrollStep(p.y - ruler->Height());
    } else if (ruler) {
        return;  // the ruler's drag ended
    } else {
        if ((State & dwsDragPending) && TickCountMs() - PointerTick < kDragPendingDelayMs) return;
        Rect zone = textArea_;
        zone.left += kZoneInset, zone.top += kZoneInset, zone.right -= kZoneInset, zone.bottom -= kZoneInset;
        if (p.x < zone.left) origin.x -= AutoScrollStep(zone.left - p.x);
        else if (p.x >= zone.right) origin.x += AutoScrollStep(p.x - zone.right + 1);
        if (p.y < zone.top) origin.y -= AutoScrollStep(zone.top - p.y);
        else if (p.y >= zone.bottom) origin.y += AutoScrollStep(p.y - zone.bottom + 1);
    }
    doc.ClampScrollPos(origin);
    if (origin.x == doc.ScrollOrigin[0] && origin.y == doc.ScrollOrigin[1]) return;
    ClearTransientMarks();
    doc.ScrollTo(origin);
    // The gesture follows the content that came into view.
    autoScrollMove_ = true;
    if (ruler) SendMessage(ruler, WM_MOUSEMOVE, AutoScrollKeys, PointParam(p));
    else Perform(WM_MOUSEMOVE, AutoScrollKeys, PointParam(p));
    autoScrollMove_ = false;
}
