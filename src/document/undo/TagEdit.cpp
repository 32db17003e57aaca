// Byte-level helpers for the steps that edit tagged content.
#include "document/undo/TagEdit.h"

#include <algorithm>

#include "document/model/Par.h"
#include "document/model/ParTags.h"

namespace undo_tags {

// Callers pass StartOffset - 1, so a start at offset 0 gives byte 0, in front of the paragraph's
// leading tags.
int32_t ByteAfterChar(const TPar& p, int32_t k) {
    if (k < 0) return 0;
    int32_t off = p.CharToBufferOffset(k);
    if (off >= p.Content.Size) return p.Content.Size;
    // A zero byte here means that a whole tag stands for the character, so the tag is stepped
    // over; a text character takes one byte.
    return p.Content.Data[off] == 0 ? std::min(off + ParTagSize, p.Content.Size) : off + 1;
}

int32_t SkipAttributeTags(const TMemory& c, int32_t& off, int32_t max) {
    int32_t n = 0;
    while (n < max && IsTagAt(c, off) && IsAttributeKind(TagKindAt(c.Data + off))) {
        off += ParTagSize;
        ++n;
    }
    return n;
}

void InsertTag(TMemory& c, int32_t offset, uint8_t kind, int32_t value) {
    uint8_t tag[ParTagSize] = {0, kind, 0, 0, 0, 0, 0, 1};
    SetTagValueAt(tag, value);
    c.Insert(tag, offset, ParTagSize);
}

void FormatAtByte(const TMemory& c, int32_t end, TCharFormat& f) {
    // Scans from the start of the content because each tag sets just one attribute and the last
    // one before end wins; attributes without a tag keep their default.
    f = DefaultCharFormat;
    int32_t off = 0;
    while (off < end && off < c.Size) {
        if (c.Data[off] == 0) {
            // A tag that crosses end has not taken effect yet, so it is left out.
            if (off + ParTagSize > end || off + ParTagSize > c.Size) break;
            uint8_t kind = TagKindAt(c.Data + off);
            if (IsAttributeKind(kind)) f[kind] = TagValueAt(c.Data + off);
            off += ParTagSize;
        } else {
            ++off;
        }
    }
}

void Touch(TPar& p) {
    p.Invalidate(false);
    TouchKeepingLines(p);
}

void TouchKeepingLines(TPar& p) {
    p.Flags &= uint8_t(~(pfWideTextValid | pfWordListValid));
    p.ForgetSpellState();
}

// Lines are not invalidated here; the caller rewraps afterwards.
void TouchKeepingLines(TPar& p, int32_t at, int32_t removed, int32_t inserted) {
    p.Flags &= uint8_t(~(pfWideTextValid | pfWordListValid));
    p.MoveSpellState(at, removed, inserted);
}

}  // namespace undo_tags
