#pragma once
// The edit commands that move the selection through the clipboard: Copy,
// Cut and Paste.
#include <cstdint>

class TDoc;

// Runs the command when it is one of these; false for any other id.
bool ExecuteClipboardCommand(TDoc& doc, int32_t id);
