#include "document/model/PagePreview.h"

#include <algorithm>

#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

using platform::Rect;

constexpr platform::ColorRef kFrameColor = 0x00000000;
constexpr platform::ColorRef kColumnLineColor = 0x00606060;

platform::ColorRef PageColor() {
    if (TColorManager* colors = GetColorManager()) return colors->CurrentPalette()[csPageBackground].Color & 0xFFFFFF;
    return 0xFFFFFF;
}

void Fill(platform::DeviceContext& dc, const Rect& r, platform::ColorRef color) {
    if (!r.IsEmpty()) dc.FillRect(r, platform::SolidBrush(color));
}

struct TPreviewPage {
    Rect Page;
    int32_t TextLeft, TextRight, TextTop, TextBottom;
    bool LeftOfPair;  // the even page of a facing pair
};

// Text bars split into columns, in one or more horizontal bands.
void DrawTextBars(platform::DeviceContext& dc, const TPreviewPage& p, const TPageParams& params,
                  const TSectFormat* format, double scale, int32_t bands) {
    TPageParams local = params;
    local.TextWidth = params.Width - params.LeftMargin - params.RightMargin;
    int32_t columns = format ? std::clamp(format->ColumnCount, 1, MaxSectionColumns) : 1;
    bands = std::clamp(bands, 1, 3);
    int32_t gap = 4;
    int32_t height = p.TextBottom - p.TextTop;
    int32_t bandHeight = (height - (bands - 1) * gap) / bands;
    if (bandHeight <= 0) return;
    auto px = [scale](int32_t twips) { return int32_t(twips / scale); };
    for (int32_t b = 0; b < bands; ++b) {
        int32_t top = p.TextTop + b * (bandHeight + gap);
        int32_t bottom = top + bandHeight;
        int32_t previousRight = 0;
        for (int32_t n = 0; n < columns; ++n) {
            TColumnRect r{0, local.TextWidth, 0, 0, 0};
            if (format) ColumnGeometry(*format, local, n, r);
            int32_t left = p.TextLeft + px(r.X);
            int32_t right = std::min(p.TextRight, p.TextLeft + px(r.X + r.Width));
            if (n > 0 && format && format->LineBetween) {
                int32_t x = (previousRight + left) / 2;
                Fill(dc, Rect{x, top, x + 1, bottom}, kColumnLineColor);
            }
            previousRight = right;
            int32_t line = 0;
            for (int32_t y = top; y < bottom; y += 2, ++line) {
                // Every sixth bar is a paragraph's last line.
                int32_t end = line % 6 == 5 ? right - 6 : right;
                Fill(dc, Rect{left, y, end, y + 1}, PreviewTextBarColor);
            }
        }
    }
}

void DrawAddressBars(platform::DeviceContext& dc, int32_t x, int32_t y, int32_t length, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t end = i == count - 1 ? x + length * 2 / 3 : x + length;
        Fill(dc, Rect{x, y + i * 2, end, y + i * 2 + 1}, PreviewTextBarColor);
    }
}

void DrawEnvelope(platform::DeviceContext& dc, const TPreviewPage& p) {
    const TEnvelopeOptions& e = Options.Internal.Envelopes;
    int32_t pw = p.Page.Width(), ph = p.Page.Height();
    auto at = [](int32_t origin, int32_t tenThousandths, int32_t size) {
        return origin + int32_t(int64_t(tenThousandths) * size / 10000);
    };
    if (!e.OmitRetAddr) DrawAddressBars(dc, at(p.Page.left, e.RA_Left, pw), at(p.Page.top, e.RA_Top, ph), pw / 4, 3);
    DrawAddressBars(dc, at(p.Page.left, e.DA_Left, pw), at(p.Page.top, e.DA_Top, ph), pw / 3, 4);
    int32_t side = (pw + ph) / 16;
    int32_t right = p.Page.right - pw / 20;
    int32_t top = p.Page.top + ph / 20;
    Fill(dc, Rect{right - side, top, right, top + side}, PreviewShadowColor);
}

