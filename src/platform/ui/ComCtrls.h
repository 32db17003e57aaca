#pragma once
// The common controls: page control with tab sheets, tree view, list view
// (report style), track bar, up-down, status bar and progress bar.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Controls.h"

namespace platform::ui {

class PageControl;

class TabSheet : public Control {
public:
    explicit TabSheet(Component* owner);
    ~TabSheet() override;
    PageControl* GetPageControl() const { return pageControl_; }
    void SetPageControl(PageControl* pc); // nullptr: takes the sheet out
    int PageIndex() const;
    void SetText(const std::string& text) override;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
private:
    friend class PageControl;
    PageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

using TabChangingEvent = std::function<void(Component* sender, bool& allowChange)>;

class PageControl : public Control {
public:
    explicit PageControl(Component* owner);
    ~PageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet* Pages(int index) const;
    TabSheet* ActivePage() const;
    void SetActivePage(TabSheet* sheet);
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int index); // by the program: no OnChanging/OnChange
    // The user's page change: OnChanging may refuse, then OnChange.
    TabChangingEvent OnChanging;
    void SelectNextPage(bool forward);
protected:
    void AlignRemainder(const Rect& rest) override;
private:
    friend class TabSheet;
    void Insert(TabSheet* s);
    void RemoveSheet(TabSheet* s);
    void SyncTabs();
    void ShowActive();
    void UserSelects(int tabIndex);
    std::vector<TabSheet*> pages_;
    int active_ = -1;
    bool syncing_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- Tree view --------------------------------------------------------------

class TreeView;

class TreeNode {
public:
    std::string Text() const;
    void SetText(const std::string& text);
    intptr_t Data = 0;
    TreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TreeNode* Item(int index) const;
    bool Expanded() const;
    void SetExpanded(bool v);
    int Index() const;
    // The small picture before the text (a transparent bitmap leaves out
    // its transparent colour); an empty bitmap removes it.
    void SetIcon(const platform::Bitmap& icon);
    struct Impl;
private:
    friend class TreeView;
    TreeNode() = default;
    TreeView* tree_ = nullptr;
    TreeNode* parent_ = nullptr;
    std::vector<TreeNode*> children_;
    void* item_ = nullptr; // the toolkit's item
};

class TreeView : public Control {
public:
    explicit TreeView(Component* owner);
    ~TreeView() override;
    // nullptr parent: a top-level node. The view owns its nodes.
    TreeNode* AddChild(TreeNode* parent, const std::string& text, intptr_t data = 0);
    void DeleteNode(TreeNode* node);
    void Clear();
    int TopCount() const { return static_cast<int>(roots_.size()); }
    TreeNode* TopItem(int index) const;
    int Count() const { return static_cast<int>(all_.size()); }
    TreeNode* Selected() const;
    void SetSelected(TreeNode* node); // no OnChange
    void FullExpand();
    // OnChange runs when the user selects another node.

