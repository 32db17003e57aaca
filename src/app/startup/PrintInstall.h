#pragma once
// Puts printing into the print command: the printing service, its dialog
// and what it needs from the main window.
void InstallPrinting();
