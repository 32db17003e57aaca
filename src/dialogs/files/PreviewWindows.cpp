/*
 * Shows a picture or a document in a large modal window that closes on Escape or a click. A
 * zoomable picture window keeps the picture's proportions while it is resized, whereas the other
 * kind fills the work area and scrolls the picture unscaled through Offset. The document window
 * stacks the pages vertically, lays out more of them as the scroll bar nears the end, and takes
 * its scroll ranges from the pages laid out so far. InstallPreviewWindows connects both windows to
 * the preview panel's hooks.
 */
#include "dialogs/files/PreviewWindows.h"

#include <algorithm>
#include <cmath>

#include "dialogs/files/FilePreview.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// Callbacks that receive a finished form just before it runs modally; an empty one is skipped.
TPreviewWindowsShown g_shown;

// The desktop's window frame and small caption, as near as the window
// manager lets a program know them before a window shows.
constexpr int32_t kFrame = 3;
constexpr int32_t kSmallCaption = 20;
// The client area is kept at least this wide, even around a very narrow picture.
constexpr int32_t kMinClientWidth = 120;
constexpr int32_t kPageGap = 10;
constexpr int32_t kScrollStep = 16;
// Pages are laid out in portions of this many, so a long document opens without being laid out
// whole.
constexpr int32_t kPagesPerStep = 5;

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

TColor Palette(int slot, bool defaults = false) {
    TColorManager* colors = GetColorManager();
    // Without a colour manager the space between pages is grey, the border black and everything
    // else white.
    if (!colors) return slot == csInterpageSpace ? 0x808080 : slot == csPageBorderShadow ? 0x000000 : 0xFFFFFF;
    return (defaults ? colors->DefaultPalette() : colors->CurrentPalette())[slot].Color & 0xFFFFFF;
}

// The picture scaled to fit a size with its proportions (up or down).
platform::Size FitInto(platform::Size picture, platform::Size room) {
    if (picture.cx <= 0 || picture.cy <= 0 || room.cx <= 0 || room.cy <= 0) return {};
    // The tighter side decides: 200 × 100 in a room of 100 × 100 gives factors 0.5 and 1, so the
    // result is 100 × 50.
    const double f = std::min(double(room.cx) / picture.cx, double(room.cy) / picture.cy);
    return {std::max(1, int32_t(picture.cx * f)), std::max(1, int32_t(picture.cy * f))};
}

// Page sizes count 1440 units to the inch, so a width of 12240 at 96 pixels per inch is 816
// pixels. The product is taken in 64 bits so that it cannot overflow before the division.
int32_t PageWidthPx(const TDoc& doc, const TPage& page) {
    return std::max(1, int32_t(int64_t(page.PageWidth) * doc.PixelsPerInchX / 1440));
}
int32_t PageHeightPx(const TDoc& doc, const TPage& page) {
    return std::max(1, int32_t(int64_t(page.PageHeight) * doc.PixelsPerInchY / 1440));
}

}  // namespace

// Works out the first client size, the zoom and whether to start maximized. The picture is never
// enlarged here; it is only reduced until it fits the screen less frame, caption, a 50 pixel
// margin and the allowance. An empty picture gets a minimal client.
TImagePreviewPlacement PlaceImagePreview(platform::Size picture, platform::Size screen) {
    TImagePreviewPlacement p;
    if (picture.cx <= 0 || picture.cy <= 0) {
        p.Client = {kMinClientWidth, kImagePreviewAllowance};
        return p;
    }
    const int32_t a = kImagePreviewAllowance;
    const double largestW = std::max(1, screen.cx - 2 * kFrame - 50 - a);
    const double largestH = std::max(1, screen.cy - kSmallCaption - 2 * kFrame - 50 - a);
    // The largest ratio wins, with 1.0 as the floor. If the room is 1000 × 800, a picture of 2000
    // × 800 has ratios 2 and 1, so it is shown at 1000 × 400 with zoom 50 and maximized.
    const double f = std::max({1.0, picture.cy / largestH, picture.cx / largestW});
    const int32_t imageW = RoundHalfEven(picture.cx / f);
    p.Client = {std::max(kMinClientWidth, imageW + a), RoundHalfEven(picture.cy / f) + a};
    // Compared in whole percent, so a picture that is too large by less than half a percent does
    // not maximize the window.
    p.Maximized = RoundHalfEven(f * 100) > 100;
    p.Zoom = int32_t(int64_t(imageW) * 100 / picture.cx);
    return p;
}

