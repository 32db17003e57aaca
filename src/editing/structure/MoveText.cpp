#include "editing/structure/MoveText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/MoveTextOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/ParagraphSubOperations.h"
#include "document/undo/Refresh.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/ContentBuffer.h"
#include "editing/operations/DeleteText.h"
#include "editing/operations/SmartSpacing.h"
#include "editing/operations/Typing.h"
#include "editing/structure/DocCopy.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Notes.h"
#include "foundation/storage/Options.h"

namespace {

TDocPos At(int32_t par, int32_t offset) { return TDocPos{par, offset, 0, 0}; }

// The last mark of a story never moves: an end beyond it is pulled back
// in front of it, and an end just after a paragraph's mark is the start of
// the next paragraph.
void ClampRangeEnd(TDoc& doc, const TDocPos& start, TDocPos& end) {
    const int32_t story = doc.StoryOf(start.Par);
    const int32_t last = doc.StoryEnd(story);
    if (end.Par > last) end = At(last, ParLength(doc, last));
    if (end.Par == last) end.Offset = std::min(end.Offset, std::max(ParLength(doc, last) - 1, 0));
    if (CompareDocPos(start, end) != 0 && end.Par < last && end.Offset >= ParLength(doc, end.Par))
        end = At(end.Par + 1, 0);
}

// Positions tracked through the spacing adjustments of a move.
void ShiftForSpacing(const TDocPos& at, const TSmartSpaceResult& r, std::vector<TDocPos*>& tracked) {
    const int32_t delta = r.Inserted - r.RemovedBefore - r.RemovedAfter;
    for (TDocPos* q : tracked) {
        if (q->Par != at.Par) continue;
        if (q->Offset >= at.Offset + r.RemovedAfter) q->Offset += delta;
        else if (q->Offset > at.Offset - r.RemovedBefore) q->Offset = at.Offset - r.RemovedBefore;
    }
}

void SetPostSelection(TDoc& doc, const TDocPos& s, const TDocPos& e) {
    doc.PostActions->Selection->Reset();
    doc.PostActions->Selection->SetSingle(s.Par, s.Offset, e.Par, e.Offset);
}

void PostCaret(TDoc& doc, const TDocPos& caret) {
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

void MoveOneRange(TDoc& doc, TDocPos start, TDocPos end, TDocPos destination, uint16_t flags) {
    if (CompareDocPos(end, start) < 0) std::swap(start, end);
    ClampRangeEnd(doc, start, end);
    if (CompareDocPos(start, end) == 0 || CompareDocPos(end, destination) == 0) return;
    if (CompareDocPos(start, destination) <= 0 && CompareDocPos(destination, end) <= 0) return;
    if (!doc.Par(destination.Par)) return;
    destination.Offset = std::clamp(destination.Offset, 0, std::max(ParLength(doc, destination.Par) - 1, 0));

    // The marks at and inside the range come out first: those of fields
    // wholly inside travel with the text, the others stay at the gap.
    std::vector<TDetachedMark> marks = DetachMarks(doc, start, end);
    TFragment source{start, end};
    auto step = std::make_unique<TMoveTextOperation>(doc, source, destination);
    step->Redo();
    // After the move the step describes the way back: the moved text and
    // where it was taken out.
    TDocPos movedStart = At(step->SourceStartPar, step->SourceStartOffset);
    TDocPos movedEnd = At(step->SourceEndPar, step->SourceEndOffset);
    TDocPos gap = At(step->TargetPar, step->TargetOffset);
    AddSubOperation(doc, std::move(step));
    for (const TDetachedMark& m : marks) {
        TDocPos to = gap;
        if (BothMarksDetached(marks, m.Field)) {
            to.Par = movedStart.Par + m.Pos.Par - start.Par;
            to.Offset = m.Pos.Par == start.Par ? movedStart.Offset + m.Pos.Offset - start.Offset : m.Pos.Offset;
        }
        ReattachMark(doc, m, to);
    }
    doc.SetFlag(dfFieldTableDirty, true);
    // Moved note references take their note texts along in the notes' order.
    if (std::any_of(marks.begin(), marks.end(), [](const TDetachedMark& m) { return m.Field->Kind == fkNoteReference; }))
        ReorderNoteTexts(doc);

    if (flags & ifSmartSpaces) {
        // The three places whose neighbours changed, the last first, so that
        // an adjustment never moves a place still to come.
        std::vector<TDocPos> points{gap, movedEnd, movedStart};
        std::sort(points.begin(), points.end(), [](const TDocPos& a, const TDocPos& b) { return CompareDocPos(a, b) > 0; });
        std::vector<TDocPos*> tracked{&movedStart, &movedEnd};
        for (size_t i = 0; i < points.size(); ++i) {
            if (i > 0 && CompareDocPos(points[i], points[i - 1]) == 0) continue;
            TSmartSpaceResult r;
            AdjustSmartSpaces(doc, points[i], r);
            ShiftForSpacing(points[i], r, tracked);
        }
    }
    if (flags & ifSelectInserted) SetPostSelection(doc, movedStart, movedEnd);
    else doc.PostActions->Selection->Reset();
    const bool toEnd = (flags & ifSmartSpaces) || (flags & ifSelectInserted) || (flags & ifCaretAfterMove);
    PostCaret(doc, toEnd ? movedEnd : movedStart);
}

// One hidden copy per range, joined as content: each fragment its own run
// of paragraphs.
bool CollectFragments(TDoc& doc, const TCompoundFragment& fragments, bool breakFirst, bool fieldsToText,
                      TMemory& content, int32_t& breaks, std::vector<TField*>& adopted, TBroughtNotes* notes) {
    content.Clear();
    breaks = 0;
    bool any = false;
    TContentWriter writer(content);
    if (breakFirst) {
        TParFormat format = doc.Par(fragments.Items(0).Start.Par)->Format;
        writer.EndParagraph(&format);
        any = true;
    }
    const bool sub = doc.StoryOf(fragments.Items(0).Start.Par) != stMain;
    for (int32_t i = 0; i < fragments.Count(); ++i) {
        const TFragment& f = fragments.Items(i);
        if (FragmentIsEmpty(f)) continue;
        auto copy = CopyRangeToHiddenDoc(doc, f, sub);
        if (!copy) return false;
        TMemory part;
        int32_t partBreaks = 0;
        if (!InsertDocument(doc, *copy, fieldsToText, part, partBreaks, adopted, RangeEndsWithBreak(f), notes))
            continue;
        if (any) {
            TParFormat format = doc.Par(f.Start.Par)->Format;
            writer.EndParagraph(&format);
        }
        content.AppendMemory(part);
        breaks += partBreaks;
        any = true;
    }
    breaks += writer.Breaks();
    return any;
}

void InsertCollected(TDoc& doc, const TMemory& content, int32_t breaks, TDocPos destination, uint16_t flags,
                     std::vector<TField*>& adopted, TBroughtNotes& notes) {
    destination.Offset = std::clamp(destination.Offset, 0, std::max(ParLength(doc, destination.Par) - 1, 0));
    UpdateFormatState(doc, destination, true);
    // The fields are in the table before their marks come in, on redo as
    // now: the text goes in the same way both times.
    if (!adopted.empty()) AddSubOperation(doc, std::make_unique<TKeepFieldsOperation>(doc, adopted));
    adopted.clear();
    const TDocPos end = InsertContent(doc, content, destination, flags, doc.StoryOf(destination.Par), breaks);
    // The note texts open their stories, which follow the main text: the
    // inserted range stays where it is.
    if (doc.StoryOf(destination.Par) == stMain) InsertBroughtNotes(doc, notes);
    const TFragment inserted{destination, end};
    MergeInsertedLists(doc, &inserted);
}

// Notes come along only into the main text: a note story holds no notes.
TBroughtNotes* NotesFor(const TDoc& doc, TDocPos destination, TBroughtNotes& notes) {
    return doc.StoryOf(destination.Par) == stMain && !doc.EditedHeaderFooter ? &notes : nullptr;
}

uint16_t WithWiseSpacing(uint16_t flags) {
    return Options.Edit.WiseCutPaste ? uint16_t(flags | ifSmartSpaces) : flags;
}

// Drops the fields a failed or empty collection adopted.
void DropAdopted(TDoc& doc, std::vector<TField*>& adopted) {
    for (TField* f : adopted) DropFieldSlot(doc, f);
    adopted.clear();
}

}  // namespace

void MoveText(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, TDocPos destination,
              uint16_t flags) {
    if (!fragments || fragments->Count() <= 1) {
        MoveOneRange(doc, start, end, destination, flags);
        return;
    }
    std::vector<TField*> adopted;
    TBroughtNotes notes;
    TMemory content;
    int32_t breaks = 0;
    if (!CollectFragments(doc, *fragments, destination.Offset != 0, (flags & ifFieldsToText) != 0, content, breaks,
                          adopted, NotesFor(doc, destination, notes))) {
        DropAdopted(doc, adopted);
        return;
    }
    // The copies hold the fragments' fields now; the originals go with the
    // deleted text, last fragment first, and the destination follows.
    for (int32_t i = fragments->Count() - 1; i >= 0; --i) {
        TFragment f = fragments->Items(i);
        if (FragmentIsEmpty(f)) continue;
        const int32_t before = doc.ParCount();
        // Counted from the end of its paragraph, the destination stays put
        // whatever the deletion and its spacing do in front of it.
        const int32_t fromEnd = ParLength(doc, destination.Par) - destination.Offset;
        uint16_t deletion = ifBackward;
        if ((flags & ifSmartSpacesWholeWords) && IsWholeWordRange(doc, f)) deletion |= ifSmartSpaces;
        TDocPos caret = f.Start;
        DeleteRange(doc, f.Start, f.End, deletion, &caret);
        const int32_t removed = before - doc.ParCount();
        if (CompareDocPos(destination, f.End) >= 0) {
            if (destination.Par == f.End.Par) {
                destination.Par = f.Start.Par;
                destination.Offset = std::max(ParLength(doc, destination.Par) - fromEnd, 0);
            } else {
                destination.Par -= removed;
            }
        } else if (CompareDocPos(destination, f.Start) > 0) {
            destination = caret;
        }
    }
    InsertCollected(doc, content, breaks, destination, WithWiseSpacing(flags), adopted, notes);
}

void DuplicateText(TDoc& doc, const TCompoundFragment* fragments, TDocPos start, TDocPos end, TDocPos destination,
                   uint16_t flags) {
    std::vector<TField*> adopted;
    TBroughtNotes notes;
    TMemory content;
    int32_t breaks = 0;
    const bool fieldsToText = (flags & ifFieldsToText) != 0;
    if (fragments && fragments->Count() > 1) {
        if (!CollectFragments(doc, *fragments, destination.Offset != 0, fieldsToText, content, breaks, adopted,
                              NotesFor(doc, destination, notes))) {
            DropAdopted(doc, adopted);
            return;
        }
        flags = WithWiseSpacing(flags);
    } else {
        if (CompareDocPos(end, start) < 0) std::swap(start, end);
        ClampRangeEnd(doc, start, end);
        if (CompareDocPos(start, end) == 0 || !doc.Par(destination.Par)) return;
        const int32_t story = doc.StoryOf(destination.Par);
        const bool sub = doc.EditedHeaderFooter || story == stFootnotes || story == stEndnotes;
        auto copy = CopyRangeToHiddenDoc(doc, TFragment{start, end}, sub);
        // A copy that cannot be made ends the operation without a word: the
        // document stays as it was.
        if (!copy || !InsertDocument(doc, *copy, fieldsToText, content, breaks, adopted,
                                     RangeEndsWithBreak(TFragment{start, end}), NotesFor(doc, destination, notes))) {
            DropAdopted(doc, adopted);
            return;
        }
    }
    InsertCollected(doc, content, breaks, destination, flags, adopted, notes);
}

bool MoveParagraphs(TDoc& doc, int32_t direction) {
    if (direction != -1 && direction != 1) return false;
    const bool selected = HasSelection(doc);
    TFragment bounds{doc.Caret, doc.Caret};
    if (selected) doc.Selection->Bounds(bounds);
    const int32_t first = bounds.Start.Par;
    int32_t last = bounds.End.Par;
    // A selection that ends at the start of a paragraph does not take it.
    if (selected && last > first && bounds.End.Offset == 0) --last;
    TFragment story;
    CurrentStoryRange(doc, story);
    const int32_t storyFirst = story.Start.Par, storyLast = story.End.Par;
    auto endsWithSectionBreak = [&](int32_t par) {
        const TPar* p = doc.Par(par);
        return p && p->Text.Size > 0 && p->Text.Data[p->Text.Size - 1] == scSectionBreak;
    };
    if (direction < 0) {
        if (first <= storyFirst) return false;
        if (endsWithSectionBreak(first - 1) && last >= storyLast) return false;
    } else {
        if (last >= storyLast) return false;
        if (endsWithSectionBreak(last) && last + 1 >= storyLast) return false;
    }
    // The block itself moves one place, so that its paragraphs are the
    // ones laid out again and the step describes what the user moved.
    const int32_t count = last - first + 1;
    auto step = std::make_unique<TMoveParsOperation>(doc, first, count, first + direction);
    step->Redo();
    AddSubOperation(doc, std::move(step));
    doc.SetFlag(dfFieldTableDirty, true);
    doc.SetFlag(dfSectionsDirty, true);

    TPostActions& actions = *doc.PostActions;
    actions.Selection->Reset();
    if (selected) {
        TDocPos s = bounds.Start, e = bounds.End;
        s.Par += direction;
        e.Par += direction;
        actions.Selection->SetSingle(s.Par, s.Offset, e.Par, e.Offset);
        actions.Caret = direction < 0 ? s : e;
        doc.SetFlag(dfKeepCaret, true);
    } else {
        actions.Caret = doc.Caret;
        actions.Caret.Par += direction;
        actions.Selection->SetSingle(actions.Caret.Par, actions.Caret.Offset, actions.Caret.Par, actions.Caret.Offset);
    }
    doc.SetFlag(dfScrollMode4, true);
    MergePostActions(doc);
    return true;
}

void InstallMoveTextWorkers() {
    auto run = [](void (*worker)(TDoc&, const TCompoundFragment*, TDocPos, TDocPos, TDocPos, uint16_t)) {
        return [worker](TDoc& doc, TOperationArgs a) {
            if (a.size() < 4 || !a[1] || !a[2] || !a[3]) return false;
            uint16_t flags = a.size() > 4 && a[4] ? *static_cast<const uint16_t*>(a[4]) : 0;
            worker(doc, static_cast<const TCompoundFragment*>(a[0]), *static_cast<const TDocPos*>(a[1]),
                   *static_cast<const TDocPos*>(a[2]), *static_cast<const TDocPos*>(a[3]), flags);
            return true;
        };
    };
    SetOperationWorker(okMoveText, {run(MoveText), {}, {}});
    SetOperationWorker(okDuplicateText, {run(DuplicateText), {}, {}});
    SetOperationWorker(okMoveParagraphs, {[](TDoc& doc, TOperationArgs a) {
                                              if (a.empty() || !a[0]) return false;
                                              return MoveParagraphs(doc, *static_cast<const int32_t*>(a[0]));
                                          },
                                          {},
                                          {}});
}
