#pragma once
// What every fuzz target that fills a document checks afterwards: each
// paragraph's tagged buffer stands for exactly its plain characters, and
// every field mark names a field of the field table. A broken document
// aborts, so the fuzzer keeps the input.
#include <cstdint>
#include <cstdlib>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"

inline void CheckDocumentBuffers(const TDoc& doc) {
    for (const auto& par : doc.Paragraphs) {
        TMemory rebuilt;
        BuildPlainText(par->Content, rebuilt);
        if (rebuilt.Size != par->Text.Size) std::abort();
        for (int32_t i = 0; i < rebuilt.Size; ++i)
            if (rebuilt.Data[i] != par->Text.Data[i]) std::abort();
        const TMemory& c = par->Content;
        for (int32_t off = 0; off < c.Size;) {
            if (!IsTagAt(c, off)) {
                ++off;
                continue;
            }
            if (IsFieldMarkKind(TagKindAt(c.Data + off))) {
                const int32_t v = TagValueAt(c.Data + off);
                if (v < 1 || size_t(v) > doc.FieldTable.size()) std::abort();
            }
            off += ParTagSize;
        }
    }
}
