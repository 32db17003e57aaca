#pragma once
// The Picture dialog: the size of one or more pictures or objects at once,
// as a width and height in the user's unit or as scales in percent, with
// the aspect ratio locked and "zoom to fit page". OK hands back the edited
// format records; the command applies them as one undo step.
#include <cstdint>
#include <functional>
#include <vector>

#include "document/model/DocObjects.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"

class TDoc;

class TObjectFormatForm : public TStdDlgForm {
public:
    // formats: one record per object, the object at the caret first; at
    // least one.
    TObjectFormatForm(platform::ui::Component* owner, const std::vector<TObjectFormat>& formats);

    TUpDownEdit* WidthEdt = nullptr;
    TUpDownEdit* HeightEdt = nullptr;
    TUpDownEdit* ZoomWidthEdt = nullptr;
    TUpDownEdit* ZoomHeightEdt = nullptr;
    platform::ui::CheckBox* LockAspectChkBx = nullptr;
    platform::ui::CheckBox* FitPageChkBx = nullptr;

    // Scales in thousandths of a percent, NotSet when the objects differ.
    int32_t ScaleX = 0;
    int32_t ScaleY = 0;
    bool Lock = false;
    int32_t Fit = 0;           // 0, 1, or NotSet when the objects differ
    bool SameSize = true;      // every object has the first one's natural size
    int32_t NaturalWidth = 0;  // twips, of the first object
    int32_t NaturalHeight = 0;

    // Whether the size edits can stand for the scales: one natural size,
    // and not 0 (a damaged file), which no scale could be read from.
    bool SizeUsable() const;
    void ControlChange(platform::ui::Component* sender);
    void Refresh(platform::ui::Component* except);
    // The records with the dialog's choice applied.
    std::vector<TObjectFormat> Result(std::vector<TObjectFormat> formats) const;
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    bool updating_ = false;
};

// The dialog on the formats; true on OK, the records then hold the choice.
bool ExecutePictureFormatDialog(std::vector<TObjectFormat>& formats);
// The Format Picture command: the selected objects of the document, their
// new formats applied as one undo step. True on OK.
bool RunPictureFormatCommand(TDoc& doc);

// Called with the dialog before it shows (tests drive it from here).
using TPictureFormatShownHook = std::function<void(TObjectFormatForm& form)>;
TPictureFormatShownHook SetPictureFormatShownHook(TPictureFormatShownHook hook);
