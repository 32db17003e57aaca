#pragma once
// The program's main routine: decides whether this start is an auxiliary
// run (file associations, uninstall) or hands its documents to a copy that
// runs already, else builds the main window, shows the start-up documents,
// runs the message loop and, when it ends, saves the settings while the
// documents are still open and frees everything in order.
#include <cstdint>
#include <string>
#include <vector>

// The whole run; returns the process exit code.
int ProgramMain(int argc, char** argv);

// What every start installs before anything else: the managers, the
// document engine, the editing workers, the copies through RTF, the
// command manager and the document window. ProgramStartUp calls it first;
// the tests' program fixture calls it too, so a test runs what main() runs.
// A second call installs nothing twice.
void InstallProgramServices();
// Its command-manager part: the command windows' clipboard messages and
// the enabled tests of the panes and command groups that keep state of
// their own.
void InstallCommandManager();
// The project commands' way to the open project (its file, Save, Close);
// the dialogs of New, Open and Save As come from the main window.
void InstallProjectHooks();

// Its stages, which the tests run one by one. ProgramStartUp takes the
// arguments after the program name; false when the start has ended
// already (an auxiliary run, or every document handed over).
bool ProgramStartUp(const std::vector<std::string>& arguments);
// After the message loop: settings saved, documents closed, the main
// window freed.
void ProgramShutDown();
// What every run does last, however it ended.
void ProgramExitActions();