    // The node under a client point, or nullptr; a node's row in client
    // points (empty while it is not shown).
    TreeNode* NodeAt(int x, int y) const;
    Rect NodeRect(const TreeNode* node) const;
    // Moving nodes by dragging, inside the view: with OnNodeDrop set, a node
    // pressed with the left button and moved past the drag threshold is
    // dragged; OnDragAccept says which node it may be dropped on (the
    // accepted node shows as the drop target), and releasing the button
    // over such a node runs OnNodeDrop. The view's nodes stay as they are:
    // the handler makes the change. Escape ends the drag without a drop.
    std::function<bool(TreeNode* dragged, TreeNode* target)> OnDragAccept;
    std::function<void(TreeNode* dragged, TreeNode* target)> OnNodeDrop;
    // The node being dragged (nullptr while no drag runs) and the node it
    // would drop on now.
    TreeNode* Dragged() const { return dragging_ ? pressed_ : nullptr; }
    TreeNode* DropTarget() const { return dropTarget_; }
    void WndProc(Message& m) override;
private:
    friend class TreeNode;
    friend struct TreeViewportMouse;
    TreeNode* NodeOfItem(void* item) const;
    void DragMouse(uint32_t msg, int x, int y, bool leftHeld);
    void EndDrag();
    std::vector<TreeNode*> roots_;
    std::vector<std::unique_ptr<TreeNode>> all_;
    bool syncing_ = false;
    TreeNode* pressed_ = nullptr;
    TreeNode* selectedBeforeDrag_ = nullptr;
    TreeNode* dropTarget_ = nullptr;
    int pressX_ = 0, pressY_ = 0;
    bool dragging_ = false;
};

// ---- List view (report style) -------------------------------------------------

class ListView : public Control {
public:
    explicit ListView(Component* owner);
    void AddColumn(const std::string& caption, int width);
    int ColumnCount() const;
    int AddItem(const std::string& caption, intptr_t data = 0);
    void SetSubItem(int index, int column, const std::string& text); // column 1 = first sub-item
    std::string ItemText(int index, int column = 0) const;
    intptr_t ItemData(int index) const;
    int ItemCount() const;
    void DeleteItem(int index);
    void Clear();
    int ItemIndex() const;
    void SetItemIndex(int index); // no OnChange
    bool RowSelect = true;
    // OnChange runs when the user selects another item; OnDblClick on a double click.
private:
    bool syncing_ = false;
};

// ---- Track bar, up-down, progress bar -------------------------------------------

enum TrackBarOrientation : uint8_t { trHorizontal, trVertical };

class TrackBar : public Control {
public:
    explicit TrackBar(Component* owner, TrackBarOrientation o = trHorizontal);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetRange(int min, int max);
    void SetPosition(int pos); // fires OnChange when it changes
    void SetFrequency(int ticks);
    void SetPageSize(int n);
};

enum UpDownButton : uint8_t { btNext, btPrev };
using UpDownClickEvent = std::function<void(Component* sender, UpDownButton button)>;

class UpDown : public Control {
public:
    explicit UpDown(Component* owner);
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Position() const { return position_; }
    void SetPosition(int p);
    // Up is btNext (position grows), down btPrev; OnClick runs after the move.
    UpDownClickEvent OnClickButton;
    void ClickButton(UpDownButton b);
private:
    int position_ = 0;
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(Component* owner);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetRange(int min, int max);
    void SetPosition(int pos);
    int Step = 10;
    void StepIt();
    void StepBy(int delta);
};

// ---- Status bar ---------------------------------------------------------------------

struct StatusPanel {
    std::string Text;
    int Width = 50;
    Alignment Align = taLeftJustify;
    bool Bevel = true;
    // What the panel shows, for its owner: any number it likes (-1 for a filler).
    int Kind = -1;
    // Painted by OnDrawPanel instead of as text.
    bool OwnerDraw = false;
    // The tooltip while the mouse rests on the panel (empty: none).
    std::string Hint;
};

// Paints an owner-drawn panel into its rectangle (client pixels).
using DrawPanelEvent = std::function<void(platform::DeviceContext& dc, int index, const Rect& rect)>;
// The tooltip of the panel under a client point; the panel's own Hint when unset.
using PanelHintEvent = std::function<std::string(int index, int x, int y)>;

class StatusBar : public Control {
public:
    explicit StatusBar(Component* owner);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    StatusPanel& Panel(int index);
    void AddPanel(const StatusPanel& p);
    void SetPanelText(int index, const std::string& text);
    void ClearPanels();
    // Simple mode shows SimpleText in place of the panels.
    bool SimplePanel() const { return simple_; }
    void SetSimplePanel(bool v);
    std::string SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);
    // The panel at a client x, or -1.
    int PanelAt(int x) const;
    // A panel's rectangle in client pixels (empty for an index outside).
    Rect PanelRect(int index) const;
    // The tooltip the bar shows at a client point: OnPanelHint's, else the panel's Hint.
    std::string HintAt(int x, int y) const;
    DrawPanelEvent OnDrawPanel;
    PanelHintEvent OnPanelHint;
    void WndProc(Message& m) override;
protected:
    void PaintControl(platform::DeviceContext& dc) override;
private:
    std::vector<StatusPanel> panels_;
    bool simple_ = false;
    std::string simpleText_;
};

} // namespace platform::ui
