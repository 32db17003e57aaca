#pragma once
// The Options dialog: six pages of general settings edited on a private
// copy of the options record and of the current colour scheme. Nothing of
// the copy reaches the running program before OK, except what "Apply" on
// the Colors page, the Optional Messages and Font Sizes dialogs and the
// spellchecker setup change at once; Cancel undoes each of them.
//
// "Load from File..." restarts the program on a chosen settings file: our
// own executable is started with an argument vector ("-lsi", "-sfn", the
// path), never through one command string, so no character of a path can
// add switches.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/ColorPalForm.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/DlgFormManager.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

// The built-in colour schemes: a name and the scheme as hexadecimal text.
struct TBuiltInColorScheme {
    const char* Name;
    const char* Text;
};
constexpr int kBuiltInColorSchemeCount = 17;
extern const TBuiltInColorScheme kBuiltInColorSchemes[kBuiltInColorSchemeCount];
// The names of the 13 colour slots, in slot order.
extern const char* const kColorSlotNames[kColorSlotCount];

// What the dialog reaches outside its own layer. Every member may stay
// empty: a sub-dialog's button is then disabled, a refresh is skipped.
struct TOptionsDialogHooks {
    // --- Sub-dialogs ---------------------------------------------------------------
    // The word list editor on `list` with `offered` as the entries to pick
    // from; true on OK (the list then holds the result).
    std::function<bool(std::vector<std::string>& list, const std::vector<std::string>& offered,
                       const std::string& caption, const std::string& label)>
        EditStringList;
    // The optional-message answers (one byte per message), edited in place;
    // true on OK.
    std::function<bool(std::vector<uint8_t>& answers)> ExecuteOptionalMessagesDialog;
    // The templates of new documents in the edited copy; true on OK.
    std::function<bool(TOptions& copy)> ExecuteDocFormatsDialog;
    std::function<void()> ShowAddressBooksDialog;
    // The backup settings of the edited copy; true on OK.
    std::function<bool(TLoadSaveOptions& options)> ExecuteBackupFilesDialog;
    // The spellchecker setup; its changes to the spellchecker files are
    // rolled back on Cancel and the rollback copy is dropped either way.
    std::function<void()> ExecuteSpellcheckersDialog;
    std::function<void()> RestoreSpellcheckFiles;
    std::function<void()> EndSpellcheckFilesBackup;
    // --- The running program ---------------------------------------------------------
    // The font names installed, complete (favourites not only).
    std::function<std::vector<std::string>()> InstalledFonts;
    // After the screen colours changed: every document laid out again, the
    // toolbars repainted, the Control Board refreshed.
    std::function<void()> ScreenColorsChanged;
    // After OK: the toolbars rebuilt (fonts or sizes changed) or refreshed,
    // and the Insert Symbol window's font list.
    std::function<void(bool rebuild)> RefreshToolbars;
    // The main window is in full-screen mode / leaves and re-enters it.
    std::function<bool()> FullScreenOn;
    std::function<void()> ReenterFullScreen;
    std::function<void(bool accept)> AcceptDroppedFiles;
    // Every document in Draft view wraps its lines anew.
    std::function<void()> RewrapDraftDocuments;
    // The document windows' captions follow "Show full paths" anew.
    std::function<void()> UpdateDocCaptions;
    // The main window is told the dialog opened (true) or closed.
    std::function<void(bool open)> OptionsDialogShown;
    // Ends this run (the user may refuse: false) and starts `argv` when it
    // has ended.
    std::function<bool(const std::vector<std::string>& argv)> RestartProgram;
};
TOptionsDialogHooks& OptionsDialogHooks();

class TOptionsEditorForm : public TStdDlgForm {
public:
    explicit TOptionsEditorForm(platform::ui::Component* owner);

    enum : int { kGeneral = 0, kView = 1, kEdit = 2, kLoadSave = 3, kColors = 4, kSpellcheck = 5 };

