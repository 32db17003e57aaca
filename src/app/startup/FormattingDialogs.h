#pragma once
// The dialogs of the formatting and settings commands, installed into the
// commands' dialog table (app/core/CommandDialogs.h).

struct TCommandDialogs;

// Fills the members whose dialogs the formatting dialogs provide (the
// program's start and the tests that open them call it).
void InstallFormattingDialogs();
// The list dialogs' members (InstallFormattingDialogs calls it).
void InstallListCommandDialogs(TCommandDialogs& dialogs);
