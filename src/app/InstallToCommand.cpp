/*
 * Hooks the install-to dialog into the table of command dialogs.
 */
#include "app/BackupDialogs.h"

#include "app/CommandDialogs.h"
#include "services/install/InstallTo.h"

void InstallInstallToDialog() { CommandDialogs().ShowInstallToDialog = [] { ShowInstallToDialog(); }; }