// Corrects a dragged client size so that the area inside the allowance has the picture's
// proportions. The allowance is a fixed amount, so it is taken off before scaling and added again
// afterwards.
platform::Size ProportionalClient(platform::Size picture, platform::Size dragged, TDragEdge edge) {
    const int32_t a = kImagePreviewAllowance;
    if (picture.cx <= 0 || picture.cy <= 0) return {std::max(kMinClientWidth, dragged.cx), dragged.cy};
    auto byWidth = [&] {
        const int32_t w = std::max(kMinClientWidth, dragged.cx);
        const int32_t ih = RoundHalfEven(double(std::max(1, w - a)) * picture.cy / picture.cx);
        return platform::Size{w, ih + a};
    };
    auto byHeight = [&] {
        const int32_t ih = std::max(1, dragged.cy - a);
        const int32_t iw = RoundHalfEven(double(ih) * picture.cx / picture.cy);
        // A height that would make the client narrower than the minimum cannot rule, so the size
        // is then taken from the width.
        if (iw + a >= kMinClientWidth) return platform::Size{iw + a, ih + a};
        return byWidth().cx == kMinClientWidth ? platform::Size{kMinClientWidth,
                   RoundHalfEven(double(kMinClientWidth - a) * picture.cy / picture.cx) + a} : byWidth();
    };
    switch (edge) {
    case TDragEdge::Horizontal: return byWidth();
    case TDragEdge::Vertical: return byHeight();
    case TDragEdge::Corner: {
        const platform::Size w = byWidth(), h = byHeight();
        // A corner drag moves both sides; the narrower of the two candidates is used.
        return w.cx <= h.cx ? w : h;
    }
    }
    return byWidth();
}

std::string ImagePreviewCaption(int32_t shownWidth, int32_t pictureWidth) {
    // The percentage is cut, not rounded: 299 of 300 pixels reads 99%. A picture without width
    // reads 100%, which also avoids dividing by zero.
    const int64_t zoom = pictureWidth > 0 ? int64_t(shownWidth) * 100 / pictureWidth : 100;
    return "Preview (zoom: " + std::to_string(zoom) + "%)";
}

void PaintPictureFitted(platform::DeviceContext& dc, const platform::Rect& box, const platform::Bitmap* picture,
                        platform::ColorRef color) {
    dc.FillRect(box, platform::SolidBrush(pu::ResolveColor(color)));
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) {
        const platform::Size text = dc.TextExtent("(None)");
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.TextOut(box.left + (box.Width() - text.cx) / 2, box.top + (box.Height() - text.cy) / 2, "(None)");
        return;
    }
    // FitPictureSize only shrinks, so a small picture keeps its size and is centred in the box.
    // The smooth copy is made only when the size really differs.
    const platform::Size fit = FitPictureSize({picture->Width(), picture->Height()}, {box.Width(), box.Height()});
    const int32_t x = box.left + (box.Width() - fit.cx) / 2, y = box.top + (box.Height() - fit.cy) / 2;
    if (fit.cx == picture->Width() && fit.cy == picture->Height()) dc.DrawBitmap(x, y, *picture);
    else dc.DrawBitmap(x, y, ScaleBitmapSmooth(*picture, fit));
}

// --- The picture window -------------------------------------------------------

