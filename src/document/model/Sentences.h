#pragma once
// Sentences: whether a sentence starts at a position, and the sentence
// around a position. A period ends no sentence after an initialism
// ("U.S."), after three periods, or after a word of the language's list
// of abbreviations; a leading list number belongs to its sentence.
#include <cstdint>
#include <string>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/Positions.h"

// The abbreviations of a language after whose final period no sentence
// ends (with their periods, as "approx."). AutoCorrect installs the
// provider; until then no language has any.
using TCapSentExceptionsProvider = const std::vector<std::string>* (*)(int32_t language);
TCapSentExceptionsProvider SetCapSentExceptionsProvider(TCapSentExceptionsProvider provider);

bool IsSentenceStart(const TDoc& doc, const TDocPos& pos);
// Start to end of the sentence; the end may be offset 0 of the next paragraph.
TFragment SentenceAt(const TDoc& doc, const TDocPos& pos);
