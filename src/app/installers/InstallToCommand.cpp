/*
 * Makes the shared dialog table's ShowInstallToDialog entry open the install-to dialog.
 */
#include "app/installers/BackupDialogs.h"

#include "app/core/CommandDialogs.h"
#include "services/install/InstallTo.h"

void InstallInstallToDialog() { CommandDialogs().ShowInstallToDialog = [] { ShowInstallToDialog(); }; }
