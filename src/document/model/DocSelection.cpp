/*
 * Keeps a document's selection: builds and normalizes ranges, answers questions about them and
 * derives the formats common to the selected text. Select is the central path: it clamps and
 * orders the range with NormalizeFragment, stores it in doc.Selection, repaints what changed and
 * updates the common formats in the document's TSelectionState, incrementally where it can.
 * UpdateFormatState reads those common formats to settle the typing format, so Select or
 * UpdateSelectionFormat has to run before it. Window and user interface work goes through one
 * shared table of hooks, each tested before it is called. The caret's own place is doc.Caret,
 * which Select reads but does not move.
 */
#include "document/model/DocSelection.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "document/layout/LayoutState.h"
#include "document/model/Field.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CharTables.h"
#include "foundation/Seams.h"

namespace {

// The table is built on the first call, so code that runs during static initialization finds it
// constructed, whatever the order of the source files.
TSelectionHooks& Hooks() {
    static TSelectionHooks hooks;
    return hooks;
}

// Keyed by address; the document's serial number tells a new document at
// the address of a freed one, which starts with a fresh state.
struct TStateSlot {
    int32_t Number = 0;
    std::unique_ptr<TSelectionState> State;
};
std::map<const TDoc*, TStateSlot>& States() {
    static std::map<const TDoc*, TStateSlot> states;
    return states;
}

// The highlight value for "none". It differs from NotSet, which MergeAttribute leaves where the
// characters of a range disagree.
constexpr int32_t NoHighlight = int32_t(0xFF000000);

// Counts characters, not buffer bytes. A missing paragraph counts as empty, so callers may compare
// offsets without testing the paragraph first.
int32_t PlainLength(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}

// Outside the text the answer is 0, which lets callers look at a neighbour of a position without a
// range check of their own.
uint8_t PlainAt(const TPar& par, int32_t k) {
    return k >= 0 && k < par.Text.Size ? par.Text.Data[k] : 0;
}

TDocPos MakePos(int32_t par, int32_t offset) {
    TDocPos pos{};
    MakeDocPos(par, offset, pos);
    return pos;
}

TFragment MakeRange(const TDocPos& start, const TDocPos& end) {
    TFragment f{};
    f.Start = start;
    f.End = end;
    return f;
}

// Position after the own byte or tag of character k-1: the buffer offset up
// to which tags belong to characters before k.
int32_t BufferEndOfChars(const TPar& par, int32_t k) {
    // A character takes either one byte in Content or a whole tag of ParTagSize bytes that starts
    // with 0, so character counts and buffer offsets drift apart.
    if (k <= 0) return 0;
    // At the end of the text the whole buffer counts, including tags that stand after the last
    // character.
    if (k >= par.Text.Size) return par.Content.Size;
    int32_t off = par.CharToBufferOffset(k - 1);
    if (off >= par.Content.Size) return par.Content.Size;
    // If character k-1 is a plain byte at offset 20 the result is 21; if it is a tag there, the
    // result is 20 + ParTagSize.
    return off + (par.Content.Data[off] == 0 ? ParTagSize : 1);
}

// Different font entries can stand for the same font id, so fonts are compared by id. NotSet is no
// entry and is kept away from the lookup.
bool SameAttribute(int kind, int32_t a, int32_t b) {
    if (kind == caFont && a != NotSet && b != NotSet) return FontIdOfEntry(a) == FontIdOfEntry(b);
    return a == b;
}

// Calls f(kind, value) for every attribute tag between two buffer offsets.
template <class F>
void ForEachAttributeTag(const TPar& par, int32_t from, int32_t to, F f) {
    // The offset "from" must be the start of a character or tag; from the middle of a tag, its
    // bytes would be taken for text or for another tag.
    const uint8_t* d = par.Content.Data;
    to = std::min(to, par.Content.Size);
    for (int32_t off = std::max(from, 0); off < to;) {
        if (d[off] != 0) {
            // Plain bytes are never 0, so the next 0 byte is the next tag and the text between can
            // be skipped in one search.
            const void* zero = std::memchr(d + off, 0, size_t(to - off));
            if (!zero) break;
            off = int32_t(static_cast<const uint8_t*>(zero) - d);
            continue;
        }
        // A tag that does not fit into the buffer ends the walk, so its value is not read past the
        // end.
        if (off + ParTagSize > par.Content.Size) break;
        uint8_t kind = TagKindAt(d + off);
        if (IsAttributeKind(kind)) f(kind, TagValueAt(d + off));
        off += ParTagSize;
    }
}

// NotSet means "differs within the range" and sticks: with values 1, 0, 1 the format goes from 1
// to NotSet and stays there, since no set value equals NotSet.
void MergeAttribute(TCharFormat& format, int kind, int32_t value) {
    if (!SameAttribute(kind, format[kind], value)) format[kind] = NotSet;
}

// The field table keeps the ranges current.
TFragment FieldRangeOf(const TField& field) { return field.Range; }

// Walks the whole field table for one character, so the cost of a caller's loop grows with the
// number of fields.
bool InsideSomeField(const TDoc& doc, int32_t par, int32_t k) {
    TDocPos pos = MakePos(par, k);
    for (const auto& f : doc.FieldTable)
        if (f && DocPosInFragment(pos, FieldRangeOf(*f))) return true;
    return false;
}

void Repaint(TDoc& doc, const TFragment& range) { RepaintRange(doc, range); }

void ResetSearchState(TDoc& doc) {
    // With this flag the three search fields survive a change of selection; otherwise each change
    // of selection or caret format sets them back to zero.
    if (doc.Flag(dfSearchInSelection)) return;
    TSelectionState& state = SelectionStateOf(doc);
    state.SearchState = 0;
    state.SearchCompanion = 0;
    state.SearchExtra = 0;
}

void ZeroCaretFragment(TCompoundFragment& selection) {
    // A caret's fragment is kept as all zeros, so it says nothing about where the caret stands;
    // doc.Caret has to be asked for that.
    if (selection.IsCaret()) std::memset(&selection.Items(0), 0, sizeof(TFragment));
}

bool IsSetHighlight(int32_t value) { return value != NotSet && value != NoHighlight; }

// Ends a fragment made from free positions the way a selection keeps them.
void NormalizeEnds(const TDoc& doc, TFragment& f) {
    // One place in the text can be written as the end of a paragraph or as the start of the next.
    // A start takes the later form and an end the earlier one. If paragraph 2 has 5 characters,
    // 2:5 to 4:0 becomes 3:0 to the end of paragraph 3.
    int32_t last = doc.ParCount() - 1;
    if (f.Start.Par < last && f.Start.Offset >= PlainLength(doc, f.Start.Par)) {
        ++f.Start.Par;
        f.Start.Offset = 0;
    }
    if (f.End.Par > 0 && f.End.Offset == 0) {
        --f.End.Par;
        f.End.Offset = PlainLength(doc, f.End.Par);
    }
    // Moving both ends can turn them around: 2:5 to 3:0, with 5 characters in paragraph 2, becomes
    // start 3:0 and end 2:5. Such a range holds no text and collapses to its start.
    if (CompareDocPos(f.End, f.Start) < 0) f.End = f.Start;
}

bool IsWordBoundary(const TDoc& doc, const TDocPos& pos) {
    const TPar* par = doc.Par(pos.Par);
    if (!par) return true;
    // The places before and after a paragraph's last character both count as boundaries, as does
    // its start. Elsewhere one separator on either side is enough: in a longer paragraph beginning
    // "ab cd", offsets 2 and 3 are boundaries and offset 1 is not.
    if (pos.Offset <= 0 || pos.Offset >= par->Text.Size - 1) return true;
    return IsCharInClass(ccWordSeparators, PlainAt(*par, pos.Offset - 1)) ||
           IsCharInClass(ccWordSeparators, PlainAt(*par, pos.Offset));
}

} // namespace

