#pragma once
// Fills the command-dialog table's member for the style dialogs and gives
// the style editor the program's hot-key box and key owners.
void InstallStyleDialogs();
