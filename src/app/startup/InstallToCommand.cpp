#include "app/startup/BackupDialogs.h"

#include "app/core/CommandDialogs.h"
#include "services/install/InstallTo.h"

void InstallInstallToDialog() { CommandDialogs().ShowInstallToDialog = [] { ShowInstallToDialog(); }; }