// --- State and hooks ---

TSelectionState& SelectionStateOf(const TDoc& doc) {
    // Creates the slot on first use, even for a const document. The reference stays valid until
    // ForgetSelectionState is called or a document with another number turns up at the same
    // address; states of other documents do not disturb it.
    TStateSlot& slot = States()[&doc];
    if (!slot.State || slot.Number != doc.Number) {
        slot.State = std::make_unique<TSelectionState>();
        slot.Number = doc.Number;
    }
    return *slot.State;
}

// References obtained earlier from SelectionStateOf for this document dangle after this call.
void ForgetSelectionState(const TDoc& doc) { States().erase(&doc); }

// Replaces the whole table, so an entry left empty in the new one is switched off. The old table
// is returned so that the caller can put it back.
TSelectionHooks SetSelectionHooks(const TSelectionHooks& hooks) {
    TSelectionHooks old = Hooks();
    Hooks() = hooks;
    return old;
}

// --- Queries ---

bool HasSelection(const TDoc& doc) { return doc.Selection && !doc.Selection->IsCaret(); }

bool HasSingleSelection(const TDoc& doc) {
    return doc.Selection && doc.Selection->Count() == 1 && !FragmentIsEmpty(doc.Selection->Items(0));
}

bool InSelection(const TDoc& doc, const TDocPos& pos) {
    return doc.Selection && DocPosInSelection(pos, *doc.Selection);
}

void JoinAdjacentFragments(const TDoc& doc, TCompoundFragment& fragments) {
    // Going backwards keeps the lower indexes valid after a delete and lets a join carry on: with
    // three whole paragraphs, the second first takes the third's end, and the first then takes
    // that same end. Fragments must be in document order.
    for (int32_t i = fragments.Count() - 1; i >= 1; --i) {
        TFragment& before = fragments.Items(i - 1);
        const TFragment& f = fragments.Items(i);
        if (before.End.Offset == PlainLength(doc, before.End.Par) && f.Start.Offset == 0 &&
            f.Start.Par == before.End.Par + 1 && doc.StoryOf(before.End.Par) == doc.StoryOf(f.Start.Par)) {
            // The end is copied before the delete, because f refers into the list and is gone
            // afterwards.
            before.End = f.End;
            fragments.Delete(i);
        }
    }
}

bool IsContiguousSelection(const TDoc& doc) {
    if (!doc.Selection) return true;
    TCompoundFragment copy;
    // Joins on a copy, so the selection itself keeps its fragments. Without a selection the answer
    // is true.
    copy.Assign(*doc.Selection);
    JoinAdjacentFragments(doc, copy);
    return copy.Count() == 1;
}

int32_t SelectionStory(const TDoc& doc) {
    if (!HasSelection(doc)) return doc.StoryOf(doc.Caret.Par);
    int32_t story = doc.StoryOf(doc.Selection->Items(0).Start.Par);
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        // 255 stands for "more than one story". Only the two end paragraphs of each fragment are
        // looked at.
        if (doc.StoryOf(f.Start.Par) != story || doc.StoryOf(f.End.Par) != story) return 255;
    }
    return story;
}

bool InNoteStory(const TDoc& doc) {
    auto isNote = [&](int32_t par) {
        int32_t s = doc.StoryOf(par);
        return s == stFootnotes || s == stEndnotes;
    };
    // The caret is asked first, even when there is a selection, so a caret in a note answers true
    // whatever is selected.
    if (isNote(doc.Caret.Par)) return true;
    if (!HasSelection(doc)) return false;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i)
        if (isNote(doc.Selection->Items(i).Start.Par)) return true;
    return false;
}

bool IsObjectRange(const TDoc& doc, const TFragment& range) {
    if (range.Start.Par != range.End.Par || range.End.Offset - range.Start.Offset != 1) return false;
    const TPar* par = doc.Par(range.Start.Par);
    if (!par) return false;
    uint8_t c = PlainAt(*par, range.Start.Offset);
    return c == scPicture || c == scOleObject;
}

bool IsObjectSelected(const TDoc& doc) {
    return HasSingleSelection(doc) && IsObjectRange(doc, doc.Selection->Items(0));
}

TDocObject* ObjectAt(const TDoc& doc, const TDocPos& pos) {
    TPar* par = doc.Par(pos.Par);
    // The plain text byte is tested first, so ordinary characters are answered without touching
    // the paragraph's tags.
    if (!par || pos.Offset < 0 || pos.Offset >= par->Text.Size) return nullptr;
    uint8_t c = par->Text.Data[pos.Offset];
    if (c != scPicture && c != scOleObject) return nullptr;
    // The tags have to be normalized before the offset is taken, because the offset points into
    // the buffer that normalizing may rewrite.
    par->NormalizeTags();
    int32_t off = par->CharToBufferOffset(pos.Offset);
    if (!IsTagAt(par->Content, off)) return nullptr;
    uint8_t kind = TagKindAt(par->Content.Data + off);
    if (kind != tkPicture && kind != tkOleObject) return nullptr;
    auto lookup = GetLineLayoutLinks().ObjectOfTag;
    return lookup ? lookup(*par, kind, TagValueAt(par->Content.Data + off)) : nullptr;
}

// With a null list the search stops at the first object character. With a list, the result can be
// true while the list stays empty, because it reports the character and ObjectAt may find no
// object behind it.
bool SelectedObjects(const TDoc& doc, std::vector<TSelectedObject>* list) {
    if (!HasSelection(doc)) return false;
    bool found = false;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        for (int32_t p = std::max(f.Start.Par, 0); p <= f.End.Par && p < doc.ParCount(); ++p) {
            const TPar& par = *doc.Par(p);
            int32_t from = p == f.Start.Par ? f.Start.Offset : 0;
            int32_t to = std::min(p == f.End.Par ? f.End.Offset : par.Text.Size, par.Text.Size);
            for (int32_t k = std::max(from, 0); k < to; ++k) {
                uint8_t c = par.Text.Data[k];
                if (c != scPicture && c != scOleObject) continue;
                found = true;
                if (!list) return true;
                if (TDocObject* object = ObjectAt(doc, MakePos(p, k))) list->push_back({object, p});
            }
        }
    }
    return found;
}

