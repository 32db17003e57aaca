#pragma once
// The edit commands that type a character or a break and that delete:
// what the editing keys (Enter, Tab, Delete, Backspace and their Ctrl
// forms) run through the hot keys.
#include <cstdint>

class TDoc;

// Runs the command when it is one of these; false for any other id.
bool ExecuteTypingCommand(TDoc& doc, int32_t id);
// Deletes the selection as the Delete key does (smart spaces, whole-story
// flag, the refusal to take a note's last mark).
void DeleteSelectedText(TDoc& doc);
