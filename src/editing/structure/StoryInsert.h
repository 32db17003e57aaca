#pragma once
// Content that opens a story (a new note text, a new header or footer):
// inserted at the story's start, also when the story has no paragraph yet;
// and the stories beside the main text taken out whole.
#include <cstdint>

#include "foundation/storage/Memory.h"

class TDoc;

// `content` ends with a paragraph separator and holds `breaks` of them.
void InsertAtStoryStart(TDoc& doc, const TMemory& content, int32_t story, int32_t breaks);

// Every paragraph after the main text (note texts, headers and footers)
// goes, with the fields it holds, as steps of the open operation; the
// section slots naming headers and footers are the caller's business.
void DeleteStoriesAfterMain(TDoc& doc);
