#pragma once
// Words of a paragraph: word starts for navigation, the word at a
// position, web and e-mail addresses and file names that count as one
// word, and list numbers typed at a paragraph's start. They read the
// paragraph's plain text; symbol characters (symbol-font text, Unicode
// characters held in tags, SYMBOL fields) count as word separators.
#include <cstdint>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Positions.h"
#include "foundation/text/CharTables.h"

// The alphanumeric test of the word rules: the ANSI test below 128, the
// Unicode test of the character (CharAt) from 128 on.
bool IsAlphanumericAt(const TDoc& doc, int32_t par, int32_t k);

TDocPos PrevWordStart(const TDoc& doc, const TDocPos& pos);
TDocPos NextWordStart(const TDoc& doc, const TDocPos& pos);
TDocSpan WordAt(const TDoc& doc, const TDocPos& pos);
// WordAt with another separator table and with link tokens on or off.
TDocSpan WordAtWith(const TDoc& doc, const TDocPos& pos, const TCharTable& separators, bool linksAsWords);
TDocSpan LinkTokenAt(const TDoc& doc, const TDocPos& pos);
TDocSpan FilePathAt(const TDoc& doc, const TDocPos& pos);
TDocSpan LinkOrPathAt(const TDoc& doc, const TDocPos& pos);
TDocSpan LinkOrWordAt(const TDoc& doc, const TDocPos& pos);
// A single letter, a whole number or a Roman numeral that starts its
// paragraph (or follows a break) and is followed by ")" or ".".
bool IsListNumberSpan(const TDoc& doc, const TDocSpan& span, const std::string& text);
