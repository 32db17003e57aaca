#pragma once
// Fills the command-dialog table's member for the Options dialog and the
// dialog's own hooks into the running program (toolbars, full screen,
// dropped files, Draft view, the restart on a settings file).
void InstallOptionsDialogs();
