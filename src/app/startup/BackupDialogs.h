#pragma once
// Puts the Backup Files dialogs behind their commands.
void InstallBackupDialogs();
// Puts the dialog that installs a copy on another drive behind its command.
void InstallInstallToDialog();
