/*
 * Finds field marks in paragraph content, and places, takes out and puts back marks as undoable
 * steps. A mark takes up no character offset, so its place is the offset of the next character
 * plus an index among the tags in front of it. The editing functions fill in a
 * TInsDelFieldOperation, call its Redo to carry out the edit, and then hand it to the open
 * operation. Marks and doc.FieldTable are tied by slot number, so slots are emptied and refilled
 * here but not erased, which would renumber the fields behind them.
 */
#include "editing/structure/FieldMarks.h"

#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/Field.h"
#include "document/model/ParTags.h"
#include "document/undo/FieldSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/TagEdit.h"
#include "editing/fields/FieldTable.h"

namespace {
// Where a tag of the paragraph stands: its character offset and its place
// in the run of marks and attribute tags in front of that character.
struct TMarkSpot {
    int32_t Par = -1;
    int32_t Offset = 0;
    int32_t TagIndex = 0;
};

bool IsMarkOrAttribute(const TMemory& c, int32_t off) {
    if (!IsTagAt(c, off)) return false;
    uint8_t kind = TagKindAt(c.Data + off);
    return IsAttributeKind(kind) || IsFieldMarkKind(kind);
}

// Walks the raw content: a nonzero byte is one character, a zero byte opens a tag of ParTagSize
// bytes. `run` counts the tags since the last character, so an attribute tag followed by the
// wanted mark at the paragraph's start gives offset 0, tag index 1.
bool FindMarkIn(const TDoc& doc, int32_t p, uint8_t kind, int32_t value, TMarkSpot& spot) {
    const TPar* par = doc.Par(p);
    if (!par) return false;
    const TMemory& c = par->Content;
    int32_t chars = 0, run = 0;
    for (int32_t off = 0; off < c.Size;) {
        if (c.Data[off] != 0) {
            ++chars, ++off, run = 0;
            continue;
        }
        // A tag cut short by the end of the content ends the scan, so kind and value are not read
        // past the buffer.
        if (off + ParTagSize > c.Size) break;
        uint8_t k = TagKindAt(c.Data + off);
        if (k == kind && TagValueAt(c.Data + off) == value) {
            spot = {p, chars, run};
            return true;
        }
        // Special characters are stored as tags but take up an offset like plain ones, so they
        // reset the run too.
        if (IsCharacterKind(k)) ++chars, run = 0;
        else ++run;
        off += ParTagSize;
    }
    return false;
}

bool FindMark(const TDoc& doc, uint8_t kind, int32_t value, TMarkSpot& spot) {
    for (int32_t p = 0; p < doc.ParCount(); ++p)
        if (FindMarkIn(doc, p, kind, value, spot)) return true;
    return false;
}

// The number of marks and attribute tags in front of character `offset`.
int32_t TagsAt(const TPar& par, int32_t offset) {
    // Counting starts right behind the character before `offset`, which is where the run of tags
    // belonging to `offset` begins.
    int32_t off = undo_tags::ByteAfterChar(par, offset - 1), n = 0;
    while (IsMarkOrAttribute(par.Content, off)) off += ParTagSize, ++n;
    return n;
}
}  // namespace

// Value 1 names slot 0. Values out of range and emptied slots both give nullptr, so callers must
// check.
TField* FieldOfMark(const TDoc& doc, int32_t value) {
    if (value < 1 || size_t(value) > doc.FieldTable.size()) return nullptr;
    return doc.FieldTable[size_t(value - 1)].get();
}

int32_t MarkOfField(const TDoc& doc, const TField* field) {
    for (size_t i = 0; i < doc.FieldTable.size(); ++i)
        if (doc.FieldTable[i].get() == field) return int32_t(i + 1);
    return 0;
}

bool FindFieldRange(const TDoc& doc, const TField& field, TFragment& range) {
    int32_t mark = MarkOfField(doc, &field);
    if (!mark) return false;
    // The field table's range, when both marks really stand in the
    // paragraphs it names; else the text is searched.
    TFragment known;
    TMarkSpot s, e;
    if (GetFieldRange(const_cast<TDoc&>(doc), field, known) && FindMarkIn(doc, known.Start.Par, tkFieldStart, mark, s) &&
        FindMarkIn(doc, known.End.Par, tkFieldEnd, mark, e) && s.Offset == known.Start.Offset &&
        e.Offset == known.End.Offset) {
        range = known;
        return true;
    }
    // The slow way: up to two passes over the whole document, needed when the table's range is out
    // of date.
    if (!FindMark(doc, tkFieldStart, mark, s) || !FindMark(doc, tkFieldEnd, mark, e)) return false;
    MakeFragment(s.Par, s.Offset, e.Par, e.Offset, range);
    return true;
}

