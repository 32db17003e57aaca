#pragma once
// Removing an installed copy of the program (the Uninstall switch): the
// files and folders its installer recorded in "Install.log", its common data
// folder, its file associations and its settings.
//
// Only what lies inside the program's own folders is touched: a log line
// naming a path outside the install folder (or reaching out of it through a
// symbolic link) is refused and reported, never followed. Nothing is handed
// to a shell; the running executable is simply unlinked (Linux lets a
// running program's file go), and the install folder is removed when it is
// empty afterwards.
#include <functional>
#include <string>
#include <vector>

namespace platform { class RegistryStore; }

struct TUninstallContext {
    std::string ProgramPath;        // the executable
    std::string ProgramFolder;      // the install folder (holds Install.log)
    std::string CommonDataFolder;   // the program's common data folder
    std::string DocumentsFolder;    // named in the closing message
    // The folders besides the install folder that belong to the program;
    // the common data folder must lie inside one of them (or the install
    // folder) to be removed.
    std::vector<std::string> OwnFolders;
    platform::RegistryStore* Registry = nullptr;  // nullptr: the user's store
    std::function<bool()> OtherInstanceRunning;   // empty: none assumed
};

// The context of the running program.
TUninstallContext DefaultUninstallContext();

struct TUninstallResult {
    bool Completed = false;
    std::vector<std::string> Removed;
    std::vector<std::string> Refused;  // log entries outside the program's folders
};

TUninstallResult Uninstall(const TUninstallContext& context);
// With the running program's context.
void Uninstall();

// Whether `path` lies strictly inside `folder`, both taken as they are on
// the disk: symbolic links in the folders above the final name are resolved
// first, so a link cannot lead out. The final name itself is not followed.
bool PathLiesInside(const std::string& path, const std::string& folder);
