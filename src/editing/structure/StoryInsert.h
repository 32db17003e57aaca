#pragma once
// Content that opens a story (a new note text, a new header or footer):
// inserted at the story's start, also when the story has no paragraph yet.
#include <cstdint>

#include "foundation/storage/Memory.h"

class TDoc;

// `content` ends with a paragraph separator and holds `breaks` of them.
void InsertAtStoryStart(TDoc& doc, const TMemory& content, int32_t story, int32_t breaks);
