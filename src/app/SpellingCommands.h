#pragma once
// The spelling context menu's commands that act on the last word checked
// at the caret: "(no spelling suggestions)" (810), "Ignore All" (813),
// "Clear Ignored Words" (814), "Add to Dictionary" (816), "Edit
// Dictionary" (817), "Spellcheck Dialog..." (822) and "Delete Doubled
// Word" (840).
#include <cstdint>

class TCommandManager;

inline constexpr int32_t cmSpellNoSuggestions = 810;
inline constexpr int32_t cmSpellIgnoreAll = 813;
inline constexpr int32_t cmSpellClearIgnored = 814;
inline constexpr int32_t cmSpellAddToDictionary = 816;
inline constexpr int32_t cmSpellEditDictionary = 817;
inline constexpr int32_t cmSpellAutoCorrectMore = 819;
inline constexpr int32_t cmSpellDialogForWord = 822;
inline constexpr int32_t cmSpellDeleteDoubled = 840;

// True when `id` is one of them (run or, without a word, ignored).
bool ExecuteSpellingCommand(TCommandManager& manager, int32_t id);

// Installs spelling for the program (engines, options, word list) and the
// hooks the commands ask about the word at the caret.
void InstallSpellingCommands();
