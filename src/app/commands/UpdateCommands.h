#pragma once
// The update check in the running program: the Help command, the monthly
// reminder while the main window closes, and the copy of updated user
// files at start-up.
class TMainForm;

void InstallUpdateCheck(TMainForm& main);
