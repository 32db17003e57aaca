/*
 * Installs the AutoCorrect prompt and a table entry that runs AutoCorrect on whichever document is
 * the target when called, if any.
 */
#include "app/AutoCorrectCommands.h"

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "editing/operations/AutoCorrectRange.h"

void InstallAutoCorrectCommands() {
    InstallAutoCorrectPrompt();
    CommandDialogs().ShowAutoCorrectDialog = [] {
        if (TDoc* doc = GetCommandManager().TargetDoc()) RunAutoCorrect(*doc);
    };
}
