#pragma once
// The Paragraph dialog: alignment, outline level, indents, spacing, line
// spacing and the line and page break switches of one paragraph format.
// It only edits the record; the caller applies it.
//
// The "Left" value is the paragraph's leftmost edge: for a hanging indent
// it is where the first line starts, and the first-line value beside
// "Outdent" is how far the following lines sit right of it. Spacing of -20
// twips is automatic spacing and shows as "Auto".
#include <cstdint>
#include <functional>

#include "dialogs/DialogValues.h"
#include "document/model/Section.h"
#include "foundation/styles/Formats.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/Menus.h"

// Flag bits of the Paragraph dialog.
enum : uint8_t {
    pfdUndefinedAllowed = 1,  // fields may stay unset (empty edits, grayed boxes)
    pfdOutlineFixed = 2,      // the outline level is not offered and comes back as it came
};

class TParFormatForm : public TStdDlgForm {
public:
    TParFormatForm(platform::ui::Component* owner, const TParFormat& format, const TPageParams& page,
                   uint8_t flags);

    platform::ui::ComboBox* AlignCmbBx = nullptr;
    platform::ui::ComboBox* OutlineLvlCmbBx = nullptr;
    TUpDownEdit* LIUpDnEdt = nullptr;
    TUpDownEdit* RIUpDnEdt = nullptr;
    platform::ui::ComboBox* FICmbBx = nullptr;
    TUpDownEdit* FIUpDnEdt = nullptr;
    TUpDownEdit* SpaceBeforeUpDnEdt = nullptr;
    TUpDownEdit* SpaceAfterUpDnEdt = nullptr;
    platform::ui::ComboBox* LineSpacingCmbBx = nullptr;
    TUpDownEdit* LineSpacingValUpDnEdt = nullptr;
    platform::ui::CheckBox* KeepWithNextChkBx = nullptr;
    platform::ui::CheckBox* KeepIntactChkBx = nullptr;
    platform::ui::CheckBox* PageBreakChkBx = nullptr;
    platform::ui::CheckBox* WidowChkBx = nullptr;
    platform::ui::CheckBox* NoHyphenChkBx = nullptr;
    platform::ui::Button* CopyFrmtBtn = nullptr;
    platform::ui::Button* PasteFrmtBtn = nullptr;
    platform::ui::Button* DefBtn = nullptr;
    TDlgFormManager* Manager = nullptr;
    // With pfdUndefinedAllowed: "Set Undefined State" on the fields, run
    // for the field in PopupComponent.
    platform::ui::PopupMenu* UndefMenu = nullptr;

    TParFormat Format{};
    TPageParams Page{};
    uint8_t Flags = 0;
    uint8_t LineSpacingKind = 1;  // 0 points, 1 lines

    void ControlChange(platform::ui::Component* sender);
    void FICmbBxChange();
    void FIChanged();
    void LineSpacingCmbBxChange();
    void CopyFrmtBtnClick();
    void PasteFrmtBtnClick();
    void DefBtnClick();
    // The word of the field becomes not set.
    void SetUndefValMenuItemClick(platform::ui::Component* field);
    void GetDataFromControls();
    void SetDataToControls();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void SetLineSpacingKind(uint8_t kind);
    void HangingToShownLeft();
    int32_t TextWidth() const;
};

// What the dialog takes from the program around it; members may stay empty
// ("Default..." is then disabled).
struct TParFormatServices {
    // "Default...": asks, and on Yes changes the default template.
    TApplyToDefaultTemplate ApplyToDefaultTemplate;
    // Copy filled the paragraph-format clipboard (lists showing it repaint).
    std::function<void()> FormatClipboardChanged;
};
void SetParFormatServices(TParFormatServices services);

// Runs the dialog on the format; on OK the format holds all the dialog's
// words and the result is true.
bool ExecuteParagraphFormatDialog(TParFormat& format, const TPageParams& page, uint8_t flags, int32_t helpContext);

// Called with the dialog before it shows (tests drive it from here).
using TParFormatShownHook = std::function<void(TParFormatForm& form)>;
TParFormatShownHook SetParFormatShownHook(TParFormatShownHook hook);
