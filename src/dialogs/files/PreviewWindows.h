#pragma once
// The large preview windows: a picture, zoomable in a sizeable window that
// keeps its proportions or at its own size on the whole screen, and the
// pages of a document on the whole screen. Both are modal and close on a
// click or Esc; neither owns what it shows.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/FormEx.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;
namespace platform::ui {
class PaintBox;
class ScrollBar;
class SpeedButton;
}

// The zoomable window's frame allowance around the picture.
inline constexpr int32_t kImagePreviewAllowance = 6;

// Where the zoomable window opens: the client size, whether it opens
// maximised (the picture had to be shrunk) and the zoom its caption shows.
struct TImagePreviewPlacement {
    platform::Size Client;
    bool Maximized = false;
    int32_t Zoom = 100;
};
TImagePreviewPlacement PlaceImagePreview(platform::Size picture, platform::Size screen);
// The client size that keeps the picture's proportions when the user drags
// an edge (horizontal: the width rules; vertical: the height; both: the
// smaller picture), never narrower than 120 pixels.
enum class TDragEdge : uint8_t { Horizontal, Vertical, Corner };
platform::Size ProportionalClient(platform::Size picture, platform::Size dragged, TDragEdge edge);
// "Preview (zoom: %d%%)" for a picture shown at a width.
std::string ImagePreviewCaption(int32_t shownWidth, int32_t pictureWidth);

// Paints a picture (or "(None)") centred into a rectangle, scaled down
// smoothly when it is larger, after filling it with the colour.
void PaintPictureFitted(platform::DeviceContext& dc, const platform::Rect& box, const platform::Bitmap* picture,
                        platform::ColorRef color);

class TImagePreviewForm : public TFormEx {
public:
    TImagePreviewForm(const platform::Bitmap& picture, const std::string& fileName, bool zoomable);
    bool Zoomable() const { return zoomable_; }
    platform::ui::PaintBox* View = nullptr;
    // The picture's top-left corner on the full-screen window (scrolling).
    platform::Point Offset;
    void HandleKey(uint16_t key);
    // The shown picture's width (the zoom caption is made from it).
    int32_t ShownWidth() const;

private:
    void Resized();
    void ClampOffset();
    const platform::Bitmap& picture_;
    bool zoomable_;
    bool resizing_ = false;
    platform::Size lastClient_;
};

class TDocPreviewForm : public TFormEx {
public:
    explicit TDocPreviewForm(TDoc& doc);
    platform::ui::PaintBox* View = nullptr;
    platform::ui::ScrollBar* VertBar = nullptr;
    platform::ui::ScrollBar* HorzBar = nullptr;
    void HandleKey(uint16_t key);
    // Index of the first page the view shows (-1 when none).
    int32_t FirstShownPage() const;
    void PaintView(platform::DeviceContext& dc);
    void ArrangeView();

private:
    int32_t PageTop(size_t index) const;
    TDoc& doc_;
};

// Show the windows modally.
void ShowImagePreview(const platform::Bitmap& picture, const std::string& fileName, bool zoomable);
void ShowDocumentPreview(TDoc& doc);

// Called with each window before it shows (tests drive them from here).
struct TPreviewWindowsShown {
    std::function<void(TImagePreviewForm&)> Image;
    std::function<void(TDocPreviewForm&)> Document;
};
TPreviewWindowsShown SetPreviewWindowsShown(TPreviewWindowsShown hooks);
// Makes these windows the ones the file preview panel opens; `decorate`
// gives the panel's Preview button its picture.
void InstallPreviewWindows(std::function<void(platform::ui::SpeedButton& button)> decorate = {});