bool RangeContainsControlChar(const TDoc& doc, const TFragment& range) {
    for (int32_t p = std::max(range.Start.Par, 0); p <= range.End.Par && p < doc.ParCount(); ++p) {
        const TPar& par = *doc.Par(p);
        int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
        int32_t to = p == range.End.Par ? range.End.Offset : par.Text.Size;
        to = std::min(to, par.Text.Size);
        for (int32_t k = std::max(from, 0); k < to; ++k)
            if (par.Text.Data[k] < 32) return true;
    }
    return false;
}

bool RangeCutsField(const TDoc& doc, const TFragment& range) {
    for (const auto& f : doc.FieldTable) {
        if (!f) continue;
        TFragment r = FieldRangeOf(*f);
        // Strict comparisons let a range touch a field without cutting it. For a field at 0:3 to
        // 0:7, the range 0:7 to 0:9 is no cut and 0:2 to 0:8 takes in the whole field, but 0:5 to
        // 0:9 and 0:4 to 0:6 both cut it.
        bool overlaps = CompareDocPos(r.Start, range.End) < 0 && CompareDocPos(range.Start, r.End) < 0;
        bool inside = CompareDocPos(range.Start, r.Start) <= 0 && CompareDocPos(r.End, range.End) <= 0;
        if (overlaps && !inside) return true;
    }
    return false;
}

// Without a selection the result is an empty fragment at the start of the caret's paragraph: a
// walk over paragraphs meets that one, while a walk over characters meets nothing. The caller owns
// the result.
std::unique_ptr<TCompoundFragment> SelectionOrCaretParagraph(const TDoc& doc) {
    auto result = std::make_unique<TCompoundFragment>();
    if (HasSelection(doc))
        result->Assign(*doc.Selection);
    else
        result->SetSingle(doc.Caret.Par, 0, doc.Caret.Par, 0);
    return result;
}

// Only the two ends are tested, so a range of several whole words passes as well. Empty ranges and
// single objects do not.
bool IsWholeWordRange(const TDoc& doc, const TFragment& range) {
    if (FragmentIsEmpty(range) || IsObjectRange(doc, range)) return false;
    return IsWordBoundary(doc, range.Start) && IsWordBoundary(doc, range.End);
}

// An empty list gives true.
bool AllWholeWordRanges(const TDoc& doc, const TCompoundFragment& fragments) {
    for (int32_t i = 0; i < fragments.Count(); ++i)
        if (!IsWholeWordRange(doc, fragments.Items(i))) return false;
    return true;
}

namespace {
bool InNoteStoryPar(const TDoc& doc, int32_t par) {
    int32_t story = doc.StoryOf(par);
    return story == stFootnotes || story == stEndnotes;
}
} // namespace

bool RangeCoversNoteEnd(const TDoc& doc, const TFragment& range) {
    // Leaves early when neither end lies in a note story, which spares the walk over the fields
    // for ordinary text.
    if (!InNoteStoryPar(doc, range.Start.Par) && !InNoteStoryPar(doc, range.End.Par)) return false;
    for (const auto& f : doc.FieldTable) {
        if (!f || f->Kind != fkNoteText) continue;
        int32_t last = f->Range.End.Par;
        int32_t length = PlainLength(doc, last);
        if (length <= 0) continue;
        // The mark is the last character of the note's last paragraph: with 9 characters in
        // paragraph 12 it is 12:8 to 12:9. The null target below asks only whether the ranges
        // meet, not where.
        TFragment mark = MakeRange(MakePos(last, length - 1), MakePos(last, length));
        if (IntersectFragments(nullptr, range, mark)) return true;
    }
    return false;
}

bool SelectionCoversNoteEnd(const TDoc& doc) {
    if (!HasSelection(doc)) return false;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i)
        if (RangeCoversNoteEnd(doc, doc.Selection->Items(i))) return true;
    return false;
}

bool IsNoteReferenceAt(const TDoc& doc, const TDocPos& pos) {
    // A document with no note paragraphs is answered without walking the field table.
    if (doc.StoryParCount[stFootnotes] == 0 && doc.StoryParCount[stEndnotes] == 0) return false;
    for (const auto& f : doc.FieldTable) {
        if (!f || f->Kind != fkNoteReference) continue;
        const TFragment& r = f->Range;
        if (CompareDocPos(r.Start, pos) == 0 && r.End.Par == r.Start.Par && r.End.Offset == r.Start.Offset + 1) return true;
    }
    return false;
}

// The pointers still belong to doc.FieldTable and must not outlive its entries. They come in table
// order, and a note's story is judged by its first paragraph.
std::vector<TField*> ListNoteTexts(const TDoc& doc, int32_t story) {
    std::vector<TField*> list;
    for (const auto& f : doc.FieldTable)
        if (f && f->Kind == fkNoteText && doc.StoryOf(f->Range.Start.Par) == story) list.push_back(f.get());
    return list;
}

bool SelectionHasListStyle(const TDoc& doc) {
    if (!doc.Styles) return false;
    // A list counts when it comes from the paragraph's style; a missing paragraph or style counts
    // as having none.
    auto hasList = [&](int32_t p) {
        const TPar* par = doc.Par(p);
        const TStyle* style = par ? doc.Styles->Style(par->Format[paStyle]) : nullptr;
        return style && style->HasList();
    };
    if (!HasSelection(doc)) return hasList(doc.Caret.Par);
    for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
        const TFragment& f = doc.Selection->Items(i);
        for (int32_t p = f.Start.Par; p <= f.End.Par && p < doc.ParCount(); ++p)
            if (hasList(p)) return true;
    }
    return false;
}

// --- Story ranges ---

namespace {
void StoryRange(const TDoc& doc, int32_t firstPar, int32_t lastPar, TFragment& range) {
    range = TFragment{};
    // Keeps the range from running backwards. For a document without paragraphs WholeRange passes
    // -1 as the last one, which becomes 0 and gives the empty range 0:0 to 0:0.
    lastPar = std::max(lastPar, firstPar);
    range.Start = MakePos(firstPar, 0);
    range.End = MakePos(lastPar, PlainLength(doc, lastPar));
}
} // namespace

void WholeRange(const TDoc& doc, TFragment& range) { StoryRange(doc, 0, doc.ParCount() - 1, range); }

void MainTextRange(const TDoc& doc, TFragment& range) { StoryRange(doc, 0, doc.StoryEnd(stMain), range); }

bool HeaderFooterRange(const TDoc& doc, TFragment& range) {
    range = TFragment{};
    if (!doc.EditedHeaderFooter) return false;
    range = FieldRangeOf(*doc.EditedHeaderFooter);
    return true;
}

void CurrentStoryRange(const TDoc& doc, TFragment& range) {
    // An edited header or footer takes precedence over the story the caret is in.
    if (HeaderFooterRange(doc, range)) return;
    int32_t story = doc.StoryOf(doc.Caret.Par);
    // An unknown or empty story falls back to the main text, so the result describes a story that
    // can be selected.
    if (story < 0 || story >= StoryCount || doc.StoryParCount[story] == 0) story = stMain;
    StoryRange(doc, doc.StoryStart(story), doc.StoryEnd(story), range);
}

