// TDocForm: construction, child layout, coordinates, the caret, painting,
// scrolling, focus and activation, closing and the end of pointer gestures.
#include "docwindow/DocForm.h"

#include "app/core/Shell.h"
#include "app/menus/HotKeys.h"

#include <algorithm>
#include <string>

#include "app/core/Command.h"
#include "document/layout/Pagination.h"
#include "docwindow/DocWindow.h"
#include "docwindow/HitTest.h"
#include "docwindow/Ruler.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/Operation.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "platform/Application.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace platform;
using namespace platform::ui;

namespace {

constexpr int32_t OperationNameHeaderFooter = 53;
constexpr int32_t EventClosingDocument = 2040;
constexpr int32_t EventEasyHandRelease = 10060;
constexpr int32_t MinWindowSize = 100;
constexpr uint32_t CaretBlinkMs = 530;

// Where the next document window of the main window's area goes.
struct TChildPlacement {
    int32_t X = 0;
    int32_t Y = 0;
};
TChildPlacement gNextChild;

FormStyle DocFormStyle() {
    Form* main = MainForm();
    return main && main->Style() == fsMDIForm ? fsMDIChild : fsNormal;
}

const TViewFlags& ViewFlagsOf(const TDoc& doc) {
    const TOptionsHolderSettings& s = OptionsHolder().Settings;
    return doc.PrintPreview ? s.PreviewViewFlags : s.EditViewFlags;
}

Rect Intersect(const Rect& a, const Rect& b) { return IntersectRects(a, b); }

// The pages and rulers paint through the shared service bitmaps, which only
// grow: at least as large as the largest window.
void GrowServiceBitmaps(int32_t width, int32_t height) {
    for (TServiceBitmap* b : {ServiceBitmap, ServiceBitmap2}) {
        if (!b || (b->Width >= width && b->Height >= height)) continue;
        b->RaiseMaximum(width, height);
        b->EnsureSize(width, height);
    }
}

TViewRepaintObserver gRepaintObserver = nullptr;

}  // namespace

TDocForm* DocFormOf(const TDoc& doc) { return dynamic_cast<TDocForm*>(doc.Form); }

TViewRepaintObserver SetViewRepaintObserver(TViewRepaintObserver observer) {
    const TViewRepaintObserver previous = gRepaintObserver;
    gRepaintObserver = observer;
    return previous;
}

// --- Construction and lifetime ------------------------------------------------------------

TDocForm::TDocForm(TDoc& doc) : TCommandForm(nullptr, DocFormStyle()), doc_(&doc) {
    Ruler = new TRuler(this);
    Ruler->SetParent(this);
    Ruler->SetHeight(ScaleFrom96(24));
    VerRuler = new TRuler(this);
    VerRuler->SetParent(this);
    VerRuler->SetWidth(ScaleFrom96(24));
    VerRuler->SetVertical(true);

    HorScrlBar95 = new TScrollBar95(this, sbHorizontal);
    HorScrlBar95->SetParent(this);
    HorScrlBar95->OnChange = [this](Component*) { HorScrlBar95Change(); };
    HorScrlBar95->OnEnter = [this](Component*) { ControlsEnter(); };
    HorScrlBar95->SetPageSize(1);

    ViewPanel = new Panel(this);
    ViewPanel->SetParent(this);
    ViewPanel->SetBevelOuter(bvNone);
    DraftSpdBtn = new SpeedButton(this);
    DraftSpdBtn->SetParent(ViewPanel);
    PrintLayoutSpdBtn = new SpeedButton(this);
    PrintLayoutSpdBtn->SetParent(ViewPanel);

    VerScrlBar95 = new TScrollBar95(this, sbVertical);
    VerScrlBar95->SetParent(this);
    VerScrlBar95->OnChange = [this](Component*) { VerScrlBar95Change(); };
    VerScrlBar95->OnTrackBarDragEvent = [this](Component*, int32_t position) { VerScrlBar95TrackBarDrag(position); };
    VerScrlBar95->OnCancelMode = [this](Component*) { VerScrlBar95CancelMode(); };
    // The end of a thumb drag ends its hint as the bar's cancel mode does.
    VerScrlBar95->OnScroll = [this, scroll = VerScrlBar95->OnScroll](Component* sender, ScrollCode code,
                                                                     int32_t& position) {
        if (scroll) scroll(sender, code, position);
        if (code == scEndScroll) VerScrlBar95CancelMode();
    };
    VerScrlBar95->OnEnter = [this](Component*) { ControlsEnter(); };
    VerScrlBar95->SetPageSize(1);

    NavPanel = new Panel(this);
    NavPanel->SetParent(this);
    NavPanel->SetBevelOuter(bvNone);
    NavPrevBtn = new SpeedButton(this);
    NavPrevBtn->SetParent(NavPanel);
    NavObjBtn = new SpeedButton(this);
    NavObjBtn->SetParent(NavPanel);
    NavNextBtn = new SpeedButton(this);
    NavNextBtn->SetParent(NavPanel);

    OnCloseQuery = [this](Component*, bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](Component*, CloseAction& action) { FormClose(action); };

    HorScrlBar95->SmallChange = 16;
    VerScrlBar95->SmallChange = 16;
    SetClickFocus(true);
    SetupButtons();
    // Text, pictures and files dragged from anywhere may be dropped here.
    RegisterDropTarget(true);
    // A new window stands ready at the size it has; the document lays out
    // its view once it is complete and the window is shown.
    CalcTextArea(LayoutControls(ClientRect()));
}

