#pragma once
// Reading a document's text: the character at a position, and the ANSI or
// UTF-16 text of a span, a range, a fragment or a whole paragraph with the
// special codes turned into ordinary characters. Nothing here changes the
// document apart from pushing and popping state flags.
//
// Spans and positions given lie inside one paragraph; anything outside the
// paragraph is clipped, so a stale span reads less text rather than beyond
// the buffers.
#include <cstdint>
#include <string>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

// The range word navigation stays in: the main text with the notes while
// flag 35 is set, else the current story.
void TextScopeRange(const TDoc& doc, TFragment& range);

// UTF-16 code unit of character k of a paragraph, in its font's code page.
char16_t CharAt(const TDoc& doc, int32_t par, int32_t k);

std::string GetSpanText(const TDoc& doc, const TDocSpan& span);
std::u16string GetSpanWideText(TDoc& doc, const TDocSpan& span, bool spacesOnly);
// The part of the range inside its start paragraph (the mark left out when
// the range runs on).
std::string GetRangeText(const TDoc& doc, const TFragment& range);
std::u16string GetRangeWideText(TDoc& doc, const TFragment& range, bool spacesOnly);
// The whole range over all its paragraphs, each mark included.
std::u16string GetFragmentWideText(TDoc& doc, const TFragment& fragment, bool spacesOnly);
// The paragraph as shown: list label in front, capitals applied, trimmed.
std::u16string GetParagraphWideText(const TDoc& doc, int32_t par);

// Installs what the document's titles need of the text access (the text of
// the sentence that starts a paragraph); the program's start-up calls it.
void InstallTextAccessLookups();
