#pragma once
// The small settings dialogs reached by commands: Document Formats &
// Templates, Apply Document Template, Status Bar and Factory Settings, with
// what they need of the program (templates, sources of styles).
void InstallSmallSettingsDialogs();
