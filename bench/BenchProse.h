#pragma once
// Prose for the layout and editing benchmarks: a paragraph of one sentence
// repeated, in one font at 12 points, ready to be laid out.
#include <cstdint>
#include <string>

#include "document/model/Par.h"
#include "document/model/ParTags.h"

inline void FillProse(TPar& par, int32_t font, const char* sentence, int sentences) {
    par.Content.Clear();
    AppendParagraphTag(par.Content, caFont, font);
    AppendParagraphTag(par.Content, caSize, 24);
    for (int i = 0; i < sentences; ++i)
        par.Content.Append(sentence, int32_t(std::char_traits<char>::length(sentence)));
    AppendParagraphTag(par.Content, tkSpecialChar, scParagraphEnd);
    BuildPlainText(par.Content, par.Text);
    par.Invalidate();
}