TDocForm::~TDocForm() {
    destroying_ = true;
    RegisterDropTarget(false);
    KillTimer(kAutoScrollTimer);
    KillTimer(kCaretBlinkTimer);
    ClearTransientMarks();
    // A window freed before its document (the program ends with the main
    // window) must not stay the document's window.
    if (doc_ && doc_->Form == this) doc_->Form = nullptr;
    doc_ = nullptr;
}

void TDocForm::DetachDocument() {
    doc_ = nullptr;
    State &= ~(dwsCaretShown | dwsCaretPending);
    Hide();
    Release();
}

void TDocForm::FreeNow() {
    doc_ = nullptr;
    delete this;
}

void TDocForm::SetBounds(int left, int top, int width, int height) {
    // Below this the rulers, bars and buttons no longer fit beside any text.
    TCommandForm::SetBounds(left, top, std::max(width, MinWindowSize), std::max(height, MinWindowSize));
}

void TDocForm::SetupButtons() {
    struct Setup {
        SpeedButton* Button;
        int32_t Command;
        const char* Glyph;
        int Group;
    };
    const Setup buttons[] = {
        {DraftSpdBtn, 8100, "D", 1},
        {PrintLayoutSpdBtn, 8101, "P", 1},
        {NavPrevBtn, cmEditPreviousBrowseObject, "\xE2\x96\xB2", 0},
        {NavObjBtn, 4227, "\xE2\x97\x8F", 2},
        {NavNextBtn, cmEditNextBrowseObject, "\xE2\x96\xBC", 0},
    };
    for (const Setup& b : buttons) {
        b.Button->Tag = b.Command;
        b.Button->GroupIndex = b.Group;
        b.Button->AllowAllUp = b.Group == 2;
        b.Button->SetFlat(true);
        b.Button->SetText(b.Glyph);
        SpeedButton* button = b.Button;
        b.Button->OnClick = [button](Component*) { GetCommandManager().Execute(int32_t(button->Tag)); };
    }
    UpdateButtonHints();
    ViewPanel->Show();
    NavPanel->Show();
}

void TDocForm::UpdateButtonHints() {
    for (SpeedButton* b : {DraftSpdBtn, PrintLayoutSpdBtn, NavPrevBtn, NavNextBtn})
        b->SetHint(GetCommandManager().GetCommandHint(int32_t(b->Tag), false, true));
}

// --- Queries and coordinates ----------------------------------------------------------------

bool TDocForm::IsViewReady() const {
    return !destroying_ && !Destroying() && ApplicationExists() && !Shell().Terminating() && doc_ &&
           doc_->Form == this && !doc_->Flag(dfClosing);
}

Rect TDocForm::ClientRect() const { return Control::ClientRect(); }

int32_t TDocForm::TextAreaScreenLeft() const {
    const Rect area = GetTextAreaRect(ClientRect());
    return ClientToScreen({area.left, area.top}).x;
}

