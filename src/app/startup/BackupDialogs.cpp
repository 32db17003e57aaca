/*
 * Connects the backup options dialog and the backup folder command to the code that asks for them.
 */
#include "app/startup/BackupDialogs.h"

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "dialogs/options/BackupFilesDlg.h"
#include "formats/write/Backups.h"
#include "foundation/storage/Options.h"

void InstallBackupDialogs() {
    CommandDialogs().ExecuteBackupFilesDialog = [] { return ExecuteBackupFilesDialog(Options.LoadSave); };
    // Swapping in an empty set fetches the current hooks; they go back with one member replaced.
    TBackupDialogHooks hooks = SetBackupDialogHooks({});
    hooks.OpenBackupFolder = [] { GetCommandManager().Execute(122); };
    SetBackupDialogHooks(std::move(hooks));
    // A save that finds the backup folder full offers the options.
    SetBackupServices({[] { ExecuteBackupFilesDialog(Options.LoadSave); }});
}
