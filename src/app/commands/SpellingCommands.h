#pragma once
// The spelling context menu's commands that act on the last word checked
// at the caret: "(no spelling suggestions)" (810), "Ignore All" (813),
// "Clear Ignored Words" (814), "Add to Dictionary" (816), "Edit
// Dictionary" (817), "Spellcheck Dialog..." (822) and "Delete Doubled
// Word" (840); and the spelling tools: "Spellcheck..." (800),
// "Spellcheck As-You-Type" (825) and "Underline Misspellings" (828).
#include <cstdint>

#include "app/core/CommandIds.h"

class TCommandManager;
class TDoc;
class TSpellchecker;

// True when `id` is one of them, or "Show next misspelling" (845) (run
// or, without a word, ignored).
bool ExecuteSpellingCommand(TCommandManager& manager, int32_t id);

// The engine of the word last checked at the caret, while it is still one
// of the manager's; null otherwise.
TSpellchecker* CheckedWordEngine();
// That word added to user dictionary `index` of its engine (-1: a new one
// is made), or that dictionary opened in the word list editor (with none,
// the user is asked to make one).
void AddCheckedWordToDictionary(int32_t index);
void EditDictionaryOfCheckedWord(int32_t index);

// "Show next misspelling" (the command and the status bar's spelling
// book): by what the background check found so far, the caret goes to the
// next misspelt word, or to the next word of a language without a
// spellchecker, and the spelling menu opens there; a document not checked
// yet has its check started instead. True when the menu opened.
bool ShowNextMisspelling(TDoc& doc);

// Installs spelling for the program (engines, options, word list) and the
// hooks the commands ask about the word at the caret.
void InstallSpellingCommands();
