#pragma once
// Fills the command-dialog table's members for the Page Settings dialog
// and the Go To window.
void InstallPageDialogs();
