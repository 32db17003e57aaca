#pragma once
// The Columns dialog: the column layout of the sections of a scope (the
// number of columns, equal or individual widths and spacings, a line
// between them), picked from ready-made layouts or typed, with a page
// thumbnail of the result. OK applies it to the scope as one undo step.
#include <cstdint>
#include <functional>
#include <vector>

#include "document/model/Section.h"
#include "editing/structure/ColumnLayouts.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;

// The ready-made layouts the dialog offers, in the order of its boxes.
inline constexpr int32_t ColumnsDialogPresets[5] = {cpOne, cpTwo, cpThree, cpLeft, cpRight};

class TColumnEditForm : public TStdDlgForm {
public:
    TColumnEditForm(platform::ui::Component* owner, TDoc& doc);

    platform::ui::Image* PresetBoxes[5] = {};
    platform::ui::Label* PresetLabels[5] = {};  // their accelerators pick the layout
    TUpDownEdit* CountEdit = nullptr;
    platform::ui::CheckBox* LineBetweenChkBx = nullptr;
    platform::ui::CheckBox* EqualChkBx = nullptr;
    platform::ui::Label* RowLabels[3] = {};
    TUpDownEdit* WidthEdits[3] = {};
    TUpDownEdit* SpacingEdits[3] = {};
    platform::ui::Label* WidthHeader = nullptr;
    platform::ui::Label* SpacingHeader = nullptr;
    platform::ui::Label* ColumnHeader = nullptr;
    platform::ui::ScrollBar* RowScrollBar = nullptr;
    platform::ui::ComboBox* ApplyToCmbBx = nullptr;
    platform::ui::Image* PreviewImage = nullptr;
    TDlgFormManager* Manager = nullptr;

    TSectFormat Layout{};
    TPageParams Page{};      // the caret's page
    int32_t FirstShown = 0;  // the column in the first of the three rows
    std::vector<int32_t> Scopes;  // the scope number of each "Apply to" item

    // The scope chosen in "Apply to"; -1 when none.
    int32_t Scope() const;
    // Whether the preset box shows the dialog's layout (its frames).
    bool PresetMarked(int box) const;

    void PresetClick(int box);
    void ControlChange(platform::ui::Component* sender);
    void ReadControl(platform::ui::Component* sender);
    void ShowLayout();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void PaintPresets();
    void PaintPreview();
    int32_t ColumnCount() const;  // 0 when mixed
    TColumnPresets presets_{};
};

// The dialog on the document's selection; on OK the layout goes to the
// chosen scope (Print Layout view, the scope remembered). True on OK.
bool ExecuteColumnsDialog(TDoc& doc);

// Called with the dialog before it shows (tests drive it from here).
using TColumnsShownHook = std::function<void(TColumnEditForm& form)>;
TColumnsShownHook SetColumnsShownHook(TColumnsShownHook hook);
