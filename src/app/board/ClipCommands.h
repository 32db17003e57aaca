#pragma once
// The clip library's commands on its current clip (the clip the panel
// last selected): delete it to the trash, open it for editing, rename it,
// and put it on the clipboard. A clip open as a document of the program is
// neither deleted nor renamed under that document.
#include <string>

class TDoc;

// Asks, then moves the clip to the trash; the clip after it in its folder
// (the one before it for the last) becomes the current clip.
void DeleteClipCommand(const std::string& clipPath);
// A new name, checked against the clip's folder, with the old extension.
void RenameClipCommand(const std::string& clipPath);
// The clip on the clipboard as a copy of its content: a document clip's
// whole text (without RTF when it is plain text), a picture clip's
// picture without RTF. Nothing when the clip cannot be read.
void CopyClipCommand(const std::string& clipPath);

// Installs the commands' services (delete, edit, rename, copy).
void InstallClipCommands();