    platform::ui::PageControl* Pages = nullptr;
    platform::ui::TabSheet* GeneralPage = nullptr;
    platform::ui::TabSheet* ViewPage = nullptr;
    platform::ui::TabSheet* EditPage = nullptr;
    platform::ui::TabSheet* LoadSavePage = nullptr;
    platform::ui::TabSheet* ColorsPage = nullptr;
    platform::ui::TabSheet* SpellcheckPage = nullptr;

    // General.
    platform::ui::CheckBox* NewDocAtStartUpChkBx = nullptr;
    platform::ui::CheckBox* ContNumerationChkBx = nullptr;
    platform::ui::CheckBox* ShowTemplatesChkBx = nullptr;
    platform::ui::CheckBox* FullPathsChkBx = nullptr;
    platform::ui::CheckBox* UpdateFldsChkBx = nullptr;
    platform::ui::CheckBox* FavFntChkBx = nullptr;
    TUpDownEdit* DocsToRememberUpDnEdt = nullptr;
    platform::ui::ComboBox* MeasSysCmbBx = nullptr;
    platform::ui::Edit* UserNameEdt = nullptr;
    platform::ui::Button* FavFntBtn = nullptr;
    platform::ui::Button* FntSizesBtn = nullptr;
    platform::ui::Button* OptionalMsgBtn = nullptr;
    platform::ui::Button* FormatsBtn = nullptr;
    platform::ui::Button* AdrBkBtn = nullptr;
    // View.
    platform::ui::CheckBox* ViewSymbChkBx[6] = {};  // tabs, spaces, paragraph ends, hyphens, bookmarks, notes
    platform::ui::CheckBox* ViewAllSymbChkBx = nullptr;
    platform::ui::CheckBox* FSChkBx[8] = {};  // menu, toolbars, rulers, scroll bars, board, bar, status, taskbar
    platform::ui::ComboBox* FieldShadingCmbBx = nullptr;
    platform::ui::CheckBox* PicPlchldChkBx = nullptr;
    platform::ui::CheckBox* DraftWrapToWndChkBx = nullptr;
    // Edit.
    platform::ui::CheckBox* RplcSelectionChkBx = nullptr;
    platform::ui::CheckBox* SelWholeWordsChkBx = nullptr;
    platform::ui::CheckBox* DiscreteScrollingChkBx = nullptr;
    platform::ui::CheckBox* FrmtWithoutSelectionChkBx = nullptr;
    platform::ui::CheckBox* URLsAsWordsChkBx = nullptr;
    platform::ui::CheckBox* TabLstLvlChkBx = nullptr;
    platform::ui::CheckBox* CtrlClkToFollowHLinkChkBx = nullptr;
    platform::ui::CheckBox* ClickTypeChkBx = nullptr;
    platform::ui::CheckBox* DragDropChkBx = nullptr;
    platform::ui::CheckBox* GrpUndoChkBx = nullptr;
    platform::ui::CheckBox* UndoAfterSaveChkBx = nullptr;
    platform::ui::CheckBox* FindWordAtCursorChkBx = nullptr;
    platform::ui::CheckBox* SmartCutPasteChkBx = nullptr;
    platform::ui::CheckBox* ClprdHstrChkBx = nullptr;
    TColorPalComboBox* HLinkColorCmbBx = nullptr;
    platform::ui::CheckBox* HLinkULineChkBx = nullptr;
    // Load / Save.
    platform::ui::CheckBox* SuperCompactRTFChkBx = nullptr;
    platform::ui::CheckBox* FileNameFromDocChkBx = nullptr;
    platform::ui::CheckBox* ReloadDocsChkBx = nullptr;
    platform::ui::CheckBox* OfferDocPropChkBx = nullptr;
    platform::ui::CheckBox* SaveCaretPosChkBx = nullptr;
    platform::ui::CheckBox* SafeguardChkBx = nullptr;
    TUpDownEdit* SafeguardIntervalUpDnEdt = nullptr;
    platform::ui::CheckBox* UseDocFldrChkBx = nullptr;
    platform::ui::Edit* DocFldrEdt = nullptr;
    platform::ui::Button* BrowseFldrBtn = nullptr;
    platform::ui::CheckBox* HLinkChkBx = nullptr;
    platform::ui::CheckBox* LoadImgChkBx = nullptr;
    platform::ui::Button* BackupFilesBtn = nullptr;
    // Colors.
    platform::ui::ComboBox* ColorSchemeCmbBx = nullptr;
    platform::ui::Button* SaveColSchemeAsBtn = nullptr;
    platform::ui::Button* DelColSchemeAsBtn = nullptr;
    platform::ui::ListBox* ColorElementLstBx = nullptr;
    TColorPalComboBox* ColorCmbBx = nullptr;
    platform::ui::CheckBox* SmrtClrsChkBx = nullptr;
    platform::ui::Button* ApplyColorsBtn = nullptr;
    // Spellcheck.
    platform::ui::CheckBox* SplChkAsYouTypeChkBx = nullptr;
    platform::ui::CheckBox* UlineSpellMistChkBx = nullptr;
    platform::ui::CheckBox* IgnoreCapWordsChkBx = nullptr;
    platform::ui::CheckBox* IgnoreAllCapsWordsChkBx = nullptr;
    platform::ui::CheckBox* IgnoreWordsWithNumsChkBx = nullptr;
    platform::ui::CheckBox* IgnoreMixedCaseChkBx = nullptr;
    platform::ui::CheckBox* IgnoreURLsChkBx = nullptr;
    platform::ui::CheckBox* ReportDbldWordsChkBx = nullptr;
    platform::ui::Button* SpellcheckSysBtn = nullptr;
    // Below the pages.
    platform::ui::Button* SaveSettingsBtn = nullptr;
    platform::ui::Button* LoadSettingsBtn = nullptr;
    TDlgFormManager* Manager = nullptr;