Rect TDocForm::GetTextAreaRect(const Rect& client) const {
    if (State & dwsOffscreen) return client;
    Rect r = client;
    if (VerRuler->Visible()) r.left += VerRuler->Width();
    if (Ruler->Visible()) r.top += Ruler->Height();
    if (VerScrlBar95->Visible()) r.right -= ScrollBarExtent();
    if (HorScrlBar95->Visible()) r.bottom -= ScrollBarExtent();
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void TDocForm::CalcTextArea(const Rect& client) { textArea_ = GetTextAreaRect(client); }

Point TDocForm::ClientToDoc(Point p) const {
    const int32_t sx = doc_ ? doc_->ScrollOrigin[0] : 0, sy = doc_ ? doc_->ScrollOrigin[1] : 0;
    return Point{p.x - textArea_.left + sx, p.y - textArea_.top + sy};
}

Point TDocForm::DocToClient(Point p) const {
    const int32_t sx = doc_ ? doc_->ScrollOrigin[0] : 0, sy = doc_ ? doc_->ScrollOrigin[1] : 0;
    return Point{p.x + textArea_.left - sx, p.y + textArea_.top - sy};
}

bool TDocForm::ClipToTextArea(Rect& rect) const {
    rect = Intersect(rect, textArea_);
    return !rect.IsEmpty();
}

// --- Layout ---------------------------------------------------------------------------------

Rect TDocForm::LayoutControls(const Rect& client) {
    if (!doc_) return client;
    TDoc& doc = *doc_;
    const TViewFlags& flags = ViewFlagsOf(doc);
    const int32_t R = client.right, B = client.bottom;
    const int32_t cxv = ScrollBarExtent(), cyh = ScrollBarExtent();

    Ruler->SetVisible(flags.Ruler);
    VerRuler->SetVisible(flags.VerRuler && doc.ViewMode == vmPrintLayout);
    const bool vertical = (flags.ScrollBars & 2) != 0;
    VerScrlBar95->SetVisible(vertical);
    ViewPanel->SetVisible(vertical && !doc.PrintPreview);

    const bool fitting = doc.ZoomMode == zmFixed || (doc.ZoomMode == zmPageWidth && doc.ViewMode == vmDraft);
    const bool wantHorizontal =
        (flags.ScrollBars & 1) != 0 && !(doc.ViewMode == vmDraft && Options.View.Draft_WrapToWnd) && fitting;
    bool horizontal = false;
    if (wantHorizontal) {
        // Only a page wider than the text area needs the bar.
        HorScrlBar95->SetVisible(false);
        const Rect area = GetTextAreaRect(client);
        horizontal = doc.PageExtents[4] + 20 > area.Width();
    }
    HorScrlBar95->SetVisible(horizontal);
    NavPanel->SetVisible(vertical);

    if (horizontal)
        HorScrlBar95->SetBounds(0, B - cyh, vertical ? R - cxv : R, cyh);
    int32_t viewBottom = 0;
    if (ViewPanel->Visible()) {
        ViewPanel->SetBounds(R - cxv, 0, cxv, 2 * cxv);
        DraftSpdBtn->SetBounds(0, 0, cxv, cxv);
        PrintLayoutSpdBtn->SetBounds(0, cxv, cxv, cxv);
        DraftSpdBtn->SetDown(doc.ViewMode == vmDraft);
        PrintLayoutSpdBtn->SetDown(doc.ViewMode == vmPrintLayout);
        viewBottom = 2 * cxv;
    }
    int32_t navTop = B;
    if (NavPanel->Visible()) {
        const int32_t h = 3 * cxv + (horizontal ? cyh : 0);
        navTop = B - h;
        NavPanel->SetBounds(R - cxv, navTop, cxv, h);
        NavPrevBtn->SetBounds(0, 0, cxv, cxv);
        NavObjBtn->SetBounds(0, cxv, cxv, cxv);
        NavNextBtn->SetBounds(0, 2 * cxv, cxv, cxv);
    }
    if (vertical) VerScrlBar95->SetBounds(R - cxv, viewBottom, cxv, std::max(0, navTop - viewBottom));

    CalcTextArea(client);
    UpdateScrollPageSizes();
    const int32_t rulerWidth = vertical ? R - cxv : R;
    Ruler->SetBounds(0, 0, std::max(0, rulerWidth), Ruler->Height());
    const int32_t rulerTop = Ruler->Visible() ? Ruler->Height() : 0;
    VerRuler->SetBounds(0, rulerTop, VerRuler->Width(), std::max(0, (horizontal ? B - cyh : B) - rulerTop));
    return client;
}

void TDocForm::Relayout() {
    if (!doc_) return;
    const Rect client = ClientRect();
    LayoutControls(client);
    CalcTextArea(client);
    doc_->PushFlagOff(dfScreenUpdates);
    doc_->SetZoom(doc_->Zoom);
    doc_->PopFlag();
    RecreateCaret();
}

void TDocForm::Resized() {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    const Rect client = ClientRect();
    GrowServiceBitmaps(client.Width(), client.Height());
    LayoutControls(client);
    CalcTextArea(client);
    doc.PushFlag(dfNoFitZoom);
    if (doc.ViewMode == vmDraft && Options.View.Draft_WrapToWnd) {
        // Lines wrap to the window: every line breaks again for the new width.
        doc.PushFlag(dfNoViewUpdate);
        ClearLayout(doc);
        TDocPos caret = doc.Caret;
        EnsureLaidOut(doc, caret, false);
        SetCaret(doc, caret, 0);
        doc.Repaint();
        doc.PopFlags(2);
    } else {
        doc.SetZoom(doc.Zoom);
        doc.PopFlag();
        doc.Repaint();
    }
    // The pages stand where the new width centres them: the caret goes with them.
    ComputeCaretXY(doc);
    UpdateCaret();
    RefreshRulers();
    Shell().RequestUpdateUI();
}

// --- Scrolling ------------------------------------------------------------------------------

void TDocForm::SetScrollRanges(int32_t maxX, int32_t largeX, int32_t maxY, int32_t largeY) {
    const uint32_t saved = State & dwsIgnoreScrollBars;
    State |= dwsIgnoreScrollBars;
    HorScrlBar95->SetParams(std::clamp(HorScrlBar95->Position(), 0, std::max(0, maxX - 1)), 0, std::max(0, maxX - 1));
    HorScrlBar95->LargeChange = std::max(1, largeX);
    VerScrlBar95->SetParams(std::clamp(VerScrlBar95->Position(), 0, std::max(0, maxY - 1)), 0, std::max(0, maxY - 1));
    VerScrlBar95->LargeChange = std::max(1, largeY);
    State = (State & ~dwsIgnoreScrollBars) | saved;
}

void TDocForm::UpdateScrollPageSizes() {
    HorScrlBar95->SetPageSize(std::max(1, textArea_.Width()));
    VerScrlBar95->SetPageSize(std::max(1, textArea_.Height()));
}

void TDocForm::SetScrollPositions(int32_t x, int32_t y) {
    const uint32_t saved = State & dwsIgnoreScrollBars;
    State |= dwsIgnoreScrollBars;
    HorScrlBar95->SetPosition(x);
    VerScrlBar95->SetPosition(y);
    State = (State & ~dwsIgnoreScrollBars) | saved;
}

void TDocForm::HorScrlBar95Change() {
    if (!IsViewReady() || (State & dwsIgnoreScrollBars)) return;
    doc_->SetFlag(dfScrollBarChanged, false);
    ScrollHorz(*doc_, HorScrlBar95->Position());
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
    MarkActivity();
}

void TDocForm::VerScrlBar95Change() {
    if (!IsViewReady() || (State & dwsIgnoreScrollBars)) return;
    TDoc& doc = *doc_;
    doc.SetFlag(dfScrollBarChanged, false);
    // Near the end of a document still being laid out, a quarter more pages
    // come first, so the thumb does not stop at the pages laid out so far.
    if (int64_t(VerScrlBar95->Max()) * 9 / 10 < VerScrlBar95->Position() && !doc.Flag(dfPaginated)) {
        const int32_t n = int32_t(doc.Pages.size());
        Paginate(doc, n, n + n / 4, n);
    }
    ScrollVert(doc, VerScrlBar95->Position());
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
    MarkActivity();
}

void TDocForm::ScrollView(int32_t dx, int32_t dy) {
    if (painting_ || !IsViewReady() || (State & dwsDropMarker)) {
        InvalidateView();
        RefreshRulers();
        return;
    }
    // The text area's pixels move with the view and only what the move
    // uncovers is painted.
    MovePixels(dx, dy, textArea_);
    if (gRepaintObserver) {
        const Rect& a = textArea_;
        if (dy > 0) gRepaintObserver(*this, Rect{a.left, a.top, a.right, a.top + dy});
        if (dy < 0) gRepaintObserver(*this, Rect{a.left, a.bottom + dy, a.right, a.bottom});
        if (dx > 0) gRepaintObserver(*this, Rect{a.left, a.top, a.left + dx, a.bottom});
        if (dx < 0) gRepaintObserver(*this, Rect{a.right + dx, a.top, a.right, a.bottom});
    }
    RefreshRulers();
}

void TDocForm::MovePixels(int32_t dx, int32_t dy, const Rect& client) {
    // What is drawn over the pages stays where it is: the copy that moved
    // goes, and it is drawn again where it belongs. A caret whose place
    // waits to be painted has that wait moved along with the pixels by the
    // toolkit.
    std::vector<Rect> over;
    if (!drawnCaret_.IsEmpty() && ((State & (dwsCaretShown | dwsCaretMark)) || caretLingers_)) {
        // A caret that moves whole with the pixels is now drawn where they
        // took it; placed there again (the text it stands in moved by as
        // much), it needs no painting at all.
        const Rect moved{drawnCaret_.left + dx, drawnCaret_.top + dy, drawnCaret_.right + dx, drawnCaret_.bottom + dy};
        if (Intersect(drawnCaret_, client) == drawnCaret_ && Intersect(moved, client) == moved)
            drawnCaret_ = moved;
        else
            over.push_back(drawnCaret_);
    }
    if (AutoScrollMarkShown) over.push_back(AutoScrollMarkRect());
    ScrollRect(dx, dy, client);
    for (const Rect& r : over) {
        if (Intersect(r, client).IsEmpty()) continue;
        InvalidateRect(r);
        InvalidateRect(Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
}

void TDocForm::InvalidateView() {
    if (painting_) return;
    InvalidateRect(textArea_);
    if (gRepaintObserver) gRepaintObserver(*this, textArea_);
}

void TDocForm::InvalidateViewRect(const Rect& view) {
    if (painting_ || !doc_) return;
    const Point tl = DocToClient(Point{view.left, view.top});
    Rect r{tl.x, tl.y, tl.x + view.Width(), tl.y + view.Height()};
    if (!ClipToTextArea(r)) return;
    InvalidateRect(r);
    if (gRepaintObserver) gRepaintObserver(*this, r);
}

void TDocForm::ControlsEnter() {
    // The scroll bars never keep the keyboard: typing goes on in the text.
    SetActiveControl(nullptr);
    SetFocus();
}

// --- Rulers ---------------------------------------------------------------------------------

void TDocForm::RefreshRulers() {
    if (!doc_) return;
    Ruler->UpdateFromDocument();
    VerRuler->UpdateFromDocument();
}

// --- Caret ----------------------------------------------------------------------------------

bool TDocForm::CanShowCaret() const {
    if (!doc_ || !Focused()) return false;
    return !HasSelection(*doc_) && !doc_->Flag(dfRenderForOutput) && !doc_->MouseTrackingExceptSelect();
}

bool TDocForm::RequestShowCaret() {
    const bool can = IsViewReady() && CanShowCaret();
    if (!can) {
        State &= ~dwsCaretPending;
        EraseHiddenCaret();
        return false;
    }
    State |= dwsCaretPending;
    // The paint that asks shows the caret itself.
    if (!painting_ && !showPosted_) showPosted_ = PostMessage(this, WM_SHOWPENDINGCARET);
    return true;
}

Rect TDocForm::CaretClientRect() const {
    return (State & dwsCaretShown) ? drawnCaret_ : Rect{};
}

// A caret stepping along a line asks for its old place and its new one:
// one box over both, a few pixels more, is painted much faster than two
// pieces, which the toolkit's rasteriser clips scan line by scan line and
// prepares again at every change of clip.
void TDocForm::InvalidateCaretRect(const Rect& r) {
    constexpr int32_t kJoinedGap = 32;
    if (r.IsEmpty()) return;
    const Rect& was = caretAsked_;
    if (!was.IsEmpty() && r.top == was.top && r.bottom == was.bottom &&
        std::max(r.left, was.left) - std::min(r.right, was.right) <= kJoinedGap)
        caretAsked_ = Rect{std::min(r.left, was.left), r.top, std::max(r.right, was.right), r.bottom};
    else
        caretAsked_ = r;
    InvalidateRect(caretAsked_);
}

void TDocForm::ShowCaret() {
    if (!IsViewReady()) return;
    State &= ~dwsCaretPending;
    State |= dwsCaretShown;
    blinkOn_ = true;
    UpdateCaret();
    // Still drawn where it shows again: nothing to paint.
    if (caretLingers_) caretLingers_ = false;
    else InvalidateCaretRect(drawnCaret_);
    SetTimer(kCaretBlinkTimer, CaretBlinkMs);
}

void TDocForm::HideCaret() {
    if (!(State & dwsCaretShown) || painting_) return;
    State &= ~dwsCaretShown;
    KillTimer(kCaretBlinkTimer);
    if (blinkOn_ && !drawnCaret_.IsEmpty() && !(State & dwsCaretMark)) {
        caretLingers_ = true;
        if (!erasePosted_) erasePosted_ = PostMessage(this, WM_ERASEHIDDENCARET);
        if (erasePosted_) return;
        caretLingers_ = false;
    }
    InvalidateCaretRect(drawnCaret_);
}

void TDocForm::EraseHiddenCaret() {
    if (!caretLingers_) return;
    caretLingers_ = false;
    InvalidateCaretRect(drawnCaret_);
}

void TDocForm::UpdateCaret() {
    if (!doc_) return;
    const TCaretState& c = CaretStateOf(*doc_);
    const Point p = DocToClient(Point{c.X, c.Y});
    const int32_t w = c.FontItalic && c.Bitmap ? c.Bitmap->Width() : c.Width;
    const Rect now{p.x, p.y, p.x + w, p.y + c.Height};
    if (now == drawnCaret_) return;
    EraseHiddenCaret();  // it shows elsewhere, if at all
    if ((State & (dwsCaretShown | dwsCaretMark)) && !painting_) {
        InvalidateCaretRect(drawnCaret_);
        InvalidateCaretRect(now);
    }
    drawnCaret_ = now;
    // The rulers show the caret's page.
    if (!painting_) RefreshRulers();
}

void TDocForm::RecreateCaret() {
    if (!IsViewReady() || doc_->Flag(dfNoPaint)) return;
    const bool focused = Focused();
    if (focused) HideCaret();
    UpdateCaretShape(*doc_);
    ComputeCaretXY(*doc_);
    if (focused) {
        UpdateCaret();
        RequestShowCaret();
    }
}

void TDocForm::ShowCaretMark(bool shown) {
    if (shown) {
        if (!IsViewReady()) return;
        State |= dwsCaretMark;
        UpdateCaret();
        InvalidateRect(drawnCaret_);
    } else if (State & dwsCaretMark) {
        State &= ~dwsCaretMark;
        InvalidateRect(drawnCaret_);
    }
}

void TDocForm::ClearTransientMarks() {
    if (State & dwsDropMarker) {
        State &= ~dwsDropMarker;
        if (!painting_) InvalidateView();
    }
}

// --- Painting ---------------------------------------------------------------------------------

void TDocForm::PaintControl(DeviceContext& dc) {
    caretAsked_ = Rect{};
    if (!IsViewReady()) {
        dc.FillRect(Control::ClientRect(), SolidBrush(ResolveColor(clBtnFace)));
        return;
    }
    TDoc& doc = *doc_;
    if (doc.Flag(dfNoPaint)) {
        // Painting is held back: the document repaints once it is allowed to.
        doc.SetFlag(dfPaintRequested, true);
        return;
    }
    const bool caretShown = (State & dwsCaretShown) != 0;
    const bool dropMarker = (State & dwsDropMarker) != 0;
    GrowServiceBitmaps(textArea_.right, textArea_.bottom);
    painting_ = true;
    PaintPages(doc, dc);
    painting_ = false;
    // The pages painted over the drop marker; it is drawn again on top.
    if (dropMarker) State |= dwsDropMarker;
    DrawRulerGuideLines(*this, dc);
    if (State & dwsPictureResizing) PaintResizeFrame(dc);
    PaintAutoScrollMark(dc);
    // While text is dragged the caret, drawn steadily, marks where it would go.
    // So does the caret mark, while another window has the focus.
    const bool marker = (State & (dwsDropMarker | dwsCaretMark)) && !drawnCaret_.IsEmpty();
    // A hidden caret still drawn is drawn again over what was painted under
    // it (unless the paint itself had it taken off).
    if (marker || (caretLingers_ && !drawnCaret_.IsEmpty()) ||
        (caretShown && (State & dwsCaretShown) && blinkOn_ && !drawnCaret_.IsEmpty())) {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(textArea_);
        DrawCaret(doc, dc);
        dc.RestoreDC(saved);
    }
}

// --- Focus, activation, closing ----------------------------------------------------------------

void TDocForm::SetFocused() {
    if (!IsViewReady()) return;
    // The blinking caret takes over from the mark.
    ShowCaretMark(false);
    if (CanShowCaret()) RecreateCaret();
    Shell().RequestUpdateUI();
}

void TDocForm::KillFocus() {
    HideCaret();
    State &= ~dwsCaretPending;
    if (!(State & dwsDragOut)) State &= ~dwsKillFocusBits;
    ClearTransientMarks();
}

void TDocForm::Activated() {
    if (IsViewReady()) {
        TDoc& doc = *doc_;
        doc.SetFlag(dfOutlineChanged, true);
        Shell().RequestUpdateUI();
        SetFocus();
        if (doc.PrintPreview) {
            TPreviewZoom& preview = OptionsHolder().Settings.PreviewZoom;
            preview.ZoomFactor = doc.Zoom;
            preview.ZoomKind = doc.ZoomMode;
            Options.ViewMode = doc.ViewModeBeforePreview;
        } else {
            Options.ViewMode = doc.ViewMode;
        }
        GetCommandManager().Flags |= cfWindowListStale;
        Shell().RequestUpdateUI();
    }
    // The active document is the open one this window shows.
    const std::vector<TDoc*>& docs = Shell().Docs();
    TDoc* active = nullptr;
    for (auto it = docs.rbegin(); it != docs.rend(); ++it)
        if ((*it)->Form == this && !(*it)->Flag(dfClosing)) {
            active = *it;
            break;
        }
    Shell().SetActiveDoc(active);
}

void TDocForm::FormCloseQuery(bool& canClose) {
    canClose = true;
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    // Opening a header or footer and leaving it as it was is no change worth a question.
    if (doc.UndoList.size() == 1 && doc.UndoList.front()->Kind == OperationNameHeaderFooter) return;
    canClose = Shell().ConfirmCloseDocument(doc);
}

void TDocForm::FormClose(CloseAction& action) {
    // The dispatcher frees the document, and the document its window.
    action = caNone;
    if (TDoc* doc = doc_) CloseDocumentOfWindow(*doc);
    PlayEvent(EventClosingDocument);
}

void TDocForm::CancelMode() {
    const bool gesture = doc_ && doc_->MouseTrackingExceptSelect();
    ClearTransientMarks();
    SendMessage(Ruler, WM_CANCELMODE);
    SendMessage(VerRuler, WM_CANCELMODE);
    if (State & dwsAutoScrollTimer) KillTimer(kAutoScrollTimer);
    if (State & dwsWheelAutoScroll) KillTimer(kWheelAutoScrollTimer);
    HideAutoScrollMark();
    if (State & dwsPictureResizing) InvalidateView();  // the resize frame goes
    if (State & dwsPanning) PlayEvent(EventEasyHandRelease);
    State &= ~dwsCancelModeBits;
    EndStatusText();
    if (gesture) RecreateCaret();
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
}

// --- The message path ---------------------------------------------------------------------------

bool TDocForm::WantsKey(uint16_t, ShiftState) const {
    // Tab, Enter and Esc are the document's keys, not the form's dialog keys.
    return true;
}

void TDocForm::WndProc(Message& m) {
    switch (m.Msg) {
    case WM_KEYDOWN: {
        const auto key = uint16_t(m.WParam);
        const auto shift = ShiftState(m.LParam);
        if (CNKeyDown(key, shift)) {
            m.Result = 1;
            return;  // a handled key makes no character
        }
        WMKeyDown(key, shift);
        if (m.Result) return;
        break;
    }
    case WM_SYSKEYDOWN:
        if (WMSysKeyDown(uint16_t(m.WParam), ShiftState(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        WMKeyUp(uint16_t(m.WParam), ShiftState(m.LParam));
        // The release of Alt ends an Alt code; key-ups inside one are its own.
        if (GetHotKeyManager().WMSysKeyUp(uint16_t(m.WParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_SYSCHAR:
        if (IsViewReady() && GetHotKeyManager().WMSysChar(char16_t(m.WParam), ShiftState(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_CHAR:
        if (CNChar(char16_t(m.WParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_IME_CHAR:
        if (WMImeChar(char16_t(m.WParam), int32_t(m.LParam))) {
            m.Result = 1;
            return;
        }
        break;
    case WM_IME_REQUEST:
        AnswerInputMethod(*reinterpret_cast<InputMethodRequest*>(m.LParam));
        return;
    case WM_PAINT:
        if (IsViewReady()) {
            // Only what the window lost is painted again.
            if (const auto* damaged = reinterpret_cast<const Region*>(m.LParam))
                *doc_->UpdateRegion = *damaged;
            else
                SetUpdateRegion(*doc_, textArea_);
        }
        break;
    case WM_ERASEBKGND:
        m.Result = 1;
        return;
    case WM_SETFOCUS:
        TCommandForm::WndProc(m);
        SetFocused();
        return;
    case WM_KILLFOCUS:
        TCommandForm::WndProc(m);
        KillFocus();
        return;
    case WM_ACTIVATE:
    case WM_MDIACTIVATE:
        TCommandForm::WndProc(m);
        if (m.WParam != WA_INACTIVE) Activated();
        return;
    case WM_CANCELMODE:
        CancelMode();
        break;
    case WM_SIZE:
        TCommandForm::WndProc(m);
        Resized();
        return;
    case WM_TIMER:
        if (m.WParam == kWheelAutoScrollTimer) {
            WheelAutoScrollTick();
            return;
        }
        if (m.WParam == kAutoScrollTimer) {
            AutoScrollTick();
            return;
        }
        if (m.WParam == kCaretBlinkTimer) {
            if (State & dwsCaretShown) {
                blinkOn_ = !blinkOn_;
                InvalidateCaretRect(drawnCaret_);
            } else {
                KillTimer(kCaretBlinkTimer);
            }
            return;
        }
        break;
    case WM_SHOWPENDINGCARET:
        // What the main window's idle pass does for the active window: a
        // pending caret shows once the document is done changing.
        showPosted_ = false;
        if ((State & dwsCaretPending) && CanShowCaret()) ShowCaret();
        EraseHiddenCaret();
        return;
    case WM_REFRESHPOINTER:
        pointerPosted_ = false;
        RefreshPointer();
        return;
    case WM_ERASEHIDDENCARET:
        // A show still to come decides: where it was, or elsewhere.
        erasePosted_ = false;
        if (!(State & dwsCaretPending)) EraseHiddenCaret();
        return;
    case CM_SHOWINGCHANGED:
        if (m.WParam && Style() == fsMDIChild && !childPlaced_) PlaceChild();
        if (m.WParam && IsViewReady()) FirstShown();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
        MixEntropy(uint8_t(ParamX(m.LParam)));
        MixEntropy(uint8_t(ParamY(m.LParam)));
        TCommandForm::WndProc(m);
        if (!IsViewReady()) return;
        const Point p{ParamX(m.LParam), ParamY(m.LParam)};
        const uintptr_t keys = m.WParam;
        if (m.Msg == WM_LBUTTONDOWN) WMLButtonDown(p, keys);
        else if (m.Msg == WM_LBUTTONDBLCLK) WMLButtonDblClk(p, keys);
        else if (m.Msg == WM_LBUTTONUP) WMLButtonUp(p, keys);
        else WMMouseMove(p, keys);
        return;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        MixEntropy(uint8_t(ParamX(m.LParam)));
        MixEntropy(uint8_t(ParamY(m.LParam)));
        TCommandForm::WndProc(m);
        if (!IsViewReady()) return;
        const Point p{ParamX(m.LParam), ParamY(m.LParam)};
        if (m.Msg == WM_RBUTTONDOWN) WMRButtonDown(p, m.WParam);
        else if (m.Msg == WM_RBUTTONDBLCLK) WMRButtonDblClk(p, m.WParam);
        else if (m.Msg == WM_MBUTTONDOWN) WMMButtonDown(p, m.WParam);
        else if (m.Msg == WM_MBUTTONUP || doc_->MouseTracking()) Perform(WM_CANCELMODE);
        return;
    }
    case CM_HINTSHOW:
        if (IsViewReady() && m.LParam) {
            auto* hint = reinterpret_cast<HintInfo*>(m.LParam);
            hint->Text = HintTextAt(Point{hint->X, hint->Y});
            m.Result = 1;
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        MixEntropy(uint8_t(WheelKeys(m.WParam)));
        MixEntropy(uint8_t(WheelDelta(m.WParam)));
        if (IsViewReady()) {
            WMMouseWheel(Point{ParamX(m.LParam), ParamY(m.LParam)}, m.WParam);
            m.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCommandForm::WndProc(m);
}

void TDocForm::FirstShown() {
    // The pointer's shape follows what lies under it, button held or not.
    SetMouseTracking(*this, true);
    // Text composed in the desktop's input method is typed here.
    SetInputMethodEnabled(*this, true);
    // A document opens with its caret's line laid out, so the caret shows
    // where it is from the first paint on.
    TDoc& doc = *doc_;
    const TPar* par = doc.Par(doc.Caret.Par);
    if (par && (!par->Lines || par->Lines->empty()) && !HasSelection(doc))
        GoTo(doc, doc.Caret.Par, doc.Caret.Offset, 0, 0);
    else if (par && !HasSelection(doc) && !doc.Flag(dfKeepPendingFormat))
        // Laid out before its window showed (a document made while the main
        // window was still hidden): typing takes the text's format at the
        // caret, not the format the empty document began with.
        CharFormatAt(doc, doc.Caret, SelectionStateOf(doc).SelCharFormat);
}

void TDocForm::PlaceChild() {
    childPlaced_ = true;
    Form* main = MainForm();
    if (!main) return;
    // Successive windows step towards the lower right while their lower
    // right corner stays; the first, and one that would step out of the
    // area, starts at the corner.
    // The area the windows live in: the status bar and other bars take their share.
    const Size area = main->MDIAreaSize();
    const int32_t W = area.cx, H = area.cy;
    const int32_t step = ScaleFrom96(4 + 18);
    if (main->MDIChildCount() <= 1) {
        gNextChild = {};
    } else {
        gNextChild.X += step;
        gNextChild.Y += step;
    }
    if (gNextChild.X + 200 >= W || gNextChild.Y + 200 >= H) gNextChild = {};
    const int32_t left = gNextChild.X + 6, top = gNextChild.Y + 6;
    SetBounds(left, top, W - 12 - left, H - 12 - top);
}

void TDocForm::HitTest(Point client, TDocHitInfo& hit) { HitTestView(*doc_, ClientToDoc(client), hit); }
