// Field steps.
#include "document/undo/FieldSubOperations.h"

#include <algorithm>
#include <utility>

#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/TagEdit.h"

using undo_tags::ByteAfterChar;
using undo_tags::Touch;

namespace {
bool IsMarkOrAttributeTag(const TMemory& c, int32_t off) {
    if (!IsTagAt(c, off)) return false;
    uint8_t kind = TagKindAt(c.Data + off);
    return IsAttributeKind(kind) || IsFieldMarkKind(kind);
}
}  // namespace

TInsDelFieldOperation::TInsDelFieldOperation(TDoc& doc, bool applied, TField& field, int32_t mark)
    : TSubOperation(doc), Applied(applied ? 1 : 0), Field(&field), Mark(mark) {}

TInsDelFieldOperation::~TInsDelFieldOperation() = default;  // a held field goes with held_

bool TInsDelFieldOperation::RemoveMark(int32_t par, int32_t offset, uint8_t kind, int32_t& tagIndex) {
    TPar* p = Doc->Par(par);
    if (!p) return false;
    int32_t off = ByteAfterChar(*p, offset - 1);
    for (int32_t n = 0; IsMarkOrAttributeTag(p->Content, off); ++n, off += ParTagSize) {
        const uint8_t* tag = p->Content.Data + off;
        if (TagKindAt(tag) == kind && TagValueAt(tag) == Mark) {
            tagIndex = n;
            p->Content.Delete(off, ParTagSize);
            Touch(*p);
            MarkRewrapFrom(*Doc, par);
            return true;
        }
    }
    return false;
}

void TInsDelFieldOperation::InsertMark(int32_t par, int32_t offset, uint8_t kind, int32_t tagIndex) {
    TPar* p = Doc->Par(par);
    if (!p) return;
    int32_t off = ByteAfterChar(*p, offset - 1);
    for (int32_t n = 0; n < tagIndex && IsMarkOrAttributeTag(p->Content, off); ++n) off += ParTagSize;
    undo_tags::InsertTag(p->Content, off, kind, Mark);
    Touch(*p);
    MarkRewrapFrom(*Doc, par);
}

void TInsDelFieldOperation::Undo() {
    TDoc& doc = *Doc;
    bool both = (Marks & (fmStart | fmEnd)) == (fmStart | fmEnd);
    if (Applied) {
        if (Marks & fmEnd) RemoveMark(EndPar, EndOffset, tkFieldEnd, EndTagIndex);
        if (Marks & fmStart) RemoveMark(StartPar, StartOffset, tkFieldStart, StartTagIndex);
        if (both) {
            auto it = std::find_if(doc.FieldTable.begin(), doc.FieldTable.end(),
                                   [&](const TOwned<TField>& f) { return f.get() == Field; });
            if (it != doc.FieldTable.end()) {
                // The slot stays, empty: mark values are table positions, so
                // the fields after this one must keep theirs.
                heldIndex_ = size_t(it - doc.FieldTable.begin());
                held_ = std::move(*it);
                *it = TOwned<TField>(nullptr, [](TField*) {});
                // Empty slots at the end name no mark: undoing a new field
                // leaves the table as it was.
                while (!doc.FieldTable.empty() && !doc.FieldTable.back()) doc.FieldTable.pop_back();
                doc.Bookmarks.erase(std::remove(doc.Bookmarks.begin(), doc.Bookmarks.end(), Field), doc.Bookmarks.end());
            }
        }
        Applied = 0;
    } else {
        if (Marks & fmStart) InsertMark(StartPar, StartOffset, tkFieldStart, StartTagIndex);
        if (Marks & fmEnd) InsertMark(EndPar, EndOffset, tkFieldEnd, EndTagIndex);
        if (held_) {
            while (doc.FieldTable.size() <= heldIndex_) doc.FieldTable.emplace_back(nullptr, [](TField*) {});
            if (!doc.FieldTable[heldIndex_]) doc.FieldTable[heldIndex_] = std::move(held_);
            else doc.FieldTable.push_back(std::move(held_));
            if (Field->Kind == fkBookmark) doc.Bookmarks.push_back(Field);
        }
        Applied = 1;
    }
    doc.SetFlag(dfFieldTableDirty, true);
    RestartSpellcheckNow(doc);
    MergePostActions(doc);
}

void TEditFieldOperation::Undo() {
    std::swap(Field->Instruction, Text);
    Doc->SetFlag(dfFieldTableDirty, true);
}

void TChangeFieldPropsOperation::Undo() {
    std::swap(Field->Type, Type);
    std::swap(Field->Instruction, Text);
    Doc->SetFlag(dfFieldTableDirty, true);
}

void TConvertNotesOperation::Undo() {
    TDoc& doc = *Doc;
    for (size_t i = Notes.size(); i-- > 0;) {
        TField* note = Notes[i];
        note->NoteKind = note->NoteKind == nkFootnote ? nkEndnote : nkFootnote;
        if (note->Reference) {
            int32_t par = note->Reference->Range.Start.Par;
            if (TPar* p = doc.Par(par)) {
                p->Invalidate(false);
                MarkRewrapFrom(doc, par);
            }
        }
    }
    doc.SetFlag(dfFieldTableDirty, true);
    MergePostActions(doc);
}
