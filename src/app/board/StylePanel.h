#pragma once
// The Styles page of the Control Board: the document's styles as a list
// sorted by name or as a tree that follows the based-on relation. A double
// click applies the highlighted style to the selection; a style re-based in
// the tree takes another parent, never itself, its parent or a descendant.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Controls.h"

class TDoc;
class TStyleList;

namespace platform::ui {
class CheckBox;
class Label;
class ListBox;
class RadioButton;
class TreeView;
}

// Every style's display name (its name when it has none) with its index,
// sorted alphabetically.
std::vector<std::pair<std::string, int32_t>> SortedStyleNames(const TStyleList& styles);
// Fills the tree: roots are the styles based on none, under each node the
// styles based on it, each level alphabetical.
void BuildStyleTree(platform::ui::TreeView& tree, const TStyleList& styles);
// Whether the dragged style may be based on the target.
bool CanRebaseStyle(const TStyleList& styles, int32_t dragged, int32_t target);
// Bases the style on the target as one undoable change; false when refused.
bool RebaseStyle(TDoc& doc, int32_t dragged, int32_t target);
// Applies a style to the document's selection as one undoable change.
bool ApplyStyleToSelection(TDoc& doc, int32_t style);

class TStylePanel : public platform::ui::Control {
public:
    explicit TStylePanel(platform::ui::Component* owner);
    ~TStylePanel() override;
    void Refresh(TDoc& doc, bool stylesChanged = false);
    void ArrangeControls(int width);
    // The highlighted row's style index, or -1.
    int32_t HighlightedStyle() const;
    void ApplyHighlighted();
    // New (9600), Modify (9601), Delete (9610) and Import (9625) on the
    // document's styles, each one undoable step; true when they changed.
    bool EditStyles(int32_t command);
    // 9609: the highlighted style takes the selection's formatting.
    void UpdateHighlightedFromSelection();
    // 9620: selects every paragraph of the highlighted style in the part
    // of the document being edited (the header/footer, or the text and
    // notes); says so when there is none.
    void SelectStyleParagraphs();
    // The document closes: the page lets go of it.
    void ForgetDocument(const TDoc* doc);
    platform::ui::ListBox* List = nullptr;
    platform::ui::TreeView* Tree = nullptr;
    platform::ui::RadioButton* TreeBtn = nullptr;
    platform::ui::RadioButton* ListBtn = nullptr;
    platform::ui::CheckBox* Descriptions = nullptr;
    void WndProc(platform::ui::Message& m) override;

private:
    // A row: the style's name drawn in its own formatting.
    void DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected);
    TDoc* doc_ = nullptr;
    platform::ui::Label* label_ = nullptr;
    int32_t styleCount_ = -1;
    bool updating_ = false;
};

TStylePanel* StylePanel();
