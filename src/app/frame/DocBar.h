#pragma once
// The bar of open documents in the main window: one button per document,
// in the dispatcher's order, with the file type's picture and the shortened
// name. A click activates a document, a drag moves it to another place in
// the order, a drag well away from the bar closes it, and the small close
// button on the button under the pointer closes it too. A drag from
// elsewhere that rests over a button for a second activates its document.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;

namespace platform::ui {
class PopupMenu;
}

// Where the bar sits: the options' values.
enum : uint8_t { dbaTop = 1, dbaBottom = 2, dbaLeft = 3, dbaRight = 4 };

struct TDocBarLayoutRequest {
    uint8_t Align = dbaBottom;
    int Rows = 1;
    int Width = 0, Height = 0;
    int Count = 0;
    int Active = -1;
    int FirstVisible = 0;
    bool EnsureVisible = false;
    int RowHeight = 23;
};

struct TDocBarLayout {
    std::vector<platform::Rect> Buttons;  // empty rectangles for hidden buttons
    bool ScrollShown = false;
    platform::Rect ScrollBack, ScrollForward;
    bool BackEnabled = false, ForwardEnabled = false;
    int FirstVisible = 0;
    int PerRow = 0;  // buttons a row (top, bottom) or visible buttons (left, right)
    int EmptyRows = 0;
    int ButtonWidth = 0;
    int BarHeight = 0;  // a top or bottom bar's height for its rows
    bool Shown(int i) const { return i >= 0 && size_t(i) < Buttons.size() && !Buttons[size_t(i)].IsEmpty(); }
};

// Where each button goes for the bar's size, side and rows.
TDocBarLayout LayoutDocBar(const TDocBarLayoutRequest& request);

// The caption a button of this width shows: the full one when it fits in
// width - 35, else cut from its end to width - 45 and "..." added.
std::string FitDocBarCaption(const std::string& full, int width, const std::function<int(const std::string&)>& textWidth);

class TDocBar : public platform::ui::Panel, public platform::ui::DropTarget {
public:
    explicit TDocBar(platform::ui::Component* owner);
    ~TDocBar() override;

    struct TButton {
        TDoc* Doc = nullptr;
        std::string Path;
        std::string FullCaption;
        std::string Caption;
        platform::Bitmap Icon;
    };
    std::vector<TButton> Buttons;
    TDocBarLayout Layout;
    int ActiveIndex = -1;
    int RowHeight = 23;
    // The button that shows the close button (-1: none).
    int HotIndex = -1;
    platform::ui::PopupMenu* Popup = nullptr;

    // The buttons follow the dispatcher's documents, the active one down.
    void UpdateDocBar();
    int IndexOfDocument(const TDoc* doc) const;
    void LayoutButtons(bool ensureVisible);
    void ScrollClick(int direction);
    // The close button's place on the hot button.
    platform::Rect CloseRect() const;
    // Where a button dropped at a bar point goes (-1: outside the bar), and
    // the place of the insertion mark.
    int FindDropIndex(platform::Point p, platform::Point& marker) const;
    int ButtonAt(platform::Point p) const;
    uint8_t Side() const;
    // The inner edge of a top or bottom bar, where dragging changes the rows.
    bool InRowEdge(platform::Point p) const;
    // More than the margin outside the bar, where a dropped button closes its document.
    bool FarFromBar(platform::Point p) const;
    bool ResizingRows() const { return resizingRows_; }

    // A drag of another program's data over a button.
    uint32_t DragEnter(const platform::ui::DragInfo& info) override;
    uint32_t DragOver(const platform::ui::DragInfo& info) override;
    void DragLeave() override;
    uint32_t Drop(const platform::ui::DragInfo& info) override;
    TDoc* HoverDoc = nullptr;
    platform::ui::Timer* HoverTimer = nullptr;

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    void MouseDown(platform::ui::MouseButton button, platform::ui::ShiftState shift, int x, int y);
    void MouseMove(platform::ui::ShiftState shift, int x, int y);
    void MouseUp(platform::ui::MouseButton button, int x, int y);
    void CloseDocumentOf(int index);
    void MoveButton(int from, int to);
    uint32_t EffectFor(const platform::ui::DragInfo& info) const;

    std::map<std::string, platform::Bitmap> iconCache_;
    int pressed_ = -1;
    platform::Point down_{};
    bool dragging_ = false;
    bool dragCancelled_ = false;
    int dropIndex_ = -1;
    platform::Point dropMark_{};
    uint32_t allowed_ = 0;
    bool resizingRows_ = false;
};

// The close button's picture: a cross of our own until the toolbar pictures
// bring theirs.
platform::Bitmap DocBarCloseGlyph(int size);
