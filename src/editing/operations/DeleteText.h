#pragma once
// Deleting and replacing text. Every removal ends in DeleteRange, which
// keeps the document whole around the removed text: the last paragraph
// mark of a story stays, the joined paragraph keeps the first paragraph's
// format, and spaces are tidied when asked. Flags are the insertion flags
// of Typing.h.
#include <cstdint>

#include "document/model/Positions.h"
#include "foundation/storage/Memory.h"

class TDoc;

// Deletes one range as one step; true when something was deleted. The
// caret after it goes to `caret` when given.
bool DeleteRange(TDoc& doc, TDocPos start, TDocPos end, uint16_t flags, TDocPos* caret = nullptr);
// Deletes each range of the fragment, last first, or (fragment nullptr)
// the one range; true when something was deleted.
bool DeleteText(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& start, const TDocPos& end,
                uint16_t flags);
// Replaces (start .. end) by plain text in the format of the replaced text.
void ReplaceText(TDoc& doc, TDocPos start, TDocPos end, const TMemory& text, uint16_t flags);
// Replaces (start .. end) by ready content.
void ReplaceWithContent(TDoc& doc, TDocPos start, TDocPos end, const TMemory& content, int32_t breaks,
                        uint16_t flags);