void TextAndNotesRange(const TDoc& doc, TFragment& range) {
    if (HeaderFooterRange(doc, range)) return;
    StoryRange(doc, 0, doc.StoryEnd(stEndnotes), range);
}

// --- Changes ---

void NormalizeFragment(TDoc& doc, int32_t& startPar, int32_t& startOffset, int32_t& endOffset,
                       int32_t& endPar) {
    // Offsets are clamped against the paragraphs already clamped, so the paragraph numbers must be
    // settled first. The results go back through the reference parameters, with the end offset
    // before the end paragraph.
    int32_t last = std::max(doc.ParCount() - 1, 0);
    startPar = std::clamp(startPar, 0, last);
    endPar = std::clamp(endPar, 0, last);
    startOffset = std::clamp(startOffset, 0, PlainLength(doc, startPar));
    endOffset = std::clamp(endOffset, 0, PlainLength(doc, endPar));

    // The anchor is the end that stays fixed while a selection is extended. It is kept when a
    // selection exists and one of the new ends lies on it. Otherwise it becomes the start as
    // passed in, before any swap: from 4:10 back to 4:2 the anchor is 4:10, though the stored
    // range is 4:2 to 4:10.
    TSelectionState& state = SelectionStateOf(doc);
    bool anchorAtStart = state.AnchorPar == startPar && state.AnchorOffset == startOffset;
    bool anchorAtEnd = state.AnchorPar == endPar && state.AnchorOffset == endOffset;
    if (!HasSelection(doc) || (!anchorAtStart && !anchorAtEnd)) {
        state.AnchorPar = startPar;
        state.AnchorOffset = startOffset;
    }

    TFragment f{};
    f.Start = MakePos(startPar, startOffset);
    f.End = MakePos(endPar, endOffset);
    if (CompareDocPos(f.End, f.Start) < 0) std::swap(f.Start, f.End);
    NormalizeEnds(doc, f);
    startPar = f.Start.Par;
    startOffset = f.Start.Offset;
    endPar = f.End.Par;
    endOffset = f.End.Offset;
}

// Note the order of the arguments: flags stand in the middle and the end offset comes before the
// end paragraph. doc.Selection must exist. The ends may be given in either order and out of range.
void Select(TDoc& doc, int32_t startPar, int32_t startOffset, int32_t flags, int32_t endOffset,
            int32_t endPar) {
    TCompoundFragment& sel = *doc.Selection;
    std::unique_ptr<TCompoundFragment> old;
    // The old selection is copied before anything changes, as both the repaint and the incremental
    // format update compare against it. With either flag there is no copy: nothing is repainted
    // here, and the formats are recomputed in full or, with sfRaw, left alone.
    if (!(flags & (sfNoOldSelection | sfRaw))) {
        old = std::make_unique<TCompoundFragment>();
        old->Assign(sel);
    }
    NormalizeFragment(doc, startPar, startOffset, endOffset, endPar);
    sel.Block = 0;

    if ((flags & sfAddFragment) && !(flags & sfNoOldSelection)) {
        TFragment n{};
        n.Start = MakePos(startPar, startOffset);
        n.End = MakePos(endPar, endOffset);
        n.Start.Line = LineHintFromEnd;
        n.End.Line = 0;
        bool raw = flags & sfRaw;
        bool nEmpty = FragmentIsEmpty(n);
        if (!raw) {
            // A new fragment replaces those it overlaps, and an empty one removes the fragment it
            // touches, its edges included. So a click into a selected stretch takes that stretch
            // out of the selection.
            for (int32_t i = sel.Count() - 1; i >= 0; --i) {
                const TFragment& f = sel.Items(i);
                bool touchesPoint = nEmpty && CompareDocPos(f.Start, n.Start) <= 0 && CompareDocPos(n.Start, f.End) <= 0;
                if (IntersectFragments(nullptr, f, n) || touchesPoint) sel.Delete(i);
            }
        }
        // Counted after the removal. An empty fragment is inserted only when nothing is left, so a
        // click inside the only fragment leaves a caret, while a click inside one of three leaves
        // the other two.
        int32_t count = sel.Count();
        int32_t index = count;
        // This matters for sfRaw only, where the new fragment goes to the front or the back
        // without sorting. Otherwise the index is worked out again below to keep the fragments in
        // document order.
        if ((flags & sfAddFirst) && !sel.IsCaret()) index = 0;
        if (!raw) {
            index = count;
            for (int32_t i = 0; i < count; ++i)
                if (CompareDocPos(sel.Items(i).Start, n.End) >= 0) {
                    index = i;
                    break;
                }
        }
        // Past the limit a new fragment is dropped rather than growing the list without bound.
        if (count < MaxSelectionFragments && (count == 0 || !nEmpty)) sel.Insert(std::min(index, count), n);
        // The zeroed fragment of a former caret sits in front of the first real one and has to go,
        // or the selection would hold an empty piece.
        if (sel.Count() > 1 && FragmentIsEmpty(sel.Items(0))) sel.Delete(0);
        if (sel.Count() == 0) sel.Reset();
    } else {
        sel.SetSingle(startPar, startOffset, endPar, endOffset);
        sel.Items(0).Start.Line = LineHintFromEnd;
        sel.Items(0).End.Line = 0;
    }
    ZeroCaretFragment(sel);

    bool single = old && old->Count() == 1 && sel.Count() == 1;
    if (old && !doc.Flag(dfNoSelectionRepaint)) {
        TFragment oldBounds{}, newBounds{};
        old->Bounds(oldBounds);
        sel.Bounds(newBounds);
        // When the selection collapses to a caret only the old stretch needs painting, and from
        // caret to caret nothing does.
        if (sel.IsCaret()) {
            if (!old->IsCaret()) Repaint(doc, oldBounds);
        } else if (single) {
            TFragment o = old->Items(0);
            // An object selected alone that now lies inside a larger range belongs to both ranges,
            // so painting the difference would leave it out. The whole new range is painted
            // instead.
            bool objectInside = IsObjectRange(doc, o) && CompareDocPos(newBounds.Start, o.Start) <= 0 &&
                                CompareDocPos(o.End, newBounds.End) <= 0;
            if (objectInside || old->IsCaret())
                Repaint(doc, newBounds);
            else
                RepaintSelectionChange(doc, o);
        } else {
            TFragment all{};
            all.Start = CompareDocPos(oldBounds.Start, newBounds.Start) <= 0 ? oldBounds.Start : newBounds.Start;
            all.End = CompareDocPos(oldBounds.End, newBounds.End) >= 0 ? oldBounds.End : newBounds.End;
            // A caret's bounds are 0:0, and joining them with the new bounds would repaint from
            // the start of the document.
            if (old->IsCaret()) all = newBounds;
            Repaint(doc, all);
        }
    }

    TSelectionState& state = SelectionStateOf(doc);
    bool incremental = false;
    // With one fragment before and one after, the common formats can be updated from the part that
    // changed, which saves reading a long selection again at each step of extending it.
    if (HasSelection(doc) && single) {
        const TFragment o = old->Items(0);
        const TFragment n = sel.Items(0);
        bool wasCaret = old->IsCaret();
        bool startChanged = CompareDocPos(o.Start, n.Start) != 0;
        bool endChanged = CompareDocPos(o.End, n.End) != 0;
        if (wasCaret || startChanged || endChanged) {
            incremental = true;
            if (wasCaret || (startChanged && endChanged)) {
                RangeParFormat(doc, n, state.SelParFormat, false);
                RangeCharFormat(doc, n, state.SelCharFormat, false);
            } else if (startChanged && CompareDocPos(n.Start, o.Start) < 0) {
                // Growth needs only the new stretch merged in: from 3:5-3:9 to 3:5-3:20 just
                // 3:9-3:20 is read.
                TFragment added = MakeRange(n.Start, o.Start);
                RangeParFormat(doc, added, state.SelParFormat, true);
                RangeCharFormat(doc, added, state.SelCharFormat, true);
            } else if (endChanged && CompareDocPos(n.End, o.End) > 0) {
                TFragment added = MakeRange(o.End, n.End);
                RangeParFormat(doc, added, state.SelParFormat, true);
                RangeCharFormat(doc, added, state.SelCharFormat, true);
            } else {
                // Part of the selection left it: the common format can only
                // widen back if what left differed from it.
                RangeParFormat(doc, n, state.SelParFormat, false);
                // The stretch that left is taken one character into what remains, so tags at the
                // seam are compared too. Moving the start from 3:2 to 3:6 gives 3:2-3:7; moving
                // the end from 3:9 to 3:6 gives 3:5-3:9.
                TFragment left{};
                if (startChanged) {
                    TDocPos past = n.Start;
                    past.Offset = std::min(past.Offset + 1, PlainLength(doc, past.Par));
                    left = MakeRange(o.Start, past);
                } else {
                    TDocPos before = n.End;
                    before.Offset = std::max(before.Offset - 1, 0);
                    left = MakeRange(before, o.End);
                }
                if (RangeFormatDiffers(doc, left, state.SelCharFormat))
                    RangeCharFormat(doc, n, state.SelCharFormat, false);
            }
            ResetSearchState(doc);
        }
    }
    // Handles carets, several fragments and a single one whose ends did not move. For a caret the
    // format is read at doc.Caret, so the caller must place the caret before calling Select.
    if (!incremental && !(flags & sfRaw)) UpdateSelectionFormat(doc);

    // sfNoUIRefresh holds back only this request; SelectionChanged is still called.
    if (!(flags & sfNoUIRefresh) && Hooks().RequestUpdateUI) Hooks().RequestUpdateUI();
    if (Hooks().SelectionChanged) Hooks().SelectionChanged(doc);
    if (!doc.Flag(dfKeepBoardItems)) std::fill(std::begin(state.BoardItems), std::end(state.BoardItems), -1);
}

