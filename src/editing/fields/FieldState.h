#pragma once
// What the field units keep per document beside TDoc::FieldTable: the
// search order, the dirty range, the marks put aside around an edit and the
// counts header/footer fields read. Private to editing/fields.
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/model/Positions.h"

class TField;

struct TPendingFieldMark {
    TField* Field = nullptr;
    uint8_t End = 0;  // 0 start mark, 1 end mark
    int32_t Par = 0;
    int32_t Offset = 0;
    uint8_t Stay = 0;  // goes back where it was found (in front of inserted text)
};

struct TFieldState {
    int32_t DirtyFirst = int32_t(0x80000000);  // 0x80000000: the whole document
    int32_t DirtyLast = 0x7FFFFFFF;
    // Fields whose two marks the last whole scan found, in order of their starts.
    std::unordered_set<const TField*> Present;
    std::vector<TField*> Sorted;
    std::vector<TDocPos> MaxEndBefore;  // MaxEndBefore[i]: the latest end among Sorted[0..i]
    bool SortedValid = false;
    // Fields in the table when it was last scanned (-1: never): fields put
    // in by a reader or a copy without marking the table dirty are seen too.
    int64_t ScannedTableSize = -1;
    std::vector<TField*> BookmarkNames;
    // One list per open DetachFieldMarks.
    std::vector<std::vector<TPendingFieldMark>> Pending;
    // Counts header/footer fields read, stored by UpdateStatisticsFields.
    int32_t StoredPageCount = 0;
    int32_t StoredWordCount = 0;
    int32_t StoredCharCount = 0;
    std::vector<int32_t> StoredSectionPages;
    // Until the first refresh stores the counts, fields reading them keep
    // the result the file gave them.
    bool CountsStored = false;
    int32_t PageBeingLaidOut = -1;
    // Last known table places of fields, checked before use.
    std::unordered_map<const TField*, size_t> Slots;
};

TFieldState& FieldStateOf(TDoc& doc);
// The mark value of a field (its table place from 1), 0 when it is not in
// the table; remembered places make repeated look-ups cheap.
int32_t FieldMarkValue(TDoc& doc, const TField* field);

namespace field_detail {

inline TDocPos Pos(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// Calls tag(kind, value, characters before it) for each tag of the paragraph.
template <class F>
void ForEachTag(const TPar& par, F&& tag) {
    const TMemory& c = par.Content;
    int32_t chars = 0;
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            // A text run: every byte up to the next tag (text bytes are never 0).
            const void* zero = std::memchr(c.Data + off, 0, size_t(c.Size - off));
            const int32_t end = zero ? int32_t(static_cast<const uint8_t*>(zero) - c.Data) : c.Size;
            chars += end - off;
            off = end;
            continue;
        }
        if (off + ParTagSize > c.Size) break;
        const uint8_t kind = TagKindAt(c.Data + off);
        tag(kind, TagValueAt(c.Data + off), chars);
        if (IsCharacterKind(kind)) ++chars;
        off += ParTagSize;
    }
}

}  // namespace field_detail
