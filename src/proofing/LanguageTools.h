#pragma once
// Stand-in for the language tools the text model asks about: which
// characters count as apostrophes and which languages elide before them.
// The proofing code replaces this with its own tables.
#include <cstdint>

// c is a byte of the document's ANSI code page.
bool IsApostrophe(uint8_t c, int32_t language);
// French and Italian (primary languages 12 and 16).
bool IsElisionLanguage(int32_t language);