void SelectStory(TDoc& doc) {
    TFragment range{};
    CurrentStoryRange(doc, range);
    Select(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
}

void Deselect(TDoc& doc, int32_t flags) {
    // Does nothing when there is only a caret, so no hook is called for it.
    if (HasSelection(doc)) Select(doc, 0, 0, flags, 0, 0);
}

void ComplementFragments(const TDoc& doc, TCompoundFragment& fragments, const TFragment& bounds) {
    // Collects the gaps between the fragments, which must be in document order and inside bounds.
    // Two fragments give three gaps: within 0:0-0:20, the fragments 0:3-0:5 and 0:8-0:12 turn into
    // 0:0-0:3, 0:5-0:8 and 0:12-0:20.
    std::vector<TFragment> result;
    TDocPos from = bounds.Start;
    for (int32_t i = 0; i < fragments.Count(); ++i) {
        result.push_back(MakeRange(from, fragments.Items(i).Start));
        from = fragments.Items(i).End;
    }
    result.push_back(MakeRange(from, bounds.End));
    // This has to come before empty gaps are dropped: a gap from the end of one paragraph to the
    // start of the next shows as empty only once its ends are normalized.
    for (TFragment& f : result) NormalizeEnds(doc, f);
    // At least one fragment is kept even if it is empty, so inverting a fully selected story
    // leaves a caret and not an empty list.
    for (size_t i = result.size(); i-- > 0 && result.size() > 1;)
        if (FragmentIsEmpty(result[i])) result.erase(result.begin() + std::ptrdiff_t(i));
    fragments.SetCount(int32_t(result.size()));
    for (size_t i = 0; i < result.size(); ++i) fragments.Items(int32_t(i)) = result[i];
    fragments.Block = 0;
}

void InvertSelection(TDoc& doc) {
    TFragment bounds{};
    CurrentStoryRange(doc, bounds);
    // Writes the list directly and not through Select, so zeroing the caret, updating the formats
    // and repainting are done here. The change can reach across the whole story, hence the full
    // repaint.
    ComplementFragments(doc, *doc.Selection, bounds);
    ZeroCaretFragment(*doc.Selection);
    UpdateSelectionFormat(doc);
    if (Hooks().RequestUpdateUI) Hooks().RequestUpdateUI();
    if (Hooks().RepaintAll) Hooks().RepaintAll(doc);
}

void CaretToSelectionStart(TDoc& doc) {
    // Meant for a real selection: a caret's zeroed fragment would send both caret and anchor to
    // the start of the document.
    const TFragment& first = doc.Selection->Items(0);
    TSelectionState& state = SelectionStateOf(doc);
    state.AnchorPar = first.Start.Par;
    state.AnchorOffset = first.Start.Offset;
    doc.Caret.Par = first.Start.Par;
    doc.Caret.Offset = first.Start.Offset;
}

void ShowMoreSelections(TDoc& doc) {
    const TSelectionHooks& h = Hooks();
    if (!h.IsRangeVisible || !h.GoTo) return;
    // Repagination comes first, so that visibility is judged on the current layout.
    if (h.RepaginateAll) h.RepaginateAll(doc);
    std::vector<TFragment> hidden;
    for (int32_t i = 0; i < doc.Selection->Count(); ++i)
        if (!h.IsRangeVisible(doc, doc.Selection->Items(i))) hidden.push_back(doc.Selection->Items(i));
    if (hidden.empty()) return;
    for (const TFragment& f : hidden) {
        // The caret stands at the fragment only while its place is measured.
        TDocPos saved = doc.Caret;
        doc.PushFlag(dfNoScrollClamp);
        doc.Caret = f.Start;
        bool below = h.CaretBelowWindow && h.CaretBelowWindow(doc, f.Start);
        doc.PopFlag();
        doc.Caret = saved;
        if (below) {
            h.GoTo(doc, f.End, LineHintFromEnd);
            return;
        }
    }
    // No hidden fragment lies below the window, so it goes to the last hidden one, which in
    // document order is the nearest above.
    h.GoTo(doc, hidden.back().Start, 0);
}

// --- Repainting ---

void RepaintRange(TDoc& doc, const TFragment& range) {
    TFragment r = range;
    // A start behind the last character moves to the next paragraph, as a selection keeps it, but
    // not beyond the main text. A range left empty or reversed by this is not painted.
    if (r.Start.Par < doc.StoryEnd(stMain) && r.Start.Offset >= PlainLength(doc, r.Start.Par)) {
        ++r.Start.Par;
        r.Start.Offset = 0;
    }
    if (CompareDocPos(r.Start, r.End) >= 0) return;
    if (Hooks().RepaintRange) Hooks().RepaintRange(doc, r);
}

// The argument is the old range; the new one is read from doc.Selection, which must therefore be
// updated before the call.
void RepaintSelectionChange(TDoc& doc, const TFragment& range) {
    TFragment bounds{}, a{}, b{};
    doc.Selection->Bounds(bounds);
    int n = FragmentDifference(a, b, range, bounds);
    if (n >= 1) RepaintRange(doc, a);
    if (n >= 2) RepaintRange(doc, b);
}

// --- Formats ---

void FormatOfChar(TPar& par, int32_t k, TCharFormat& format) {
    // Replays the tags from the start of the paragraph up to the character, with the last tag of a
    // kind winning, so the cost grows with k. After a bold-on tag, "ab", a bold-off tag and "c", k
    // = 1 is bold and k = 2 is not. Normalizing may change the paragraph, though many callers hold
    // the document as const.
    par.NormalizeTags();
    format = DefaultCharFormat;
    int32_t end = par.Text.Size > 0 ? par.CharToBufferOffset(std::max(k, 0)) : par.Content.Size;
    ForEachAttributeTag(par, 0, end, [&](int kind, int32_t value) { format[kind] = value; });
}

namespace {
// The format the tags give the character before offset (the first at 0);
// false when there is no such paragraph.
bool TagFormatAt(const TDoc& doc, int32_t parIndex, int32_t offset, TCharFormat& format) {
    TPar* par = doc.Par(parIndex);
    if (!par) {
        format = DefaultCharFormat;
        return false;
    }
    FormatOfChar(*par, offset > 0 ? offset - 1 : 0, format);
    return true;
}
} // namespace

void ParCharFormatAt(const TDoc& doc, int32_t parIndex, int32_t offset, TCharFormat& format) {
    // With dfPlainCharFormats the answer is what the tags say, without the correction for field
    // ends that follows.
    if (!TagFormatAt(doc, parIndex, offset, format) || doc.Flag(dfPlainCharFormats)) return;
    TPar* par = doc.Par(parIndex);

    for (const auto& f : doc.FieldTable) {
        if (!f) continue;
        TFragment r = FieldRangeOf(*f);
        if (r.End.Par != parIndex || r.End.Offset != offset) continue;
        // At offset 0 there is no character before the position whose look could carry over, so
        // only an empty field counts here.
        if (offset == 0 && !(FragmentIsEmpty(r))) continue;
        // Which look of the field must not spill onto text typed after it.
        int attrs[2] = {-1, -1};
        if (f->Kind == fkNoteReference || f->Kind == fkNoteNumberMark) {
            attrs[0] = caVertPos;
        } else if (f->Kind == fkField && f->Type == ftSymbol) {
            attrs[0] = caFont;
        } else if (f->Kind == fkField && f->Type == ftHyperlink) {
            attrs[0] = caUnderline;
            attrs[1] = caColor;
        }
        // The first field found ending here decides. If its look may carry on, no other field is
        // tried.
        if (attrs[0] < 0) break;
        TCharFormat outside{};
        bool found = false;
        // Takes the nearest character before the field that lies in no field. With "see " followed
        // by a hyperlink at 4 to 9, offset 9 first gets the format of character 8, then the
        // underline and colour of character 3.
        if (r.Start.Par == parIndex) {
            for (int32_t k = r.Start.Offset - 1; k >= 0 && !found; --k)
                if (!InsideSomeField(doc, parIndex, k)) {
                    FormatOfChar(*par, k, outside);
                    found = true;
                }
        }
        // If nothing stands before the field, the text after it is tried. If that fails as well,
        // the field's own look stays in the format.
        for (int32_t k = offset; k < par->Text.Size && !found; ++k)
            if (!InsideSomeField(doc, parIndex, k)) {
                FormatOfChar(*par, k, outside);
                found = true;
            }
        if (found)
            for (int a : attrs)
                if (a >= 0) format[a] = outside[a];
        break;
    }
}

void CharFormatAt(const TDoc& doc, const TDocPos& pos, TCharFormat& format) {
    ParCharFormatAt(doc, pos.Par, pos.Offset, format);
}

// Neither the language nor italics is among what a field's end keeps from
// spilling onto the text after it, so the tags alone answer: no walk over
// the document's fields for every question.
int32_t LanguageAt(const TDoc& doc, int32_t par, int32_t offset) {
    TCharFormat f{};
    TagFormatAt(doc, par, offset, f);
    return f[caLanguage];
}

bool ItalicAt(const TDoc& doc, int32_t par, int32_t offset) {
    TCharFormat f{};
    TagFormatAt(doc, par, offset, f);
    return f[caItalic] != 0 && f[caItalic] != NotSet;
}

// With merge the range is folded into the format already there, so several ranges can be added up;
// without it the first paragraph supplies the starting value. A range behind the last paragraph
// leaves the format unchanged.
void RangeParFormat(const TDoc& doc, const TFragment& range, TParFormat& format, bool merge) {
    int32_t first = std::max(range.Start.Par, 0);
    int32_t last = std::min(range.End.Par, doc.ParCount() - 1);
    if (first >= doc.ParCount()) return;
    if (!merge) format = doc.Par(first)->Format;
    for (int32_t p = first; p <= last; ++p) MergeParFormat(format, doc.Par(p)->Format);
}

// Takes the full format at the first character, then merges only the tags inside the range, as the
// format can change nowhere else. With merge, an earlier result is folded in too.
void RangeCharFormat(const TDoc& doc, const TFragment& range, TCharFormat& format, bool merge) {
    TPar* first = doc.Par(range.Start.Par);
    if (!first) return;
    TCharFormat start{};
    FormatOfChar(*first, range.Start.Offset, start);
    if (merge)
        MergeCharFormat(format, start);
    else
        format = start;
    auto endByte = [&](const TPar& par, int32_t p) {
        return p == range.End.Par ? BufferEndOfChars(par, range.End.Offset) : par.Content.Size;
    };
    int32_t from = first->Text.Size > 0 ? first->CharToBufferOffset(range.Start.Offset) : 0;
    // A start at the end of the paragraph covers none of its characters, so no tags of that
    // paragraph are merged.
    if (range.Start.Offset >= first->Text.Size) from = first->Content.Size;
    ForEachAttributeTag(*first, from, endByte(*first, range.Start.Par),
                        [&](int kind, int32_t value) { MergeAttribute(format, kind, value); });
    for (int32_t p = range.Start.Par + 1; p <= range.End.Par && p < doc.ParCount(); ++p) {
        // An end at offset 0 takes in nothing of its paragraph, so that paragraph's format must
        // not count.
        if (p == range.End.Par && range.End.Offset <= 0) break;
        TPar& par = *doc.Par(p);
        par.NormalizeTags();
        // Formats do not carry over from one paragraph to the next: each starts from its own
        // starting format, which is merged before its tags.
        TCharFormat parStart{};
        par.StartCharFormat(parStart);
        MergeCharFormat(format, parStart);
        ForEachAttributeTag(par, 0, endByte(par, p), [&](int kind, int32_t value) { MergeAttribute(format, kind, value); });
    }
}

// Walks the same stretch as RangeCharFormat but only compares, so the given format stays as it is
// and the walk can stop at the first paragraph that differs. A missing first paragraph counts as
// no difference.
bool RangeFormatDiffers(const TDoc& doc, const TFragment& range, const TCharFormat& format) {
    TPar* first = doc.Par(range.Start.Par);
    if (!first) return false;
    first->NormalizeTags();
    TCharFormat start{};
    FormatOfChar(*first, range.Start.Offset, start);
    if (!SameCharFormat(start, format)) return true;
    bool differs = false;
    auto check = [&](int kind, int32_t value) {
        if (!SameAttribute(kind, format[kind], value)) differs = true;
    };
    int32_t from = first->Text.Size > 0 ? first->CharToBufferOffset(range.Start.Offset) : 0;
    int32_t to = range.End.Par == range.Start.Par ? BufferEndOfChars(*first, range.End.Offset) : first->Content.Size;
    ForEachAttributeTag(*first, from, to, check);
    for (int32_t p = range.Start.Par + 1; p <= range.End.Par && p < doc.ParCount() && !differs; ++p) {
        if (p == range.End.Par && range.End.Offset <= 0) break;
        TPar& par = *doc.Par(p);
        par.NormalizeTags();
        // A paragraph without tags starts in the default format, which
        // must match as well.
        TCharFormat parStart{};
        par.StartCharFormat(parStart);
        if (!SameCharFormat(parStart, format)) return true;
        ForEachAttributeTag(par, 0, p == range.End.Par ? BufferEndOfChars(par, range.End.Offset) : par.Content.Size,
                            check);
    }
    return differs;
}

void UpdateSelectionFormat(TDoc& doc) {
    TSelectionState& state = SelectionStateOf(doc);
    if (HasSelection(doc)) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
            const TFragment& f = doc.Selection->Items(i);
            // The first fragment sets the formats and the later ones are merged into them, so
            // nothing of the previous selection remains.
            RangeParFormat(doc, f, state.SelParFormat, i > 0);
            RangeCharFormat(doc, f, state.SelCharFormat, i > 0);
        }
    } else {
        if (const TPar* par = doc.Par(doc.Caret.Par)) state.SelParFormat = par->Format;
        // With dfKeepPendingFormat the character format already in the state is kept at a caret
        // and not read from the text again.
        if (!doc.Flag(dfKeepPendingFormat)) CharFormatAt(doc, doc.Caret, state.SelCharFormat);
    }
    ResetSearchState(doc);
}

