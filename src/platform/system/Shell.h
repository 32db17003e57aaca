#pragma once
// Handing things to the desktop: starting a program from an argument
// vector (never through a shell, so no text can become a command), opening
// a URL, file or folder with the desktop's handler (xdg-open), and telling
// files that would run something when opened.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched on PATH) with the arguments, detached: the call
// does not wait for it. False with a reason when it could not be started.
using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
// Replaces how programs are started (tests record the vector instead);
// returns the previous launcher. An empty one restores the real one.
Launcher SetLauncher(Launcher launcher);
bool Launch(const std::vector<std::string>& argv, std::string* error = nullptr);

// Opens `target` (an absolute path or a URL) with the desktop's handler.
bool OpenWithDesktop(const std::string& target, std::string* error = nullptr);

// Whether opening the file could run code: it is executable, starts with
// "#!" or is a program image, or its name marks a script, a program or a
// desktop entry (".desktop", ".sh", ".exe", ...). Folders are not.
bool IsRunnableFile(const std::string& path);

}  // namespace platform
