#pragma once
// The Backup Files dialog (the backup options, the backup folder, trimming
// the backups kept when a limit is lowered), the question asked when one of
// the program's folders moves, and the Delete Backup Files dialog.
//
// Only stamped backup files are ever deleted: the backup folder is the
// user's choice and may hold other files, which stay where they are.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/storage/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/ComCtrls.h"

class TBackupFilesForm : public TStdDlgForm {
public:
    TBackupFilesForm(platform::ui::Component* owner, const TLoadSaveOptions& options);

    platform::ui::Edit* FolderEdt = nullptr;
    platform::ui::Button* ChooseFldrBtn = nullptr;   // "Br&owse..."
    platform::ui::Button* BrowseBtn = nullptr;       // "Bro&wse Backup Folder..."
    platform::ui::CheckBox* DoBackupChkBx = nullptr;
    platform::ui::ComboBox* TimeDiffCmbBx = nullptr;
    platform::ui::ComboBox* BackupFileNumLimitCmbBx = nullptr;
    platform::ui::CheckBox* SepFldrChkBx = nullptr;
    platform::ui::TrackBar* TrackBar = nullptr;
    TUpDownEdit* MaxAmountUpDnEdt = nullptr;
    platform::ui::Label* SizeLbl = nullptr;
    platform::ui::Button* DelBtn = nullptr;          // "&Delete Backup Files..."

    TLoadSaveOptions Options;
    // The backup folder was moved: it changed at once, and the dialog's
    // Cancel now reads "Close" and keeps the edits.
    bool FolderChanged = false;

    void ControlChange(platform::ui::Component* sender);
    void ChooseFldrBtnClick();
    void BrowseBtnClick();
    void DelBtnClick();
    // The used-space line and the delete button, again from the folder.
    void RefreshFolderState();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void WriteControls();
    void SizeDiskControls();
    bool writing_ = false;
};

// Answers of AskSystemFolderChange.
enum : uint8_t { sfaIgnore = 0, sfaCopy = 1, sfaMove = 2 };

class TChangeSysFolderFrm : public TStdDlgForm {
public:
    explicit TChangeSysFolderFrm(platform::ui::Component* owner);
    platform::ui::RadioButton* IgnoreRadBtn = nullptr;
    platform::ui::RadioButton* CopyRadBtn = nullptr;
    platform::ui::RadioButton* MoveRadBtn = nullptr;
    platform::ui::CheckBox* OverwriteChkBx = nullptr;
    void RadBtnClick();
};

class TDelBackupFilesForm : public TStdDlgForm {
public:
    TDelBackupFilesForm(platform::ui::Component* owner, const std::string& folder);
    platform::ui::ListBox* DocLstBx = nullptr;       // a check list, one item per document
    platform::ui::Button* SelectAllBtn = nullptr;
    std::string Folder;
    void SelectAllBtnClick();
    void DelBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// Runs the Backup Files dialog on the options; true on OK (or Close after
// the folder moved), with the edited options copied back.
bool ExecuteBackupFilesDialog(TLoadSaveOptions& options);
// The question asked before one of the program's folders moves: false on
// Cancel, else the action (sfaIgnore, sfaCopy, sfaMove) and whether files
// already in the new folder are overwritten.
bool AskSystemFolderChange(uint8_t& action, bool& overwrite);
// The Delete Backup Files dialog on the folder; true when it deleted.
bool ExecuteDeleteBackupFilesDialog(const std::string& folder);

// Copies the tree of `from` into `to` and checks that every file arrived
// whole; with `move`, only then deletes the originals (wiping them) and the
// emptied sub-folders. False, with every original kept, when any file did
// not arrive.
bool MoveOrCopyFolderContents(const std::string& from, const std::string& to, bool move, bool overwrite);

// Called with each dialog before it shows (tests drive them from here).
struct TBackupDialogHooks {
    std::function<void(TBackupFilesForm&)> BackupFilesShown;
    std::function<void(TChangeSysFolderFrm&)> ChangeSysFolderShown;
    std::function<void(TDelBackupFilesForm&)> DelBackupFilesShown;
    // "Bro&wse Backup Folder...": the command that opens the folder.
    std::function<void()> OpenBackupFolder;
};
TBackupDialogHooks SetBackupDialogHooks(TBackupDialogHooks hooks);
