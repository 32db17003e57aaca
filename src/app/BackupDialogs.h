#pragma once
// Puts the Backup Files dialogs behind their commands.
void InstallBackupDialogs();
