#pragma once
// The Control Board's Clip Library page: the library's folders as a tree,
// the clips of the selected folder as names with icons or as thumbnails,
// and a preview of the selected clip. A double click inserts the clip, a
// drag carries it into a document, Delete deletes it; a right click opens
// the menu of the clip commands.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/ExtCtrls.h"
#include "services/ClipLib.h"

class TDoc;

namespace platform::ui {
class CheckBox;
class Label;
class PopupMenu;
class TreeView;
class ScrollBar;
}

// What the main window remembers for the clip library between refreshes.
struct TClipLibraryFlags {
    bool Changed = false;       // rescan at the page's next refresh
    bool TreeRebuild = false;   // build the folder tree again even when its folders stayed
    bool PreviewStale = false;  // draw the preview again
};
TClipLibraryFlags& ClipLibraryFlags();

// Services the panel takes from units that come later; empty ones leave
// their part out ("(None)" for document previews, no large preview).
struct TClipPanelHooks {
    // The first page of a document clip at 100 %, on the page colour.
    std::function<bool(const std::string& clipPath, platform::Bitmap& page, platform::ColorRef& background)>
        RenderDocumentPage;
    // The large preview window.
    std::function<void(const platform::Bitmap& picture, const std::string& clipPath, bool zoomable)> ShowImagePreview;
};
TClipPanelHooks& ClipPanelHooks();

// Where the panel's parts go for a panel of width x height.
struct TClipPanelLayout {
    platform::Rect FoldersLabel, Tree, ClipsLabel, Thumbnails, List, Preview;
    bool PreviewVisible = false;
    int32_t Columns = 1;
    int32_t ItemHeight = 17;
    bool ThumbnailMode = false;
};
struct TClipPanelState {
    bool FolderHasClips = false;
    bool InImages = false;
    bool InSymbols = false;
    bool ThumbnailsOption = true;
    bool PreviewOption = true;
    int32_t ThumbnailsBoxWidth = 80;
};
TClipPanelLayout ComputeClipPanelLayout(int32_t width, int32_t height, const TClipPanelState& state);

// The part of a rendered page that holds its content, with a 5-pixel
// margin of background round it and at least 10 pixels each way.
platform::Rect TrimRenderedPage(const platform::Bitmap& page, platform::ColorRef background);

// The folder pictures of the tree and the pop-up, 16 x 16 on olive (the
// transparent colour): index 4 x (inside "Symbols") + 2 x (inside
// "Images") + (1 for an open folder).
platform::Bitmap ClipFolderPicture(int index);
int ClipFolderPictureIndex(const TClipLibFolder* folder, bool open);

// The clip list: one item per clip, drawn as its icon and name, or as its
// thumbnail in columns.
class TClipListBox : public platform::ui::Control {
public:
    explicit TClipListBox(platform::ui::Component* owner);
    struct TItem {
        std::string Text;                 // the clip's file name, or the empty-folder text
        TClipLibFolder* Folder = nullptr;
    };
    std::vector<TItem> Items;
    bool ThumbnailMode = false;
    bool EmptyFolder = false;   // the one item says the folder has none
    int32_t Columns = 1;
    int32_t ItemHeight = 17;
    TClipIconCache* Icons = nullptr;
    // The folder tree the items' folders belong to (ClipTreeGeneration);
    // once that tree is gone the list shows and hands out nothing.
    uint64_t Generation = 0;
    bool ItemsValid() const { return Generation == ClipTreeGeneration(); }

    int32_t ItemIndex() const { return selected_; }
    void SetItemIndex(int32_t index);
    int32_t TopRow() const { return topRow_; }
    int32_t ItemAtPos(platform::Point p) const;
    platform::Rect ItemRect(int32_t index) const;
    int32_t VisibleRows() const;
    void ItemsChanged();
    std::string ItemPath(int32_t index) const;

    std::function<void()> OnSelect;       // the user selected another item
    std::function<void()> OnActivate;     // double click
    std::function<void()> OnDeleteKey;
    std::function<void()> OnStartDrag;
    // The right button went up at this client point (after the button
    // went down on an item, that item is selected).
    std::function<void(platform::Point)> OnContextMenu;

protected:
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;

private:
    void Paint(platform::DeviceContext& dc);
    void Scrolled();
    void UpdateHint(int x, int y);
    platform::ui::ScrollBar* scrollBar_ = nullptr;
    int32_t selected_ = -1;
    int32_t topRow_ = 0;
    platform::Point down_{};
    bool leftDown_ = false;
    int32_t hintItem_ = -2;
};

class TClipLibPanel : public platform::ui::Control {
public:
    explicit TClipLibPanel(platform::ui::Component* owner);
    ~TClipLibPanel() override;

    platform::ui::Label* FoldersLbl = nullptr;
    platform::ui::TreeView* FolderTree = nullptr;
    platform::ui::Label* ClipsLbl = nullptr;
    platform::ui::CheckBox* ThumbnailsChkBx = nullptr;
    TClipListBox* ClipList = nullptr;
    platform::ui::Panel* PreviewPnl = nullptr;
    platform::ui::CheckBox* ShowPreviewChkBx = nullptr;
    platform::ui::SpeedButton* PreviewBtn = nullptr;
    platform::ui::Image* PreviewImg = nullptr;
    // The clip list's menu of the clip commands (created on first use).
    platform::ui::PopupMenu* ClipMenu();

    TClipLibFolder* SelectedFolder() const;
    // The clip path of the selected item; empty when none.
    std::string SelectedClip() const;
    void FillTree();
    void FillClipList();
    void ClipSelected();
    void UpdatePreview();
    // The Control Board's refresh of the page.
    void Refresh();
    void LayOut();
    // The large preview of the selected clip.
    void ShowLargePreview();
    const std::string& PreviewedClip() const { return previewed_; }
    bool PreviewDrawn() const { return previewDrawn_; }
    void ForgetPreview() { previewed_.clear(); }
    const TClipPanelLayout& Layout() const { return layout_; }

private:
    void FolderChanged();
    void SelectFolderOf(const std::string& clipPath);
    void NoPreview();
    TClipPanelState State() const;
    // The tree's nodes carry folders of this generation of the library.
    bool TreeCurrent() const { return HasClipLibrary() && generation_ == ClipTreeGeneration(); }
    uint64_t generation_ = 0;
    platform::ui::PopupMenu* clipMenu_ = nullptr;
    TClipIconCache icons_;
    TClipPanelLayout layout_;
    std::string previewed_;
    std::string shownFolder_;
    bool previewDrawn_ = false;
    bool active_ = false;
    bool eventsEnabled_ = true;
};

// The panel while the page exists (nullptr before).
TClipLibPanel* ClipLibPanel();

// The clip library's commands, the options dialog's command and the page
// of the Control Board; the program's start calls it once.
void InstallClipLibrary();
// Inserts the clip into the document at the caret: a picture as a
// picture, a document as its content. False (with a message) when the
// clip is gone or cannot be read.
bool InsertClip(TDoc& doc, const std::string& clipPath);
