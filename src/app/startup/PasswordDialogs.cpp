/*
 * Connects the password dialogs to saving and opening through replaceable callbacks.
 */
#include "app/startup/PasswordDialogs.h"

#include <string>
#include <utility>

#include "app/save/SaveCommands.h"
#include "dialogs/security/PasswordDlg.h"
#include "formats/read/EncryptedOpen.h"

void InstallPasswordDialogs() {
    // Setting empty hooks returns the current ones, so save hooks installed earlier survive this
    // change.
    TSaveCommandHooks save = SetSaveCommandHooks({});
    save.AskPasswordForSaving = [](std::string& scrambled) { return AskPasswordForSaving(scrambled); };
    SetSaveCommandHooks(std::move(save));
    SetPasswordPrompt([](const std::string&, std::string& password) { return AskPasswordForOpening(password); });
}
