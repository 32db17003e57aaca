#pragma once
// The edit commands that select (word, sentence, paragraph, section,
// inverse), restructure paragraphs (join, split, sort, move), change case,
// insert section breaks, and paste as text or in a chosen format.
#include <cstdint>

class TDoc;

// Runs the command when it is one of these; false for any other id.
bool ExecuteSelectAndStructureCommand(TDoc& doc, int32_t id);
// Whether typing overwrites (Toggle Insert/Overwrite); off at a start.
bool OverwriteMode();