namespace {

// Whether the field-mark tags right after character k-1 close a field
// whose look must not carry on (a plain field or a note mark).
bool EndMarkOfLookFieldFollows(const TPar& par, int32_t k) {
    if (k <= 0) return false;
    int32_t off = BufferEndOfChars(par, k);
    const TParObjectView* view = GetParObjectView();
    const uint8_t* d = par.Content.Data;
    // Looks only at the unbroken run of field marks right after the character; a text byte or a
    // tag of another sort ends it. Marks other than field ends are passed over.
    for (; off + ParTagSize <= par.Content.Size && d[off] == 0; off += ParTagSize) {
        uint8_t kind = TagKindAt(d + off);
        if (!IsFieldMarkKind(kind)) break;
        if (kind != tkFieldEnd) continue;
        TTagFieldFacts facts;
        if (view) view->FieldFacts(par, TagValueAt(d + off), facts);
        if (facts.Kind == fkField || facts.Kind == fkNoteReference || facts.Kind == fkNoteNumberMark) return true;
    }
    return false;
}

bool StartsWithFieldMark(const TPar& par) {
    return IsTagAt(par.Content, 0) && TagKindAt(par.Content.Data) == tkFieldStart;
}

// The item after character k-1 (k = 0: after the first item) is a tag.
bool TagFollowsChar(const TPar& par, int32_t k) {
    int32_t off = k > 0 ? BufferEndOfChars(par, k) : (IsTagAt(par.Content, 0) ? ParTagSize : 1);
    return IsTagAt(par.Content, off);
}

void PlainFormatAt(TDoc& doc, int32_t par, int32_t offset, TCharFormat& format) {
    // The flag turns off the field-end correction in ParCharFormatAt for this one call. Push and
    // pop must stay paired, as the flag may already be set outside.
    doc.PushFlag(dfPlainCharFormats);
    ParCharFormatAt(doc, par, offset, format);
    doc.PopFlag();
}

} // namespace

