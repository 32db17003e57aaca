#pragma once
// Smart spacing: after text is inserted, deleted or moved, the spaces at
// its edges are put right - one space between two words, none between a
// word and the punctuation after it, one after punctuation that wants it,
// and two after a sentence end where the language allows them.
#include <array>
#include <cstdint>

#include "document/model/Positions.h"

class TDoc;

// What the spacing rules need of a language. The AutoCorrect settings own
// these per language; until they are installed every language uses the
// built-in punctuation sets.
struct TSmartSpaceLangOptions {
    std::array<uint8_t, 256> SepL{};  // characters that want a space before them
    std::array<uint8_t, 256> SepR{};  // characters that want a space after them
    uint8_t Quotes = 0;               // 0 “…”, 1 «…», 2 „…“, 3 »…«
    bool TwoSentSpcs = false;         // two spaces may follow a sentence end
};
using TSmartSpaceOptionsLookup = void (*)(int32_t language, TSmartSpaceLangOptions& options);
void SetSmartSpaceOptionsLookup(TSmartSpaceOptionsLookup lookup);
// The options of a language (the built-in sets when no lookup is installed;
// French takes its own). Entries below 32 always come from the built-in sets.
void SmartSpaceOptionsFor(int32_t language, TSmartSpaceLangOptions& options);
// The first character of the user's time separator (":" by default).
void SetSmartSpaceTimeSeparator(uint8_t c);

// Classes of SmartSpaceContext.
enum TSmartSpaceClass : uint8_t { sscSpace = 0, sscWantsSpaceBefore = 1, sscWantsSpaceAfter = 2, sscOrdinary = 3 };

// Classifies the characters around (par, offset): out[0] the class of the
// character before, out[1] of the one after, out[2] its SepL entry, out[3]
// 1 at the paragraph end or when it is in SepR, out[4] 1 when neither.
void SmartSpaceContext(TDoc& doc, int32_t par, int32_t offset, uint8_t out[5],
                       const TSmartSpaceLangOptions* options);

struct TSmartSpaceResult {
    int32_t RemovedBefore = 0;
    int32_t RemovedAfter = 0;
    uint8_t Inserted = 0;
};
// Inserts one space at pos or removes the surplus spaces around it, as
// steps of the open operation; callers correct their positions by the result.
void AdjustSmartSpaces(TDoc& doc, const TDocPos& pos, TSmartSpaceResult& result);
// A field start or end mark stands at the position.
bool FieldMarkAt(TDoc& doc, const TDocPos& pos);
