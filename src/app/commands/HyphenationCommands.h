#pragma once
// The hyphenation commands: Tools | Hyphenation (870) opens the options for
// the language at the insertion point and applies them or starts hand
// hyphenation; 875 switches automatic hyphenation of the document. Hand
// hyphenation asks about each word through the Manual Hyphenation dialog.
#include <cstdint>

class TDoc;

// Puts the dialogs into the command table and the hand-hyphenation run.
void InstallHyphenationDialogs();
// Runs 870 or 875 on the document; false for another id.
bool ExecuteHyphenationCommand(TDoc* doc, int32_t id);
// The language the options dialog opens for: the insertion format's, else the caret's.
int32_t HyphenationLanguageOf(const TDoc& doc);
