#pragma once
// The Font dialog: face, size, underline, effects, scale, character
// spacing, raise/lower and kerning of one character format. It only edits
// the record; the caller applies it. Words the user leaves alone keep their
// value, "not set" (a mixed selection) included, and the language never
// comes back set, so applying the result never changes it.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/styles/Formats.h"
#include "dialogs/DialogValues.h"
#include "foundation/ui/ColorPalForm.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

class TDoc;

// Flag bits of the Font dialog.
enum : uint8_t {
    ffdUndefinedAllowed = 1,  // fields may stay unset (empty edits, grayed boxes)
    ffdNoHighlight = 4,       // the highlight colour is not offered
    ffdAnyHighlight = 8,      // the highlight may be "(Any)" (find formats)
};

// The highlight value that stands for any highlight in find formats.
inline constexpr int32_t kAnyHighlight = int32_t(0xFE000000u);

// What the dialog takes from the program around it; members may stay empty
// (their buttons are then disabled).
struct TFontFormatServices {
    // The character-format clipboard the font commands share: false when
    // it holds nothing.
    std::function<bool(TCharFormat& format)> ReadFormatClipboard;
    std::function<void(const TCharFormat& format)> WriteFormatClipboard;
    // "Default...": asks, and on Yes changes the default template.
    TApplyToDefaultTemplate ApplyToDefaultTemplate;
    // The active document's first selected range up to its paragraph's end
    // ("" without a selection): the sample when no caller set one.
    std::function<std::u16string()> SelectionText;
};
void SetFontFormatServices(TFontFormatServices services);

// The sample text a caller wants the preview to show (a note mark, a list
// number); set just before the dialog opens and cleared after it.
extern std::u16string FontPreviewText;

class TFontFormatForm : public TStdDlgForm {
public:
    TFontFormatForm(platform::ui::Component* owner, const TCharFormat& format, uint8_t flags);

    platform::ui::Edit* FontNameEdt = nullptr;
    platform::ui::ListBox* FontNameLstBx = nullptr;
    TValidationEdit* FontSizeEdt = nullptr;
    platform::ui::ListBox* FontSizeLstBx = nullptr;
    platform::ui::ComboBox* UStyleCmbBx = nullptr;
    TColorPalComboBox* HiliteCmbBx = nullptr;
    TColorPalComboBox* ColorCmbBx = nullptr;
    TColorPalComboBox* UColorCmbBx = nullptr;
    platform::ui::Button* CopyFrmtBtn = nullptr;
    platform::ui::Button* PasteFrmtBtn = nullptr;
    platform::ui::Button* DefBtn = nullptr;
    platform::ui::Image* PreviewImg = nullptr;
    platform::ui::CheckBox* BoldChkBx = nullptr;
    platform::ui::CheckBox* ItalicChkBx = nullptr;
    platform::ui::CheckBox* StrikeChkBx = nullptr;
    platform::ui::CheckBox* DblStrikeChkBx = nullptr;
    platform::ui::CheckBox* SuperChkBx = nullptr;
    platform::ui::CheckBox* SubChkBx = nullptr;
    platform::ui::CheckBox* SmallCapsChkBx = nullptr;
    platform::ui::CheckBox* AllCapsChkBx = nullptr;
    platform::ui::CheckBox* ShadowChkBx = nullptr;
    platform::ui::CheckBox* OutlineChkBx = nullptr;
    platform::ui::CheckBox* EmbossChkBx = nullptr;
    platform::ui::CheckBox* EngraveChkBx = nullptr;
    TUpDownEdit* CharScaleUpDnEdt = nullptr;
    platform::ui::ComboBox* IntervalTypeCmbBx = nullptr;
    TUpDownEdit* IntervalValUpDnEdt = nullptr;
    platform::ui::ComboBox* LocatTypeCmbBx = nullptr;
    TUpDownEdit* LocatValUpDnEdt = nullptr;
    platform::ui::CheckBox* KerningChkBx = nullptr;
    TUpDownEdit* KerningUpDnEdt = nullptr;
    TDlgFormManager* Manager = nullptr;
    // With ffdUndefinedAllowed: "Set Undefined State" on the fields, run
    // for the field in PopupComponent.
    platform::ui::PopupMenu* UndefMenu = nullptr;

    TCharFormat Format{};
    std::string FontName;
    uint8_t Flags = 0;

    void ControlChange(platform::ui::Component* sender);
    // The word of the field becomes not set.
    void SetUndefValMenuItemClick(platform::ui::Component* field);
    void GetDataFromControls(platform::ui::Component* sender);
    void SetDataToControls();
    void DlgButtonClick(platform::ui::Component* sender) override;
    void CopyFrmtBtnClick();
    void PasteFrmtBtnClick();
    void DefBtnClick();
    // The sample the preview shows (FontPreviewText, the selection, the
    // font name or "Preview").
    std::u16string PreviewSample() const;
    void UpdatePreview();

private:
    // The typed name resolved and every edit valid (each reports itself).
    bool CheckEntries();
    std::string openedName_;
    bool writing_ = false;
};

// Runs the dialog on the format; on OK the format holds the choice (its
// language not set) and the result is true.
bool ExecuteFontFormatDialog(TCharFormat& format, uint8_t flags, int32_t helpContext);

// Called with the dialog before it shows (tests drive it from here).
using TFontFormatShownHook = std::function<void(TFontFormatForm& form)>;
TFontFormatShownHook SetFontFormatShownHook(TFontFormatShownHook hook);
