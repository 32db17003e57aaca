#pragma once
// What the program records about itself before anything else runs: where
// its executable lies, on which drive (mount), whether it runs as a portable
// copy from a removable drive, and whether start-up is still in progress.
// The main block calls InitUtils first thing; until it does, the values are
// worked out from the running process on first use.
#include <string>
#include <vector>

struct TProgramLocation {
    std::string Path;    // the executable, absolute
    std::string Folder;  // its folder, ending with "/"
    std::string Drive;   // the mount point it lives on
    bool Portable = false;
};

// argv0: the program's first command-line argument. The running executable
// (/proc/self/exe) wins when it can be read, as the shell's normalised path
// would. Also sets the start-up flag.
void InitUtils(const std::string& argv0);
// Tests set the location they need.
void SetProgramLocation(const TProgramLocation& location);
const TProgramLocation& ProgramLocation();
const std::string& ProgramPath();
const std::string& ProgramFolder();
bool IsPortableCopyRunning();

// Set by InitUtils, cleared by the late start-up message.
extern bool StartingUp;

// Class names the form reader may meet in a form description; the form
// framework makes the controls for them.
const std::vector<std::string>& StreamableControlClasses();
bool IsStreamableControlClass(const std::string& name);