    TOptions Copy;
    TColorScheme EditedScheme;
    std::vector<TColorScheme> Schemes;  // the built-in ones first, then the user's
    std::string ProposedName;
    std::vector<std::string> FavoriteFonts;
    bool FontsChanged = false;
    bool ColorsApplied = false;
    // Set by "Load from File...": the program to start once this run ends.
    std::vector<std::string> RestartArgv;

    void ControlChange(platform::ui::Component* sender);
    void ViewAllSymbChkBxClick();
    void AutoSavingCheckBoxClick();
    void BrowseFldrBtnClick();
    void FavFntBtnClick();
    void FntSizesBtnClick();
    void OptionalMsgBtnClick();
    void FormatsAndTemplatesBtnClick();
    void BackupFilesBtnClick();
    void ColorSchemeCmbBxChange();
    void SaveColSchemeAsBtnClick();
    void DelColSchemeAsBtnClick();
    void ColorCmbBxChange();
    void ColorElementLstBxDblClick();
    void ApplyColorsBtnClick();
    void SpellcheckSysBtnClick();
    void SaveSettingsBtnClick();
    void LoadSettingsBtnClick();
    void GetDataFromControls();
    void SetDataToControls();
    void DlgButtonClick(platform::ui::Component* sender) override;
    // The first name "Color Scheme %d" that no scheme of the list carries.
    std::string FreeSchemeName() const;

private:
    void SpellAsYouTypeClick();
    void DrawColorItem(int index, platform::DeviceContext& dc, const platform::Rect& rect);
    bool EditsValid();
    bool updating_ = false;  // the form writes its controls: their events wait
};

// Runs the dialog on the page (0-5; -1: the page active when it last closed).
void ExecuteOptionsDialog(int32_t page);
// The page active when the dialog last closed.
int32_t OptionsDialogLastPage();

// Called with the dialog before it shows (tests drive it from here).
using TOptionsShownHook = std::function<void(TOptionsEditorForm& form)>;
TOptionsShownHook SetOptionsShownHook(TOptionsShownHook hook);
// Forgets the page shown last (tests).
void ResetOptionsDialogState();

// Word completion needs spelling as you type. Switching spelling off while
// completion is on asks first (optional message 40): false when the user
// keeps spelling on; on Yes completion goes off with it and is marked as
// switched off for that reason.
bool ConfirmSpellAsYouTypeOff(TEditOptions& edit);
// Once spelling as you type is on again, offers completion back (optional
// message 41); Yes switches it on.
void OfferZorizIzidWithSpelling(TEditOptions& edit);
