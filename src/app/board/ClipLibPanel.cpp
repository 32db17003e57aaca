#include "app/board/ClipLibPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/board/ClipCommands.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditFields.h"
#include "app/board/ControlBoard.h"
#include "app/core/Shell.h"
#include "app/menus/MenuWiring.h"
#include "app/board/ReplaceClipFileNameFrm.h"
#include "dialogs/files/FilePreview.h"
#include "dialogs/files/PreviewWindows.h"
#include "dialogs/lists/ListGallery.h"
#include "dialogs/OrganizeClipLibFrm.h"
#include "document/model/Doc.h"
#include "formats/read/DocLoad.h"
#include "formats/write/DocSave.h"
#include "foundation/storage/Options.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/files/Files.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "services/ClipDrag.h"

using namespace platform::ui;
using platform::ColorRef;
using platform::Rect;

namespace {

TClipLibPanel* g_panel = nullptr;
constexpr char kNoClips[] = "(No clips in this folder)";

ColorRef Sys(int32_t index) { return platform::SystemColor(index); }

// Halves to the even neighbour, as all the panel's measures round.
int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

platform::FontHandle PanelFont(bool bold = false) {
    platform::LogicalFont lf;
    lf.FaceName = "Arial";
    lf.Height = -11;
    lf.Weight = bold ? 700 : 400;
    return platform::Font::Create(lf);
}

// The name cut to the width with "..." when it does not fit.
std::string FitName(platform::DeviceContext& dc, const std::string& name, int32_t width) {
    if (dc.TextExtent(name).cx <= width) return name;
    std::string cut = name;
    while (!cut.empty()) {
        cut.pop_back();
        while (!cut.empty() && (uint8_t(cut.back()) & 0xC0) == 0x80) cut.pop_back();  // whole characters
        if (dc.TextExtent(cut + "...").cx <= width) break;
    }
    return cut + "...";
}

} // namespace

TClipLibraryFlags& ClipLibraryFlags() {
    static TClipLibraryFlags flags;
    return flags;
}

TClipPanelHooks& ClipPanelHooks() {
    static TClipPanelHooks hooks;
    return hooks;
}

TClipLibPanel* ClipLibPanel() { return g_panel; }

// ---- Folder pictures ----------------------------------------------------------------

platform::Bitmap ClipFolderPicture(int index) {
    index = std::clamp(index, 0, 5);
    const ColorRef olive = platform::MakeColor(128, 128, 0);
    const ColorRef fills[3] = {platform::MakeColor(240, 200, 90), platform::MakeColor(150, 210, 150),
                               platform::MakeColor(200, 170, 235)};
    const ColorRef fill = fills[index / 2], outline = platform::MakeColor(110, 80, 30);
    platform::Bitmap b(16, 16, 24);
    b.Fill(olive);
    {
        platform::DeviceContext dc(b);
        const platform::Brush edge = platform::SolidBrush(outline), body = platform::SolidBrush(fill);
        dc.FillRect({1, 2, 7, 5}, body);  // the tab
        dc.FrameRect({1, 2, 7, 5}, edge);
        dc.FillRect({1, 4, 15, 14}, body);
        dc.FrameRect({1, 4, 15, 14}, edge);
        if (index % 2) {
            // Open: the front flap tilts down and shows the lighter inside.
            const platform::Point flap[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
            dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, outline});
            dc.SelectBrush(platform::SolidBrush(platform::MakeColor(255, 240, 200)));
            dc.Polygon(flap, 4);
        }
    }
    b.SetTransparentColor(olive);
    b.SetTransparent(true);
    return b;
}

int ClipFolderPictureIndex(const TClipLibFolder* folder, bool open) {
    return 4 * IsInSymbolsFolder(folder) + 2 * IsInImagesFolder(folder) + (open ? 1 : 0);
}

// ---- Layout --------------------------------------------------------------------

