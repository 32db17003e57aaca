#pragma once
// Puts the "Specify Password" dialogs in as the save commands' and the
// encrypted reader's password prompts.
void InstallPasswordDialogs();
