// Resizing a selected picture by one of its eight handles: a dotted frame
// follows the pointer, the status bar tells the new size in percent, and the
// release applies the new scales as one undoable operation. A picture is
// kept between 5 % and 1000 % of its own size; a corner of a picture that
// keeps its proportions keeps them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "foundation/ui/ProgramControls.h"
#include "platform/ui/Messages.h"

using platform::Point;
using platform::Rect;

namespace {

// Rounds a * b / c to the nearest whole number, halves away from zero for a positive c: 7 * 100 /
// 200 gives 4, -7 * 100 / 200 gives -4. The result is clamped to the int32_t range.
int32_t MulDiv32(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    const int64_t p = a * b;
    const int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// The numbers are those of ResizeHandleAt. A corner answers to one horizontal and one vertical
// test, an edge handle to one test alone, so the other axis stays as it was.
bool MovesLeft(uint8_t h) { return h == 1 || h == 4 || h == 6; }
bool MovesRight(uint8_t h) { return h == 3 || h == 5 || h == 8; }
bool MovesTop(uint8_t h) { return h == 1 || h == 2 || h == 3; }
bool MovesBottom(uint8_t h) { return h == 6 || h == 7 || h == 8; }
bool IsCorner(uint8_t h) { return h == 1 || h == 3 || h == 6 || h == 8; }

// The selected object the resize works on, while it is still selected (a
// key may have deleted it in the meantime); nullptr otherwise.
const TSelectedObject* StillSelected(const TDoc& doc, const TDocObject* object, std::vector<TSelectedObject>& list) {
    if (!object) return nullptr;
    list.clear();
    SelectedObjects(doc, &list);
    // Compares addresses only, so a pointer to an object that is gone is not followed. The result
    // points into list, which the caller must keep alive and unchanged.
    for (const TSelectedObject& o : list)
        if (o.Object == object) return &o;
    return nullptr;
}

} // namespace

void TDocForm::StartPictureResize(const TDocHitInfo& hit, Point client) {
    TDoc& doc = *doc_;
    TDocObject* object = hit.Object;
    if (!object || object->Width <= 0 || object->Height <= 0 || hit.Handle < 1 || hit.Handle > 8) return;
    HideCaret();
    Resize = TPictureResize{};
    Resize.Object = object;
    Resize.Pos = hit.CellPos;
    Resize.Handle = hit.Handle;
    Resize.Start = Resize.Now = hit.ObjectRect;
    // At least one pixel stays even of a tiny picture, and each maximum is raised to its minimum
    // because std::clamp needs ordered bounds. A width of 2880 twips gives limits of 144 and 28800
    // twips.
    Resize.MinWidth = std::max(1, doc.TwipsToPixelsX(object->Width * 5 / 100));
    Resize.MaxWidth = std::max(Resize.MinWidth, doc.TwipsToPixelsX(int32_t(int64_t(object->Width) * 1000 / 100)));
    Resize.MinHeight = std::max(1, doc.TwipsToPixelsY(object->Height * 5 / 100));
    Resize.MaxHeight = std::max(Resize.MinHeight, doc.TwipsToPixelsY(int32_t(int64_t(object->Height) * 1000 / 100)));
    const Point topLeft = DocToClient(Point{hit.ObjectRect.left, hit.ObjectRect.top});
    const Point bottomRight = DocToClient(Point{hit.ObjectRect.right, hit.ObjectRect.bottom});
    const uint8_t h = hit.Handle;
    // Distance from the pointer to the grabbed edge, which keeps the edge from jumping: with the
    // edge at 300 and the pointer at 297 it is 3, so a pointer at 310 puts the edge at 313.
    Resize.Offset.x = MovesLeft(h) ? topLeft.x - client.x : MovesRight(h) ? bottomRight.x - client.x : 0;
    Resize.Offset.y = MovesTop(h) ? topLeft.y - client.y : MovesBottom(h) ? bottomRight.y - client.y : 0;
    State |= dwsPictureResizing;
}

void TDocForm::ShowPictureResizeFeedback(Point client) {
    TDoc& doc = *doc_;
    std::vector<TSelectedObject> selected;
    // Must come before the object is used: a deselected or deleted picture ends the drag here.
    if (!StillSelected(doc, Resize.Object, selected)) {
        Perform(platform::ui::WM_CANCELMODE);
        return;
    }
    UpdateDragAutoScroll(client, platform::ui::MK_LBUTTON);
    TDocObject* object = Resize.Object;
    // The old frame is invalidated before Now changes, one pixel wider on each side.
    InvalidateViewRect(Rect{Resize.Now.left - 1, Resize.Now.top - 1, Resize.Now.right + 1, Resize.Now.bottom + 1});
    const Point p = ClientToDoc(Point{client.x + Resize.Offset.x, client.y + Resize.Offset.y});
    const uint8_t h = Resize.Handle;
    const Rect& s = Resize.Start;
    Rect r = s;
    // Works from the start rectangle, so rounding does not add up over many moves. The opposite
    // edge stays put: with right at 500 and limits of 20 and 400, left stays within 100 to 480.
    if (MovesLeft(h)) r.left = std::clamp(p.x, s.right - Resize.MaxWidth, s.right - Resize.MinWidth);
    if (MovesRight(h)) r.right = std::clamp(p.x, s.left + Resize.MinWidth, s.left + Resize.MaxWidth);
    if (MovesTop(h)) r.top = std::clamp(p.y, s.bottom - Resize.MaxHeight, s.bottom - Resize.MinHeight);
    if (MovesBottom(h)) r.bottom = std::clamp(p.y, s.top + Resize.MinHeight, s.top + Resize.MaxHeight);
    if (IsCorner(h) && object->LockAspectRatio) {
        int32_t sx = 100, sy = 100;
        object->GetScale(sx, sy);
        const double ratio = (double(object->Width) * sx) / (double(object->Height) * std::max(sy, 1));
        const int32_t w = r.right - r.left, ht = std::max(r.bottom - r.top, 1);
        // The side that is too short grows, and the corner opposite the handle stays fixed. With a
        // ratio of 2, 300 x 200 becomes 400 x 200, and 500 x 200 becomes 500 x 250.
        if (ratio > 0 && double(w) / ht < ratio) {
            const int32_t nw = int32_t(std::lround(ht * ratio));
            if (MovesLeft(h)) r.left = r.right - nw;
            else r.right = r.left + nw;
        } else if (ratio > 0 && double(w) / ht > ratio) {
            const int32_t nh = int32_t(std::lround(w / ratio));
            if (MovesTop(h)) r.top = r.bottom - nh;
            else r.bottom = r.top + nh;
        }
    }
    Resize.Now = r;
    InvalidateViewRect(Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
    const int32_t w = MulDiv32(doc.PixelsToTwips(r.right - r.left), 100, object->Width);
    const int32_t ht = MulDiv32(doc.PixelsToTwips(r.bottom - r.top), 100, object->Height);
    char text[96];
    std::snprintf(text, sizeof text, "Picture size: %d%% on width, %d%% on height", int(w), int(ht));
    ShowStatusText(text);
}

void TDocForm::EndPictureResize() {
    TDoc& doc = *doc_;
    const Rect r = Resize.Now;
    InvalidateViewRect(Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
    std::vector<TSelectedObject> selected;
    const TSelectedObject* it = StillSelected(doc, Resize.Object, selected);
    // Cleared before every return below, since PaintResizeFrame draws as long as it is set; the
    // rectangle was copied first.
    Resize.Object = nullptr;
    if (!it) return;
    TDocObject* object = it->Object;
    if (object->Width <= 0 || object->Height <= 0) return;
    const int32_t scaleX = std::clamp(MulDiv32(doc.PixelsToTwips(r.right - r.left), 100, object->Width), 5, 1000);
    const int32_t scaleY = std::clamp(MulDiv32(doc.PixelsToTwips(r.bottom - r.top), 100, object->Height), 5, 1000);
    int32_t sx = 100, sy = 100;
    object->GetScale(sx, sy);
    // Unchanged scales run no operation and so leave no undo step.
    if (scaleX == sx && scaleY == sy) return;
    TObjectFormat format = object->GetFormat();
    format.ScaleX = scaleX;
    format.ScaleY = scaleY;
    format.Fitted = 0;
    std::vector<TObjectFormat> formats{format};
    // Copied because the operation takes vectors; both are locals passed by address and have to
    // outlive the call.
    std::vector<TSelectedObject> objects{*it};
    void* args[] = {&formats, &objects};
    ExecuteOperation(doc, okFormatPictures, args);
}

void TDocForm::PaintResizeFrame(platform::DeviceContext& dc) {
    if (!Resize.Object) return;
    // Converted at each paint, so the frame keeps its place on the page when the view scrolls.
    const Point a = DocToClient(Point{Resize.Now.left, Resize.Now.top});
    const Point b = DocToClient(Point{Resize.Now.right, Resize.Now.bottom});
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(textArea_);
    dc.DrawFocusRect(Rect{a.x, a.y, b.x, b.y});
    dc.RestoreDC(saved);
}
