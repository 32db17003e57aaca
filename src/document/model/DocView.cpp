// TDoc: zoom, view modes, Print Preview, scrolling and the twips <-> pixels
// conversions.
#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/SystemUtils.h"
#include "platform/system/Desktop.h"

namespace {

// a / d rounded up when the remainder is at least half the divisor. The
// remainder of a negative dividend is never positive, so negative values
// truncate toward zero. Products are formed in 64 bits: a long document's
// height in twips times a zoomed resolution does not fit in 32.
int32_t RoundedQuotient(int64_t a, int64_t d) {
    // With 1440 as divisor, 23 twips at 96 pixels per inch make 2208, remainder 768, so 2; 22
    // twips leave 672 and give 1. -23 twips give -1. The divisors used here are even, so d / 2 is
    // exactly half.
    int64_t q = a / d;
    if (a % d >= d / 2) ++q;
    return int32_t(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

void RequestMainUpdate() {
    GetDocHost().RequestUpdateUI();
}

}  // namespace

// --- Conversions ------------------------------------------------------------------

int32_t TDoc::TwipsToPixelsY(int32_t t) const { return RoundedQuotient(int64_t(t) * PixelsPerInchY, 1440); }
int32_t TDoc::TwipsToPixelsX(int32_t t) const { return RoundedQuotient(int64_t(t) * PixelsPerInchX, 1440); }
// The base resolution leaves the zoom out, while PixelsPerInchX and PixelsPerInchY already contain
// it. At 96 base pixels and 200 %, 1440 twips are 96 base pixels but 192 zoomed ones.
int32_t TDoc::TwipsToBasePixels(int32_t t) const { return RoundedQuotient(int64_t(t) * BasePixelsPerInch, 1440); }

// p is a further percentage on top of the zoom. Dividing once by 1440 * 100 rounds a single time
// instead of twice.
int32_t TDoc::ScaledTwipsToPixelsY(int32_t t, int32_t p) const {
    return RoundedQuotient(int64_t(t) * PixelsPerInchY * p, 144000);
}
int32_t TDoc::ScaledTwipsToPixelsX(int32_t t, int32_t p) const {
    return RoundedQuotient(int64_t(t) * PixelsPerInchX * p, 144000);
}
int32_t TDoc::ScaledTwipsToBasePixels(int32_t t, int32_t p) const {
    return RoundedQuotient(int64_t(t) * BasePixelsPerInch * p, 144000);
}

int32_t TDoc::BasePixelsToTwips(int32_t px) const { return MulDiv(px, 1440, BasePixelsPerInch); }
// Goes by the vertical resolution. It reverses TwipsToPixelsX as well only while both resolutions
// are equal, which SetOutputZoom does not guarantee.
int32_t TDoc::PixelsToTwips(int32_t px) const { return MulDiv(px, 1440, PixelsPerInchY); }

// Expects unzoomed pixels; a value from TwipsToPixelsY would be zoomed twice.
int32_t TDoc::ApplyZoom(int32_t px) const { return Zoom == 100 ? px : RoundedQuotient(int64_t(px) * Zoom, 100); }
int32_t TDoc::ApplyZoomX(int32_t px) const { return ZoomX == 100 ? px : RoundedQuotient(int64_t(px) * ZoomX, 100); }

// The rounding is done on the positive value and the sign is put on afterwards: 24 at 96 pixels
// per inch gives -16.
int32_t TDoc::FontHeightForSize(int32_t h) const { return -RoundedQuotient(int64_t(h) * BasePixelsPerInch, 144); }

int32_t TDoc::ZoomedFontHeight(int32_t h) const {
    // Fonts smaller than three pixels cannot be drawn legibly nor measured.
    int32_t height = -RoundedQuotient(int64_t(h) * PixelsPerInchY, 144);
    // Heights are negative, so -2, -1 and 0 are the ones too small, and each becomes -3.
    return height >= -2 ? -3 : height;
}

// --- Pixel metrics and extents ------------------------------------------------------

void TDoc::UpdatePixelMetrics() {
    // Zoom, ZoomX and the resolutions must be set before this runs. Zoomed page sizes come
    // straight from twips, zoomed margins from the already rounded base pixels, so the two can
    // differ by a pixel: 1000 twips at 96 per inch are 67 pixels, and at 150 % that becomes 101,
    // where the direct way gives 100.
    for (auto& s : Sections) {
        TPageParams& p = s->PageParams;
        p.WidthPx = TwipsToBasePixels(p.Width);
        p.HeightPx = TwipsToBasePixels(p.Height);
        p.LeftMarginPx = TwipsToBasePixels(p.LeftMargin);
        p.RightMarginPx = TwipsToBasePixels(p.RightMargin);
        p.TopMarginPx = TwipsToBasePixels(p.TopMargin);
        p.BottomMarginPx = TwipsToBasePixels(p.BottomMargin);
        p.ZoomedWidthPx = TwipsToPixelsX(p.Width);
        p.ZoomedHeightPx = TwipsToPixelsY(p.Height);
        p.ZoomedLeftMarginPx = ApplyZoomX(p.LeftMarginPx);
        p.ZoomedRightMarginPx = ApplyZoomX(p.RightMarginPx);
        p.ZoomedTopMarginPx = ApplyZoom(p.TopMarginPx);
        p.ZoomedBottomMarginPx = ApplyZoom(p.BottomMarginPx);
        p.TextHeightPx = TwipsToBasePixels(p.Height - p.TopMargin - p.BottomMargin);
        p.TextWidth = p.Width - p.LeftMargin - p.RightMargin;
    }
    // Slots 0 and 1 are in twips and don't depend on zoom; the pixel slots are derived from them
    // again.
    PageExtents[2] = TwipsToBasePixels(PageExtents[0]);
    PageExtents[3] = TwipsToBasePixels(PageExtents[1]);
    PageExtents[4] = TwipsToPixelsX(PageExtents[0]);
    PageExtents[5] = TwipsToPixelsY(PageExtents[1]);
}

void TDoc::UpdateViewExtent() {
    const TDocLayoutHooks& hooks = GetDocLayoutHooks();
    if (hooks.UpdateViewLayout) {
        hooks.UpdateViewLayout(*this);
        return;
    }
    // Until the view geometry is in place: one page per row with 10-pixel gaps.
    platform::Rect client = Form ? Form->TextArea() : platform::Rect{};
    // An empty document still gets the room of one page. Three pages of 1000 pixels need 3 * 1010
    // + 10 = 3040, and the extent is at least as large as the window.
    int32_t pages = std::max<int32_t>(1, int32_t(Pages.size()));
    int32_t width = std::max(client.Width(), PageExtents[4] + 20);
    int32_t height = std::max(client.Height(), pages * (PageExtents[5] + 10) + 10);
    ViewExtent = platform::Rect{0, 0, width, height};
    if (Form) {
        Form->SetScrollRanges(width, client.Width() * 9 / 10, height, client.Height() * 9 / 10);
        Form->UpdateScrollPageSizes();
    }
}

void TDoc::Repaint() {
    if (!Form) return;
    // While dfNoViewUpdate is set the rulers are left alone, but the view is still invalidated.
    if (!Flags[dfNoViewUpdate]) Form->RefreshRulers();
    Form->InvalidateView();
}

bool TDoc::MouseTracking() const { return Form && (Form->GestureBits() & GestureAnyMask) != 0; }
bool TDoc::MouseTrackingExceptSelect() const { return Form && (Form->GestureBits() & GestureExceptSelectMask) != 0; }

// --- Zoom -------------------------------------------------------------------------------

void TDoc::SetZoomState(int32_t zoom, int32_t zoomMode) {
    // Stores the values without touching resolutions or pixel metrics; those follow when the zoom
    // is applied.
    Zoom = zoom;
    ZoomMode = uint8_t(zoomMode);
}

void TDoc::SetOutputZoom(int32_t zoomY, int32_t zoomX) {
    // Past 100 000 % a page no longer fits the pixel arithmetic; below 1 %
    // every conversion would divide by zero.
    constexpr int32_t kMaxOutputZoom = 100000;
    Zoom = std::clamp(zoomY, 1, kMaxOutputZoom);
    ZoomX = std::clamp(zoomX, 1, kMaxOutputZoom);
    // At least 1, because PixelsToTwips divides by the vertical resolution. The zoom mode is not
    // consulted, so nothing is fitted to a window here.
    PixelsPerInchY = std::max(1, MulDiv(BasePixelsPerInch, Zoom, 100));
    PixelsPerInchX = std::max(1, MulDiv(BasePixelsPerInch, ZoomX, 100));
    UpdatePixelMetrics();
}

void TDoc::ApplyPreviewZoom() {
    // Overwrites the saved normal zoom, so it must run once per entry into the preview.
    // SetPrintPreview ensures this by returning early when the state doesn't change.
    SavedZoom = TSavedZoom{Zoom, ZoomMode};
    const TPreviewZoom& preview = OptionsHolder().Settings.PreviewZoom;
    Zoom = preview.ZoomFactor;
    ZoomMode = preview.ZoomKind;
}

void TDoc::RestoreNormalZoom() {
    Zoom = SavedZoom.Zoom;
    ZoomMode = uint8_t(SavedZoom.ZoomMode);
}

int32_t TDoc::FitZoom() {
    if (!Form) return Zoom;
    UpdateSections();
    if (PageExtents[0] == 0) ComputePageExtents();
    platform::Rect client = Form->TextArea();
    int32_t pw = PageExtents[2];
    int32_t ph = PageExtents[3];
    int32_t tw = TwipsToBasePixels(PageExtents[6]);
    int32_t z = Zoom;
    // Empty page extents (nothing laid out, a damaged section) leave the zoom
    // as it is rather than divide by zero.
    if (ViewMode == vmPrintLayout) {
        if ((ZoomMode == zmWholePage || ZoomMode == zmTwoPages) && !Flags[dfNoFitZoom]) {
            // The text area is worked out afresh, so that the page is fitted to the window as it
            // is now.
            Form->CalcTextArea(Form->LayoutControls(Form->ClientRect()));
            client = Form->TextArea();
        }
        int32_t w = client.Width(), h = client.Height();
        switch (ZoomMode) {
        case zmPageWidth:
            // The division truncates, so the page doesn't outgrow the width: 1020 pixels of window
            // and an 816-pixel page give 100000 / 816 = 122.
            if (pw > 0) z = (w - 20) * 100 / pw;
            break;
        case zmTextWidth:
            if (tw > 0) z = MulDiv(w - 40, 100, tw);
            break;
        case zmWholePage:
        case zmTwoPages:
            if (pw > 0 && ph > 0) {
                z = ZoomMode == zmWholePage ? (w - 20) * 100 / pw : (w - 33) * 100 / (pw * 2);
                // The width gives a first zoom, and the height takes over if the page would be too
                // tall. In a 1020 x 720 window a page of 816 x 1056 starts at 122 %, which makes
                // it 1288 high, more than 700, so the result is 66 %.
                if (h - 20 < z * ph / 100) z = (h - 20) * 100 / ph;
                // Tells SetZoomAnchored to align the page top instead of keeping the scroll offset
                // within the page.
                Flags[dfZoomChanged] = 1;
            }
            break;
        default: break;
        }
    } else if (ZoomMode == zmTextWidth && !Options.View.Draft_WrapToWnd && tw > 0) {
        // In draft view with lines wrapped to the window there is no fixed text width to fit, so
        // the zoom stays.
        z = MulDiv(client.Width() - ScaleToDpi(57), 100, tw);
    }
    return std::clamp(z, MinZoom, MaxZoom);
}

void TDoc::SetZoomAnchored(int32_t percent, const TZoomAnchor* anchor) {
    const TDocLayoutHooks& hooks = GetDocLayoutHooks();
    bool viewKept = !Flags[dfNoViewLayout] && Form;
    int32_t oldZoom = Zoom;
    int32_t keepX = 0, keepY = 0, keepPage = NotSet, clientX = 0, clientY = 0;
    if (viewKept) {
        // The point to keep, at 100 %.
        if (anchor) {
            // The anchor's position is at the old zoom, and its Y counts from the top of its page,
            // since pageTop is added back below.
            keepX = MulDiv(anchor->X, 100, oldZoom);
            keepY = MulDiv(anchor->Y, 100, oldZoom);
            keepPage = anchor->Page;
            clientX = anchor->ClientX;
            clientY = anchor->ClientY;
        } else {
            keepX = MulDiv(ScrollOrigin[0], 100, oldZoom);
            int32_t page = 0, top = 0;
            // Keeping the height relative to the page top leaves the gaps above the page out of
            // the scaling. Without the hook, keepPage stays NotSet and keepY is measured from the
            // top of the document.
            if (hooks.PageAtY && hooks.PageAtY(*this, ScrollOrigin[1], page, top)) {
                keepPage = page;
                keepY = MulDiv(ScrollOrigin[1] - top, 100, oldZoom);
            } else {
                keepY = MulDiv(ScrollOrigin[1], 100, oldZoom);
            }
        }
    }

    // A zoom outside the documented range would give a zero or absurd
    // resolution, and every pixel conversion divides by it.
    Zoom = std::clamp(percent, MinZoom, MaxZoom);
    // FitZoom starts from Zoom, so the requested percentage must be stored first. In a fitting
    // mode the fitted value then replaces it.
    if (!Flags[dfRenderForOutput] && !Flags[dfNoWindow]) Zoom = FitZoom();
    ZoomX = Zoom;
    BasePixelsPerInch = platform::ScreenPixelsPerInch();
    PixelsPerInchX = PixelsPerInchY = MulDiv(BasePixelsPerInch, Zoom, 100);
    UpdatePixelMetrics();
    // Without a view to keep, updating the numbers is all there is to do.
    if (!viewKept) return;

    Form->RefreshRulers();
    // ScrollTo then moves the origin without painting; one Repaint at the end covers everything.
    PushFlag(dfNoViewUpdate);
    // Lines wrapped to the window break differently at another zoom and need a new layout. In
    // either branch the extent has to be current before ScrollTo, which clamps against it.
    if (ViewMode == vmDraft && Options.View.Draft_WrapToWnd && Zoom != oldZoom && hooks.RelayoutAll)
        hooks.RelayoutAll(*this);
    else
        UpdateViewExtent();

    auto pageTop = [&](int32_t page) {
        int32_t top = 0;
        return page != NotSet && hooks.PageTop && hooks.PageTop(*this, page, top) ? top : 0;
    };
    platform::Point target;
    if (anchor) {
        // Puts the anchored point back under the same window position: X 400 at 100 %, seen at
        // window pixel 150, needs an origin of 800 - 150 = 650 at 200 %.
        target.x = MulDiv(keepX, Zoom, 100) - clientX;
        target.y = MulDiv(keepY, Zoom, 100) + pageTop(keepPage) - clientY;
    } else if (Flags[dfZoomChanged]) {
        // The flag is used up here, so the next zoom change keeps its offset again.
        Flags[dfZoomChanged] = 0;
        target.x = MulDiv(keepX, Zoom, 100);
        target.y = pageTop(keepPage) - 10;
    } else {
        target.x = MulDiv(keepX, Zoom, 100);
        target.y = pageTop(keepPage) + MulDiv(keepY, Zoom, 100);
    }
    ScrollTo(target);
    PopFlag();

    if (PrintPreview && GetDocHost().HasDoc(this)) {
        // Remembered in the settings, from where ApplyPreviewZoom takes it on the next preview.
        TPreviewZoom& preview = OptionsHolder().Settings.PreviewZoom;
        preview.ZoomFactor = Zoom;
        preview.ZoomKind = ZoomMode;
    }
    if (Flags[dfScreenUpdates]) Form->UpdateCaret();
    if (!Flags[dfNoRelayout]) Repaint();
}

// --- View modes ------------------------------------------------------------------------

namespace {
void RelayoutDocument(TDoc& doc) {
    if (const auto relayout = GetDocLayoutHooks().RelayoutAll) {
        relayout(doc);
    } else {
        doc.UpdateViewExtent();
        doc.Repaint();
    }
}
}  // namespace

void TDoc::SetViewMode(uint8_t mode) {
    if (mode == ViewMode) return;
    ViewMode = mode;
    Options.ViewMode = mode;
    PushFlag(dfNoViewUpdate);
    PushFlag(dfNoFitZoom);
    PushFlag(dfNoRelayout);
    if (Form) Form->ArrangeControls();
    // The flags cover just the arranging of the controls. They must be gone before the layout, or
    // its Repaint would leave the rulers stale.
    PopFlags(3);
    RelayoutDocument(*this);
    RequestMainUpdate();
}

void TDoc::SetPrintPreview(bool on) {
    if (bool(PrintPreview) == on) return;
    TDocHost& host = GetDocHost();
    // The previous value is put back at the end, so a switch made inside another one doesn't end
    // the outer one.
    bool wasSwitching = host.Switching();
    host.SetSwitching(true);
    PushFlag(dfNoViewUpdate);
    bool relayout = DocViewSwitches.RelayoutOnPreviewSwitch;
    if (on) {
        // Mode and scroll position are saved before anything below overwrites them.
        ViewModeBeforePreview = ViewMode;
        ScrollOriginBeforePreview[0] = ScrollOrigin[0];
        ScrollOriginBeforePreview[1] = ScrollOrigin[1];
        ApplyPreviewZoom();
        PrintPreview = 1;
        // Has to be tested before ViewMode is replaced; coming from draft view, the lines need a
        // new layout.
        if (ViewMode == vmDraft) relayout = true;
        ViewMode = vmPrintLayout;
    } else {
        RestoreNormalZoom();
        PrintPreview = 0;
        if (ViewModeBeforePreview != ViewMode) relayout = true;
        ViewMode = ViewModeBeforePreview;
    }
    if (relayout) RelayoutDocument(*this);

    PushFlag(dfNoRelayout);
    // The branches above merely stored the zoom values; this applies them. dfNoRelayout holds back
    // the repaint that SetZoomAnchored would do.
    SetZoom(Zoom);
    if (Form) Form->ArrangeControls();
    const TDocLayoutHooks& hooks = GetDocLayoutHooks();
    if (on) {
        if (DocViewSwitches.PreviewScrollsToCaret && hooks.ScrollToCaretPage) hooks.ScrollToCaretPage(*this);
    } else {
        // Comes after the zoom and layout are back to normal, since the position is clamped
        // against the current extent.
        ScrollTo(platform::Point{ScrollOriginBeforePreview[0], ScrollOriginBeforePreview[1]});
    }
    RequestMainUpdate();
    PopFlags(2);
    host.SetSwitching(wasSwitching);
    // Runs once both flags are popped, so the rulers are refreshed too.
    Repaint();
}

// --- Scrolling -------------------------------------------------------------------------

void TDoc::ClampScrollPos(platform::Point& origin) {
    if (Flags[dfNoScrollClamp]) return;
    platform::Rect client = Form ? Form->TextArea() : platform::Rect{};
    const TDocLayoutHooks& hooks = GetDocLayoutHooks();
    int32_t textLeft = 0;
    if (ZoomMode == zmTextWidth && hooks.CaretPageTextLeft && hooks.CaretPageTextLeft(*this, textLeft)) {
        // Text width mode fixes the horizontal position with 20 pixels left of the text, half of
        // the 40 that FitZoom leaves free.
        origin.x = ViewMode == vmDraft ? 0 : textLeft - 20;
    } else {
        // The outer maximum matters when the view is narrower than the window: 800 - 1000 is -200,
        // which becomes 0.
        origin.x = std::max(0, std::min(origin.x, ViewExtent.Width() - client.Width()));
    }
    origin.y = std::max(0, std::min(origin.y, ViewExtent.Height() - client.Height()));
}

void TDoc::ScrollTo(platform::Point origin) {
    ClampScrollPos(origin);
    int32_t oldX = ScrollOrigin[0], oldY = ScrollOrigin[1];
    bool xChanged = origin.x != oldX, yChanged = origin.y != oldY;
    if (xChanged || yChanged) {
        ScrollOrigin[0] = origin.x;
        ScrollOrigin[1] = origin.y;
        if (!Flags[dfNoViewUpdate] && Form) {
            // A move along one axis shifts the existing picture by old minus new, so scrolling
            // down from 100 to 160 passes -60. The caret and transient marks are removed first, so
            // that they aren't shifted along. A move on both axes repaints everything.
            if (xChanged && yChanged) {
                Repaint();
            } else {
                Form->HideCaret();
                Form->ClearTransientMarks();
                Form->ScrollView(oldX - origin.x, oldY - origin.y);
            }
        }
        RequestMainUpdate();
    }
    // Done even if the origin did not move, so the scroll bars show the clamped position.
    if (Form) Form->SetScrollPositions(ScrollOrigin[0], ScrollOrigin[1]);
    if (Flags[dfScreenUpdates] && Form) Form->UpdateCaret();

    if (TDoc* partner = GetDocHost().SyncPartnerOf(this)) {
        // The mark set on the partner makes its own ScrollTo clear it and stop; without it the two
        // documents would call each other endlessly. The partner keeps its horizontal position,
        // and ScrollOrigin[2] is added to the vertical one: 500 with an offset of 40 scrolls it to
        // 540.
        if (Flags[dfSyncScrolling]) {
            Flags[dfSyncScrolling] = 0;
        } else {
            partner->Flags[dfSyncScrolling] = 1;
            partner->ScrollTo(platform::Point{partner->ScrollOrigin[0], ScrollOrigin[1] + ScrollOrigin[2]});
        }
    }
}
