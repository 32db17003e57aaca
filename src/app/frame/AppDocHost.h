#pragma once
// The program as its documents' host and as the shell the rest of the
// program reaches (app/core/Shell.h): the dispatcher keeps the open
// documents and the change bracket, the main window refreshes the
// interface. The dispatcher and the main window install both when they
// come into being, so a document and every pane reach them once either
// exists.

// Installs the program's host and shell (again: no change).
void InstallAppDocHost();
