/*
 * Deletes or replaces ranges of text as undoable steps, while keeping each story's last paragraph
 * mark except in one backward case. The delete path settles the range's ends, saves the formats
 * around it, takes out field marks, runs the deletion, then places the caret and puts the marks
 * back. A compound selection is deleted range by range from the end. The two replace functions
 * delete first and then insert at the same start, reading the formats the deletion left in the
 * shared selection state and using two document flags to hold field marks back until the new text
 * stands.
 */
#include "editing/operations/DeleteText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/FormatSubOperations.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "document/undo/TextSubOperations.h"
#include "editing/fields/FieldTable.h"
#include "editing/operations/KeyboardLanguage.h"
#include "editing/operations/SmartSpacing.h"
#include "editing/operations/Typing.h"

namespace {

// Whether trailing whole paragraphs may go with the story's last mark: a
// backward deletion in the main text from the start of a paragraph that is
// neither the story's first nor the first of its section.
bool MayTakeLastMark(TDoc& doc, const TDocPos& start, int32_t story, uint16_t flags) {
    // The start must be at offset 0, since text left over in front of it would lose the mark that
    // closes its paragraph.
    if (!(flags & ifBackward) || story != stMain || start.Offset != 0) return false;
    if (start.Par <= doc.StoryStart(story)) return false;
    if (doc.Sections.size() <= 1) return true;
    const TSection* section = doc.SectionOf(start.Par);
    // The first paragraph of a section is refused; a paragraph that belongs to no section is
    // allowed.
    return !section || section->FirstPar != start.Par;
}

// The joined paragraph keeps the first paragraph's format: its mark is the
// one of the last paragraph, which takes that format over.
void CarryParagraphFormat(TDoc& doc, const TDocPos& start, const TDocPos& end) {
    const TPar* from = doc.Par(start.Par);
    const TPar* to = doc.Par(end.Par);
    if (!from || !to) return;
    std::vector<std::pair<int32_t, int32_t>> words;
    // Only differing attributes are collected, so two paragraphs of equal format add no step to
    // the undo record.
    for (int32_t k = 0; k < ParAttributeCount; ++k)
        if (from->Format[k] != to->Format[k]) words.emplace_back(k, from->Format[k]);
    if (words.empty()) return;
    auto op = std::make_unique<TFormatParsOperation>(doc);
    op->AddGroup(end.Par, words);
    op->Redo();
    AddSubOperation(doc, std::move(op));
}

void PostCaret(TDoc& doc, const TDocPos& caret) {
    doc.PostActions->Caret = caret;
    MergePostActions(doc);
}

}  // namespace