TClipPanelLayout ComputeClipPanelLayout(int32_t width, int32_t height, const TClipPanelState& s) {
    TClipPanelLayout l;
    const int32_t inner = std::max(0, width - 4);
    const int32_t treeHeight = RoundEven(height * 26 / 100.0);
    l.FoldersLabel = {2, 0, 2 + inner, 17};
    l.Tree = {2, 17, 2 + inner, 17 + treeHeight};
    int32_t listHeight = height - treeHeight - 39;
    l.PreviewVisible = listHeight >= 190 && s.FolderHasClips && !(s.ThumbnailsOption && s.InSymbols);
    const int32_t previewHeight = s.PreviewOption ? 117 : 21;
    if (l.PreviewVisible) listHeight -= previewHeight + 5;
    listHeight = std::max(0, listHeight);
    l.List = {2, l.Tree.bottom + 20, 2 + inner, l.Tree.bottom + 20 + listHeight};
    l.ThumbnailMode = s.ThumbnailsOption && (s.InImages || s.InSymbols) && s.FolderHasClips;
    l.ItemHeight = l.ThumbnailMode ? (s.InSymbols ? 34 : 42) : 17;
    l.Columns = l.ThumbnailMode ? std::max(1, RoundEven(inner / (s.InSymbols ? 35.0 : 50.0))) : 1;
    l.ClipsLabel = {2, l.List.top - 17, 60, l.List.top};
    l.Thumbnails = {width - s.ThumbnailsBoxWidth - 2, l.List.top - 17, width - 2, l.List.top};
    l.Preview = {2, l.List.bottom + 3, 2 + inner, l.List.bottom + 3 + (l.PreviewVisible ? previewHeight : 0)};
    return l;
}

Rect TrimRenderedPage(const platform::Bitmap& page, ColorRef background) {
    const int32_t w = page.Width(), h = page.Height();
    Rect r{0, 0, w, h};
    if (w <= 0 || h <= 0) return r;
    background &= 0xFFFFFF;
    auto rowBlank = [&](int32_t y) {
        if (y < 0 || y >= h) return true;
        for (int32_t x = 0; x < w; ++x)
            if ((page.Pixel(x, y) & 0xFFFFFF) != background) return false;
        return true;
    };
    auto columnBlank = [&](int32_t x, const Rect& rows) {
        if (x < 0 || x >= w) return true;
        for (int32_t y = rows.top; y < rows.bottom; ++y)
            if ((page.Pixel(x, y) & 0xFFFFFF) != background) return false;
        return true;
    };
    // Each edge stops 5 pixels short of the content and never closer than
    // 10 pixels to the opposite edge, so even a blank page keeps a size.
    while (r.top + 10 < r.bottom && rowBlank(r.top + 5)) ++r.top;
    while (r.top + 10 < r.bottom && rowBlank(r.bottom - 6)) --r.bottom;
    while (r.left + 10 < r.right && columnBlank(r.left + 5, r)) ++r.left;
    while (r.left + 10 < r.right && columnBlank(r.right - 6, r)) --r.right;
    return r;
}

// ---- The clip list ---------------------------------------------------------------

TClipListBox::TClipListBox(Component* owner) : Control(owner) {
    SetTabStop(true);
    SetClickFocus(true);
    SetColor(clWindow);
    scrollBar_ = new ScrollBar(this, sbVertical);
    scrollBar_->SetParent(this);
    scrollBar_->OnChange = [this](Component*) {
        topRow_ = scrollBar_->Position();
        Invalidate();
    };
    OnResize = [this](Component*) { Scrolled(); };
    OnPaint = [this](Control*, platform::DeviceContext& dc) { Paint(dc); };
    OnMouseDown = [this](Component*, MouseButton b, ShiftState, int x, int y) {
        if (!Focused() && CanFocus()) SetFocus();
        const int32_t item = EmptyFolder ? -1 : ItemAtPos({x, y});
        if (b == mbLeft) {
            down_ = {x, y};
            leftDown_ = true;
        }
        if (item >= 0 && item != selected_) {
            SetItemIndex(item);
            if (OnSelect) OnSelect();
        } else if (item >= 0 && b == mbRight && OnSelect) {
            // The menu that follows shows the state of this clip's commands.
            OnSelect();
        }
    };
    OnMouseUp = [this](Component*, MouseButton b, ShiftState, int x, int y) {
        if (b == mbLeft) leftDown_ = false;
        if (b == mbRight && OnContextMenu) OnContextMenu({x, y});
    };
    OnMouseMove = [this](Component*, ShiftState shift, int x, int y) {
        const bool leftOnly = (shift & (ssLeft | ssRight | ssMiddle)) == ssLeft;
        if (leftOnly && leftDown_ && Options.Edit.DragDrop && !EmptyFolder && ItemsValid() && selected_ >= 0 &&
            std::abs(x - down_.x) <= 5 && std::abs(y - down_.y) <= 5) {
            leftDown_ = false;
            if (OnStartDrag) OnStartDrag();
            return;
        }
        UpdateHint(x, y);
    };
    OnDblClick = [this](Component*) {
        if (!EmptyFolder && selected_ >= 0 && OnActivate) OnActivate();
    };
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if (EmptyFolder || Items.empty()) return;
        int32_t next = selected_;
        const int32_t rows = std::max(1, VisibleRows());
        switch (key) {
        case 0x2E:  // Delete
            if (OnDeleteKey) OnDeleteKey();
            key = 0;
            return;
        case 0x0D:  // Enter
            if (OnActivate) OnActivate();
            key = 0;
            return;
        case 0x25: next -= 1; break;                       // left
        case 0x27: next += 1; break;                       // right
        case 0x26: next -= Columns; break;                 // up
        case 0x28: next += Columns; break;                 // down
        case 0x21: next -= rows * Columns; break;          // page up
        case 0x22: next += rows * Columns; break;          // page down
        case 0x24: next = 0; break;                        // home
        case 0x23: next = int32_t(Items.size()) - 1; break;  // end
        default: return;
        }
        next = std::clamp(next, 0, int32_t(Items.size()) - 1);
        key = 0;
        if (next != selected_) {
            SetItemIndex(next);
            if (OnSelect) OnSelect();
        }
    };
}