TField* InsertFieldAround(TDoc& doc, std::unique_ptr<TField> owned, const TFragment& range, TMarkPlace startPlace,
                         TMarkPlace endPlace) {
    TField* field = owned.get();
    TPar* sp = doc.Par(range.Start.Par);
    TPar* ep = doc.Par(range.End.Par);
    // Checked while `owned` still holds the field, so this early return frees it and leaves the
    // table untouched.
    if (!sp || !ep) return nullptr;
    // Must come before TagsAt below: the tag indexes are counted on the tags as the step will find
    // them.
    sp->NormalizeTags();
    ep->NormalizeTags();
    // The field enters the table first because its mark value is the table's size after the push.
    doc.FieldTable.push_back(TOwned<TField>(owned.release(), [](TField* f) { delete f; }));
    if (field->Kind == fkBookmark) doc.Bookmarks.push_back(field);
    field->Range = range;
    auto step = std::make_unique<TInsDelFieldOperation>(doc, false, *field, int32_t(doc.FieldTable.size()));
    step->StartPar = range.Start.Par;
    step->StartOffset = range.Start.Offset;
    step->StartTagIndex = startPlace == mpFirst ? 0 : TagsAt(*sp, range.Start.Offset);
    step->EndPar = range.End.Par;
    step->EndOffset = range.End.Offset;
    // The start mark is in the text by now: behind it at the same place
    // when both marks meet.
    int32_t endTags = TagsAt(*ep, range.End.Offset);
    bool sameSpot = range.Start.Par == range.End.Par && range.Start.Offset == range.End.Offset;
    // With two tags at a shared spot and mpLast for both marks, the start index is 2 and the end
    // index 3. An mpFirst end takes the start index plus 1, so an empty range still has its start
    // mark in front of its end mark.
    step->EndTagIndex = endPlace == mpFirst ? (sameSpot ? step->StartTagIndex + 1 : 0) : endTags + (sameSpot ? 1 : 0);
    // Marks go in without the field: the table already holds it, and undo
    // hands it to the step.
    step->Marks = fmStart | fmEnd;
    step->Redo();
    AddSubOperation(doc, std::move(step));
    return field;
}

// Marks keeps its default here, unlike in the other steps, because the field leaves the table
// together with its two marks.
bool RemoveFieldMarks(TDoc& doc, TField& field) {
    const int32_t mark = MarkOfField(doc, &field);
    TFragment r;
    if (!mark || !FindFieldRange(doc, field, r)) return false;
    auto step = std::make_unique<TInsDelFieldOperation>(doc, true, field, mark);
    step->StartPar = r.Start.Par;
    step->StartOffset = r.Start.Offset;
    step->EndPar = r.End.Par;
    step->EndOffset = r.End.Offset;
    step->Redo();
    AddSubOperation(doc, std::move(step));
    return true;
}

std::vector<TDetachedMark> DetachMarks(TDoc& doc, const TDocPos& start, const TDocPos& end) {
    struct TFound {
        TDetachedMark Mark;
        int32_t Value;
    };
    // Collected in full before anything is removed, so the scan reads unchanged content.
    std::vector<TFound> found;
    for (int32_t p = std::max(start.Par, 0); p <= end.Par && p < doc.ParCount(); ++p) {
        const TMemory& c = doc.Par(p)->Content;
        int32_t chars = 0;
        for (int32_t off = 0; off < c.Size;) {
            if (c.Data[off] != 0) {
                ++chars, ++off;
                continue;
            }
            if (off + ParTagSize > c.Size) break;
            uint8_t kind = TagKindAt(c.Data + off);
            if (IsFieldMarkKind(kind)) {
                TDocPos at{p, chars, 0, 0};
                TField* f = FieldOfMark(doc, TagValueAt(c.Data + off));
                // Marks whose slot is empty are passed over and stay in the text. Taking out a
                // mark moves no character, so the positions recorded here still hold after the
                // removals below.
                if (f && CompareDocPos(start, at) <= 0 && CompareDocPos(at, end) <= 0)
                    found.push_back({{f, kind == tkFieldEnd, at}, TagValueAt(c.Data + off)});
            } else if (IsCharacterKind(kind)) {
                ++chars;
            }
            off += ParTagSize;
        }
    }
    // Last first, so that the places among neighbouring marks stay true.
    for (size_t i = found.size(); i-- > 0;) {
        const TFound& m = found[i];
        auto step = std::make_unique<TInsDelFieldOperation>(doc, true, *m.Mark.Field, m.Value);
        step->Marks = m.Mark.End ? fmEnd : fmStart;
        step->StartPar = step->EndPar = m.Mark.Pos.Par;
        step->StartOffset = step->EndOffset = m.Mark.Pos.Offset;
        step->Redo();
        AddSubOperation(doc, std::move(step));
    }
    // Removal ran backwards, but the list is returned in text order; putting marks back at one
    // place in this order restores their sequence.
    std::vector<TDetachedMark> out;
    for (auto& m : found) out.push_back(m.Mark);
    return out;
}

