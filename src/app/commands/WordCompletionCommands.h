#pragma once
// The commands and hooks of word completion: the pop-up goes away with the
// other caret pop-ups, and the Tools command edits the collected words in
// the word list editor when one is installed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TWordCompletionHooks {
    // The word list editor: edits `words` in place; true on OK. Empty until
    // the editor is installed (then the command does nothing).
    std::function<bool(std::vector<std::string>& words, const std::string& title, const std::string& label,
                       int32_t lcid, int32_t helpContext)>
        EditStringList;
};
TWordCompletionHooks& WordCompletionHooks();

// Installs the pop-up hiding into the caret pop-up hook and the commands
// that show and add to the collected words.
void InstallWordCompletion();