void UpdateFormatState(TDoc& doc, const TDocPos& where, bool force) {
    // There are three cases: a selection, a position other than the caret or a forced update, and
    // the caret itself. Each settles the typing format and the formats to the left and right; the
    // pointer mode then has the last word.
    TSelectionState& state = SelectionStateOf(doc);
    TCharFormat& typing = doc.TypingFormat;
    TDocPos pos = where;
    // A position behind the last paragraph is moved to the last character of the document.
    if (pos.Par >= doc.ParCount() && doc.ParCount() > 0) {
        pos.Par = doc.ParCount() - 1;
        pos.Offset = std::max(PlainLength(doc, pos.Par) - 1, 0);
    }
    TPar* par = doc.Par(pos.Par);
    if (!par) return;
    int32_t length = par->Text.Size;
    bool atCaret = pos.Par == doc.Caret.Par && pos.Offset == doc.Caret.Offset;

    if (!force && HasSelection(doc)) {
        const TFragment& first = doc.Selection->Items(0);
        const TFragment& last = doc.Selection->Items(doc.Selection->Count() - 1);
        if (doc.Flag(dfTypingFromParEnd))
            ParCharFormatAt(doc, last.End.Par, std::max(PlainLength(doc, last.End.Par) - 1, 0), typing);
        else
            CharFormatAt(doc, first.Start, typing);
        // At the start of a paragraph there is no character to the left, so the default format
        // stands in.
        state.LeftFormat = first.Start.Offset != 0 ? typing : DefaultCharFormat;
        TDocPos end = last.End;
        // Offset n asks for the character before n, so n + 1 gives the one at n. After an end at
        // 3:7 that is character 7, the first not selected. At the end of a paragraph it is the
        // first character of the next one, unless the main text or the document ends there.
        if (end.Offset >= PlainLength(doc, end.Par) && end.Par != doc.StoryEnd(stMain) && end.Par + 1 < doc.ParCount())
            ParCharFormatAt(doc, end.Par + 1, 1, state.RightFormat);
        else
            ParCharFormatAt(doc, end.Par, end.Offset + 1, state.RightFormat);
        // Highlight follows the whole selection and not its first character; where the selection
        // is mixed, typing gets none.
        int32_t highlight = state.SelCharFormat[caHighlight];
        typing[caHighlight] = highlight == NotSet ? NoHighlight : highlight;
    } else if (force || !atCaret) {
        PlainFormatAt(doc, pos.Par, pos.Offset, state.LeftFormat);
        state.RightFormat = state.LeftFormat;
        CharFormatAt(doc, pos, typing);
        // The highlight comes from the character at the position and not from the one before it,
        // so text typed behind a highlighted word does not extend the highlight.
        if (pos.Offset < length - 1) {
            TCharFormat at{};
            FormatOfChar(*par, pos.Offset, at);
            typing[caHighlight] = at[caHighlight];
        }
    } else {
        // At the caret the state's format is the starting point, so a format chosen there but not
        // yet in the text is kept for typing.
        typing = state.SelCharFormat;
        if (Hooks().ApplyKeyboardLanguage) Hooks().ApplyKeyboardLanguage(doc, typing);
        if (doc.Flag(dfTypingFromParEnd)) ParCharFormatAt(doc, pos.Par, std::max(length - 1, 0), typing);
        int32_t k = pos.Offset;
        // Next to a field whose look must not carry on, both sides are read straight from the
        // tags: k gives the character before the caret and k + 1 the one after it.
        if (EndMarkOfLookFieldFollows(*par, k)) {
            PlainFormatAt(doc, pos.Par, k, state.LeftFormat);
            PlainFormatAt(doc, pos.Par, k + 1, state.RightFormat);
        } else if (StartsWithFieldMark(*par) && TagFollowsChar(*par, k)) {
            PlainFormatAt(doc, pos.Par, k + 1, state.RightFormat);
            if (k > 0)
                ParCharFormatAt(doc, pos.Par, k - 1, state.LeftFormat);
            else
                state.LeftFormat = state.RightFormat;
        } else if (doc.Flag(dfPendingCaretFormat)) {
            // With this flag the state's format is not used for the left side; both sides are read
            // from the text at the caret.
            CharFormatAt(doc, doc.Caret, state.LeftFormat);
            state.RightFormat = state.LeftFormat;
        } else {
            state.LeftFormat = state.SelCharFormat;
            CharFormatAt(doc, doc.Caret, state.RightFormat);
        }
        if (IsSetHighlight(typing[caHighlight])) {
            // Keeps a highlight only as far as the next character has it; before the last
            // character of the paragraph, or after it, typing is not highlighted.
            if (k < length - 1) {
                TCharFormat at{};
                FormatOfChar(*par, k, at);
                typing[caHighlight] = at[caHighlight];
            } else {
                typing[caHighlight] = NoHighlight;
            }
        }
    }

    TPointerModeState mode;
    if (Hooks().PointerMode && Hooks().PointerMode(mode)) {
        switch (mode.Mode) {
        case pmFormatBrush:
            // A NotSet entry in the brush leaves the typing format as it was. The brush may have
            // replaced the language, so the keyboard language is applied once more afterwards.
            for (int i = 0; i < CharAttributeCount; ++i)
                if (mode.BrushFormat[i] != NotSet) typing[i] = mode.BrushFormat[i];
            if (Hooks().ApplyKeyboardLanguage) Hooks().ApplyKeyboardLanguage(doc, typing);
            break;
        case pmHighlight: typing[caHighlight] = mode.HighlightColor; break;
        case pmFontColor: typing[caColor] = mode.FontColor; break;
        default: break;
        }
    }
}