bool TClipListBox::WantsKey(uint16_t key, ShiftState) const {
    // The arrows, paging keys, Enter and Delete move in the list or act on its clip.
    return (key >= 0x21 && key <= 0x28) || key == 0x0D || key == 0x2E;
}

int32_t TClipListBox::VisibleRows() const { return ItemHeight > 0 ? ClientHeight() / ItemHeight : 0; }

void TClipListBox::ItemsChanged() {
    if (selected_ >= int32_t(Items.size())) selected_ = Items.empty() ? -1 : int32_t(Items.size()) - 1;
    Scrolled();
    Invalidate();
}

void TClipListBox::Scrolled() {
    const int32_t columns = std::max(1, Columns);
    const int32_t rows = (int32_t(Items.size()) + columns - 1) / columns;
    const int32_t visible = std::max(1, VisibleRows());
    const bool bar = rows > visible;
    const int32_t barWidth = ScrollBarExtent();
    scrollBar_->SetVisible(bar);
    if (bar) {
        scrollBar_->SetBounds(Width() - barWidth, 0, barWidth, Height());
        scrollBar_->SetParams(std::clamp(topRow_, 0, rows - visible), 0, rows - 1);
        scrollBar_->SetPageSize(visible);
    }
    topRow_ = bar ? std::clamp(topRow_, 0, rows - visible) : 0;
}

Rect TClipListBox::ItemRect(int32_t index) const {
    const int32_t columns = std::max(1, Columns);
    const int32_t width = ClientWidth() - (scrollBar_->Visible() ? ScrollBarExtent() : 0);
    const int32_t cell = columns > 1 ? width / columns : width;
    const int32_t row = index / columns - topRow_, column = index % columns;
    return {column * cell, row * ItemHeight, column * cell + cell, row * ItemHeight + ItemHeight};
}

int32_t TClipListBox::ItemAtPos(platform::Point p) const {
    for (int32_t i = topRow_ * std::max(1, Columns); i < int32_t(Items.size()); ++i) {
        const Rect r = ItemRect(i);
        if (r.top >= ClientHeight()) break;
        if (r.Contains(p)) return i;
    }
    return -1;
}

void TClipListBox::SetItemIndex(int32_t index) {
    selected_ = index >= 0 && index < int32_t(Items.size()) ? index : -1;
    if (selected_ >= 0) {
        // Scroll the item into view.
        const int32_t row = selected_ / std::max(1, Columns), visible = std::max(1, VisibleRows());
        if (row < topRow_) topRow_ = row;
        if (row >= topRow_ + visible) topRow_ = row - visible + 1;
        if (scrollBar_->Visible()) scrollBar_->SetPosition(topRow_);
    }
    Invalidate();
}

std::string TClipListBox::ItemPath(int32_t index) const {
    if (EmptyFolder || !ItemsValid() || index < 0 || index >= int32_t(Items.size()) || !Items[size_t(index)].Folder) return {};
    return Items[size_t(index)].Folder->Path + Items[size_t(index)].Text;
}