// Returns false when nothing was removed, and then leaves caretOut untouched. An empty range still
// sets the deleted and following formats to the one at S, which the replace functions read
// afterwards.
bool DeleteRange(TDoc& doc, TDocPos S, TDocPos E, uint16_t flags, TDocPos* caretOut) {
    if (doc.ParCount() == 0 || !doc.Par(S.Par)) return false;
    const int32_t story = doc.StoryOf(S.Par);
    const int32_t storyLast = doc.StoryEnd(story);
    if (E.Par >= doc.ParCount()) {
        E.Par = doc.ParCount() - 1;
        E.Offset = ParLength(doc, E.Par);
    }
    // Stay inside the story of the start: a range never reaches into the
    // next story.
    if (E.Par > storyLast) {
        E.Par = storyLast;
        E.Offset = ParLength(doc, storyLast);
    }
    if (CompareDocPos(E, S) < 0) std::swap(S, E);
    S.Offset = std::clamp(S.Offset, 0, ParLength(doc, S.Par));
    E.Offset = std::clamp(E.Offset, 0, ParLength(doc, E.Par));

    // An end behind a paragraph's mark is rewritten as the start of the next paragraph, so that
    // the mark counts as part of the range: in a paragraph of length 6, {2, 6} becomes {3, 0}.
    // When the last mark may go, E names the paragraph after the story's end, which need not
    // belong to this story.
    if (E.Offset >= ParLength(doc, E.Par)) {
        if (E.Par < storyLast) {
            E = {E.Par + 1, 0, 0, 0};
        } else if (MayTakeLastMark(doc, S, story, flags)) {
            E = {E.Par + 1, 0, 0, 0};
        } else {
            // The story's last paragraph mark is never deleted.
            E.Offset = std::max(ParLength(doc, E.Par) - 1, 0);
        }
    }
    // Pulling E back in front of the last mark can put it before an S that stood behind that mark;
    // the range is then empty.
    if (CompareDocPos(E, S) < 0) E = S;

    // Needed only when part of the first paragraph survives, or when a list paragraph is joined on
    // request. It has to run before the deletion, while both paragraphs exist, and E.Par is tested
    // because E may point past the story.
    if (!(flags & ifNoParFormatCarry) && S.Par != E.Par && E.Par <= storyLast &&
        (S.Offset != 0 || ((flags & ifListJoin) && doc.Par(S.Par)->Format[paList] != 0)))
        CarryParagraphFormat(doc, S, E);

    TSelectionState& state = SelectionStateOf(doc);
    if (CompareDocPos(S, E) == 0) {
        ParCharFormatAt(doc, S.Par, S.Offset, state.DeletedFormat);
        state.FollowingFormat = state.DeletedFormat;
        return false;
    }
    CaptureRangeFormats(doc, TFragment{S, E});
    // Copied here and written back at the end, so that callers find the formats of this range
    // whatever the steps between do to the shared state.
    const TCharFormat deleted = state.DeletedFormat;
    const TCharFormat following = state.FollowingFormat;

    // Whole paragraphs leave no edge whose spaces need a look.
    const bool wholeParagraphs = S.Offset == 0 && (E.Offset == 0 || E.Offset >= ParLength(doc, E.Par));
    // Marks of fields reaching out of the range survive: they are taken out
    // first and put back at the collapse point.
    const bool ownMarks = !doc.Flag(dfFieldMarksByCaller);
    if (ownMarks) DetachFieldMarks(doc, S, E, false);
    auto op = std::make_unique<TInsDelOperation>(doc, true);
    op->StartPar = S.Par;
    op->StartOffset = S.Offset;
    op->EndPar = E.Par;
    op->EndOffset = E.Offset;
    // One break for each paragraph mark in the range: from {3, 4} to {5, 0} there are two.
    op->Breaks = E.Par - S.Par;
    op->Story = uint8_t(story);
    op->OwnsObjects = (flags & ifNotOwner) ? 0 : 1;
    op->Redo();
    // With trailing paragraphs gone the story may now end before S.
    bool cutShort = doc.StoryEnd(story) < S.Par;
    TDocPos caret = S;
    // With a story of paragraphs 0 to 4, deleting {3, 0} to {5, 0} leaves paragraph 2 as the last.
    // S no longer lies in the story, so the caret goes in front of the mark of paragraph 2.
    if (cutShort) {
        int32_t last = doc.StoryEnd(story);
        caret = {last, std::max(ParLength(doc, last) - 1, 0), 0, 0};
    }
    AddSubOperation(doc, std::move(op));
    PostCaret(doc, caret);
    // Under dfFieldMarksLeftToCaller the marks were taken out above but stay out; the caller
    // reattaches them once its new text is in.
    if (ownMarks && !doc.Flag(dfFieldMarksLeftToCaller)) ReattachFieldMarks(doc, caret, caret);
    if (caretOut) *caretOut = caret;

    if ((flags & ifSmartSpaces) && !cutShort && !wholeParagraphs) {
        TSmartSpaceResult r;
        AdjustSmartSpaces(doc, S, r);
    }
    state.DeletedFormat = deleted;
    state.FollowingFormat = following;
    return true;
}

bool DeleteText(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& start, const TDocPos& end,
                uint16_t flags) {
    bool deleted = false;
    if (fragment) {
        TCompoundFragment ranges;
        ranges.Assign(*fragment);
        ranges.Normalize();
        const int32_t count = ranges.Count();
        const auto& hooks = GetOperationHooks();
        bool progress = count > 1 && hooks.ProgressStart;
        if (progress) {
            const TOperation* op = CurrentOperation(doc);
            char text[200];
            std::snprintf(text, sizeof text, "Performing %s ...", OperationName(op ? op->Kind : 20));
            hooks.ProgressStart(count, text);
        }
        TDocPos caret{};
        bool haveCaret = false;
        // Last first, so that the positions of the earlier ranges stay valid.
        for (int32_t i = count - 1; i >= 0; --i) {
            TFragment r = ranges.Items(i);
            // A deletion that cut the story short returns a caret before its own start. Earlier
            // ranges are trimmed to that caret so they don't reach into text that is gone.
            if (haveCaret) {
                if (CompareDocPos(r.Start, caret) > 0) r.Start = caret;
                if (CompareDocPos(r.End, caret) > 0) r.End = caret;
            }
            if (CompareDocPos(r.Start, r.End) != 0) {
                uint16_t f = flags;
                // Decided for each range on its own and before its deletion, while the words
                // around it can still be examined.
                if (flags & ifSmartSpacesWholeWords)
                    f = IsWholeWordRange(doc, r) ? uint16_t(f | ifSmartSpaces) : uint16_t(f & ~ifSmartSpaces);
                if (DeleteRange(doc, r.Start, r.End, f, &caret)) {
                    deleted = true;
                    haveCaret = true;
                }
            }
            if (progress && hooks.ProgressStep) hooks.ProgressStep();
        }
        if (progress && hooks.ProgressEnd) hooks.ProgressEnd();
    } else {
        deleted = DeleteRange(doc, start, end, flags);
    }
    if (deleted && !doc.Flag(dfSmartSpacing)) {
        TCompoundFragment saved;
        // The copy has to be made before the reset below empties the selection.
        saved.Assign(*doc.Selection);
        doc.Selection->Reset();
        doc.PostActions->Selection->Reset();
        MergePostActions(doc);
        // Outside an operation nothing will put the selection right again.
        const TOperation* op = CurrentOperation(doc);
        if (!op || op->IsEmpty()) doc.Selection->Assign(saved);
    }
    return deleted;
}

