#pragma once
// The AutoCorrect commands: AutoCorrect over the selection or the whole
// text (850) with its suggestion prompt, and the options (860).
void InstallAutoCorrectCommands();
