#pragma once
// The word that spelling checks at a position: where it begins and ends,
// whether hyphens, periods and apostrophes belong to it, words that
// punctuation glues together without a space, words cut at fields and note
// marks, and the language the word is written in. Everything that
// underlines, reports or replaces a misspelling takes its word from here.
#include <cstdint>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

struct TSpellWordRange {
    TDocSpan Span{};          // Length 0: no word
    bool IsAddress = false;   // an internet or file address, never checked
    int32_t Lcid = 0;
};

TSpellWordRange WordRangeAt(TDoc& doc, const TDocPos& pos);