TImagePreviewForm::TImagePreviewForm(const platform::Bitmap& picture, const std::string& fileName, bool zoomable)
    : TFormEx(nullptr), picture_(picture), zoomable_(zoomable) {
    Name = "ImagePreviewForm";
    KeyPreview = true;
    View = new pu::PaintBox(this);
    View->SetParent(this);
    if (!zoomable_) View->SetAlign(pu::alClient);
    View->OnClick = [this](pu::Component*) { SetModalResult(pu::kModalCancel); };
    // Every key is cleared after HandleKey, including those it ignores, so none is left for
    // further handling.
    OnKeyDown = [this](pu::Component*, uint16_t& key, pu::ShiftState) {
        HandleKey(key);
        key = 0;
    };
    const platform::Size size{picture_.Width(), picture_.Height()};
    if (zoomable_) {
        SetBorderStyle(pu::bsSizeable);
        SetColor(pu::clWindow);
        const TImagePreviewPlacement place = PlaceImagePreview(size, pu::ScreenSize());
        SetClientSize(place.Client.cx, place.Client.cy);
        SetPosition(pu::poScreenCenter);
        if (place.Maximized) {
            // The bounds are set to the work area before maximizing, so the window has that size
            // even if the state change has no effect on it.
            const platform::Rect work = pu::ScreenWorkArea();
            SetBounds(work.left, work.top, work.Width(), work.Height());
            SetWindowState(pu::wsMaximized);
        }
        // A first caption from the planned size; Resized replaces it with the zoom of the view as
        // it really is.
        SetText(ImagePreviewCaption(place.Client.cx - kImagePreviewAllowance, size.cx));
        View->OnPaint = [this](pu::Control*, platform::DeviceContext& dc) {
            const platform::Size room{View->Width(), View->Height()};
            // Unlike the first placement, this fit also enlarges, so a small picture grows with
            // the window.
            const platform::Size fit = FitInto({picture_.Width(), picture_.Height()}, room);
            dc.FillRect({0, 0, room.cx, room.cy}, platform::SolidBrush(pu::ResolveColor(pu::clWindow)));
            const platform::Rect to{(room.cx - fit.cx) / 2, (room.cy - fit.cy) / 2,
                                    (room.cx - fit.cx) / 2 + fit.cx, (room.cy - fit.cy) / 2 + fit.cy};
            dc.StretchDrawBitmap(to, picture_, {0, 0, picture_.Width(), picture_.Height()});
        };
        // The handler is attached only after the size and state are set, so those steps do not run
        // Resized through it. The direct call then does the first arrangement.
        OnResize = [this](pu::Component*) { Resized(); };
        Resized();
    } else {
        SetBorderStyle(pu::bsNone);
        SetColor(pu::clBlack);
        // The whole work area, also where no window manager maximises.
        const platform::Rect work = pu::ScreenWorkArea();
        SetBounds(work.left, work.top, work.Width(), work.Height());
        SetWindowState(pu::wsMaximized);
        SetText(fileName);
        View->OnPaint = [this](pu::Control*, platform::DeviceContext& dc) {
            dc.FillRect({0, 0, View->Width(), View->Height()}, platform::SolidBrush(0));
            // The offset is subtracted: scrolling right or down moves the picture left or up. One
            // smaller than the view stays at the top left corner, as ClampOffset then holds the
            // offset at 0.
            dc.DrawBitmap(-Offset.x, -Offset.y, picture_);
        };
        OnResize = [this](pu::Component*) { ClampOffset(); };
    }
}

int32_t TImagePreviewForm::ShownWidth() const {
    if (!zoomable_) return picture_.Width();
    return FitInto({picture_.Width(), picture_.Height()}, {View->Width(), View->Height()}).cx;
}

void TImagePreviewForm::Resized() {
    // SetClientSize below can raise the resize event again; the flag stops that nested call from
    // correcting the size a second time.
    if (resizing_) return;
    resizing_ = true;
    // Only a normal window is corrected; a maximized one keeps its size and the picture is centred
    // in it.
    if (GetWindowState() == pu::wsNormal) {
        // Whichever side the user moved rules; the other follows the picture.
        const platform::Size now{ClientWidth(), ClientHeight()};
        // Going from 400 × 300 to 500 × 300 changes the width alone, so the width rules. When
        // neither side changed, the width rules too.
        const bool wider = now.cx != lastClient_.cx, taller = now.cy != lastClient_.cy;
        const TDragEdge edge = wider && taller ? TDragEdge::Corner : taller ? TDragEdge::Vertical
                                                                            : TDragEdge::Horizontal;
        const platform::Size kept = ProportionalClient({picture_.Width(), picture_.Height()}, now, edge);
        // A difference of one pixel is left alone, since rounding can produce it and correcting it
        // would only make the window jitter.
        if (std::abs(kept.cx - now.cx) > 1 || std::abs(kept.cy - now.cy) > 1) SetClientSize(kept.cx, kept.cy);
        // The size is read back rather than taken from kept, so the next comparison starts from
        // what the window really got.
        lastClient_ = {ClientWidth(), ClientHeight()};
    }
    // The picture sits inside the frame the allowance leaves.
    const int32_t edge = kImagePreviewAllowance / 2;
    // The view must have its new bounds before the caption is set, because ShownWidth computes
    // from them.
    View->SetBounds(edge, edge, std::max(1, ClientWidth() - 2 * edge), std::max(1, ClientHeight() - 2 * edge));
    SetText(ImagePreviewCaption(ShownWidth(), picture_.Width()));
    View->Invalidate();
    resizing_ = false;
}

