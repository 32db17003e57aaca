#pragma once
// Breaking a paragraph into lines. The paragraph asks through the hook of
// ParLayoutLink.h; InstallLineBreaker puts this breaker there (the program
// does so at start-up, tests where they lay text out).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/styles/Formats.h"

class TLine;
class TPar;
class TTabTable;

// Breaks `par` into lines from line `firstLine` on for a text width of
// `widthTwips` (right indent already taken off), then finishes the new
// lines. Lines before firstLine stay as they are.
void BreakParagraphIntoLines(TPar& par, int32_t firstLine, int32_t widthTwips);
void InstallLineBreaker();

// The old lines of a paragraph broken again after an edit of its text:
// where a new line would start where one of them starts, moved by the
// edit (in characters and in bytes), in the same format and width, the
// rest of the paragraph breaks as before, and breaking takes those lines
// over instead, moved, as they are (their heights and widths kept).
struct TLineReuse {
    const TPar* Par = nullptr;
    std::vector<std::unique_ptr<TLine>>* Old = nullptr;
    int32_t CharShift = 0;
    int32_t ByteShift = 0;
    int32_t FromChar = 0;  // only lines starting at this character or later (old text)
    int32_t FromByte = 0;  // and at this byte or later (new buffer), from where the bytes are the old ones
    int32_t Taken = -1;    // the index in Old of the first line taken over; -1: none
};
// While set, BreakParagraphIntoLines of reuse->Par takes over its lines;
// nullptr ends it.
void SetLineReuse(TLineReuse* reuse);

// Makes the paragraph's effective tab table current for the byte loop.
void PrepareLineBreaking(TPar& par);
const TTabTable& CurrentParTabs();

// The width of "-" in the current font (0 without one).
int32_t HyphenWidth();

// Space before and after a paragraph in twips: automatic spacing is 280
// twips, except between paragraphs of the same list.
int32_t EffectiveSpaceBefore(const TPar& par);
int32_t EffectiveSpaceAfter(const TPar& par);
