/*
 * Installs the overused words window: a document source asking for the target document, and the
 * show callback.
 */
#include "app/OverusedWordsCommand.h"

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "dialogs/proofing/OverusedWordsForm.h"

void InstallOverusedWordsWindow() {
    SetOverusedWordsDocSource([] { return GetCommandManager().TargetDoc(); });
    CommandDialogs().ShowOverusedWordsDialog = [] { ShowOverusedWordsWindow(); };
}
