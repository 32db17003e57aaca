#pragma once
// The Style dialog: the whole style list of a document, as a tree by
// based-on style or as a flat list. Styles are created, modified, deleted,
// imported and re-based on a working copy of the list; OK hands the copy,
// with which of the document's styles were deleted or changed, to the
// caller, who commits it as one undoable step. Apply also applies the
// selected style to the selection.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

class TDoc;
class TFormatStyleListInfo;
class TStyleList;
namespace platform::ui {
class Button;
class Label;
class RadioButton;
class TreeNode;
class TreeView;
}

// The working list's bookkeeping: per style (by current position) its
// position in the document's list when the dialog opened, -1 for a style
// made or imported here.
struct TStyleListWork {
    TFormatStyleListInfo& Info;
    std::vector<int32_t> Initial;
    // Records the style as changed (once), by its initial position.
    void MarkChanged(int32_t current);
    // Records the style and every style based on it, further down too.
    void MarkChangedWithDescendants(int32_t current);
};

// Asks and deletes the style (and on Yes the styles based on it) from the
// working list; selected follows the based-on style. False when refused or
// cancelled (nothing changed).
bool ConfirmAndDeleteStyle(TStyleListWork& work, int32_t& selected);
// Runs the Import Styles dialog and imports the chosen styles into the
// working list, replacing same-named ones after asking; selected becomes
// the first added (else replaced) style. False when cancelled.
bool ImportStylesIntoList(TStyleListWork& work, int32_t& selected);

// Edits the style (flags of the style editor) in the working list; false
// when the editor was cancelled.
bool EditStyleInList(TStyleListWork& work, int32_t index, uint32_t flags);
// Adds "Style n" (the smallest n no style is named) and edits it; selected
// becomes it. False, with the style taken out again, when cancelled.
bool NewStyleInList(TStyleListWork& work, int32_t& selected);

// One change of the document's styles outside the dialog (the Styles
// page's commands) on a working copy, committed as one undoable step;
// `current` is the style acted on and, on success, the one to highlight.
// False when refused or cancelled, every list definition as it was.
enum TStyleListEdit : uint8_t { sleNew, sleModify, sleDelete, sleImport };
bool EditDocumentStyles(TDoc& doc, TStyleListEdit edit, int32_t& current);

class TEditStyleListForm : public TStdDlgForm {
public:
    TEditStyleListForm(platform::ui::Component* owner, TFormatStyleListInfo& info);

    platform::ui::TreeView* StyleTreeView = nullptr;
    platform::ui::RadioButton* TreeRadBtn = nullptr;
    platform::ui::RadioButton* ListRadBtn = nullptr;
    platform::ui::Button* NewStyleBtn = nullptr;
    platform::ui::Button* EditStyleBtn = nullptr;
    platform::ui::Button* DelStyleBtn = nullptr;
    platform::ui::Button* ImportStylesBtn = nullptr;
    platform::ui::Label* StyleDescStrLbl = nullptr;

    TStyleListWork Work;
    int32_t Selected = 0;

    // The tree's node of a style; nullptr when absent.
    platform::ui::TreeNode* FindStyleNode(int32_t style) const;
    void StyleTreeViewChange();
    void StyleViewRadBtnsClick();
    void NewStyleBtnClick();
    void EditStyleBtnClick();
    void DelStyleBtnClick();
    void ImportStylesBtnClick();
    // Re-basing by dragging one style onto another.
    void BeginDrag(int32_t style);
    bool AcceptsDrop(int32_t target) const;
    bool DropOn(int32_t target);
    int32_t Dragged() const { return dragged_; }
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void BuildTree();
    void ShowDescription();
    bool Validate();
    bool EditStyle(int32_t index, uint32_t flags);
    int32_t dragged_ = -1;
    std::vector<int32_t> draggedFamily_;
    bool updating_ = false;
};

// Runs the dialog on the document's styles. On OK (also Apply) true; the
// info then holds the working list (none when nothing changed) and the
// style to apply (-1 none) with the list definitions as they were.
// Otherwise every list definition is put back.
bool ExecuteStyleListDialog(TFormatStyleListInfo& info, TDoc& doc);

// Called with the dialog before it shows (tests drive it from here).
using TStyleListShownHook = std::function<void(TEditStyleListForm& form)>;
TStyleListShownHook SetStyleListShownHook(TStyleListShownHook hook);
