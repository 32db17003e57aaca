#pragma once
// Fills the command-dialog table's members for the column, note and page
// number dialogs.
void InstallSectionDialogs();
