#pragma once
// Small checks on format vectors, and the paragraph-format clipboard that the
// commands copying and applying a paragraph's format share.
#include <string>

#include "foundation/styles/Formats.h"

bool IsCharFormatUnset(const TCharFormat& f);   // all 23 words NotSet
bool CharFormatHasUnset(const TCharFormat& f);  // at least one word NotSet
bool IsParFormatUnset(const TParFormat& f);     // all 19 words NotSet
bool SameParFormat(const TParFormat& a, const TParFormat& b);

struct TParFormatClipboardRecord {
    bool Filled = false;
    TParFormat Format{};
    std::string StyleName;  // display name of the paragraph's style
};
extern TParFormatClipboardRecord TParFormatClipboard;

// Copies the format with its style, outline level, list, list level and
// in-table words set to NotSet (they belong to the paragraph, not to its
// look), keeps the style's display name and marks the record filled.
void SetParFormatClipboard(const TParFormat& format, const std::string& styleDisplayName);
