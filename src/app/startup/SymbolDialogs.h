#pragma once
// Fills the command hooks of the symbol, picture and small choice dialogs
// (InstallFormattingDialogs calls it).
void InstallSymbolDialogs();
