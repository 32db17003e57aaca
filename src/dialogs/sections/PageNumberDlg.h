#pragma once
// The page-number dialogs: "Insert Page Numbers" chooses where automatic
// page numbers go (header or footer, alignment, first page), with a page
// thumbnail; "Page Numbering Format" chooses a section's number style and
// whether its numbers continue from the section before or start anew.
#include <cstdint>
#include <functional>

#include "document/model/Section.h"
#include "document/undo/SectionSubOperations.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;

inline constexpr int32_t MaxPageNumberStart = 32766;

class TPageNumForm : public TStdDlgForm {
public:
    // formatCommand runs "Page Numbering Format" and tells whether the
    // numbering changed; empty: no "Format..." button.
    TPageNumForm(platform::ui::Component* owner, const TPageNumOptions& placement, const TPageParams& page,
                 std::function<bool()> formatCommand);

    platform::ui::ComboBox* PositionCmbBx = nullptr;
    platform::ui::ComboBox* AlignmentCmbBx = nullptr;
    platform::ui::CheckBox* FirstPageChkBx = nullptr;
    platform::ui::Button* FormatBtn = nullptr;
    platform::ui::Image* PreviewImage = nullptr;

    TPageNumOptions Placement{};
    TPageParams Page{};

    void ControlChange();
    void FormatBtnClick();
    void PaintPreview();

private:
    std::function<bool()> formatCommand_;
};

// On OK the placement takes the dialog's choices; true on OK.
bool ExecutePageNumbersDialog(TPageNumOptions& placement, const TPageParams& page,
                              std::function<bool()> formatCommand);

class TPgnFmtForm : public TStdDlgForm {
public:
    TPgnFmtForm(platform::ui::Component* owner, const TPageNumbering& numbering);

    platform::ui::ComboBox* FormatCmbBx = nullptr;
    platform::ui::RadioButton* ContinueBtn = nullptr;
    platform::ui::RadioButton* StartAtBtn = nullptr;
    TUpDownEdit* StartAtEdt = nullptr;

    TPageNumbering Numbering{};

    void ContinueBtnClick();
    void StartAtBtnClick();
    void StartAtChange();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    bool showing_ = false;
};

// True on OK; the record is rewritten only when the style or the start
// changed.
bool ExecutePageNumberFormatDialog(TPageNumbering& numbering);

// The Page Numbering Format command: the numbering of the section of the
// header or footer being edited, else of the paragraph at the selection
// start, through the dialog; a change goes in as one undo step. True on OK.
bool RunPageNumberFormatCommand(TDoc& doc);

// Called with the dialogs before they show (tests drive them from here).
using TPageNumShownHook = std::function<void(TPageNumForm& form)>;
using TPgnFmtShownHook = std::function<void(TPgnFmtForm& form)>;
TPageNumShownHook SetPageNumShownHook(TPageNumShownHook hook);
TPgnFmtShownHook SetPgnFmtShownHook(TPgnFmtShownHook hook);
