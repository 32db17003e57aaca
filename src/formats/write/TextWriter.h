#pragma once
// The plain-text writer (the text format and any number above it): the
// paragraphs of the save range as single-byte text, or as UTF-16 with a byte-order mark, with
// list labels in front of listed paragraphs and the special characters
// turned into plain ones. With sfOneLine the text comes out on one line
// with plain stand-ins, as the expression evaluator wants it.
#include <cstdint>

#include "formats/write/DocSave.h"

// Result srSaved or srFailed.
uint8_t WritePlainText(TSaveContext& ctx, bool utf16);
// One paragraph's characters in [from, to); `whole` when the paragraph is
// written whole (its list label goes in front in file mode).
void WritePlainParagraph(TSaveContext& ctx, bool utf16, int32_t par, int32_t from, int32_t to, bool whole);