void TImagePreviewForm::ClampOffset() {
    // A picture 3000 wide in a view of 1920 can scroll from 0 to 1080; one narrower than the view
    // gives an upper limit of 0.
    Offset.x = std::clamp(Offset.x, 0, std::max(0, picture_.Width() - View->Width()));
    Offset.y = std::clamp(Offset.y, 0, std::max(0, picture_.Height() - View->Height()));
    View->Invalidate();
}

void TImagePreviewForm::HandleKey(uint16_t key) {
    switch (key) {
    case pu::VK_ESCAPE: SetModalResult(pu::kModalCancel); return;
    // Any value beyond the picture will do here, as ClampOffset brings it back to the last
    // position. Page Down therefore goes straight to the bottom, just as End does.
    case pu::VK_NEXT: case pu::VK_END: Offset.y = INT32_MAX / 2; break;
    case pu::VK_PRIOR: case pu::VK_HOME: Offset.y = 0; break;
    case pu::VK_UP: Offset.y -= 2 * kScrollStep; break;
    case pu::VK_DOWN: Offset.y += 2 * kScrollStep; break;
    case pu::VK_LEFT: Offset.x -= kScrollStep; break;
    case pu::VK_RIGHT: Offset.x += kScrollStep; break;
    default: return;
    }
    // The zoomable window paints without Offset, so there is nothing to clamp or repaint.
    if (!zoomable_) ClampOffset();
}

// --- The document window ------------------------------------------------------

TDocPreviewForm::TDocPreviewForm(TDoc& doc) : TFormEx(nullptr), doc_(doc) {
    Name = "DocPreviewForm";
    KeyPreview = true;
    SetBorderStyle(pu::bsNone);
    SetColor(Palette(csPageBackground));
    VertBar = new pu::ScrollBar(this, pu::sbVertical);
    VertBar->SetParent(this);
    HorzBar = new pu::ScrollBar(this, pu::sbHorizontal);
    HorzBar->SetParent(this);
    View = new pu::PaintBox(this);
    View->SetParent(this);
    View->OnPaint = [this](pu::Control*, platform::DeviceContext& dc) { PaintView(dc); };
    View->OnClick = [this](pu::Component*) { SetModalResult(pu::kModalCancel); };
    VertBar->OnChange = [this](pu::Component*) {
        // Pages further down are laid out as they come into view.
        if (!LayoutComplete(doc_) && VertBar->Position() + VertBar->PageSize() >= VertBar->Max() - kPageGap) {
            const int32_t count = int32_t(doc_.Pages.size());
            // With 10 pages present this asks for layout from page index 10 up to 15. ArrangeView
            // must follow, so that the scroll range covers the new pages.
            Paginate(doc_, count, count + kPagesPerStep, count);
            ArrangeView();
        }
        View->Invalidate();
    };
    HorzBar->OnChange = [this](pu::Component*) { View->Invalidate(); };
    OnKeyDown = [this](pu::Component*, uint16_t& key, pu::ShiftState) {
        HandleKey(key);
        key = 0;
    };
    SetMessageHandler(pu::WM_MOUSEWHEEL, [this](pu::Message& m) {
        // The wheel distance is the signed high word, 120 for one notch. A notch towards the user
        // is -120, which adds 3 steps of 16, or 48 pixels, to the position.
        const int delta = int16_t(uint16_t(m.WParam >> 16));
        VertBar->SetPosition(std::clamp(VertBar->Position() - delta / 120 * 3 * VertBar->SmallChange, 0,
                                        std::max(0, VertBar->Max() - VertBar->PageSize())));
        return true;
    });
    OnResize = [this](pu::Component*) { ArrangeView(); };
    // The first pages now, the others as they come into view.
    if (doc_.Pages.empty()) Paginate(doc_, 0, kPagesPerStep, 0);
    const platform::Rect work = pu::ScreenWorkArea();
    SetBounds(work.left, work.top, work.Width(), work.Height());
    SetWindowState(pu::wsMaximized);
    ArrangeView();
}