void TClipListBox::Paint(platform::DeviceContext& dc) {
    const Rect all = ClientRect();
    dc.FillRect(all, platform::SolidBrush(Sys(platform::kColorWindow)));
    dc.SelectFont(PanelFont());
    dc.SetBkMode(platform::BkMode::Transparent);
    if (EmptyFolder) {
        dc.SetTextColor(Sys(platform::kColorGrayText));
        const int32_t th = dc.TextExtent(kNoClips).cy;
        dc.TextOut(3, (ItemHeight - th) / 2, kNoClips);
        return;
    }
    if (!ItemsValid()) return;  // the tree went; the next refresh fills the list again
    for (int32_t i = topRow_ * std::max(1, Columns); i < int32_t(Items.size()); ++i) {
        const Rect r = ItemRect(i);
        if (r.top >= all.bottom) break;
        const bool selected = i == selected_;
        const TItem& item = Items[size_t(i)];
        if (ThumbnailMode) {
            platform::Bitmap thumb;
            InlinePreviewCache().GetThumbnail(item.Folder->Path + item.Text, item.Folder, thumb);
            dc.SaveDC();
            dc.IntersectClipRect({r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
            dc.DrawBitmap(r.left + (r.Width() - thumb.Width()) / 2, r.top + (r.Height() - thumb.Height()) / 2, thumb);
            dc.RestoreDC();
            if (selected)
                dc.FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, platform::SolidBrush(0));
            continue;
        }
        dc.FillRect(r, platform::SolidBrush(Sys(selected ? platform::kColorHighlight : platform::kColorWindow)));
        dc.SetTextColor(Sys(selected ? platform::kColorHighlightText : platform::kColorWindowText));
        if (Icons)
            if (const platform::Bitmap* icon = Icons->GetIcon(item.Folder->Path + item.Text); icon && !icon->IsEmpty())
                dc.DrawBitmap(r.left + 3, r.top + (r.Height() - 16) / 2, *icon);
        const std::string name = FitName(dc, ClipDisplayName(item.Text), r.Width() - 22);
        dc.TextOut(r.left + 22, r.top + (r.Height() - dc.TextExtent(name).cy) / 2, name);
    }
}

void TClipListBox::UpdateHint(int x, int y) {
    const int32_t item = EmptyFolder || !ItemsValid() ? -1 : ItemAtPos({x, y});
    if (item == hintItem_) return;
    hintItem_ = item;
    std::string hint;
    if (item >= 0) {
        const TItem& it = Items[size_t(item)];
        const std::string name = ClipDisplayName(it.Text);
        if (ThumbnailMode) {
            hint = IsPictureClip(it.Text) ? InlinePreviewCache().GetHint(it.Folder->Path + it.Text) : name;
        } else {
            platform::Bitmap scratch(1, 1);
            platform::DeviceContext dc(scratch);
            dc.SelectFont(PanelFont());
            int32_t room = Width() - 4;
            if (scrollBar_->Visible()) room -= ScrollBarExtent();
            if (dc.TextExtent(name).cx + 22 >= room) hint = name;
        }
    }
    SetHint(hint);
}

// ---- The panel -------------------------------------------------------------------

TClipLibPanel::TClipLibPanel(Component* owner) : Control(owner) {
    g_panel = this;
    SetColor(clBtnFace);
    const FontDesc bold{"Arial", 8, 0, true};
    FoldersLbl = new Label(this);
    FoldersLbl->SetParent(this);
    FoldersLbl->SetFont(bold);
    FoldersLbl->SetText("Clip folders:");
    FolderTree = new TreeView(this);
    FolderTree->SetParent(this);
    FolderTree->OnChange = [this](Component*) { FolderChanged(); };
    ClipsLbl = new Label(this);
    ClipsLbl->SetParent(this);
    ClipsLbl->SetFont(bold);
    ClipsLbl->SetText("Clips:");
    ThumbnailsChkBx = new CheckBox(this);
    ThumbnailsChkBx->SetParent(this);
    ThumbnailsChkBx->SetText("Thumbnails");
    ThumbnailsChkBx->SetChecked(Options.ClipLib.Thumbnails);
    ThumbnailsChkBx->OnClick = [this](Component*) {
        if (!eventsEnabled_) return;
        Options.ClipLib.Thumbnails = ThumbnailsChkBx->Checked();
        const int32_t index = ClipList->ItemIndex();
        FillClipList();
        ClipList->SetItemIndex(index);
        LayOut();
    };
    ClipList = new TClipListBox(this);
    ClipList->SetParent(this);
    ClipList->Icons = &icons_;
    ClipList->OnSelect = [this] {
        ClipSelected();
        Shell().UpdateUI();
    };
    ClipList->OnActivate = [] { GetCommandManager().Execute(5200); };
    ClipList->OnDeleteKey = [] { GetCommandManager().Execute(5205); };
    ClipList->OnContextMenu = [this](platform::Point at) {
        if (platform::ui::PopupMenu* menu = ClipMenu()) {
            const platform::Point screen = ClipList->ClientToScreen(at);
            menu->PopupComponent = ClipList;
            menu->Popup(screen.x, screen.y);
        }
    };
    ClipList->OnStartDrag = [this] {
        Shell().UpdateUI();
        PlayEvent(10000);
        StartClipDrag(*ClipList);
    };
    PreviewPnl = new Panel(this);
    PreviewPnl->SetParent(this);
    PreviewPnl->SetBevelOuter(bvNone);
    PreviewPnl->SetText({});
    ShowPreviewChkBx = new CheckBox(this);
    ShowPreviewChkBx->SetParent(PreviewPnl);
    ShowPreviewChkBx->SetText("Show preview");
    ShowPreviewChkBx->SetChecked(Options.ClipLib.Preview);
    ShowPreviewChkBx->OnClick = [this](Component*) {
        if (!eventsEnabled_) return;
        Options.ClipLib.Preview = ShowPreviewChkBx->Checked();
        ClipLibraryFlags().PreviewStale = true;
        LayOut();
        UpdatePreview();
    };
    PreviewBtn = new SpeedButton(this);
    PreviewBtn->SetParent(PreviewPnl);
    PreviewBtn->SetFlat(true);
    PreviewBtn->SetHint("Preview");
    PreviewBtn->SetText("...");
    PreviewBtn->OnClick = [this](Component*) { ShowLargePreview(); };
    PreviewImg = new Image(this);
    PreviewImg->SetParent(PreviewPnl);
    PreviewImg->Center = true;
    PreviewImg->OnDblClick = [this](Component*) { ShowLargePreview(); };
    OnResize = [this](Component*) {
        if (active_) LayOut();
    };
    InlinePreviewCache().OnDropped = [] {
        if (g_panel) g_panel->ForgetPreview();
    };
}

TClipLibPanel::~TClipLibPanel() {
    if (g_panel == this) g_panel = nullptr;
    InlinePreviewCache().OnDropped = {};
}

platform::ui::PopupMenu* TClipLibPanel::ClipMenu() {
    if (!clipMenu_) clipMenu_ = CreatePopupFromResource(this, "CLIPLIB");
    return clipMenu_;
}

TClipLibFolder* TClipLibPanel::SelectedFolder() const {
    if (!TreeCurrent()) return nullptr;
    TreeNode* node = FolderTree->Selected();
    return node ? reinterpret_cast<TClipLibFolder*>(node->Data) : nullptr;
}

std::string TClipLibPanel::SelectedClip() const { return ClipList->ItemPath(ClipList->ItemIndex()); }

void TClipLibPanel::FillTree() {
    eventsEnabled_ = false;
    FolderTree->Clear();
    generation_ = ClipTreeGeneration();
    if (TClipLibFolder* root = ClipLibrary().Root()) {
        struct Step {
            TClipLibFolder* folder;
            TreeNode* parent;
        };
        std::vector<Step> pending{{root, nullptr}};
        while (!pending.empty()) {
            const Step s = pending.back();
            pending.pop_back();
            TreeNode* node = FolderTree->AddChild(s.parent, s.folder->Name, reinterpret_cast<intptr_t>(s.folder));
            node->SetIcon(ClipFolderPicture(ClipFolderPictureIndex(s.folder, s.folder->IsRoot())));
            for (size_t i = s.folder->Subfolders.size(); i-- > 0;)
                pending.push_back({s.folder->Subfolders[i].get(), node});
        }
        if (FolderTree->TopCount() > 0) FolderTree->TopItem(0)->SetExpanded(true);
    }
    eventsEnabled_ = true;
}

void TClipLibPanel::FillClipList() {
    TClipLibFolder* folder = SelectedFolder();
    const bool hasClips = folder && !folder->Clips.empty();
    const bool special = IsInImagesFolder(folder) || IsInSymbolsFolder(folder);
    eventsEnabled_ = false;
    ThumbnailsChkBx->SetVisible(special && hasClips);
    eventsEnabled_ = true;
    ClipList->ThumbnailMode = Options.ClipLib.Thumbnails && special && hasClips;
    ClipList->ItemHeight = ClipList->ThumbnailMode ? (IsInSymbolsFolder(folder) ? 34 : 42) : 17;
    ClipList->EmptyFolder = !hasClips;
    ClipList->Items.clear();
    if (hasClips)
        for (const TClipEntry& c : folder->Clips) ClipList->Items.push_back({c.Name, folder});
    else
        ClipList->Items.push_back({kNoClips, nullptr});
    ClipList->SetEnabled(hasClips);
    ClipList->Generation = ClipTreeGeneration();
    ClipList->ItemsChanged();
    shownFolder_ = folder ? folder->Path : std::string();
}

void TClipLibPanel::ClipSelected() {
    const std::string clip = SelectedClip();
    Options.ClipLib.RecentClip = clip;
    if (clip != previewed_) ClipLibraryFlags().PreviewStale = true;
    eventsEnabled_ = false;
    ShowPreviewChkBx->SetChecked(Options.ClipLib.Preview);
    eventsEnabled_ = true;
    TClipLibFolder* folder = SelectedFolder();
    PreviewBtn->SetVisible(folder && !folder->Clips.empty());
    LayOut();
    if (ClipLibraryFlags().PreviewStale) UpdatePreview();
}

TClipPanelState TClipLibPanel::State() const {
    TClipPanelState s;
    const TClipLibFolder* folder = SelectedFolder();
    s.FolderHasClips = folder && !folder->Clips.empty();
    s.InImages = IsInImagesFolder(folder);
    s.InSymbols = IsInSymbolsFolder(folder);
    s.ThumbnailsOption = Options.ClipLib.Thumbnails;
    s.PreviewOption = Options.ClipLib.Preview;
    platform::Bitmap scratch(1, 1);
    platform::DeviceContext dc(scratch);
    dc.SelectFont(PanelFont());
    const int32_t boxHeight = 17;
    s.ThumbnailsBoxWidth = dc.TextExtent("Thumbnails").cx + boxHeight + 5;
    return s;
}

void TClipLibPanel::LayOut() {
    const bool oldVisible = layout_.PreviewVisible;
    const int32_t oldWidth = layout_.Preview.Width();
    layout_ = ComputeClipPanelLayout(Width(), Height(), State());
    auto place = [](Control* c, const Rect& r) { c->SetBounds(r.left, r.top, r.Width(), r.Height()); };
    place(FoldersLbl, layout_.FoldersLabel);
    place(FolderTree, layout_.Tree);
    place(ClipsLbl, layout_.ClipsLabel);
    place(ThumbnailsChkBx, layout_.Thumbnails);
    ClipList->Columns = layout_.ThumbnailMode ? layout_.Columns : 1;
    place(ClipList, layout_.List);
    ClipList->ItemsChanged();
    PreviewPnl->SetVisible(layout_.PreviewVisible);
    if (layout_.PreviewVisible) {
        place(PreviewPnl, layout_.Preview);
        const int32_t w = layout_.Preview.Width();
        if (!oldVisible || oldWidth != w) ClipLibraryFlags().PreviewStale = true;
        ShowPreviewChkBx->SetBounds(0, 1, std::max(0, w - 22), 17);
        PreviewBtn->SetBounds(w - 18, 0, 18, 18);
        PreviewImg->SetBounds(0, 20, w, 97);
        PreviewImg->SetVisible(Options.ClipLib.Preview);
    }
}

void TClipLibPanel::NoPreview() {
    const int32_t w = std::max(1, PreviewImg->Width()), h = std::max(1, PreviewImg->Height());
    platform::Bitmap none(w, h, 24);
    none.Fill(Sys(platform::kColorBtnFace));
    {
        platform::DeviceContext dc(none);
        dc.SelectFont(PanelFont());
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(Sys(platform::kColorWindowText));
        const platform::Size s = dc.TextExtent("(None)");
        dc.TextOut((w - s.cx) / 2, (h - s.cy) / 2, "(None)");
    }
    PreviewImg->SetPicture(none);
    previewDrawn_ = false;
}

void TClipLibPanel::UpdatePreview() {
    ClipLibraryFlags().PreviewStale = false;
    if (PreviewImg->Height() <= 0 || !Options.ClipLib.Preview) return;
    previewed_ = Options.ClipLib.RecentClip;
    if (previewed_.empty()) return NoPreview();
    const int32_t w = PreviewImg->Width(), h = PreviewImg->Height();
    TClipLibFolder* folder = ClipLibrary().Root() ? ClipLibrary().Root()->FindByPath(FolderOf(previewed_)) : nullptr;
    platform::Bitmap shown(std::max(1, w), std::max(1, h), 24);
    shown.Fill(Sys(platform::kColorWindow));
    if (IsPictureClip(previewed_)) {
        platform::Bitmap picture;
        if (!LoadClipPicture(previewed_, picture)) return NoPreview();
        int32_t pw = picture.Width(), ph = picture.Height();
        if (pw > w - 2 || ph > h - 2) {
            const double factor = std::max(double(pw) / std::max(1, w - 2), double(ph) / std::max(1, h - 2));
            pw = std::max(2, RoundEven(pw / factor));
            ph = std::max(2, RoundEven(ph / factor));
            picture = ShrinkBitmapSmooth(picture, pw, ph);
        }
        platform::DeviceContext dc(shown);
        dc.DrawBitmap((w - pw) / 2, (h - ph) / 2, picture);
    } else if (IsInImagesFolder(folder) || IsInSymbolsFolder(folder)) {
        platform::Bitmap thumb;
        InlinePreviewCache().GetThumbnail(previewed_, folder, thumb);
        platform::DeviceContext dc(shown);
        dc.DrawBitmap((w - thumb.Width()) / 2, (h - thumb.Height()) / 2, thumb);
    } else {
        platform::Bitmap page;
        ColorRef background = 0xFFFFFF;
        if (!ClipPanelHooks().RenderDocumentPage || !ClipPanelHooks().RenderDocumentPage(previewed_, page, background))
            return NoPreview();
        const Rect trim = TrimRenderedPage(page, background);
        shown.Fill(background);
        platform::DeviceContext dc(shown);
        platform::DeviceContext source(page);
        dc.BitBlt(0, 0, std::min(trim.Width(), w - 4), std::min(trim.Height(), h - 4), &source, trim.left, trim.top,
                  platform::ropSrcCopy);
    }
    PreviewImg->SetPicture(shown);
    previewDrawn_ = true;
}

void TClipLibPanel::ShowLargePreview() {
    const std::string clip = SelectedClip();
    if (clip.empty() || !ClipPanelHooks().ShowImagePreview) return;
    if (IsPictureClip(clip)) {
        platform::Bitmap picture;
        if (LoadClipPicture(clip, picture, 8192)) ClipPanelHooks().ShowImagePreview(picture, clip, true);
        return;
    }
    platform::Bitmap page;
    ColorRef background = 0xFFFFFF;
    if (ClipPanelHooks().RenderDocumentPage && ClipPanelHooks().RenderDocumentPage(clip, page, background))
        ClipPanelHooks().ShowImagePreview(page, clip, false);
}

void TClipLibPanel::FolderChanged() {
    if (!eventsEnabled_) return;
    TClipLibFolder* folder = SelectedFolder();
    if (!folder || folder->Path == shownFolder_) return;
    FillClipList();
    ClipList->SetItemIndex(ClipList->EmptyFolder ? -1 : 0);
    ClipSelected();
    Shell().UpdateUI();
}

void TClipLibPanel::SelectFolderOf(const std::string& clipPath) {
    TClipLibFolder* root = ClipLibrary().Root();
    TClipLibFolder* want = root && !clipPath.empty() ? root->FindByPath(FolderOf(clipPath)) : nullptr;
    if (!want) want = root;
    if (!want) return;
    {
        // Nodes are found through their folders; the tree is small.
        std::vector<TreeNode*> pending;
        for (int t = 0; t < FolderTree->TopCount(); ++t) pending.push_back(FolderTree->TopItem(t));
        while (!pending.empty()) {
            TreeNode* n = pending.back();
            pending.pop_back();
            if (reinterpret_cast<TClipLibFolder*>(n->Data) == want) {
                eventsEnabled_ = false;
                for (TreeNode* p = n->Parent(); p; p = p->Parent()) {
                    p->SetExpanded(true);
                    p->SetIcon(ClipFolderPicture(ClipFolderPictureIndex(reinterpret_cast<TClipLibFolder*>(p->Data), true)));
                }
                FolderTree->SetSelected(n);
                eventsEnabled_ = true;
                return;
            }
            for (int c = 0; c < n->Count(); ++c) pending.push_back(n->Item(c));
        }
    }
}

void TClipLibPanel::Refresh() {
    TClipLibraryFlags& flags = ClipLibraryFlags();
    const int result = ClipLibrary().Rescan();
    flags.Changed = false;
    const std::string recent = Options.ClipLib.RecentClip;
    if (result == ccFoldersChanged || flags.TreeRebuild || !TreeCurrent() || !SelectedFolder()) {
        flags.TreeRebuild = false;
        FillTree();
        SelectFolderOf(recent);
        shownFolder_.clear();
    }
    if (result != ccUnchanged || shownFolder_.empty() || !ClipList->ItemsValid()) {
        FillClipList();
        const std::string name = FileNameOf(recent);
        int32_t index = ClipList->EmptyFolder ? -1 : 0;
        for (size_t i = 0; i < ClipList->Items.size() && !ClipList->EmptyFolder; ++i)
            if (SelectedFolder() && FolderOf(recent) == SelectedFolder()->Path && ClipList->Items[i].Text == name)
                index = int32_t(i);
        ClipList->SetItemIndex(index);
    }
    active_ = true;
    ClipSelected();
    UpdatePreview();
}

// ---- Commands and installation ------------------------------------------------------

bool InsertClip(TDoc& doc, const std::string& clipPath) {
    if (clipPath.empty()) return false;
    if (!platform::FileExists(clipPath)) {
        ShowError("The clip \"" + clipPath + "\" does not exist any more.");
        ClipLibraryFlags().Changed = true;
        return false;
    }
    // The insertion is named "Insert Clip", takes the formats of the text
    // it goes into and stays out of the inserted-files lists.
    struct ClipInsertion {
        const bool outer = std::exchange(ClipLibraryFlags().Inserting, true);
        ~ClipInsertion() { ClipLibraryFlags().Inserting = outer; }
    } inserting;
    if (IsPictureClip(clipPath)) return Shell().InsertPictureFile(doc, clipPath);
    // A text clip goes in without the mark of its last paragraph, so it
    // joins the paragraph it lands in.
    const uint16_t saved = SetDocOpenFlags(dofInsertClip);
    const bool ok = Shell().InsertFileContent(doc, clipPath);
    SetDocOpenFlags(saved);
    return ok;
}

namespace {

Control* MakeClipLibraryPage(TControlBoard& board, Control* sheet) {
    auto* panel = new TClipLibPanel(&board);
    panel->SetParent(sheet);
    panel->SetAlign(alClient);
    return panel;
}

} // namespace

void InstallClipLibrary() {
    TControlBoard::SetPageFactory(cbClipLibrary, MakeClipLibraryPage);
    ClipPanelHooks().RenderDocumentPage = [](const std::string& clip, platform::Bitmap& page, ColorRef& background) {
        TDocPreviewer previewer;
        if (!previewer.LoadFile(clip)) return false;
        background = TDocPreviewer::PageColor();
        return previewer.RenderFirstPage(page);
    };
    // Picture bullets of the list gallery come from the library's Images
    // folders "Bullets" and "Checkmarks", in the library's order.
    SetListGalleryPictureFiles([] {
        std::vector<std::string> files;
        if (!ClipLibrary().Root()) ClipLibrary().Rescan();
        TClipLibFolder* root = ClipLibrary().Root();
        if (!root) return files;
        for (const char* name : {"Images/Bullets/", "Images/Checkmarks/"})
            if (TClipLibFolder* folder = root->FindByPath(ClipLibrary().RootPath() + name))
                for (const TClipEntry& clip : folder->Clips)
                    if (IsPictureClip(clip.Name)) files.push_back(folder->Path + clip.Name);
        return files;
    });
    ClipPanelHooks().ShowImagePreview = [](const platform::Bitmap& picture, const std::string& clip, bool zoomable) {
        ShowImagePreview(picture, clip, zoomable);
    };
    InstallClipPopup();
    TControlBoard::SetPageRefresh(cbClipLibrary, [](Control* panel, TDoc&) {
        if (auto* clips = dynamic_cast<TClipLibPanel*>(panel)) clips->Refresh();
    });
    CommandDialogs().ExecuteClipLibraryOptionsDialog = [] {
        ExecuteClipLibraryOptionsDialog(ClipLibraryRootPath());
        ClipLibraryFlags().Changed = true;
    };
    SetEditCommandService(5200, [](TDoc* doc) {
        if (doc) InsertClip(*doc, Options.ClipLib.RecentClip);
    });
    InstallClipCommands();
    TSaveServices save = SaveServices();
    save.ClipLibraryFolder = [] { return ClipLibraryRootPath(); };
    save.ClipLibraryChanged = [] { ClipLibraryFlags().Changed = true; };
    SetSaveServices(std::move(save));
}
