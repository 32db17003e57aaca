/*
 * Runs three modal dialogs around the backup folder: the backup options, the question asked when
 * the folder moves, and the deletion of chosen documents' backups. The options dialog edits its
 * own copy of the options, and the caller's record changes only when the dialog ends with OK. In
 * that dialog, control events go through ControlChange into Options and back to the screen through
 * WriteControls, with writing_ stopping the echo. The backup folder is different: it goes straight
 * into the program's settings, and files are moved or copied before that. Hooks run after a form
 * is built and before it shows.
 */
#include "dialogs/options/BackupFilesDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/text/TextUtils.h"
#include "foundation/ui/MessageBox.h"
#include "formats/write/Backups.h"
#include "platform/files/Files.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

// The hooks live in a function-local static, so they are constructed on first use and do not
// depend on the initialization order of other globals.
TBackupDialogHooks& Hooks() {
    static TBackupDialogHooks hooks;
    return hooks;
}

// The position of a text is the value stored in Backup_MinDiff: index 0 is "1 minute" and index 8
// is "1 hour". Reordering the texts would change the meaning of options already saved.
constexpr const char* kMinDiffTexts[BackupMinDiffCount] = {
    "1 minute", "2 minutes", "5 minutes", "10 minutes", "15 minutes", "20 minutes", "30 minutes", "45 minutes",
    "1 hour",   "2 hours",   "3 hours",   "4 hours",    "5 hours",    "6 hours",    "9 hours",    "12 hours",
    "24 hours"};
constexpr int32_t kMegabyte = 1 << 20;
constexpr const char* kTrimQuestion = "Velmoria is about to remove excess backup files.\rWould you like to proceed?";
constexpr const char* kRemoveAllQuestion =
    "Toggling this option will remove all current backup files.\rWould you like to proceed?";

// Anything other than Yes counts as a refusal. Callers then leave the option alone, and
// WriteControls puts the control back.
bool Confirm(const char* text) {
    SetNextMessageDefaultButton(0);
    return ShowMessageBox(text, mkConfirmation, mbYes | mbCancel) == mrYes;
}

// Takes the path by value, so the caller's string keeps its form.
std::string WithSlash(std::string path) {
    IncludeTrailingBackslash(path);
    return path;
}

// Removes every backup (and only backups) kept in the folder.
void RemoveAllBackups(const std::string& folder) {
    // The empty name list goes with a true flag, the same flag the delete dialog passes when every
    // listed document is checked.
    if (!DeleteBackupsOf(folder, {}, true))
        ShowError("Some backup files could not be deleted. Please check that they are not in use.");
}

bool SameContents(const std::string& a, const std::string& b) {
    // Binary mode keeps line ends and control bytes as they are. A file that cannot be opened
    // counts as different, so a missing copy fails the check.
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    // The form of std::equal with both end iterators also returns false when one file is merely
    // the beginning of the other.
    return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(fb), std::istreambuf_iterator<char>());
}

// Trailing slashes are dropped from both the path and its drive, so the two compare equal with or
// without them. An empty path counts as a root too, and "///" shrinks to "/".
bool IsDriveRoot(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty() || path == "/") return true;
    std::string drive = platform::DriveOf(path);
    while (drive.size() > 1 && drive.back() == '/') drive.pop_back();
    return drive == path;
}

}  // namespace

