// Paragraph buffers as a reader may hand them over: any bytes normalise,
// map and widen without reading outside the buffers, and the normalised
// paragraph's index answers exactly as a walk over the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/model/Par.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    TPar par(nullptr);
    par.Content.SetData(data, int32_t(size));
    BuildPlainText(par.Content, par.Text);
    for (int32_t n = -1; n <= par.Text.Size; ++n) par.CharToBufferOffset(n);
    par.NormalizeTags();
    BuildPlainText(par.Content, par.Text);
    par.ContentChanged();

    TPar walked(nullptr);
    walked.Content.Assign(par.Content);
    walked.Text.Assign(par.Text);
    for (int32_t n = -1; n <= par.Text.Size; ++n)
        if (par.CharToBufferOffset(n) != walked.CharToBufferOffset(n)) std::abort();
    for (int32_t off = -1; off <= par.Content.Size + 1; ++off)
        if (par.BufferOffsetToChar(off) != walked.BufferOffsetToChar(off)) std::abort();

    par.BuildWideText();
    par.SymbolCharIndexes();
    par.SectionBreak();
    TCharFormat start;
    par.StartCharFormat(start);
    return 0;
}