// The top of a page in the unscrolled stack, with a gap above each page. Two pages of 1056 pixels
// start at 10 and 1076; the index 2, one past the last, gives 2142, the height of the whole stack
// with its bottom gap.
int32_t TDocPreviewForm::PageTop(size_t index) const {
    int32_t y = kPageGap;
    for (size_t i = 0; i < index && i < doc_.Pages.size(); ++i) y += PageHeightPx(doc_, *doc_.Pages[i]) + kPageGap;
    return y;
}

void TDocPreviewForm::ArrangeView() {
    const int bar = pu::ScrollBarExtent();
    const int w = ClientWidth(), h = ClientHeight();
    // Each bar stops short of the other, which leaves the square corner between them free.
    VertBar->SetBounds(w - bar, 0, bar, std::max(0, h - bar));
    HorzBar->SetBounds(0, h - bar, std::max(0, w - bar), bar);
    View->SetBounds(0, 0, std::max(1, w - bar), std::max(1, h - bar));
    int32_t width = 0;
    for (const auto& page : doc_.Pages) width = std::max(width, PageWidthPx(doc_, *page));
    const int32_t total = PageTop(doc_.Pages.size());
    VertBar->SmallChange = kScrollStep;
    // Paging moves nine tenths of the view, so a strip of the previous screen stays visible.
    VertBar->LargeChange = std::max(1, View->Height() * 9 / 10);
    // The range is the full stack and the page size is the view, so the last useful position is
    // Max less PageSize. The handlers clamp to that same limit.
    VertBar->SetMax(std::max(0, total));
    VertBar->SetPageSize(View->Height());
    HorzBar->SmallChange = kScrollStep;
    HorzBar->LargeChange = std::max(1, View->Width() * 9 / 10);
    HorzBar->SetMax(std::max(0, width + 2 * kPageGap));
    HorzBar->SetPageSize(View->Width());
    View->Invalidate();
}

// Finds the first page whose bottom edge lies below the top of the view, so a page barely still
// visible counts. The gap above a page belongs to that page. Without pages the result is -1.
int32_t TDocPreviewForm::FirstShownPage() const {
    const int32_t top = std::clamp(VertBar->Position(), 0, std::max(0, VertBar->Max() - VertBar->PageSize()));
    for (size_t i = 0; i < doc_.Pages.size(); ++i)
        if (PageTop(i) + PageHeightPx(doc_, *doc_.Pages[i]) > top) return int32_t(i);
    return doc_.Pages.empty() ? -1 : int32_t(doc_.Pages.size()) - 1;
}

void TDocPreviewForm::PaintView(platform::DeviceContext& dc) {
    const int32_t w = View->Width(), h = View->Height();
    dc.FillRect({0, 0, w, h}, platform::SolidBrush(Palette(csInterpageSpace)));
    const int32_t dy = std::clamp(VertBar->Position(), 0, std::max(0, VertBar->Max() - VertBar->PageSize()));
    const int32_t dx = std::clamp(HorzBar->Position(), 0, std::max(0, HorzBar->Max() - HorzBar->PageSize()));
    const platform::Brush frame = platform::SolidBrush(Palette(csPageBorderShadow, true));
    // Runs along with the loop by the same rule as PageTop; the two must agree, or painting and
    // FirstShownPage would differ.
    int32_t y = kPageGap;
    for (const auto& page : doc_.Pages) {
        const int32_t pw = PageWidthPx(doc_, *page), ph = PageHeightPx(doc_, *page);
        const int32_t top = y - dy;
        // Pages only go further down, so the first one below the view ends the loop. The 10 pixels
        // of slack here and in the next test cover the border and shadow drawn outside the page.
        if (top > h + 10) break;
        if (top + ph >= -10) {
            // A page of 816 in a view of 1900 is centred at 542. One too wide for that starts at
            // the gap instead, so its left edge can be reached by scrolling.
            const int32_t x = std::max(kPageGap, (w - pw) / 2) - dx;
            dc.FillRect({x, top, x + pw, top + ph}, platform::SolidBrush(Palette(csPageBackground)));
            dc.FrameRect({x - 1, top - 1, x + pw + 1, top + ph + 1}, frame);
            // The shadow is two strips 4 pixels wide, right of and below the page, shifted by 4 to
            // look cast. It is left out when white space is hidden.
            if (!Options.View.HideWhiteSpace) {
                dc.FillRect({x + pw + 1, top + 4, x + pw + 5, top + ph + 5}, frame);
                dc.FillRect({x + 4, top + ph + 1, x + pw + 5, top + ph + 5}, frame);
            }
            page->Paint(dc, x, top, PaintAllParagraphs);
        }
        y += ph + kPageGap;
    }
}

