#pragma once
// Tools | Overused Words (890): the tool window on the commands' target document.

// Puts the window into the command table.
void InstallOverusedWordsWindow();
