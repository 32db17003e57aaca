#pragma once
// Character formatting: applying attributes over fragments (or, with a bare
// caret, to the word at the caret or as the pending format for the next
// typed text), and stepping one attribute such as the size.
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

class TDoc;

// The highlight value that counts as "not given".
inline constexpr int32_t HighlightNotGiven = int32_t(0xFE000000u);
// Flags of FormatFont.
inline constexpr uint8_t ffClearSelection = 1;  // the refresh shows no selection afterwards

// The sorted predefined font sizes in half-points (the FontSizes option);
// the defaults until the options install theirs.
std::span<const int32_t> PredefinedFontSizes();
void SetPredefinedFontSizes(std::vector<int32_t> sizes);

// Limits caSize to 2..2000, caSpacing to -20000..20000, caPosition to -1000..1000.
void ClampCharAttribute(TCharFormat& format, int32_t attribute);
// The value v of an attribute stepped by s (see the size steps below).
//   caSize: -2000 / 2000 the next predefined size below / above (v when
//   none), -1999..1999 v + s, anything else v * (s - 2000) / 100.
//   others: v rounded to the attribute's step (2 for caSpacing, else 1) plus s.
int32_t StepAttributeValue(int32_t v, int32_t s, int32_t attribute);
// Rivals cleared by effects that exclude each other; the higher attribute wins.
void ResolveExclusiveEffects(TCharFormat& format);

// Applies the set attributes of `format` (NotSet: unchanged) to the range,
// else to the fragments, else to the selection.
void FormatFont(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, const TCharFormat& format,
                uint8_t flags);
// Steps attribute `attribute` by `step` over the range / fragments /
// selection; a mixed selection steps each run from its own value.
void StepFontSize(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, int32_t step,
                  int32_t attribute);