void ReattachMark(TDoc& doc, const TDetachedMark& mark, const TDocPos& pos) {
    TPar* p = doc.Par(pos.Par);
    int32_t value = MarkOfField(doc, mark.Field);
    if (!p || !value) return;
    p->NormalizeTags();
    auto step = std::make_unique<TInsDelFieldOperation>(doc, false, *mark.Field, value);
    step->Marks = mark.End ? fmEnd : fmStart;
    step->StartPar = step->EndPar = pos.Par;
    step->StartOffset = step->EndOffset = pos.Offset;
    // The index is counted anew for each call, so a second mark put back at the same place lands
    // behind the first.
    step->StartTagIndex = step->EndTagIndex = TagsAt(*p, pos.Offset);
    step->Redo();
    AddSubOperation(doc, std::move(step));
}

bool BothMarksDetached(const std::vector<TDetachedMark>& marks, const TField* field) {
    int n = 0;
    for (const auto& m : marks) n += m.Field == field ? 1 : 0;
    return n >= 2;
}

int32_t AdoptFieldCopy(TDoc& target, const TField& source) {
    auto* f = new TField;
    f->Kind = source.Kind;
    f->Type = source.Type;
    f->Instruction = source.Instruction;
    f->SavedResult = source.SavedResult;
    f->NoteKind = source.NoteKind;
    f->AutoNumber = source.AutoNumber;
    f->NumberText = source.NumberText;
    target.FieldTable.push_back(TOwned<TField>(f, [](TField* p) { delete p; }));
    // The copy has no range of its own yet, so the table is flagged as needing a rebuild.
    target.SetFlag(dfFieldTableDirty, true);
    return int32_t(target.FieldTable.size());
}

// Fields still held when an undone step is discarded are freed with held_. After Redo the table
// owns them and held_ is empty.
TKeepFieldsOperation::~TKeepFieldsOperation() = default;

// A field leaves an empty slot behind and comes back into it: marks name
// fields by their slots.
void TKeepFieldsOperation::Undo() {
    TDoc& doc = *Doc;
    for (TField* f : Fields) {
        auto it = std::find_if(doc.FieldTable.begin(), doc.FieldTable.end(),
                               [&](const TOwned<TField>& o) { return o.get() == f; });
        // A field that is no longer in the table is skipped, and Redo will not bring it back.
        if (it == doc.FieldTable.end()) continue;
        held_.push_back({size_t(it - doc.FieldTable.begin()), std::unique_ptr<TField>(it->release())});
        *it = TOwned<TField>(nullptr, [](TField*) {});
    }
    doc.SetFlag(dfFieldTableDirty, true);
}

void TKeepFieldsOperation::Redo() {
    TDoc& doc = *Doc;
    for (auto& [slot, f] : held_) {
        while (doc.FieldTable.size() <= slot) doc.FieldTable.emplace_back(nullptr, [](TField*) {});
        // The emptied slot carries a deleter that does nothing, so the slot is replaced whole to
        // get one that frees the field again.
        doc.FieldTable[slot] = TOwned<TField>(f.release(), [](TField* p) { delete p; });
    }
    // The entries now hold null pointers; left in place, they would empty these slots on a later
    // Redo.
    held_.clear();
    doc.SetFlag(dfFieldTableDirty, true);
}

// Assigning over the slot frees the field through its old deleter. Erasing the slot instead would
// make the marks of later fields name the wrong ones.
void DropFieldSlot(TDoc& doc, TField* field) {
    for (auto& o : doc.FieldTable)
        if (o.get() == field) o = TOwned<TField>(nullptr, [](TField*) {});
}
