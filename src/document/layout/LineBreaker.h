#pragma once
// Breaking a paragraph into lines. The paragraph asks through the hook of
// ParLayoutLink.h; InstallLineBreaker puts this breaker there (the program
// does so at start-up, tests where they lay text out).
#include <cstdint>

#include "foundation/styles/Formats.h"

class TPar;
class TTabTable;

// Breaks `par` into lines from line `firstLine` on for a text width of
// `widthTwips` (right indent already taken off), then finishes the new
// lines. Lines before firstLine stay as they are.
void BreakParagraphIntoLines(TPar& par, int32_t firstLine, int32_t widthTwips);
void InstallLineBreaker();

// Makes the paragraph's effective tab table current for the byte loop.
void PrepareLineBreaking(TPar& par);
const TTabTable& CurrentParTabs();

// The width of "-" in the current font (0 without one).
int32_t HyphenWidth();

// Space before and after a paragraph in twips: automatic spacing is 280
// twips, except between paragraphs of the same list.
int32_t EffectiveSpaceBefore(const TPar& par);
int32_t EffectiveSpaceAfter(const TPar& par);
