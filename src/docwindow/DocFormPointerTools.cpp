// The pointer tools that act on the view rather than the text: the Easy
// Hand drags the view, the Magnifying Glass zooms in and out around the
// point clicked, and the middle button starts the wheel auto-scroll.
#include <algorithm>
#include <cstdlib>

#include "app/core/Command.h"
#include "app/core/FormatBrush.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Idle.h"

using platform::Point;
using namespace platform::ui;

int32_t PointerToolNow() {
    const auto& tool = CommandHooks().PointerTool;
    return tool ? tool() : FormatBrush().Tool;
}

void TDocForm::StartPan(Point client) {
    TDoc& doc = *doc_;
    State |= dwsPanning;
    PanOrigin = Point{doc.ScrollOrigin[0], doc.ScrollOrigin[1]};
    PanStart = client;
    SetControlCursor(*this, 18);
    PlayEvent(10040);
}

void TDocForm::PanTo(Point client) {
    TDoc& doc = *doc_;
    SetControlCursor(*this, (State & dwsPanning) ? 18 : 17);
    if (!(State & dwsPanning)) return;
    if (client.x == PanStart.x && client.y == PanStart.y) return;
    // The document keeps the view within its extent, so the hand cannot
    // pull it past either end.
    doc.ScrollTo(Point{PanOrigin.x + PanStart.x - client.x, PanOrigin.y + PanStart.y - client.y});
    MarkInput();
}

void TDocForm::ZoomAtPoint(Point client, bool zoomIn, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (client.x == NoCaretX)
        client = Point{textArea_.left + (textArea_.right - textArea_.left) / 2,
                       textArea_.top + (textArea_.bottom - textArea_.top) / 2};
    TZoomStepParam param;
    param.ZoomIn = zoomIn;
    param.X = client.x - textArea_.left;
    param.Y = client.y - textArea_.top;
    const Point view = ClientToDoc(client);
    TDocHitInfo hit;
    HitTest(client, hit);
    int32_t top = 0;
    const auto& pageTop = GetDocLayoutHooks().PageTop;
    int32_t page = hit.Zone != hzNowhere ? hit.Pos.Page : -1;
    if (hit.Zone != hzNowhere && (page < 0 || size_t(page) >= doc.Pages.size()))
        // The bands of a page (header, footer, margins) are on it too.
        for (size_t i = 0; i < doc.Pages.size(); ++i)
            if (doc.Pages[i] && doc.Pages[i]->Rect.Contains(view)) {
                page = int32_t(i);
                break;
            }
    if (page >= 0 && size_t(page) < doc.Pages.size() && doc.Pages[size_t(page)]) {
        top = doc.Pages[size_t(page)]->Rect.top;
        if (pageTop) pageTop(doc, page, top);
        param.Page = page;
        param.PageX = view.x;
        param.PageY = view.y - top;
    } else {
        param.Page = NoZoomPage;
        param.PageX = view.x;
        param.PageY = view.y;
    }
    param.Step = (keys & MK_CONTROL) ? 10 : (keys & MK_SHIFT) ? 100 : 25;
    TCommandManager& commands = GetCommandManager();
    TDoc* const saved = commands.FTargetDoc;
    commands.FTargetDoc = &doc;  // the zoom is this window's, active or not
    commands.ExecuteWithParam(cmParamZoomStep, &param);
    commands.FTargetDoc = saved;
    PlayEvent(zoomIn ? 10120 : 10100);
}

void TDocForm::WMMButtonDown(Point client, uintptr_t) {
    Perform(WM_CANCELMODE);
    SetFocus();
    State |= dwsWheelAutoScroll;
    WheelScrollOrigin = WheelScrollPointer = client;
    SetTimer(kWheelAutoScrollTimer, 30);
    ShowAutoScrollMark();
    SetControlCursor(*this, 43);
}

void TDocForm::ShowAutoScrollMark() {
    if (AutoScrollMarkShown) return;
    AutoScrollMarkShown = true;
    InvalidateRect(AutoScrollMarkRect());
}

void TDocForm::HideAutoScrollMark() {
    if (!AutoScrollMarkShown) return;
    AutoScrollMarkShown = false;
    InvalidateRect(AutoScrollMarkRect());
}

void TDocForm::PaintAutoScrollMark(platform::DeviceContext& dc) const {
    if (!AutoScrollMarkShown) return;
    // A disc with an arrow head each way and a dot where the pointer went down.
    const Point c{WheelScrollOrigin.x + 1, WheelScrollOrigin.y + 1};
    const int saved = dc.SaveDC();
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, 0x000000});
    dc.SelectBrush(platform::SolidBrush(0xFFFFFF));
    dc.Ellipse(c.x - 13, c.y - 13, c.x + 14, c.y + 14);
    dc.SelectBrush(platform::SolidBrush(0x000000));
    const Point arrows[4][3] = {{{c.x, c.y - 10}, {c.x - 4, c.y - 5}, {c.x + 4, c.y - 5}},
                                {{c.x, c.y + 10}, {c.x - 4, c.y + 5}, {c.x + 4, c.y + 5}},
                                {{c.x - 10, c.y}, {c.x - 5, c.y - 4}, {c.x - 5, c.y + 4}},
                                {{c.x + 10, c.y}, {c.x + 5, c.y - 4}, {c.x + 5, c.y + 4}}};
    for (const auto& arrow : arrows) dc.Polygon(arrow, 3);
    dc.Ellipse(c.x - 2, c.y - 2, c.x + 3, c.y + 3);
    dc.RestoreDC(saved);
}

void TDocForm::WheelAutoScrollMove(Point client) {
    TDoc& doc = *doc_;
    auto band = [](int32_t d) { return d < -16 ? 0 : d > 16 ? 2 : 1; };
    WheelScrollPointer = client;
    const int32_t r = band(client.y - WheelScrollOrigin.y);
    int32_t c = band(client.x - WheelScrollOrigin.x);
    // A view no wider than the text area, or one zoomed to fit, cannot go sideways.
    if (doc.ViewExtent.right - doc.ViewExtent.left <= textArea_.right - textArea_.left || doc.ZoomMode != zmFixed) c = 1;
    SetControlCursor(*this, 34 + 3 * r + c);
}

void TDocForm::WheelAutoScrollTick() {
    TDoc& doc = *doc_;
    if (!(State & dwsWheelAutoScroll)) {
        KillTimer(kWheelAutoScrollTimer);
        return;
    }
    // Beyond 16 pixels from the origin the view runs, faster the farther the pointer is.
    auto speed = [](int32_t d) { return d < -16 ? (d + 16) / 4 - 1 : d > 16 ? (d - 16) / 4 + 1 : 0; };
    int32_t dx = speed(WheelScrollPointer.x - WheelScrollOrigin.x);
    const int32_t dy = speed(WheelScrollPointer.y - WheelScrollOrigin.y);
    if (doc.ViewExtent.right - doc.ViewExtent.left <= textArea_.right - textArea_.left || doc.ZoomMode != zmFixed) dx = 0;
    if (dx || dy) doc.ScrollTo(Point{doc.ScrollOrigin[0] + dx, doc.ScrollOrigin[1] + dy});
}
