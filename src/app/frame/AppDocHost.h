#pragma once
// The program as its documents' host: the dispatcher keeps the open
// documents and the change bracket, the main window refreshes the
// interface. The dispatcher and the main window install it when they come
// into being, so a document always reaches them once either exists.

// Installs the program's host (again: no change).
void InstallAppDocHost();