void DrawPageNumberMark(platform::DeviceContext& dc, const TPreviewPage& p, const TPageParams& params, double scale,
                        const TPageNumOptions& numbers) {
    int32_t align = numbers.PageNumAlign;
    // Inside and outside depend on the side of the pair; a single page is a
    // right-hand page.
    if (align == 3) align = p.LeftOfPair ? 2 : 0;
    else if (align == 4) align = p.LeftOfPair ? 0 : 2;
    int32_t x = align == 1 ? (p.TextLeft + p.TextRight) / 2 - 1 : align == 2 ? p.TextRight - 2 : p.TextLeft;
    int32_t y = numbers.PageNumPos == 0 ? p.Page.top + int32_t(params.HeaderDistance / scale)
                                        : p.Page.bottom - int32_t(params.FooterDistance / scale) - 3;
    Fill(dc, Rect{x, y, x + 2, y + 3}, kFrameColor);
}

}  // namespace

void PaintPagePreview(platform::DeviceContext& canvas, const platform::Rect& rect, const TPageParams& params,
                      uint32_t options, const TSectFormat* sectFormat, const TPageNumOptions* pageNumbers,
                      bool singlePage, int32_t bands) {
    int32_t w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0 || w > platform::Bitmap::kMaxSide || h > platform::Bitmap::kMaxSide) return;
    platform::Bitmap bitmap(w, h);
    if (bitmap.IsEmpty()) return;
    platform::DeviceContext dc(bitmap);
    dc.FillRect(Rect{0, 0, w, h}, canvas.CurrentBrush());

    int32_t pages = params.MirrorMargins && !singlePage ? 2 : 1;
    int32_t availableW = w - pages * 10 - 25;
    int32_t availableH = h - 25;
    // A rectangle too small for the margins, or a page without size, shows
    // only the background.
    if (availableW > 0 && availableH > 0 && params.Width > 0 && params.Height > 0) {
        double scale = std::max(double(params.Width) * pages / availableW, double(params.Height) / availableH);
        auto px = [scale](int32_t twips) { return int32_t(twips / scale); };
        int32_t pw = px(params.Width), ph = px(params.Height);
        int32_t x0 = (w - (pw * pages + (pages - 1) * 10)) / 2;
        int32_t y0 = (h - ph) / 2;
        platform::ColorRef pageColor = PageColor();
        for (int32_t i = 0; i < pages; ++i) {
            TPreviewPage p;
            p.Page = Rect{x0 + i * (pw + 10), y0, x0 + i * (pw + 10) + pw, y0 + ph};
            p.LeftOfPair = pages == 2 && i == 0;
            // Mirrored margins swap on the even (left) page.
            int32_t left = p.LeftOfPair ? params.RightMargin : params.LeftMargin;
            int32_t right = p.LeftOfPair ? params.LeftMargin : params.RightMargin;
            p.TextLeft = p.Page.left + px(left);
            p.TextRight = p.Page.right - px(right);
            p.TextTop = p.Page.top + px(params.TopMargin);
            p.TextBottom = p.Page.bottom - px(params.BottomMargin);
            Fill(dc, p.Page, pageColor);
            if (options & ppoEnvelope)
                DrawEnvelope(dc, p);
            else
                DrawTextBars(dc, p, params, sectFormat, scale, bands);
            if (pageNumbers) DrawPageNumberMark(dc, p, params, scale, *pageNumbers);
            if (options & ppoFrame) {
                dc.FrameRect(p.Page, platform::SolidBrush(kFrameColor));
                Fill(dc, Rect{p.Page.right, p.Page.top + 4, p.Page.right + 4, p.Page.bottom + 4}, PreviewShadowColor);
                Fill(dc, Rect{p.Page.left + 4, p.Page.bottom, p.Page.right, p.Page.bottom + 4}, PreviewShadowColor);
            }
        }
    }
    canvas.BitBlt(rect.left, rect.top, w, h, &dc, 0, 0, platform::ropSrcCopy);
}
