// Moving text there and back with two text steps.
#include "document/undo/MoveTextOperation.h"

#include <memory>

#include "document/model/Doc.h"
#include "document/model/ParTags.h"
#include "document/undo/TagEdit.h"
#include "document/undo/TextSubOperations.h"

namespace {
struct TPos {
    int32_t Par;
    int32_t Off;
};
bool Before(TPos a, TPos b) { return a.Par < b.Par || (a.Par == b.Par && a.Off < b.Off); }

// Where p stands once [s, e) is removed (p not inside it).
TPos AfterRemoval(TPos p, TPos s, TPos e) {
    if (Before(p, e)) return p;
    if (p.Par == e.Par) return {s.Par, s.Off + p.Off - e.Off};
    return {p.Par - (e.Par - s.Par), p.Off};
}

// Where p stands once text of `breaks` breaks and a last part of lastLen
// characters is inserted at a (p at or after a moves along).
TPos AfterInsertion(TPos p, TPos a, int32_t breaks, int32_t lastLen) {
    if (Before(p, a)) return p;
    if (p.Par == a.Par) return {a.Par + breaks, (breaks ? lastLen : a.Off + lastLen) + p.Off - a.Off};
    return {p.Par + breaks, p.Off};
}

// The format the content's attribute tags leave at its end, starting from
// `start` (each paragraph after a separator starts from the default).
void ContentEndFormat(const TMemory& c, const TCharFormat& start, TCharFormat& f) {
    f = start;
    for (int32_t off = 0; off < c.Size;) {
        uint8_t b = c.Data[off];
        if (b == 0) {
            if (off + ParTagSize > c.Size) break;
            uint8_t kind = TagKindAt(c.Data + off);
            if (IsAttributeKind(kind)) f[kind] = TagValueAt(c.Data + off);
            off += ParTagSize;
        } else if (b == ContentParSeparator) {
            f = DefaultCharFormat;
            ++off;
            if (off < c.Size && c.Data[off] == ContentParFormat) off += 1 + int32_t(sizeof(TParFormat));
        } else {
            ++off;
        }
    }
}
}  // namespace

TMoveTextOperation::TMoveTextOperation(TDoc& doc, const TFragment& source, const TDocPos& target)
    : TSubOperation(doc), SourceStartPar(source.Start.Par), SourceStartOffset(source.Start.Offset),
      SourceEndPar(source.End.Par), SourceEndOffset(source.End.Offset), TargetPar(target.Par),
      TargetOffset(target.Offset) {}

void TMoveTextOperation::Undo() {
    TDoc& doc = *Doc;
    TPos s{SourceStartPar, SourceStartOffset}, e{SourceEndPar, SourceEndOffset}, t{TargetPar, TargetOffset};
    // A target inside the text (or at either end of it) is no move at all.
    if (!Before(s, e) || !(Before(t, s) || Before(e, t))) return;
    if (!doc.Par(s.Par) || !doc.Par(e.Par) || !doc.Par(t.Par)) return;
    int32_t breaks = e.Par - s.Par;
    int32_t lastLen = breaks ? e.Off : e.Off - s.Off;

    TCharFormat startFormat;
    {
        TPar& p = *doc.Par(s.Par);
        undo_tags::FormatAtByte(p.Content, undo_tags::ByteAfterChar(p, s.Off - 1), startFormat);
    }
    TInsDelOperation removal(doc, true);
    removal.StartPar = s.Par;
    removal.StartOffset = s.Off;
    removal.EndPar = e.Par;
    removal.EndOffset = e.Off;
    removal.Redo();

    TPos at = AfterRemoval(t, s, e);
    TPar& dest = *doc.Par(at.Par);
    int32_t pos = undo_tags::ByteAfterChar(dest, at.Off - 1);
    undo_tags::SkipAttributeTags(dest.Content, pos, INT32_MAX);
    TCharFormat here, end;
    undo_tags::FormatAtByte(dest.Content, pos, here);

    // The text takes its own format along, and gives the text after it
    // back the format it had.
    TInsDelOperation insertion(doc, false);
    insertion.StartPar = at.Par;
    insertion.StartOffset = at.Off;
    int32_t n = 0;
    for (int i = 0; i < CharAttributeCount; ++i)
        if (startFormat[i] != here[i]) undo_tags::InsertTag(insertion.Content, ParTagSize * n++, uint8_t(i), startFormat[i]);
    insertion.Content.AppendMemory(removal.Content);
    ContentEndFormat(removal.Content, startFormat, end);
    for (int i = 0; i < CharAttributeCount; ++i)
        if (end[i] != here[i]) AppendParagraphTag(insertion.Content, uint8_t(i), here[i]);
    removal.Content.Clear();
    insertion.Redo();

    // The way back: the text now at `at`, to where it came from.
    TPos back = AfterInsertion(s, at, breaks, lastLen);
    SourceStartPar = at.Par;
    SourceStartOffset = at.Off;
    SourceEndPar = insertion.EndPar;
    SourceEndOffset = insertion.EndOffset;
    TargetPar = back.Par;
    TargetOffset = back.Off;
}
