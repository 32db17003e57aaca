#pragma once
// The line breaker that lays a paragraph out. It lives with the layout
// code, which installs it; the paragraph only drives it. Until one is
// installed, a paragraph asked to lay itself out stays without lines (and
// says so by its cleared "laid out" flag), to be laid out when first needed.
#include <cstdint>

class TPar;

// Breaks `par` into lines from line `firstLine` on (freeing the lines from
// there, creating the list when missing) for the available width
// `widthTwips` (the text width less the right indent, in twips; the
// breaker converts it to its measure units through the paragraph's document).
using TParLineBreaker = void (*)(TPar& par, int32_t firstLine, int32_t widthTwips);

// Installs the breaker (nullptr removes it); returns the previous one.
TParLineBreaker SetParLineBreaker(TParLineBreaker breaker);
TParLineBreaker GetParLineBreaker();