// Works for an empty range too, as a plain insertion. The typing format is settled between
// deletion and insertion, because it comes from the text just deleted.
void ReplaceText(TDoc& doc, TDocPos S, TDocPos E, const TMemory& text, uint16_t flags) {
    int32_t story = doc.StoryOf(S.Par);
    int32_t storyLast = doc.StoryEnd(story);
    if ((E.Par > storyLast || (E.Par == storyLast && E.Offset >= ParLength(doc, E.Par))) &&
        !MayTakeLastMark(doc, S, story, flags)) {
        E = {storyLast, std::max(ParLength(doc, storyLast) - 1, 0), 0, 0};
        if (CompareDocPos(E, S) < 0) E = S;
    }
    UpdateFormatState(doc, S, true);
    // Remembered because the typing format is overwritten below with the deleted text's format,
    // while the highlight in force before is to stay.
    const int32_t highlight = doc.TypingFormat[caHighlight];
    // Compared again after the insertion: a higher value then means that the deletion took out
    // marks which still have to be put back.
    const int32_t nesting = FieldMarkNesting(doc);
    doc.PushFlag(dfFieldMarksLeftToCaller);
    // Smart spacing is held back here because S must still be the place where the text goes in;
    // the insertion gets the flags unchanged.
    DeleteText(doc, nullptr, S, E, uint16_t(flags & ~ifSmartSpaces));
    TSelectionState& state = SelectionStateOf(doc);
    state.RightFormat = state.FollowingFormat;
    // Only at a paragraph's start does the left side take the following format as well; elsewhere
    // the text before S keeps its own.
    if (S.Offset == 0) state.LeftFormat = state.FollowingFormat;
    if (!doc.Flag(dfTypingFromParEnd)) {
        doc.TypingFormat = state.DeletedFormat;
        doc.TypingFormat[caHighlight] = highlight;
        ApplyKeyboardLanguage(doc, doc.TypingFormat);
    }
    // Set only after the deletion: set earlier, it would stop DeleteRange from taking the marks
    // out at all. Both flags are popped together below, so each path between must leave the two
    // pushes balanced.
    doc.PushFlag(dfFieldMarksByCaller);
    const TDocPos caret = InsertText(doc, text, S, flags);
    doc.PopFlags(2);
    // Marks that stood at the start stay in front of the new text, the others follow it.
    if (FieldMarkNesting(doc) > nesting) ReattachFieldMarks(doc, S, caret);
    doc.PostActions->Selection->Reset();
    MergePostActions(doc);
}

// Follows the same order as ReplaceText but leaves the typing format alone. The caller's count of
// breaks is passed on unchecked, so it must match the separators in the content.
void ReplaceWithContent(TDoc& doc, TDocPos S, TDocPos E, const TMemory& content, int32_t breaks,
                        uint16_t flags) {
    int32_t story = doc.StoryOf(S.Par);
    int32_t storyLast = doc.StoryEnd(story);
    if ((E.Par > storyLast || (E.Par == storyLast && E.Offset >= ParLength(doc, E.Par))) &&
        !MayTakeLastMark(doc, S, story, flags)) {
        E = {storyLast, std::max(ParLength(doc, storyLast) - 1, 0), 0, 0};
        if (CompareDocPos(E, S) < 0) E = S;
    }
    const int32_t nesting = FieldMarkNesting(doc);
    doc.PushFlag(dfFieldMarksLeftToCaller);
    DeleteText(doc, nullptr, S, E, uint16_t(flags & ~ifSmartSpaces));
    TSelectionState& state = SelectionStateOf(doc);
    state.RightFormat = state.FollowingFormat;
    if (S.Offset == 0) state.LeftFormat = state.FollowingFormat;
    doc.PushFlag(dfFieldMarksByCaller);
    const TDocPos caret = InsertContent(doc, content, S, flags, story, breaks);
    doc.PopFlags(2);
    if (FieldMarkNesting(doc) > nesting) ReattachFieldMarks(doc, S, caret);
    doc.PostActions->Selection->Reset();
    MergePostActions(doc);
}
