#pragma once
// Small byte-level edits of a paragraph's tagged content that the steps
// share: where a character's bytes end, runs of attribute tags, the format
// the tags before a byte offset establish, and the caches an edit voids.
#include <cstdint>

#include "foundation/styles/Formats.h"
#include "foundation/storage/Memory.h"

class TPar;

namespace undo_tags {
// The offset just after character k's own byte or tag; 0 for k < 0.
int32_t ByteAfterChar(const TPar& p, int32_t k);
// Moves off over at most max attribute tags; returns how many.
int32_t SkipAttributeTags(const TMemory& c, int32_t& off, int32_t max);
// Inserts a whole tag, its third byte 0 as written tags have it.
void InsertTag(TMemory& c, int32_t offset, uint8_t kind, int32_t value);
// The character format the attribute tags before end establish.
void FormatAtByte(const TMemory& c, int32_t end, TCharFormat& f);
// The paragraph's lines, normalisation, wide text, word list and spelling
// state no longer match its buffers.
void Touch(TPar& p);
// The same, but the lines stay until the paragraph is re-broken: it may
// keep its places on the pages.
void TouchKeepingLines(TPar& p);
// The same after `removed` characters at `at` gave way to `inserted` ones:
// the spelling problems of the words not touched stay, moved with the text.
void TouchKeepingLines(TPar& p, int32_t at, int32_t removed, int32_t inserted);
}  // namespace undo_tags