void CaptureRangeFormats(TDoc& doc, const TFragment& range) {
    TSelectionState& state = SelectionStateOf(doc);
    doc.PushFlag(dfPlainCharFormats);
    // Offset + 1 asks for the character at the offset itself: for 2:4 to 2:9 these are characters
    // 4 and 9, the first in the range and the first behind it. Both are read from the text, so
    // this must run while the range is still in place.
    ParCharFormatAt(doc, range.Start.Par, range.Start.Offset + 1, state.DeletedFormat);
    ParCharFormatAt(doc, range.End.Par, range.End.Offset + 1, state.FollowingFormat);
    doc.PopFlag();
}

int32_t LineHeight(const TDoc& doc, int32_t naturalHeight, int32_t textHeight, const TParFormat& format) {
    int32_t spacing = format[paLineSpacing];
    if (spacing == NotSet) spacing = 0;
    // Without the multiple flag a negative spacing is an exact height, even below the natural one,
    // while a positive one is a minimum. NotSet counts as 0 and gives the natural height.
    if (!format[paLineSpacingMultiple] || format[paLineSpacingMultiple] == NotSet) {
        if (spacing < 0) return doc.TwipsToBasePixels(-spacing);
        return std::max(naturalHeight, doc.TwipsToBasePixels(spacing));
    }
    // Scaled with rounding to nearest, halves away from zero.
    int64_t scaled = int64_t(textHeight) * (spacing - 240);
    // Integer division cuts towards zero, so negative values are rounded through their positive
    // counterpart: -120 gives -1, the mirror of 120 giving 1.
    scaled = scaled >= 0 ? (scaled + 120) / 240 : -((-scaled + 120) / 240);
    // A spacing of 240 adds nothing. With 360, a text height of 20 and a natural height of 24, the
    // addition is 20 * 120 / 240 = 10 and the line is 34 high. The clamp keeps small factors from
    // giving a height of zero or less.
    int64_t h = int64_t(naturalHeight) + scaled;
    return int32_t(std::clamp<int64_t>(h, 1, INT32_MAX));
}

// What the program's start fills here.
DECLARE_SEAM("TSelectionHooks.RequestUpdateUI", Hooks().RequestUpdateUI);
DECLARE_SEAM("TSelectionHooks.SelectionChanged", Hooks().SelectionChanged);
DECLARE_SEAM("TSelectionHooks.RepaintRange", Hooks().RepaintRange);
DECLARE_SEAM("TSelectionHooks.RepaintAll", Hooks().RepaintAll);
DECLARE_SEAM("TSelectionHooks.ApplyKeyboardLanguage", Hooks().ApplyKeyboardLanguage);
DECLARE_SEAM("TSelectionHooks.PointerMode", Hooks().PointerMode);
DECLARE_SEAM("TSelectionHooks.RepaginateAll", Hooks().RepaginateAll);
DECLARE_SEAM("TSelectionHooks.IsRangeVisible", Hooks().IsRangeVisible);
DECLARE_SEAM("TSelectionHooks.CaretBelowWindow", Hooks().CaretBelowWindow);
DECLARE_SEAM("TSelectionHooks.GoTo", Hooks().GoTo);
