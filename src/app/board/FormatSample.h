#pragma once
// One line of text shown in given formats, laid out and painted as a
// document shows it: the rows of the Styles page and of the Format Palette.
#include <cstdint>
#include <string>

#include "foundation/styles/Formats.h"
#include "platform/gdi/DeviceContext.h"

class TAutoList;
class TDoc;

struct TFormatSampleLine {
    std::string Text;     // UTF-8
    TCharFormat Chars{};  // complete (no attribute left unset)
    int32_t FirstIndent = 0, LeftIndent = 0;  // twips
    // A list the line belongs to, drawn with its label (a copy goes into the
    // sample, so that numbering it leaves the list's own document alone).
    const TAutoList* List = nullptr;
    int32_t ListLevel = 0;
};

// The character format a sample shows: the default one (default font,
// 11 points) with every set attribute of `format` over it, a symbol face
// replaced by the default font, the size kept within 4..14 points so that
// every row reads.
TCharFormat SampleCharFormat(const TCharFormat& format);

// Gives the line the list that `format` names in doc (its paragraph-list
// handle) at the format's level, with that level's indents, so that the
// label shows where a document puts it. No list: the line stays as it is.
void SampleListOf(TFormatSampleLine& line, const TDoc& doc, const TParFormat& format);

// Paints the line in `rect` of dc: the rectangle inset by 2 in the page
// colour, the text starting `inset` pixels in (moved left as far as the
// indents would push it past 80 % of the width), centred vertically.
// Returns the width the text (with its list label) takes plus 10 pixels;
// with dc nullptr it only measures.
int32_t PaintFormatSample(platform::DeviceContext* dc, const platform::Rect& rect, const TFormatSampleLine& line,
                          int32_t inset = 10);
