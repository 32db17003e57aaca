#pragma once
// The Page Settings dialog: paper size and orientation, margins (optionally
// mirrored), header and footer distances, the odd/even and first-page
// header flags and suppressed endnotes, for the sections of a scope. It
// refuses margins that leave no room for text, holds the margins against
// the printer's printable area when a printer can tell it, and asks before
// a change reaches sections joined by continuous breaks. OK applies the
// page to the scope as one undo step.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/model/Positions.h"
#include "document/model/Section.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"

class TDoc;

// The smallest margins a printer can print, twips.
struct TPageMinMargins {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// The default printer's minimum margins for a page size and orientation;
// false when no printer tells (then nothing is held against them).
using TPrinterMinMarginsHook = std::function<bool(const TPageParams& page, TPageMinMargins& min)>;
TPrinterMinMarginsHook SetPrinterMinMarginsHook(TPrinterMinMarginsHook hook);

// Asks whether the page settings become those of the default template and,
// on Yes, runs the change on the template document. Empty: "&Default..."
// is disabled.
using TDefaultTemplateHook =
    std::function<bool(const std::string& question, const std::function<void(TDoc& templ)>& change)>;
TDefaultTemplateHook SetPageDefaultTemplateHook(TDefaultTemplateHook hook);

// How a caller opens the dialog: the ruler opens it for one section, on a
// page of its own choosing, and applies the result itself.
struct TPageSettingsCall {
    bool SectionOnly = false;   // "Apply to" holds only "This section"
    bool CallerApplies = false; // no question about continuous sections
    int32_t Page = -1;          // the tab page to open; -1: the one shown last
};

// The result of the checks on OK.
enum TPageCheck : uint8_t { pcPass = 0, pcFail = 1, pcStay = 2 };

// Refuses margins that leave less than 180 twips of text (messages), then
// holds the margins (and, when any section has a header or footer, the two
// distances) against the printer's minimum: Yes raises them and keeps the
// dialog open (pcStay, `page` changed), No passes, Cancel fails.
TPageCheck ValidatePageMargins(TDoc& doc, TPageParams& page);

// For "This section" and "Selected sections": when the sections share
// their page with neighbours through continuous breaks, asks whether the
// whole run changes (Yes: `range` is the run, `rangeSet` true), or the
// sections are separated (No: no range), or the dialog stays (Cancel:
// false). Other scopes pass without a range.
bool CheckContinuousSections(TDoc& doc, int32_t scope, TFragment& range, bool& rangeSet);

class TPageFormatForm : public TStdDlgForm {
public:
    TPageFormatForm(platform::ui::Component* owner, TDoc& doc, const TPageParams& page, const TPageSettingsCall& call);

    platform::ui::PageControl* Pages = nullptr;
    platform::ui::TabSheet* MarginsPage = nullptr;
    platform::ui::TabSheet* FormatPage = nullptr;
    platform::ui::TabSheet* LayoutPage = nullptr;
    TUpDownEdit* TopMarginUpDnEdt = nullptr;
    TUpDownEdit* BottomMarginUpDnEdt = nullptr;
    TUpDownEdit* LeftMarginUpDnEdt = nullptr;
    TUpDownEdit* RightMarginUpDnEdt = nullptr;
    TUpDownEdit* HeadMargUpDnEdt = nullptr;
    TUpDownEdit* FootMargUpDnEdt = nullptr;
    TUpDownEdit* PageWidthUpDnEdt = nullptr;
    TUpDownEdit* PageHeightUpDnEdt = nullptr;
    platform::ui::Label* LeftLabel = nullptr;
    platform::ui::Label* RightLabel = nullptr;
    platform::ui::CheckBox* MirrorMarginChkBx = nullptr;
    platform::ui::ComboBox* PredefPageInfoCmbBx = nullptr;
    platform::ui::RadioButton* PortraitRadBtn = nullptr;
    platform::ui::RadioButton* LandscapeRadBtn = nullptr;
    // A small page upright and on its side beside the two buttons; the one
    // of the page's orientation is drawn as paper, the other greyed.
    platform::ui::Image* PortraitImage = nullptr;
    platform::ui::Image* LandscapeImage = nullptr;
    platform::ui::CheckBox* DifferHeadFootChkBx = nullptr;
    platform::ui::CheckBox* DifferFirstPageChkBx = nullptr;
    platform::ui::CheckBox* SuppressEndnotesChkBx = nullptr;
    platform::ui::ComboBox* ApplyToCmbBx = nullptr;
    platform::ui::Image* PreviewImage = nullptr;
    platform::ui::Button* DefaultBtn = nullptr;
    platform::ui::Button* CopyBtn = nullptr;
    platform::ui::Button* PasteBtn = nullptr;
    TDlgFormManager* Manager = nullptr;

    TPageParams Page{};
    std::vector<int32_t> Scopes;  // the scope of each "Apply to" item
    TFragment Range{};
    bool RangeSet = false;

    int32_t Scope() const;
    // The paper list's item for the page: 0..34, or the appended "custom".
    bool ShowsCustom() const { return customShown_; }

    void ControlChange(platform::ui::Component* sender);
    void PaperSelect();
    void OrientationClick(uint8_t orientation);
    void CopyClick();
    void PasteClick();
    void DefaultClick();
    void ShowPage();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void ReadControl(platform::ui::Component* sender);
    void PaintPreview();
    void PaintOrientationPictures();
    bool EditsValid();
    TDoc& doc_;
    TPageSettingsCall call_;
    bool customShown_ = false;
    bool updating_ = false;  // the form writes its controls: their events wait
};

// The dialog on a copy of `page`: true on OK with the page, the scope and
// (when the user agreed to change a whole continuous run) the range.
bool ExecutePageSettingsDialog(TDoc& doc, TPageParams& page, int32_t& applyTo, TFragment& range, bool& rangeSet,
                               const TPageSettingsCall& call = {});
// The File | Page Settings command: the dialog on the caret's page, OK
// applied to the scope as one undo step. True when applied.
bool RunPageSettingsCommand(TDoc& doc);

// Called with the dialog before it shows (tests drive it from here).
using TPageSettingsShownHook = std::function<void(TPageFormatForm& form)>;
TPageSettingsShownHook SetPageSettingsShownHook(TPageSettingsShownHook hook);
// Forgets the "Copy" clipboard and the page shown last (tests).
void ResetPageSettingsState();
