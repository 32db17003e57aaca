#pragma once
// The small settings dialogs reached by commands: Document Formats &
// Templates, and what the dialogs need of the program (the templates
// folder and its chooser).
void InstallSmallSettingsDialogs();
