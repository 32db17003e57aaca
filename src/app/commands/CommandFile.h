#pragma once
// The file-list, project, e-mail, options and tools commands of the file
// group (ids 100-2999) beside the open and save commands of the group.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TCommandManager;

// Runs an id of the file group that the open and save commands leave;
// false when the id has no command here.
bool ExecuteMoreFileCommand(TCommandManager& manager, int32_t id);
// After Close and Close All: with no document left and a project open,
// offers to close the project.
void AskToCloseProject(TCommandManager& manager);

// The open document project, reached through its owner. Each member may
// stay empty (no projects: the commands do nothing).
struct TProjectHooks {
    std::function<std::string()> OpenProjectFile;  // the open project's file; empty when none
    std::function<void()> New;                     // 1311
    std::function<void()> Open;                    // 1312
    // Writes the project file (after its documents were saved); false when it failed.
    std::function<bool()> Save;
    std::function<void()> SaveAs;                  // 1314
    // Writes the project file and drops the project; false when the write
    // failed (the project stays open). The documents close afterwards.
    std::function<bool()> Close;
};
TProjectHooks& ProjectHooks();

// The program queued to start when this run ends (the factory-settings
// restart): an argument vector, never one command string.
std::vector<std::string>& ProgramToStartAtExit();
// Starts the queued program, if any; the program's end calls it.
void StartProgramQueuedAtExit();
// The arguments of a restart without settings: "-dls", and when this run
// saves its settings to an ini file, "-ssi", "-sfn" and the file's name as
// arguments of their own.
std::vector<std::string> FactoryRestartArguments(bool saveToIni, const std::string& settingsFile);
