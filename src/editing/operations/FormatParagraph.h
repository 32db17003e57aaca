#pragma once
// Paragraph formatting: setting attributes of every paragraph a fragment
// touches, and stepping indents and spacing.
#include <cstdint>

#include "foundation/styles/Formats.h"
#include "document/model/Positions.h"

class TDoc;

// The indents of a paragraph (c0 first-line, c1 left) after giving f0 and
// f1, either of which may be NotSet. The first line starts at left +
// first-line; the displayed left edge of a hanging paragraph is left +
// first-line, and a given left indent keeps that edge where it is given.
void ResolveIndents(int32_t c0, int32_t c1, int32_t f0, int32_t f1, int32_t& first, int32_t& left);

// Applies the set attributes of `format` to every paragraph of the range,
// else of the fragments, else of the selection.
void FormatParagraphs(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range,
                      const TParFormat& format);

enum TStepParVariant : uint8_t {
    spLeftIndent = 0,         // left indent by the step
    spLeftIndentKeepFirst,    // left indent, the first line stays in place
    spSpaceBeforeLess,
    spSpaceBeforeMore,
    spSpaceAfterLess,
    spSpaceAfterMore,
    spListLevelUp,
    spListLevelDown,
};
void StepParagraphFormat(TDoc& doc, const TCompoundFragment* fragments, const TFragment* range, int32_t step,
                         uint8_t variant);