void TDocPreviewForm::HandleKey(uint16_t key) {
    auto moveV = [this](int32_t to) {
        VertBar->SetPosition(std::clamp(to, 0, std::max(0, VertBar->Max() - VertBar->PageSize())));
    };
    switch (key) {
    case pu::VK_ESCAPE: SetModalResult(pu::kModalCancel); return;
    case pu::VK_PRIOR: moveV(VertBar->Position() - VertBar->LargeChange); break;
    case pu::VK_NEXT: moveV(VertBar->Position() + VertBar->LargeChange); break;
    case pu::VK_HOME: moveV(0); break;
    case pu::VK_END:
        // The last page is wanted: the rest of the document is laid out.
        if (!LayoutComplete(doc_)) {
            const int32_t count = int32_t(doc_.Pages.size());
            // The layout and the new scroll range must come before the move below, which would
            // otherwise stop at the end of the pages known so far.
            Paginate(doc_, count, PaginateToEnd, count);
            ArrangeView();
        }
        // Max itself is past the last position; moveV clamps it so that the end of the stack meets
        // the bottom of the view.
        moveV(VertBar->Max());
        break;
    case pu::VK_UP: moveV(VertBar->Position() - VertBar->SmallChange); break;
    case pu::VK_DOWN: moveV(VertBar->Position() + VertBar->SmallChange); break;
    // Moving left can only pass the lower limit, so that is the only one checked.
    case pu::VK_LEFT: HorzBar->SetPosition(std::max(0, HorzBar->Position() - HorzBar->SmallChange)); break;
    case pu::VK_RIGHT:
        HorzBar->SetPosition(std::clamp(HorzBar->Position() + HorzBar->SmallChange, 0,
                                        std::max(0, HorzBar->Max() - HorzBar->PageSize())));
        break;
    default: return;
    }
    View->Invalidate();
}

void ShowImagePreview(const platform::Bitmap& picture, const std::string& fileName, bool zoomable) {
    TImagePreviewForm form(picture, fileName, zoomable);
    // The callback gets the form fully built but not yet shown. The form is local, so a reference
    // to it must not be used after this function returns.
    if (g_shown.Image) g_shown.Image(form);
    form.ShowModal();
}

void ShowDocumentPreview(TDoc& doc) {
    TDocPreviewForm form(doc);
    if (g_shown.Document) g_shown.Document(form);
    form.ShowModal();
}

// Returns the previous callbacks, so a caller can put them back later.
TPreviewWindowsShown SetPreviewWindowsShown(TPreviewWindowsShown hooks) {
    TPreviewWindowsShown old = std::move(g_shown);
    g_shown = std::move(hooks);
    return old;
}

// Sends the panel's large previews to the windows above. All three hooks are replaced together,
// and an empty decorate leaves the button without a picture.
void InstallPreviewWindows(std::function<void(platform::ui::SpeedButton& button)> decorate) {
    TPreviewWindowHooks hooks;
    hooks.DecoratePreviewButton = std::move(decorate);
    hooks.ShowImage = [](const platform::Bitmap& picture, const std::string& fileName, bool zoomable) {
        ShowImagePreview(picture, fileName, zoomable);
    };
    hooks.ShowDocument = [](TDoc& doc) { ShowDocumentPreview(doc); };
    SetPreviewWindowHooks(std::move(hooks));
}