// Hands back the hooks that were in place, so a caller can restore them later.
TBackupDialogHooks SetBackupDialogHooks(TBackupDialogHooks hooks) {
    TBackupDialogHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

bool MoveOrCopyFolderContents(const std::string& from, const std::string& to, bool move, bool overwrite) {
    // Both paths need the trailing slash for the prefix tests below: with "/a/bak/" as the
    // destination, "/a/bak2/x" is not mistaken for a file inside it.
    const std::string source = WithSlash(from), dest = WithSlash(to);
    std::vector<std::string> files;
    // The list is taken before copying. If the new folder lies inside the old one, the fresh
    // copies are then not listed as originals.
    FindFilesRecursive(source, "*", files, false);
    const bool copied = CopyFolderTree(source, dest, overwrite);
    // Every original must be found whole in the new folder before any is
    // deleted: a file left out (kept because it existed, or failed) stays.
    bool whole = copied;
    for (const std::string& f : files) {
        if (f.compare(0, dest.size(), dest) == 0) continue;  // the new folder inside the old one
        // The path below the source is kept: with source "/a/" and destination "/b/", "/a/x/1" is
        // compared with "/b/x/1". Without overwrite, an older file of the same name but other
        // contents fails here, while an identical one passes.
        if (!SameContents(f, dest + f.substr(source.size()))) whole = false;
    }
    if (!whole) return false;
    if (move) {
        // Files that were already in the nested new folder are skipped again, since deleting them
        // would empty the destination.
        for (const std::string& f : files)
            if (f.compare(0, dest.size(), dest) != 0) WipeAndDeleteFile(f);
        RemoveEmptySubfolders(source);
    }
    return true;
}

// --- Backup Files -------------------------------------------------------------------------------

TBackupFilesForm::TBackupFilesForm(Component* owner, const TLoadSaveOptions& options)
    : TStdDlgForm(owner), Options(options) {
    Name = "BackupFilesForm";
    SetText("Backup Files");
    SetPosition(poScreenCenter);
    HelpContext = 31000;

    Place<Label>(this, this, 12, 12, 300, 16)->SetText("Backup folder:");
    FolderEdt = Place<Edit>(this, this, 12, 30, 290, 21);
    FolderEdt->SetReadOnly(true);
    ChooseFldrBtn = Place<Button>(this, this, 308, 29, 90, 23);
    ChooseFldrBtn->SetText("Br&owse...");
    ChooseFldrBtn->OnClick = [this](Component*) { ChooseFldrBtnClick(); };
    BrowseBtn = Place<Button>(this, this, 12, 58, 190, 23);
    BrowseBtn->SetText("Bro&wse Backup Folder...");
    BrowseBtn->OnClick = [this](Component*) { BrowseBtnClick(); };

    DoBackupChkBx = Place<CheckBox>(this, this, 12, 96, 120, 20);
    DoBackupChkBx->SetText("&Back up every");
    TimeDiffCmbBx = Place<ComboBox>(this, this, 136, 95, 120, 21, csDropDownList);
    // Items are added in table order, because ControlChange stores the item index itself as the
    // option.
    for (const char* t : kMinDiffTexts) TimeDiffCmbBx->AddItem(t);

    Place<Label>(this, this, 12, 128, 290, 16)->SetText("Maximum &number of backup files for a document:");
    BackupFileNumLimitCmbBx = Place<ComboBox>(this, this, 308, 125, 90, 21, csDropDownList);
    // The loop stops one short of BackupMaxFilesCount because the last index is shown as "Max"
    // instead of its number. The item index is again the stored option.
    for (int i = 0; i + 1 < BackupMaxFilesCount; ++i)
        BackupFileNumLimitCmbBx->AddItem(std::to_string(BackupMaxFilesLimit(i)));
    BackupFileNumLimitCmbBx->AddItem("Max");
    SepFldrChkBx = Place<CheckBox>(this, this, 12, 154, 386, 20);
    SepFldrChkBx->SetText("Each document has a &separate backup sub-folder");

    Place<Label>(this, this, 12, 186, 386, 16)->SetText("Maximum amount of disk space to use for backup files:");
    TrackBar = Place<platform::ui::TrackBar>(this, this, 12, 206, 280, 30);
    MaxAmountUpDnEdt = Place<TUpDownEdit>(this, this, 300, 208, 80, 21);
    MaxAmountUpDnEdt->PlaceUpDown();
    MaxAmountUpDnEdt->NrOfDigitsAfterSeparator = 0;
    MaxAmountUpDnEdt->Increment = 1;
    MaxAmountUpDnEdt->SetTailString(" MB");
    SizeLbl = Place<Label>(this, this, 12, 246, 386, 16);
    DelBtn = Place<Button>(this, this, 12, 268, 190, 23);
    DelBtn->SetText("&Delete Backup Files...");
    DelBtn->OnClick = [this](Component*) { DelBtnClick(); };

    DoBackupChkBx->OnClick = [this](Component* s) { ControlChange(s); };
    TimeDiffCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    BackupFileNumLimitCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    SepFldrChkBx->OnClick = [this](Component* s) { ControlChange(s); };
    TrackBar->OnChange = [this](Component* s) { ControlChange(s); };
    MaxAmountUpDnEdt->OnChange = [this](Component* s) { ControlChange(s); };

    SetClientSize(410, 336);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    const std::string folder = GetBackupFolder();
    FolderEdt->SetText(folder);
    FolderEdt->SetHint(folder);
    // The order matters: WriteControls clamps the track bar position to the range that
    // SizeDiskControls sets.
    SizeDiskControls();
    WriteControls();
    RefreshFolderState();
    // Backups may have been made or removed while the user was elsewhere.
    OnActivate = [this](Component*) { RefreshFolderState(); };
}

void TBackupFilesForm::SizeDiskControls() {
    std::string folder = GetBackupFolder();
    // A folder that does not exist yet, or whose drive reports no capacity, falls back to the
    // drive the program is on.
    uint64_t capacity = FolderExists(folder) ? platform::DriveCapacity(folder) : 0;
    if (capacity == 0) capacity = platform::DriveCapacity(GetProgramPath());
    // The ceiling is a fifth of the drive in megabytes: 500 GB (512000 MB) gives 102400, with
    // ticks every 10240 and pages of 34133. The clamp gives 1 when no capacity is known and keeps
    // the result within an int.
    const int64_t maxMb = std::clamp<int64_t>(std::llround(double(capacity) / kMegabyte / 5.0), 1, INT32_MAX);
    const int max = int(maxMb);
    // Changing a range can move the position and raise OnChange; with writing_ set, ControlChange
    // ignores it and Options keeps its amount.
    writing_ = true;
    TrackBar->SetRange(1, max);
    TrackBar->SetFrequency(std::max(1, max / 10));
    TrackBar->SetPageSize(std::max(1, max / 3));
    MaxAmountUpDnEdt->Min = 1;
    MaxAmountUpDnEdt->Max = max;
    writing_ = false;
}

// Shows Options in the controls without changing it. An index out of range is clamped for display
// only, and the stored value stays until the user picks another.
void TBackupFilesForm::WriteControls() {
    writing_ = true;
    DoBackupChkBx->SetChecked(Options.CreateBackup);
    TimeDiffCmbBx->SetItemIndex(std::clamp(Options.Backup_MinDiff, 0, BackupMinDiffCount - 1));
    TimeDiffCmbBx->SetEnabled(Options.CreateBackup);
    const int32_t limit = std::clamp(Options.Backup_MaxFiles, 0, BackupMaxFilesCount - 1);
    BackupFileNumLimitCmbBx->SetItemIndex(limit);
    // Separate sub-folders need a limit index above 0. At 0 the box is cleared and disabled, but
    // Options keeps its setting, so the tick returns when the limit is raised.
    SepFldrChkBx->SetChecked(Options.Backup_SepFolders && limit > 0);
    SepFldrChkBx->SetEnabled(limit > 0);
    TrackBar->SetPosition(std::clamp(Options.Backup_MaxAmount, TrackBar->Min(), TrackBar->Max()));
    // The edit is rewritten only when it disagrees with Options, which leaves the text alone while
    // the user types a number that was just accepted.
    if (!MaxAmountUpDnEdt->IsValid() || MaxAmountUpDnEdt->Value() != Options.Backup_MaxAmount) {
        // Range checking is off during the write because the stored amount may exceed the Max
        // worked out for this drive; the track bar shows the clamped amount instead.
        MaxAmountUpDnEdt->CheckRange = false;
        MaxAmountUpDnEdt->SetValue(Options.Backup_MaxAmount);
        MaxAmountUpDnEdt->CheckRange = true;
    }
    writing_ = false;
}

void TBackupFilesForm::RefreshFolderState() {
    const std::string folder = GetBackupFolder();
    // Any file in the folder enables the button, not only a backup.
    DelBtn->SetEnabled(!IsFolderEmpty(folder));
    uint64_t size = 0;
    GetFolderSizeOnDisk(folder, size);
    SizeLbl->SetText("Disk space currently used by the backups: " + FormatByteSize(size));
}

// Takes one user change into Options. Choices that cost backup files are confirmed first, and
// WriteControls at the end resets the control when the user declines.
void TBackupFilesForm::ControlChange(Component* sender) {
    if (writing_) return;
    const std::string folder = GetBackupFolder();
    if (sender == DoBackupChkBx) {
        Options.CreateBackup = DoBackupChkBx->Checked();
    } else if (sender == TimeDiffCmbBx) {
        Options.Backup_MinDiff = TimeDiffCmbBx->ItemIndex();
    } else if (sender == BackupFileNumLimitCmbBx) {
        const int32_t k = BackupFileNumLimitCmbBx->ItemIndex();
        // Raising or keeping the limit removes nothing, and an empty folder has nothing to lose,
        // so neither asks.
        if (k >= Options.Backup_MaxFiles || IsFolderEmpty(folder)) {
            Options.Backup_MaxFiles = k;
        } else if (k > 0 || !Options.Backup_SepFolders) {
            // Lowering the index from 4 to 2, for example, asks and then trims to
            // BackupMaxFilesLimit(2) files. Going to 0 comes here only when sub-folders are off.
            if (Confirm(kTrimQuestion)) {
                Options.Backup_MaxFiles = k;
                if (!TrimBackups(folder, BackupMaxFilesLimit(k)))
                    ShowError("Some backup files could not be deleted. Please check that they are not in use.");
                RefreshFolderState();
            }
        } else if (Confirm(kRemoveAllQuestion)) {
            // One backup a document lives in the folder itself: the
            // documents' sub-folders go with their backups.
            Options.Backup_MaxFiles = k;
            RemoveAllBackups(folder);
            RefreshFolderState();
        }
    } else if (sender == SepFldrChkBx) {
        // The setting decides where backups are kept, so with files present the old ones are
        // removed before it switches. A refusal leaves both files and setting as they were.
        if (IsFolderEmpty(folder)) {
            Options.Backup_SepFolders = SepFldrChkBx->Checked();
        } else if (Confirm(kRemoveAllQuestion)) {
            RemoveAllBackups(folder);
            RefreshFolderState();
            Options.Backup_SepFolders = SepFldrChkBx->Checked();
        }
    } else if (sender == TrackBar) {
        Options.Backup_MaxAmount = TrackBar->Position();
        // Setting the edit would otherwise come back here as a change made in the edit.
        writing_ = true;
        MaxAmountUpDnEdt->SetValue(Options.Backup_MaxAmount);
        writing_ = false;
    } else if (sender == MaxAmountUpDnEdt) {
        int32_t v = 0;
        // Text that does not parse, or a value below 1, leaves the last good amount in Options.
        // Returning here also skips WriteControls, which would replace what the user is still
        // typing.
        if (MaxAmountUpDnEdt->ParseText(MaxAmountUpDnEdt->GetText(), v) && v >= 1) Options.Backup_MaxAmount = v;
        else return;  // an unfinished number is reported on OK
    }
    WriteControls();
}

// Only the choice of a drive root asks again; every other outcome leaves the loop. The setting is
// changed last, after any copying has succeeded.
void TBackupFilesForm::ChooseFldrBtnClick() {
    const std::string current = GetBackupFolder();
    for (;;) {
        std::string chosen = current;
        if (!SelectFolder("Choose a folder for your backups:", chosen) || chosen.empty()) break;
        if (SameTextLocale(WithSlash(chosen), current)) break;
        if (IsDriveRoot(chosen)) {
            ShowInfo("Backups cannot be saved to a drive root. Please select another folder.");
            continue;
        }
        // With an empty current folder no question is asked, and the action stays sfaIgnore, so
        // nothing is copied.
        uint8_t action = sfaIgnore;
        bool overwrite = false;
        if (!IsFolderEmpty(current) && !AskSystemFolderChange(action, overwrite)) break;
        if (action != sfaIgnore) {
            if (!ForceFolders(WithSlash(chosen)) ||
                !MoveOrCopyFolderContents(current, chosen, action == sfaMove, overwrite)) {
                ShowError("Velmoria could not copy every backup file to \"" + chosen +
                          "\". The backup folder stays where it was and no backup file was deleted.");
                break;
            }
        }
        ForceFolders(WithSlash(chosen));
        // This writes to the program's settings, not to Options, so Cancel cannot take it back.
        // FolderChanged records that for DlgButtonClick.
        OptionsHolder().Settings.BackupFolder = WithSlash(chosen);
        FolderEdt->SetText(GetBackupFolder());
        FolderEdt->SetHint(GetBackupFolder());
        RefreshFolderState();
        FolderChanged = true;
        if (TDlgButton* cancel = Buttons->ButtonsByKind[dbkCancel]) cancel->SetText("Close");
        break;
    }
    // The new folder may be on another drive, so the ceiling is worked out again before the
    // controls are filled.
    SizeDiskControls();
    WriteControls();
}

void TBackupFilesForm::BrowseBtnClick() {
    if (Hooks().OpenBackupFolder) Hooks().OpenBackupFolder();
}

void TBackupFilesForm::DelBtnClick() {
    const std::string folder = GetBackupFolder();
    // The folder may have been emptied since the button was last enabled.
    if (IsFolderEmpty(folder)) return;
    if (ExecuteDeleteBackupFilesDialog(folder)) RefreshFolderState();
}

void TBackupFilesForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // An invalid amount is reported and the dialog stays open. Cancel does not pass this check.
    if (b && b->Kind == dbkOK && !MaxAmountUpDnEdt->IsValid()) {
        MaxAmountUpDnEdt->ReportInvalid();
        SetModalResult(kModalNone);
        return;
    }
    // Ending with OK makes ExecuteBackupFilesDialog copy the options back. If the amount is half
    // typed, the last accepted one is used.
    if (b && b->Kind == dbkCancel && FolderChanged) {
        // The folder moved already; what was edited meanwhile goes with it.
        SetModalResult(kModalOk);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteBackupFilesDialog(TLoadSaveOptions& options) {
    TBackupFilesForm form(nullptr, options);
    if (Hooks().BackupFilesShown) Hooks().BackupFilesShown(form);
    if (form.ShowModal() != kModalOk) return false;
    options = form.Options;
    return true;
}

// --- Velmoria System Folders ---------------------------------------------------------------------

TChangeSysFolderFrm::TChangeSysFolderFrm(Component* owner) : TStdDlgForm(owner) {
    Name = "ChangeSysFolderFrm";
    SetText("Velmoria System Folders");
    SetPosition(poScreenCenter);
    auto* text = Place<Label>(this, this, 12, 12, 376, 90);
    text->SetWordWrap(true);
    text->SetText(
        "You are changing the location of one of the system folders of Velmoria.\n\nFiles present in the current "
        "Velmoria system folder can be either ignored, copied, or moved to the new folder. Please specify which "
        "action should be taken:");
    FontDesc bold = Font();
    bold.Bold = true;
    IgnoreRadBtn = Place<RadioButton>(this, this, 24, 108, 360, 20);
    IgnoreRadBtn->SetText("&Ignore files from the current folder");
    CopyRadBtn = Place<RadioButton>(this, this, 24, 132, 360, 20);
    CopyRadBtn->SetText("&Copy files to the new folder");
    MoveRadBtn = Place<RadioButton>(this, this, 24, 156, 360, 20);
    MoveRadBtn->SetText("&Move files to the new folder");
    for (RadioButton* r : {IgnoreRadBtn, CopyRadBtn, MoveRadBtn}) {
        r->SetFont(bold);
        r->OnClick = [this](Component*) { RadBtnClick(); };
    }
    OverwriteChkBx = Place<CheckBox>(this, this, 24, 188, 360, 20);
    OverwriteChkBx->SetText("Over&write files in the new folder (if any)");
    IgnoreRadBtn->SetChecked(true);

    SetClientSize(400, 250);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Sets the first state of the overwrite box directly, whether or not SetChecked raised
    // OnClick.
    RadBtnClick();
}

void TChangeSysFolderFrm::RadBtnClick() { OverwriteChkBx->SetEnabled(!IgnoreRadBtn->Checked()); }

// On Cancel both outputs keep the caller's values. An overwrite tick left over from Copy or Move
// is dropped when the final choice is Ignore.
bool AskSystemFolderChange(uint8_t& action, bool& overwrite) {
    TChangeSysFolderFrm form(nullptr);
    if (Hooks().ChangeSysFolderShown) Hooks().ChangeSysFolderShown(form);
    if (form.ShowModal() != kModalOk) return false;
    action = form.MoveRadBtn->Checked() ? sfaMove : form.CopyRadBtn->Checked() ? sfaCopy : sfaIgnore;
    overwrite = action != sfaIgnore && form.OverwriteChkBx->Checked();
    return true;
}

// --- Delete Backup Files -------------------------------------------------------------------------

TDelBackupFilesForm::TDelBackupFilesForm(Component* owner, const std::string& folder)
    : TStdDlgForm(owner), Folder(folder) {
    Name = "DelBackupFilesForm";
    SetText("Delete Backup Files");
    SetPosition(poScreenCenter);
    Place<Label>(this, this, 12, 12, 336, 16)->SetText("&Choose documents whose Backup Files you want to delete:");
    DocLstBx = Place<ListBox>(this, this, 12, 32, 336, 200);
    DocLstBx->SetCheckable(true);
    // The item text is later passed to DeleteBackupsOf as the document's name, so it must stay
    // exactly as listed.
    for (const TBackupDocument& d : ListBackupDocuments(folder)) DocLstBx->AddItem(d.Name);
    SelectAllBtn = Place<Button>(this, this, 12, 240, 100, 23);
    SelectAllBtn->SetText("Select &All");
    SelectAllBtn->OnClick = [this](Component*) { SelectAllBtnClick(); };

    SetClientSize(360, 304);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Only the caption changes; the button's Kind is still dbkOK, which DlgButtonClick tests.
    if (TDlgButton* ok = Buttons->ButtonsByKind[dbkOK]) ok->SetText("Delete");
}

void TDelBackupFilesForm::SelectAllBtnClick() {
    for (int i = 0; i < DocLstBx->ItemCount(); ++i) DocLstBx->SetItemChecked(i, true);
}

void TDelBackupFilesForm::DelBtnClick() {
    std::vector<std::string> names;
    for (int i = 0; i < DocLstBx->ItemCount(); ++i)
        if (DocLstBx->ItemChecked(i)) names.push_back(DocLstBx->Item(i));
    if (names.empty()) {
        ShowInfo("Please specify documents whose backup files you want to delete.");
        return;
    }
    // The last argument is true only when every item is checked: 3 of 3 gives true, 3 of 5 gives
    // false.
    if (!DeleteBackupsOf(Folder, names, int(names.size()) == DocLstBx->ItemCount()))
        ShowError("Some backup files could not be deleted. Please check that they are not in use.");
    // The dialog also closes with OK after a partial failure, so the caller measures the folder
    // again.
    SetModalResult(kModalOk);
}

void TDelBackupFilesForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        // The result is cleared first so the dialog stays open when nothing is checked;
        // DelBtnClick sets OK once it has deleted.
        SetModalResult(kModalNone);
        DelBtnClick();
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

bool ExecuteDeleteBackupFilesDialog(const std::string& folder) {
    TDelBackupFilesForm form(nullptr, folder);
    if (Hooks().DelBackupFilesShown) Hooks().DelBackupFilesShown(form);
    return form.ShowModal() == kModalOk;
}
